#include "epub_blockletters.h"

#include <numeric>

namespace ns_epub {

namespace {

// Cyrillic capitals: U+0400-U+040F and U+0410-U+042F have their small
// letters 0x50 and 0x20 further on; from U+0460 on, a capital is the even
// code point of a pair.
char32_t smallCyrillic(char32_t c)
{
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0460 && c <= 0x04FF && c != 0x04C0)
        return c | 1;
    return c;
}

} // namespace

void epubBlockLetters::add(char32_t c)
{
    if (m_first == 0x0400)
        c = smallCyrillic(c);
    ++m_letters[(c - m_first) & 0xFF];
}

void epubBlockLetters::add(const epubBlockLetters& other)
{
    for (std::size_t i = 0; i < m_letters.size(); ++i)
        m_letters[i] += other.m_letters[i];
}

long long epubBlockLetters::count(std::initializer_list<char32_t> letters) const
{
    long long sum = 0;
    for (const char32_t c : letters)
        sum += m_letters[(c - m_first) & 0xFF];
    return sum;
}

long long epubBlockLetters::total() const
{
    return std::accumulate(m_letters.begin(), m_letters.end(), 0LL);
}

QString cyrillicLanguage(const epubBlockLetters& letters)
{
    // One letter in two hundred is many for a letter a language has to itself.
    const long long many = std::max(1LL, letters.total() / 200);
    if (letters.count({0x0453, 0x045C, 0x0455}) >= many)            // gje, kje, dze
        return QStringLiteral("mk");
    if (letters.count({0x0458, 0x0459, 0x045A, 0x045B, 0x0452, 0x045F}) >= many)   // je, lje, nje, tshe, dje, dzhe
        return QStringLiteral("sr");
    if (letters.count({0x0454, 0x0457, 0x0491}) >= many)            // ye, yi, ghe with upturn
        return QStringLiteral("uk");
    if (letters.count({0x045E}) >= many)                            // short u
        return QStringLiteral("be");
    if (letters.count({0x04D9, 0x0493, 0x049B, 0x04A3, 0x04B1, 0x04BB}) >= many)
        return QStringLiteral("kk");
    if (letters.count({0x04E9, 0x04AF}) >= many)                    // barred o, straight u
        return QStringLiteral("mn");
    const long long hardSigns = letters.count({0x044A});
    if (hardSigns >= 2 * many && letters.count({0x044B}) * 10 < hardSigns)
        return QStringLiteral("bg");
    return QStringLiteral("ru");
}

QString arabicLanguage(const epubBlockLetters& letters)
{
    const long long arabic = letters.count({0x0643, 0x064A, 0x0629});
    const long long persian = letters.count({0x067E, 0x0686, 0x0698, 0x06AF, 0x06A9, 0x06CC});
    // Barree yeh, noon ghunna, heh goal, do-chashmee heh, tteh, ddal, rreh:
    // Urdu writes Persian's letters too, but Persian hardly any of these.
    const long long urdu = letters.count({0x06D2, 0x06BA, 0x06C1, 0x06BE, 0x0679, 0x0688, 0x0691});
    if (urdu > arabic && urdu * 2 > persian)
        return QStringLiteral("ur");
    return persian > arabic ? QStringLiteral("fa") : QStringLiteral("ar");
}

} // namespace ns_epub
