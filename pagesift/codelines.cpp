#include "codelines.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace conversion {
namespace {

constexpr int kMostCells = 200;   // room wider than this is not indentation
constexpr float kProseCells = 30;  // a line of wrapped prose is at least this long
constexpr float kNearEdge = 8;     // cells from the margin that a wrapped line ends within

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

float firstWordWidth(const textLine& line)
{
    float width = 0;
    for (size_t k = 0; k < line.glyphs.size() && !isSpaceCharacter(line.glyphs[k].c); ++k)
        width = std::max(width, line.glyphs[k].x1 - line.x0);
    return width;
}

// Words set apart by more than a space after a letter or digit: columns
// lined up, as in the output of a program.
bool alignsColumns(const textLine& line, float cell)
{
    const glyph* before = nullptr;
    for (const glyph& g : line.glyphs) {
        if (isSpaceCharacter(g.c))
            continue;
        if (before && g.x0 - before->x1 > 1.5f * cell && before->c < 0x10000
            && QChar(static_cast<char16_t>(before->c)).isLetterOrNumber())
            return true;
        before = &g;
    }
    return false;
}

} // namespace

bool wrapsIntoNext(const textLine& line, const textLine& next, float right)
{
    const float cell = cellWidth(line);
    if (cell <= 0 || !line.horizontal || !next.horizontal || next.glyphs.empty())
        return false;
    const char32_t first = next.glyphs.front().c;
    if (first >= 0x10000 || !QChar(static_cast<char16_t>(first)).isLetter())
        return false;
    // The room left for a space and the word, give or take half a cell.
    return line.x1 - line.x0 >= kProseCells * cell && !alignsColumns(line, cell) && std::fabs(next.x0 - line.x0) < 0.5f * cell
        && right - line.x1 < firstWordWidth(next) + 1.5f * cell;
}

bool wrappedAt(const std::vector<const textLine*>& lines, float right)
{
    int reaching = 0;
    for (const textLine* line : lines) {
        const float cell = cellWidth(*line);
        if (cell > 0 && line->x1 - line->x0 >= kProseCells * cell && right - line->x1 < kNearEdge * cell)
            ++reaching;
    }
    return reaching >= 2;
}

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
