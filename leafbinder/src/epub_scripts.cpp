#include "epub_scripts.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace ns_epub {

namespace {

struct scriptRange {
    char32_t first;
    char32_t last;
    epubScriptCount::script script;
};

// Sorted by first code point.
constexpr scriptRange kRanges[] = {
    {U'A', U'Z', epubScriptCount::latin},
    {U'a', U'z', epubScriptCount::latin},
    {0x00C0, 0x024F, epubScriptCount::latin},
    {0x0370, 0x03FF, epubScriptCount::greek},
    {0x0400, 0x052F, epubScriptCount::cyrillic},
    {0x0531, 0x058F, epubScriptCount::armenian},
    {0x0591, 0x05FF, epubScriptCount::hebrew},
    {0x0600, 0x06FF, epubScriptCount::arabic},
    {0x0750, 0x077F, epubScriptCount::arabic},
    {0x08A0, 0x08FF, epubScriptCount::arabic},
    {0x0900, 0x097F, epubScriptCount::devanagari},
    {0x0980, 0x09FF, epubScriptCount::bengali},
    {0x0A00, 0x0A7F, epubScriptCount::gurmukhi},
    {0x0A80, 0x0AFF, epubScriptCount::gujarati},
    {0x0B80, 0x0BFF, epubScriptCount::tamil},
    {0x0C00, 0x0C7F, epubScriptCount::telugu},
    {0x0C80, 0x0CFF, epubScriptCount::kannada},
    {0x0D00, 0x0D7F, epubScriptCount::malayalam},
    {0x0D80, 0x0DFF, epubScriptCount::sinhala},
    {0x0E00, 0x0E7F, epubScriptCount::thai},
    {0x0E80, 0x0EFF, epubScriptCount::lao},
    {0x0F00, 0x0FFF, epubScriptCount::tibetan},
    {0x1000, 0x109F, epubScriptCount::myanmar},
    {0x10A0, 0x10FF, epubScriptCount::georgian},
    {0x1100, 0x11FF, epubScriptCount::hangul},
    {0x1200, 0x139F, epubScriptCount::ethiopic},
    {0x1780, 0x17FF, epubScriptCount::khmer},
    {0x1E00, 0x1EFF, epubScriptCount::latin},
    {0x1F00, 0x1FFF, epubScriptCount::greek},
    {0x3040, 0x309F, epubScriptCount::kana},
    // Without U+30FB and U+30FC, the middle dot and long mark that Chinese
    // text uses too.
    {0x30A0, 0x30FA, epubScriptCount::kana},
    {0x3130, 0x318F, epubScriptCount::hangul},
    {0x31F0, 0x31FF, epubScriptCount::kana},
    {0x3400, 0x4DBF, epubScriptCount::han},
    {0x4E00, 0x9FFF, epubScriptCount::han},
    {0xAC00, 0xD7AF, epubScriptCount::hangul},
    {0xF900, 0xFAFF, epubScriptCount::han},
    {0xFB1D, 0xFB4F, epubScriptCount::hebrew},
    {0xFB50, 0xFDFF, epubScriptCount::arabic},
    {0xFE70, 0xFEFF, epubScriptCount::arabic},
    {0xFF66, 0xFF9D, epubScriptCount::kana},
    {0x20000, 0x2FFFF, epubScriptCount::han},
};

// The languages written in each script, in the order of
// epubScriptCount::script; the first is the one the script names. Latin
// names none and takes any.
constexpr const char* kWriters[] = {
    "",
    "el grc",
    "ru uk be bg sr mk kk ky tg mn tt ba cv os ab ce sah cu",
    "hy",
    "he iw yi lad",
    "ar fa ur ps ug ckb ku sd ks prs",
    "hi mr ne sa kok mai bho new",
    "bn as",
    "pa",
    "gu",
    "ta",
    "te",
    "kn",
    "ml",
    "si",
    "th",
    "lo",
    "bo dz",
    "my",
    "ka",
    "am ti",
    "km",
    "ko",
    "ja",
    "zh ja ko yue cmn lzh wuu",
};
static_assert(std::size(kWriters) == epubScriptCount::scriptCount, "one entry per script");

// Fewer words (Han, kana and Hangul: characters) than this name no language.
constexpr long long kFewest = 3;

// Japanese and Korean text mix Han characters in; as little as one kana or
// Hangul letter in twenty makes them the text's own.
constexpr long long kMixedShare = 20;

const scriptRange* rangeOf(char32_t c)
{
    const auto after = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                        [](char32_t value, const scriptRange& range) { return value < range.first; });
    if (after == std::begin(kRanges))
        return nullptr;
    const scriptRange* range = std::prev(after);
    return c <= range->last ? range : nullptr;
}

