#include "drawnonce.h"

#include "textlines.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace conversion {
namespace {

// Two glyphs of one character whose pens stand closer than this, in
// multiples of the size, are one glyph drawn twice. Letters set side by
// side, even the narrowest ones of a condensed face, stand further apart.
constexpr float kSamePlace = 0.1f;
// Places are looked up in cells of this many points; a glyph is compared
// with those in its cell and the cells around it.
constexpr float kCell = 2.0f;

std::int64_t cellKey(char32_t c, long x, long y)
{
    return (static_cast<std::int64_t>(c) << 42) ^ (static_cast<std::int64_t>(x & 0x1FFFFF) << 21)
        ^ static_cast<std::int64_t>(y & 0x1FFFFF);
}

// Same character, size, place and width: a ligature's further letter,
// which MuPDF gives no width at the end of its glyph, is no copy of the
// letter drawn next there.
bool samePlace(const glyph& a, const glyph& b)
{
    const float near = std::min(kSamePlace * std::max(a.size, b.size), kCell);
    return a.c == b.c && std::fabs(a.originX - b.originX) <= near && std::fabs(a.originY - b.originY) <= near
        && std::fabs((a.x1 - a.x0) - (b.x1 - b.x0)) <= near
        && std::fabs(a.size - b.size) <= kSamePlace * std::max(a.size, b.size);
}

// The cells along one axis that a place within near of at falls in.
void cellsAround(float at, float near, long& first, long& last)
{
    const long cell = std::lround(std::floor(at / kCell));
    first = at - near < static_cast<float>(cell) * kCell ? cell - 1 : cell;
    last = at + near >= static_cast<float>(cell + 1) * kCell ? cell + 1 : cell;
}

// What became of a glyph: drawn once, covered by a copy drawn later, or
// covering a copy drawn before.
enum class drawing : unsigned char { once, covered, covering };

using glyphPlace = std::pair<size_t, size_t>;   // line, glyph
using placeMap = std::unordered_multimap<std::int64_t, glyphPlace>;

// The glyph drawn later, already seen, that covers g; if none, g is seen.
const glyphPlace* coverOf(const std::vector<glyphLine>& lines, glyphPlace at, placeMap& seen)
{
    const glyph& g = lines[at.first].glyphs[at.second];
    const float near = std::min(kSamePlace * g.size, kCell);
    long x0, x1, y0, y1;
    cellsAround(g.originX, near, x0, x1);
    cellsAround(g.originY, near, y0, y1);
    for (long x = x0; x <= x1; ++x) {
        for (long y = y0; y <= y1; ++y) {
            const auto range = seen.equal_range(cellKey(g.c, x, y));
            for (auto it = range.first; it != range.second; ++it)
                if (samePlace(g, lines[it->second.first].glyphs[it->second.second]))
                    return &it->second;
        }
    }
    seen.emplace(cellKey(g.c, std::lround(std::floor(g.originX / kCell)), std::lround(std::floor(g.originY / kCell))),
                 at);
    return nullptr;
}

// Arabic writing stretches words with overlapping kashidas (tatweel),
// which are no copies.
bool isKashida(char32_t c)
{
    return c == 0x0640;
}

// Index of the next glyph of the line that is not a space, from i on in
// the direction step; -1 when there is none.
long inkFrom(const std::vector<glyph>& glyphs, long i, long step)
{
    while (i >= 0 && i < static_cast<long>(glyphs.size()) && isSpaceCharacter(glyphs[static_cast<size_t>(i)].c))
        i += step;
    return i >= 0 && i < static_cast<long>(glyphs.size()) ? i : -1;
}

// A covered glyph is a copy only when a glyph beside it is drawn twice
// too (each glyph of a word drawn twice, or the word): one letter of a word
// that happens to fall on the same letter of other text is no copy.
bool isCopy(const std::vector<glyph>& glyphs, const std::vector<drawing>& drawn, long i)
{
    if (drawn[static_cast<size_t>(i)] != drawing::covered)
        return false;
    const long before = inkFrom(glyphs, i - 1, -1), after = inkFrom(glyphs, i + 1, 1);
    if (before < 0 && after < 0)
        return true;
    for (const long next : {before, after})
        if (next >= 0 && drawn[static_cast<size_t>(next)] != drawing::once)
            return true;
    return false;
}

} // namespace

const std::vector<glyphLine>& drawnOnce(const std::vector<glyphLine>& lines, std::vector<glyphLine>& kept)
{
    placeMap seen;
    std::vector<std::vector<drawing>> drawn(lines.size());
    for (size_t l = 0; l < lines.size(); ++l)
        drawn[l].assign(lines[l].glyphs.size(), drawing::once);
    bool any = false;
    // From the last drawn back, so the glyph on top is the one kept.
    for (size_t l = lines.size(); l-- > 0;) {
        const std::vector<glyph>& glyphs = lines[l].glyphs;
        for (size_t i = glyphs.size(); i-- > 0;) {
            if (isSpaceCharacter(glyphs[i].c) || isKashida(glyphs[i].c))
                continue;
            if (const glyphPlace* cover = coverOf(lines, {l, i}, seen)) {
                drawn[l][i] = drawing::covered;
                drawn[cover->first][cover->second] = drawing::covering;
                any = true;
            }
        }
    }
    if (!any)
        return lines;
    kept.clear();
    for (size_t l = 0; l < lines.size(); ++l) {
        glyphLine line = lines[l];
        line.glyphs.clear();
        for (size_t i = 0; i < lines[l].glyphs.size(); ++i)
            if (!isCopy(lines[l].glyphs, drawn[l], static_cast<long>(i)))
                line.glyphs.push_back(lines[l].glyphs[i]);
        if (!line.glyphs.empty())
            kept.push_back(std::move(line));
    }
    return kept;
}

} // namespace conversion
