/*
 * Describes each line by how its glyphs are set (common and largest size, share of bold, monospace
 * share, how the sentence ends and begins) so that setApart can tell from two such looks whether a
 * paragraph breaks between the lines. traitsOfFonts must be built from the page's fonts first:
 * lookOfLine looks up each glyph's font by index in it, and a glyph whose index is out of range
 * counts as neither bold nor monospace.
 */
#include "linelook.h"

#include "fontstyle.h"
#include "genericfamily.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace conversion {
namespace {

constexpr float kWholeLine = 0.9f;   // the share of a line's glyphs that makes it bold or code
constexpr float kPlainLine = 0.5f;   // the most a plain line has bold
constexpr float kSameSize = 0.92f;   // smaller/larger ratio of two sizes a reader takes as one

bool endsOpen(const textLine& line)
{
    for (auto g = line.glyphs.rbegin(); g != line.glyphs.rend(); ++g) {
        if (isSpaceCharacter(g->c))
            continue;
        // The last non-space glyph decides; only letters in the Basic Multilingual Plane are
        // tested, and a line of only spaces is not open.
        return g->c == U',' || isBreakHyphen(g->c) || (g->c < 0x10000 && QChar(static_cast<char16_t>(g->c)).isLetter());
    }
    return false;
}

bool startsWithSmallLetter(const textLine& line)
{
    // Digits and punctuation before the first letter are skipped; a line with no such letter does
    // not start lower.
    for (const glyph& g : line.glyphs) {
        if (g.c < 0x10000 && QChar(static_cast<char16_t>(g.c)).isLetter())
            return QChar(static_cast<char16_t>(g.c)).isLower();
    }
    return false;
}

} // namespace

std::vector<fontTraits> traitsOfFonts(const std::vector<fontFace>& fonts)
{
    std::vector<fontTraits> traits;
    traits.reserve(fonts.size());
    for (const fontFace& face : fonts) {
        fontTraits font;
        font.bold = face.bold || styleFromFontName(face.name).bold;
        font.monospace = genericFamily(face) == "monospace";
        traits.push_back(font);
    }
    return traits;
}

lineLook lookOfLine(const textLine& line, const std::vector<fontTraits>& fonts)
{
    std::vector<std::pair<float, int>> sizes;   // with how many glyphs have them
    int glyphs = 0, bold = 0, digits = 0, monospace = 0, prose = 0;
    lineLook look;
    for (const glyph& g : line.glyphs) {
        if (isSpaceCharacter(g.c))
            continue;
        ++glyphs;
        // The glyphs of one font at one size give the same number.
        const auto known = std::find_if(sizes.rbegin(), sizes.rend(), [&g](const auto& s) { return s.first == g.size; });
        if (known == sizes.rend())
            sizes.emplace_back(g.size, 1);
        else
            ++known->second;
        look.largest = std::max(look.largest, g.size);
        const bool digit = g.c >= U'0' && g.c <= U'9';
        digits += digit ? 1 : 0;
        const size_t font = static_cast<size_t>(g.font);
        const bool code = font < fonts.size() && fonts[font].monospace;
        // Digits are left out of the monospace count, but a non-monospace digit still counts as
        // prose, so bold is judged only against prose glyphs.
        monospace += code && !digit ? 1 : 0;
        prose += code ? 0 : 1;
        bold += !code && font < fonts.size() && fonts[font].bold ? 1 : 0;
    }
    // A line of only spaces keeps size 0, which setApart never sets apart.
    if (glyphs == 0)
        return look;
    int most = 0;
    for (const auto& [size, count] : sizes) {
        // On a tie the size seen first is kept.
        if (count > most) {
            most = count;
            look.size = size;
        }
    }
    look.openEnded = endsOpen(line);
    look.startsLower = startsWithSmallLetter(line);
    look.bold = prose > 0 && bold >= kWholeLine * prose;
    look.plain = bold <= kPlainLine * prose;
    // Example: 20 glyphs, 2 of them digits and 17 of the rest monospace: 17 ≥ 0.9 × 18 = 16.2, so
    // the line is code.
    look.monospace = glyphs > digits && monospace >= kWholeLine * (glyphs - digits);
    return look;
}

bool setApart(const lineLook& upper, const lineLook& lower)
{
    if (upper.size <= 0 || lower.size <= 0)
        return false;
    // Example: 9 and 10 differ (9 < 9.2); 9.5 and 10 do not.
    const auto differ = [](float a, float b) { return std::min(a, b) < kSameSize * std::max(a, b); };
    return (differ(upper.size, lower.size) && differ(upper.largest, lower.largest)) || (upper.bold && lower.plain && !(upper.openEnded && lower.startsLower))
        || (upper.plain && lower.bold && !upper.openEnded);
}

} // namespace conversion
