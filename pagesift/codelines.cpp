#include "codelines.h"

#include <algorithm>
#include <cmath>

namespace conversion {
namespace {

constexpr int kMostCells = 200;   // room wider than this is not indentation

// The width of one character cell: the usual advance of the line's glyphs.
float cellWidth(const textLine& line)
{
    std::vector<float> widths;
    for (const glyph& g : line.glyphs)
        if (!isSpaceCharacter(g.c) && g.x1 > g.x0)
            widths.push_back(g.x1 - g.x0);
    if (widths.empty())
        return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

int cells(float room, float cell)
{
    return std::clamp(static_cast<int>(std::lround(room / cell)), 0, kMostCells);
}

} // namespace

std::vector<glyph> spacedCodeLine(const textLine& line, float left)
{
    const float cell = cellWidth(line);
    if (cell <= 0)
        return line.glyphs;
    std::vector<glyph> spaced;
    float pen = left;
    bool first = true;
    bool afterSpace = false;   // a space stood before the glyph: however narrow, it stays
    for (const glyph& g : line.glyphs) {
        if (isSpaceCharacter(g.c)) {
            afterSpace = true;
            continue;
        }
        const int room = std::max(cells(g.x0 - pen, cell), !first && afterSpace ? 1 : 0);
        afterSpace = false;
        for (int k = 0; k < room; ++k) {
            glyph space = g;
            space.c = !first && k + 1 == room ? U' ' : 0x00A0;
            space.x0 = space.x1 = pen;
            spaced.push_back(space);
        }
        spaced.push_back(g);
        pen = std::max(pen, g.x1);
        first = false;
    }
    return spaced;
}

} // namespace conversion
