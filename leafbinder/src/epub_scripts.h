#ifndef EPUB_SCRIPTS_H
#define EPUB_SCRIPTS_H

#include <QString>

#include <array>

namespace ns_epub {

// Counts the letters of a text by the script they are written in, so a
// book or a page can be given the language its text shows. Only scripts
// that name one language well enough are told apart; Latin is counted so
// that it can outweigh the rest, and says no language of its own.
class epubScriptCount {
public:
    void add(const QString& text);
    void add(const epubScriptCount& other);
    bool empty() const;

    // The language tag of the script most of the letters are in ("he",
    // "ru", "ja", ...); empty when that is Latin or no letter was counted.
    // Arabic script is Persian ("fa") when the letters only Persian writes
    // (pe, che, zhe, gaf, and its own kaf and yeh) outnumber those only
    // Arabic writes (its kaf, yeh and teh marbuta).
    QString language() const;

    // The scripts told apart; the order is that of the table in the source.
    enum script {
        latin, greek, cyrillic, armenian, hebrew, arabic, devanagari, bengali, gurmukhi, gujarati,
        tamil, telugu, kannada, malayalam, sinhala, thai, lao, tibetan, myanmar, georgian,
        ethiopic, khmer, hangul, kana, han, scriptCount
    };

private:
    std::array<long long, scriptCount> m_letters{};
    long long m_arabicForms = 0;
    long long m_persianForms = 0;
};

} // namespace ns_epub

#endif
