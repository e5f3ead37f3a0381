#include "drawnonce.h"

#include "textlines.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace conversion {
namespace {

// Two glyphs of one character whose pens stand closer than this, in
// multiples of the size, are one glyph drawn twice. Letters set side by
// side, even the narrowest ones of a condensed face, stand further apart.
constexpr float kSamePlace = 0.1f;
// And never further apart than this many points, the height of the bands
// the glyphs are sorted in.
constexpr float kBand = 2.0f;

// What became of a glyph: drawn once, covered by a copy drawn later, or
// covering a copy drawn before. A glyph between two copies is covered.
enum class drawing : unsigned char { once, covering, covered };

// A glyph of the page, by character, band and place along its band.
struct placed {
    char32_t c;
    long band;
    float x;
    const glyph* g;
    size_t at;   // in drawing order over all lines
};

// An object rather than a function, so that the sort can inline it.
struct byPlace {
    bool operator()(const placed& a, const placed& b) const
    {
        return std::tie(a.c, a.band, a.x) < std::tie(b.c, b.band, b.x);
    }
};

// Same character, size, place and width: a ligature's further letter,
// which MuPDF gives no width at the end of its glyph, is no copy of the
// letter drawn next there.
bool samePlace(const glyph& a, const glyph& b)
{
    const float near = std::min(kSamePlace * std::max(a.size, b.size), kBand);
    return a.c == b.c && std::fabs(a.originX - b.originX) <= near && std::fabs(a.originY - b.originY) <= near
        && std::fabs((a.x1 - a.x0) - (b.x1 - b.x0)) <= near
        && std::fabs(a.size - b.size) <= kSamePlace * std::max(a.size, b.size);
}

// Arabic writing stretches words with overlapping kashidas (tatweel),
// which are no copies.
bool isKashida(char32_t c)
{
    return c == 0x0640;
}

void markPair(const placed& a, const placed& b, std::vector<drawing>& drawn)
{
    const size_t under = std::min(a.at, b.at), over = std::max(a.at, b.at);
    drawn[under] = drawing::covered;
    drawn[over] = std::max(drawn[over], drawing::covering);
}

// Compares each glyph with those of its character from it on along its band
// and in the band below, as far as a copy can stand.
bool markCopies(const std::vector<placed>& glyphs, std::vector<drawing>& drawn)
{
    bool any = false;
    // Where the band below starts for the glyph at hand: it only moves on,
    // as the glyphs are sorted.
    auto below = glyphs.begin();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const placed& p = glyphs[i];
        for (size_t j = i + 1; j < glyphs.size() && glyphs[j].c == p.c && glyphs[j].band == p.band
             && glyphs[j].x - p.x <= kBand;
             ++j) {
            if (samePlace(*p.g, *glyphs[j].g)) {
                markPair(p, glyphs[j], drawn);
                any = true;
            }
        }
        const placed from{p.c, p.band + 1, p.x - kBand, nullptr, 0};
        while (below != glyphs.end() && byPlace()(*below, from))
            ++below;
        for (auto j = below; j != glyphs.end() && j->c == p.c && j->band == p.band + 1 && j->x - p.x <= kBand; ++j) {
            if (samePlace(*p.g, *j->g)) {
                markPair(p, *j, drawn);
                any = true;
            }
        }
    }
    return any;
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
// that happens to fall on the same letter of other text is no copy. drawn
// holds the line's glyphs from its first.
bool isCopy(const std::vector<glyph>& glyphs, const drawing* drawn, long i)
{
    if (drawn[i] != drawing::covered)
        return false;
    const long left = inkFrom(glyphs, i - 1, -1), right = inkFrom(glyphs, i + 1, 1);
    if (left < 0 && right < 0)
        return true;
    for (const long next : {left, right})
        if (next >= 0 && drawn[next] != drawing::once)
            return true;
    return false;
}

} // namespace

const std::vector<glyphLine>& drawnOnce(const std::vector<glyphLine>& lines, std::vector<glyphLine>& kept)
{
    std::vector<placed> glyphs;
    size_t count = 0;
    for (const glyphLine& line : lines) {
        // Text set turned is read as drawn: its glyphs' boxes tell too
        // little to find copies by.
        const bool level = !line.vertical && std::fabs(line.dirY) < 0.05f && line.dirX > 0;
        for (const glyph& g : line.glyphs) {
            if (level && !isSpaceCharacter(g.c) && !isKashida(g.c))
                glyphs.push_back({g.c, std::lround(std::floor(g.originY / kBand)), g.originX, &g, count});
            ++count;
        }
    }
    std::sort(glyphs.begin(), glyphs.end(), byPlace());
    std::vector<drawing> drawn(count, drawing::once);
    if (!markCopies(glyphs, drawn))
        return lines;
    kept.clear();
    size_t first = 0;   // of the line in drawn
    for (const glyphLine& line : lines) {
        glyphLine once = line;
        once.glyphs.clear();
        for (size_t i = 0; i < line.glyphs.size(); ++i)
            if (!isCopy(line.glyphs, drawn.data() + first, static_cast<long>(i)))
                once.glyphs.push_back(line.glyphs[i]);
        first += line.glyphs.size();
        if (!once.glyphs.empty())
            kept.push_back(std::move(once));
    }
    return kept;
}

} // namespace conversion
