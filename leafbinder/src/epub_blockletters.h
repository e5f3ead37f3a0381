#ifndef EPUB_BLOCKLETTERS_H
#define EPUB_BLOCKLETTERS_H

#include <QString>

#include <array>
#include <initializer_list>

namespace ns_epub {

// The letters of one 256-code-point block counted one by one, capitals
// with their small letters, for the scripts that many languages share:
// which of their letters a text uses tells those languages apart.
class epubBlockLetters {
public:
    explicit epubBlockLetters(char32_t first) : m_first(first) {}

    // c must lie in the block.
    void add(char32_t c);
    void add(const epubBlockLetters& other);
    long long count(std::initializer_list<char32_t> letters) const;
    long long total() const;

private:
    char32_t m_first;
    std::array<long long, 256> m_letters{};
};

// The language of text in Cyrillic letters: Ukrainian, Belarusian,
// Serbian, Macedonian, Kazakh, Mongolian or Bulgarian by the letters only
// they write (Bulgarian: many hard signs and no yery), else Russian.
QString cyrillicLanguage(const epubBlockLetters& letters);
// The language of text in Arabic letters: Urdu when the letters only Urdu
// writes are many, else Persian when the letters only Persian writes (pe,
// che, zhe, gaf, its kaf and yeh) outnumber those only Arabic writes (its
// kaf, yeh and teh marbuta), else Arabic.
QString arabicLanguage(const epubBlockLetters& letters);

} // namespace ns_epub

#endif