QString firstWord(const char* words)
{
    return QString::fromLatin1(words).section(QLatin1Char(' '), 0, 0);
}

// A Han, kana or Hangul character weighs as much as a word of the other
// scripts, so Chinese or Japanese text full of Latin terms and code still
// outweighs them.
bool countsByCharacter(epubScriptCount::script script)
{
    return script == epubScriptCount::han || script == epubScriptCount::kana || script == epubScriptCount::hangul;
}

} // namespace

void epubScriptCount::add(const QString& text)
{
    const qsizetype size = text.size();
    script word = scriptCount;   // the script of the word under way
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80) {
            // Most text is ASCII: its letters are Latin, the rest parts words.
            const char32_t lower = c | 0x20;
            if (lower < U'a' || lower > U'z') {
                word = scriptCount;
                continue;
            }
            if (word != latin)
                ++m_letters[latin];
            word = latin;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const scriptRange* range = rangeOf(c);
        // Only letters: digits, signs and marks, and the stray symbols a
        // font's glyphs are sometimes read as, say nothing of a language.
        if (!range || !QChar::isLetter(c)) {
            if (!QChar::isMark(c))
                word = scriptCount;
            continue;
        }
        if (countsByCharacter(range->script) || range->script != word)
            ++m_letters[range->script];
        word = range->script;
        if (range->script == cyrillic && c <= 0x04FF)
            m_cyrillicLetters.add(c);
        else if (range->script == arabic && c <= 0x06FF)
            m_arabicLetters.add(c);
    }
}

void epubScriptCount::add(const epubScriptCount& other)
{
    for (int i = 0; i < scriptCount; ++i)
        m_letters[i] += other.m_letters[i];
    m_cyrillicLetters.add(other.m_cyrillicLetters);
    m_arabicLetters.add(other.m_arabicLetters);
}

bool epubScriptCount::tells() const
{
    return dominant() != scriptCount;
}

// The script most letters are in; scriptCount when they are too few.
epubScriptCount::script epubScriptCount::dominant() const
{
    std::array<long long, scriptCount> letters = m_letters;
    // Han characters count for the script they are mixed with.
    for (const script mixed : {kana, hangul}) {
        if (letters[mixed] > 0 && letters[mixed] * kMixedShare >= letters[mixed] + letters[han]) {
            letters[mixed] += letters[han];
            letters[han] = 0;
        }
    }
    const auto most = std::max_element(letters.begin(), letters.end());
    return *most < kFewest ? scriptCount : static_cast<script>(most - letters.begin());
}

QString epubScriptCount::language() const
{
    const script most = dominant();
    if (most == scriptCount)
        return QString();
    if (most == cyrillic)
        return cyrillicLanguage(m_cyrillicLetters);
    if (most == arabic)
        return arabicLanguage(m_arabicLetters);
    return firstWord(kWriters[most]);
}

bool epubScriptCount::fits(const QString& tag) const
{
    const script most = dominant();
    if (most == scriptCount || most == latin)
        return true;
    const QString language = tag.section(QLatin1Char('-'), 0, 0).toLower();
    return QString::fromLatin1(kWriters[most]).split(QLatin1Char(' ')).contains(language);
}

} // namespace ns_epub
