#ifndef EPUB_SCRIPTS_H
#define EPUB_SCRIPTS_H

#include "epub_blockletters.h"

#include <QString>

#include <array>

namespace ns_epub {

// Counts the words of a text by the script they are written in (Han, kana
// and Hangul by the character), so a book or a page can be given the
// language its text shows. Only scripts
// that name one language well enough are told apart; Latin is counted so
// that it can outweigh the rest, and says no language of its own.
class epubScriptCount {
public:
    void add(const QString& text);
    void add(const epubScriptCount& other);
    // Whether there are letters enough to tell a script by.
    bool tells() const;

    // The language tag of the script most of the letters are in ("he",
    // "ru", "ja", ...); empty when that is Latin, or when the letters are
    // too few to tell (a figure's lone Greek symbol names no language).
    // Cyrillic and Arabic letters name the language the letters they use
    // tell (epub_blockletters.h).
    QString language() const;
    // Whether the text may be in the language the tag names: true unless
    // most of its letters are in a script other than Latin that the
    // language is not written in. PDF writers declare their own locale's
    // language ("en-US") on text of any script.
    bool fits(const QString& tag) const;

    // The scripts told apart; the order is that of the table in the source.
    enum script {
        latin, greek, cyrillic, armenian, hebrew, arabic, devanagari, bengali, gurmukhi, gujarati,
        tamil, telugu, kannada, malayalam, sinhala, thai, lao, tibetan, myanmar, georgian,
        ethiopic, khmer, hangul, kana, han, scriptCount
    };

private:
    script dominant() const;

    std::array<long long, scriptCount> m_letters{};   // words, or characters
    epubBlockLetters m_cyrillicLetters{0x0400};
    epubBlockLetters m_arabicLetters{0x0600};
};

} // namespace ns_epub

#endif
