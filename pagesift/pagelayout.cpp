#include "pagelayout.h"

#include "bidiorder.h"
#include "centredlines.h"
#include "codelines.h"
#include "linelook.h"
#include "platform/fitz/pagecontent.h"
#include "tablefinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace conversion {
namespace {

// Distances are measured in multiples of the font size, so the same rules
// hold for footnotes and headings.
constexpr float kSameSize = 0.77f;      // smaller/larger size ratio of lines in one block
constexpr float kIndent = 0.8f;         // a first line indented by this much starts a paragraph
constexpr float kCentreTolerance = 2.0f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct range {
    float x0 = 0, x1 = 0;
    float width() const { return x1 - x0; }
};

// Lines that follow each other closely in one column.
struct block {
    std::vector<int> lines;   // indices of text lines, top to bottom
    bool open = true;         // may take further lines
    float x0 = 0, x1 = 0, top = 0, bottom = 0;
    float pitch = 0;          // distance between its last two baselines, 0 with one line
};

bool isHyphen(char32_t c)
{
    return c == U'-' || c == 0x00AD || c == 0x2010 || c == 0x2011;
}

float overlap(float a0, float a1, float b0, float b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

bool similarSize(float a, float b)
{
    return std::min(a, b) >= kSameSize * std::max(a, b);
}

// The most common distance from a line to the next one below it, per font
// size (rounded to whole points); absent where too few lines tell.
std::map<long, float> typicalPitch(const std::vector<textLine>& lines)
{
    std::vector<const textLine*> byBaseline;
    for (const textLine& line : lines)
        if (line.horizontal)
            byBaseline.push_back(&line);
    std::sort(byBaseline.begin(), byBaseline.end(),
              [](const textLine* a, const textLine* b) { return a->baseline < b->baseline; });
    std::map<long, std::map<long, int>> counts;
    for (size_t i = 0; i < byBaseline.size(); ++i) {
        const textLine& line = *byBaseline[i];
        float nearest = kInfinity;
        for (size_t j = i + 1; j < byBaseline.size(); ++j) {
            const textLine& other = *byBaseline[j];
            const float distance = other.baseline - line.baseline;
            if (distance >= std::min(3.0f * line.size, nearest))
                break;
            if (distance > 0.5f * line.size && similarSize(line.size, other.size)
                && overlap(line.x0, line.x1, other.x0, other.x1) > 0)
                nearest = distance;
        }
        if (nearest < kInfinity)
            ++counts[std::lround(line.size)][std::lround(nearest * 2)];
    }
    std::map<long, float> pitch;
    for (const auto& [size, histogram] : counts) {
        const auto most = std::max_element(histogram.begin(), histogram.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most->second >= 2)
            pitch[size] = static_cast<float>(most->first) / 2;
    }
    return pitch;
}

class blockBuilder {
public:
    explicit blockBuilder(const std::vector<textLine>& lines) : m_lines(lines), m_pitch(typicalPitch(lines)) {}

    std::vector<block> build()
    {
        std::vector<int> order(m_lines.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            const float ya = level(m_lines[a]), yb = level(m_lines[b]);
            return ya != yb ? ya < yb : m_lines[a].x0 < m_lines[b].x0;
        });
        for (const int index : order)
            place(index);
        return std::move(m_blocks);
    }

private:
    static float level(const textLine& f) { return f.horizontal ? f.baseline : f.top; }

    void place(int index)
    {
        const textLine& line = m_lines[index];
        block* best = nullptr;
        float bestOverlap = 0;
        if (line.horizontal) {
            for (block& candidate : m_blocks) {
                if (!candidate.open)
                    continue;
                // Lines come top to bottom: once out of reach, always out of reach.
                const textLine& last = m_lines[candidate.lines.back()];
                if (line.baseline - last.baseline > reach(candidate, last)) {
                    candidate.open = false;
                    continue;
                }
                const float shared = overlap(line.x0, line.x1, candidate.x0, candidate.x1);
                if (shared > bestOverlap && continues(candidate, line)) {
                    best = &candidate;
                    bestOverlap = shared;
                }
            }
        }
        if (best) {
            best->pitch = line.baseline - m_lines[best->lines.back()].baseline;
            best->lines.push_back(index);
            best->x0 = std::min(best->x0, line.x0);
            best->x1 = std::max(best->x1, line.x1);
            best->bottom = line.bottom;
            return;
        }
        block fresh;
        fresh.lines.push_back(index);
        fresh.open = line.horizontal;
        fresh.x0 = line.x0;
        fresh.x1 = line.x1;
        fresh.top = line.top;
        fresh.bottom = line.bottom;
        m_blocks.push_back(std::move(fresh));
    }

    // Whether line is the next line of the block: directly below its last
    // line, no clear gap between them, about the same size and width.
    bool continues(const block& b, const textLine& line) const
    {
        const textLine& last = m_lines[b.lines.back()];
        const float size = std::max(last.size, line.size);
        if (!similarSize(last.size, line.size))
            return false;
        const float distance = line.baseline - last.baseline;
        if (distance < 0.5f * size || distance > reach(b, last))
            return false;
        const float tolerance = 2.0f * size;
        return line.x0 >= b.x0 - tolerance && line.x1 <= b.x1 + tolerance;
    }

    // How far below its last line a block still continues: a little more
    // than its own line pitch, or than the page's usual pitch for the size.
    float reach(const block& b, const textLine& last) const
    {
        if (b.pitch > 0)
            return b.pitch * 1.25f + 0.5f;
        const auto known = m_pitch.find(std::lround(last.size));
        if (known != m_pitch.end())
            return std::max(known->second * 1.35f, 1.3f * last.size);
        return 1.6f * last.size;
    }

    const std::vector<textLine>& m_lines;
    std::map<long, float> m_pitch;
    std::vector<block> m_blocks;
};

// Splits and orders the blocks of a page into sections and columns.
class blockArranger {
public:
    blockArranger(const std::vector<block>& blocks, float gutter) : m_blocks(blocks), m_gutter(gutter) {}

    // Bands of the page, top to bottom, each with its columns left to right,
    // each column's blocks in reading order.
    std::vector<std::vector<std::vector<int>>> arrange() const
    {
        std::vector<int> all(m_blocks.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        std::vector<std::vector<int>> bands;
        for (std::vector<int>& row : splitRows(all)) {
            if (!bands.empty() && belongTogether(bands.back(), row))
                bands.back().insert(bands.back().end(), row.begin(), row.end());
            else
                bands.push_back(std::move(row));
        }
        std::vector<std::vector<std::vector<int>>> sections;
        for (const std::vector<int>& band : bands) {
            std::vector<std::vector<int>> columns;
            for (const std::vector<int>& column : splitColumns(band))
                columns.push_back(readingOrder(column));
            sections.push_back(std::move(columns));
        }
        return sections;
    }

private:
    // Groups whose vertical extents do not overlap, top to bottom.
    std::vector<std::vector<int>> splitRows(std::vector<int> items) const
    {
        std::stable_sort(items.begin(), items.end(), [this](int a, int b) { return m_blocks[a].top < m_blocks[b].top; });
        std::vector<std::vector<int>> rows;
        float bottom = -kInfinity;
        for (const int item : items) {
            if (rows.empty() || m_blocks[item].top > bottom)
                rows.emplace_back();
            rows.back().push_back(item);
            bottom = std::max(bottom, m_blocks[item].bottom);
        }
        return rows;
    }

    // Groups separated by a vertical gutter, left to right.
    std::vector<std::vector<int>> splitColumns(std::vector<int> items) const
    {
        std::stable_sort(items.begin(), items.end(), [this](int a, int b) { return m_blocks[a].x0 < m_blocks[b].x0; });
        std::vector<std::vector<int>> columns;
        float right = -kInfinity;
        for (const int item : items) {
            if (columns.empty() || m_blocks[item].x0 > right + m_gutter)
                columns.emplace_back();
            columns.back().push_back(item);
            right = std::max(right, m_blocks[item].x1);
        }
        return columns;
    }

    size_t columnCount(const std::vector<int>& items) const { return splitColumns(items).size(); }

    // Two bands form one section when both are single columns, or when
    // together they keep the column structure of the richer one: paragraph
    // breaks that happen to line up across columns do not end a section.
    bool belongTogether(const std::vector<int>& upper, const std::vector<int>& lower) const
    {
        std::vector<int> both = upper;
        both.insert(both.end(), lower.begin(), lower.end());
        const size_t a = columnCount(upper), b = columnCount(lower), together = columnCount(both);
        if (a == 1 && b == 1)
            return together == 1;
        return together >= 2 && together == std::max(a, b);
    }

    // Top to bottom, and side by side parts left to right.
    std::vector<int> readingOrder(const std::vector<int>& items) const
    {
        if (items.size() <= 1)
            return items;
        std::vector<std::vector<int>> parts = splitRows(items);
        if (parts.size() == 1)
            parts = splitColumns(items);
        if (parts.size() == 1) {
            std::vector<int> sorted = items;
            std::stable_sort(sorted.begin(), sorted.end(), [this](int a, int b) {
                const block &x = m_blocks[a], &y = m_blocks[b];
                return x.top != y.top ? x.top < y.top : x.x0 < y.x0;
            });
            return sorted;
        }
        std::vector<int> ordered;
        for (const std::vector<int>& part : parts) {
            const std::vector<int> inner = readingOrder(part);
            ordered.insert(ordered.end(), inner.begin(), inner.end());
        }
        return ordered;
    }

    const std::vector<block>& m_blocks;
    float m_gutter;
};

// Measures a line from the side its paragraph starts on: the left for
// left-to-right text, the right for right-to-left text, so one set of rules
// finds paragraph ends in both directions.
struct paragraphSide {
    const block& b;
    bool rightToLeft;

    // How far the line starts from the block's starting edge.
    float indent(const textLine& line) const { return rightToLeft ? b.x1 - line.x1 : line.x0 - b.x0; }
    // The room the line leaves at the block's other edge.
    float room(const textLine& line) const { return rightToLeft ? line.x0 - b.x0 : b.x1 - line.x1; }

    // The k-th glyph from the starting side.
    const glyph& at(const textLine& line, size_t k) const
    {
        return line.glyphs[rightToLeft ? line.glyphs.size() - 1 - k : k];
    }
    const glyph& last(const textLine& line) const { return at(line, line.glyphs.size() - 1); }

    float firstWordWidth(const textLine& line) const
    {
        float width = 0;
        for (size_t k = 0; k < line.glyphs.size() && !isSpaceCharacter(at(line, k).c); ++k)
            width = std::max(width, rightToLeft ? line.x1 - at(line, k).x0 : at(line, k).x1 - line.x0);
        return width;
    }

    // Where the line's second word starts, as an indent; infinite without one.
    float secondWordIndent(const textLine& line) const
    {
        bool afterSpace = false;
        for (size_t k = 0; k < line.glyphs.size(); ++k) {
            const glyph& g = at(line, k);
            const bool space = isSpaceCharacter(g.c);
            if (afterSpace && !space)
                return rightToLeft ? b.x1 - g.x1 : g.x0 - b.x0;
            afterSpace = afterSpace || space;
        }
        return kInfinity;
    }
};

// Paragraph ends, centring and direction of the lines of one column.
class lineMarker {
public:
    lineMarker(const std::vector<textLine>& lines, const std::vector<lineLook>& looks,
               centredLineFinder& centring, std::vector<range> references)
        : m_lines(lines), m_looks(looks), m_centring(centring), m_references(std::move(references))
    {
    }

    // The lines of the column's blocks, taken in the given order, with their
    // glyphs in reading order.
    layoutColumn column(const std::vector<block>& blocks, const std::vector<int>& order) const
    {
        layoutColumn column;
        std::vector<const textLine*> sources;
        std::vector<lineDirection> directions;
        std::vector<const std::vector<int>*> blockLines;
        for (const int index : order)
            blockLines.push_back(&blocks[index].lines);
        const std::vector<bool>& centred
            = m_centring.find(blockLines, [this](const textLine& line) { return offCentre(line); });
        const float codeLeft = codeMargin(blockLines);
        for (const int index : order)
            addBlock(blocks[index], centred, codeLeft, column, sources, directions);
        keepListingsWhole(column.lines, sources);
        for (size_t i = 0; i + 1 < column.lines.size(); ++i) {
            // A word broken at a line end does not end its paragraph, even
            // where the lines fall into two blocks (a short first line).
            if (directions[i].opening != textDirection::rightToLeft && !column.lines[i].preformatted
                && breaksWord(*sources[i], *sources[i + 1]))
                column.lines[i].endsParagraph = false;
        }
        putInReadingOrder(column.lines, directions);
        return column;
    }

private:
    // Where the column's lines of code start: their indents count from there.
    float codeMargin(const std::vector<const std::vector<int>*>& blockLines) const
    {
        float left = kInfinity;
        for (const std::vector<int>* lines : blockLines)
            for (const int index : *lines)
                if (m_looks[index].monospace)
                    left = std::min(left, m_lines[index].x0);
        return left;
    }

    void addBlock(const block& b, const std::vector<bool>& centredLine, float codeLeft, layoutColumn& column,
                  std::vector<const textLine*>& sources, std::vector<lineDirection>& directions) const
    {
        const size_t count = b.lines.size();
        std::vector<bool> centred(count);
        std::vector<lineDirection> own(count);
        for (size_t i = 0; i < count; ++i) {
            // A line of code keeps its place on the line; it is never centred.
            centred[i] = centredLine[b.lines[i]] && !m_looks[b.lines[i]].monospace;
            own[i] = directionOf(m_lines[b.lines[i]].glyphs);
        }
        // The direction of the paragraph under way, from its first line with
        // letters; a line that can only be read the other way starts a new one.
        textDirection paragraph = textDirection::none;
        const std::vector<bool> wrapped = wrappedProse(b);
        for (size_t i = 0; i < count; ++i) {
            if (paragraph == textDirection::none)
                paragraph = own[i].opening;
            layoutLine line;
            line.glyphs = m_lines[b.lines[i]].glyphs;
            line.centred = centred[i];
            line.endsParagraph = i + 1 == count || centred[i] || centred[i + 1]
                || setApart(m_looks[b.lines[i]], m_looks[b.lines[i + 1]]) || endsOrStartsListing(b, i);
            if (wrapped[i] || (i > 0 && wrapped[i - 1])) {
                // Monospace prose runs on; its last line ends the paragraph.
                line.endsParagraph = line.endsParagraph || !wrapped[i];
            } else if (m_looks[b.lines[i]].monospace && m_lines[b.lines[i]].horizontal) {
                // Lines of code follow each other in one paragraph, each on its own line.
                line.preformatted = true;
                line.glyphs = spacedCodeLine(m_lines[b.lines[i]], codeLeft);
            } else if (!line.endsParagraph) {
                const lineDirection& next = own[i + 1];
                const textDirection side = paragraph == textDirection::none ? next.opening : paragraph;
                line.endsParagraph = (next.certain && paragraph != textDirection::none && next.opening != paragraph)
                    || breaksAfter(b, i, side == textDirection::rightToLeft);
            }
            if (line.endsParagraph)
                paragraph = textDirection::none;
            column.lines.push_back(std::move(line));
            sources.push_back(&m_lines[b.lines[i]]);
            directions.push_back(own[i]);
        }
    }

    // The monospace lines that are wrapped prose, not code: each ends open
    // (a letter, comma or hyphen) and runs into the next line.
    std::vector<bool> wrappedProse(const block& b) const
    {
        std::vector<bool> wrapped(b.lines.size(), false);
        std::vector<const textLine*> code;
        for (const int index : b.lines)
            if (m_looks[index].monospace)
                code.push_back(&m_lines[index]);
        if (!wrappedAt(code, b.x1))
            return wrapped;
        for (size_t i = 0; i + 1 < b.lines.size(); ++i) {
            const int line = b.lines[i], next = b.lines[i + 1];
            wrapped[i] = m_looks[line].monospace && m_looks[next].monospace && m_looks[line].openEnded
                && directionOf(m_lines[line].glyphs).opening != textDirection::rightToLeft
                && wrapsIntoNext(m_lines[line], m_lines[next], b.x1);
        }
        return wrapped;
    }

    // A listing is a paragraph of its own: it ends at its last line of code
    // and starts at its first when a second one follows (a word of code
    // alone on the last line of a sentence goes on with the sentence).
    bool endsOrStartsListing(const block& b, size_t i) const
    {
        const auto code = [&](size_t k) { return k < b.lines.size() && m_looks[b.lines[k]].monospace; };
        return (code(i) && !code(i + 1)) || (!code(i) && code(i + 1) && code(i + 2));
    }

    // Lines of code one right under the other are one listing, however far
    // their lengths and indents split them into blocks; so is a line of code
    // and the monospace prose under it.
    void keepListingsWhole(std::vector<layoutLine>& lines, const std::vector<const textLine*>& sources) const
    {
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const textLine &line = *sources[i], &next = *sources[i + 1];
            const float drop = next.baseline - line.baseline;
            const bool nextTyped = m_looks[static_cast<size_t>(&next - m_lines.data())].monospace;
            if (lines[i].preformatted && nextTyped && drop > 0.5f * line.size
                && drop < 1.5f * line.size && similarSize(line.size, next.size))
                lines[i].endsParagraph = false;
        }
    }

    // Each paragraph takes the direction of its first line with letters;
    // it decides where the runs of the other direction go in each of its
    // lines with right-to-left letters.
    static void putInReadingOrder(std::vector<layoutLine>& lines, const std::vector<lineDirection>& directions)
    {
        size_t start = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].endsParagraph && i + 1 < lines.size())
                continue;
            textDirection paragraph = textDirection::none;
            for (size_t k = start; k <= i && paragraph == textDirection::none; ++k)
                paragraph = directions[k].opening;
            const bool rightToLeft = paragraph == textDirection::rightToLeft;
            for (size_t k = start; k <= i; ++k) {
                lines[k].rightToLeft = rightToLeft;
                if (hasRightToLeft(lines[k].glyphs))
                    lines[k].glyphs = inReadingOrder(lines[k].glyphs, rightToLeft);
            }
            start = i + 1;
        }
    }

    // The line ends in a hyphen right after a letter and the line below it
    // in the column, no farther than a blank line would put it, goes on in
    // lower case. That line may be short enough to stand wholly within the
    // indent of the line above, when it ends a paragraph begun there.
    static bool breaksWord(const textLine& line, const textLine& next)
    {
        const std::vector<glyph>& g = line.glyphs;
        if (!line.horizontal || !next.horizontal || g.size() < 2
            || !isBrokenWord(g[g.size() - 2].c, g.back().c, next.glyphs.front().c))
            return false;
        const float size = std::max(line.size, next.size);
        const float drop = next.baseline - line.baseline;
        const bool under = overlap(line.x0, line.x1, next.x0, next.x1) > 0 || line.x0 - next.x0 > kIndent * size;
        return drop > 0.5f * size && drop < 2.0f * size && under;
    }

    // Inside a block: before an indented first line, or when the next
    // line's first word would have fitted at the end of this one. A line
    // that is indented to the second word of the line above continues a
    // list item ("- item that runs on / under its text").
    bool breaksAfter(const block& b, size_t i, bool rightToLeft) const
    {
        const textLine& line = m_lines[b.lines[i]];
        const textLine& next = m_lines[b.lines[i + 1]];
        const float size = std::max(line.size, next.size);
        if (!line.horizontal || !next.horizontal)
            return true;
        const paragraphSide side{b, rightToLeft};
        const float indent = side.indent(next);
        const bool nextIndented = indent > kIndent * size;
        const bool indentEnds = i + 2 >= b.lines.size() || side.indent(m_lines[b.lines[i + 2]]) < 0.4f * size;
        const bool hanging = std::fabs(indent - side.secondWordIndent(line)) < 0.3f * size;
        if (nextIndented && indentEnds && !hanging && indent < 0.5f * (b.x1 - b.x0))
            return true;
        if (isHyphen(side.last(line).c))
            return false;
        return side.room(line) > side.firstWordWidth(next) + 0.5f * size;
    }

    // Clearly shorter than the reference and in its middle, not flush left:
    // how far its middle is from the reference's; infinite when it is not.
    float offCentre(const textLine& line) const
    {
        float off = kInfinity;
        if (!line.horizontal)
            return off;
        for (const range& reference : m_references) {
            const float width = line.x1 - line.x0;
            const float left = line.x0 - reference.x0;
            const float right = reference.x1 - line.x1;
            if (reference.width() <= 0 || width > 0.8f * reference.width() || left < 1.5f * line.size)
                continue;
            const float tolerance = std::max(0.05f * reference.width(), kCentreTolerance * line.size);
            if (std::fabs(left - right) <= tolerance)
                off = std::min(off, 0.5f * std::fabs(left - right));
        }
        return off;
    }

    const std::vector<textLine>& m_lines;
    const std::vector<lineLook>& m_looks;
    centredLineFinder& m_centring;
    std::vector<range> m_references;
};

range textArea(const std::vector<textLine>& lines, float pageWidth)
{
    range area{kInfinity, -kInfinity};
    for (const textLine& line : lines) {
        if (!line.horizontal)
            continue;
        area.x0 = std::min(area.x0, line.x0);
        area.x1 = std::max(area.x1, line.x1);
    }
    if (area.x0 > area.x1)
        return range{0, pageWidth};
    return area;
}

// The page between margins as wide as the narrower margin of its text, but
// never narrower than 70 % of the page, so a lone title still has a middle.
range pageReference(const range& area, float pageWidth)
{
    const float margin = std::max(0.0f, std::min({area.x0, pageWidth - area.x1, 0.15f * pageWidth}));
    return range{margin, pageWidth - margin};
}

float typicalSize(const std::vector<textLine>& lines)
{
    std::vector<float> sizes;
    for (const textLine& line : lines)
        sizes.push_back(line.size);
    if (sizes.empty())
        return 10;
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    return sizes[sizes.size() / 2];
}

std::vector<lineLook> looksOf(const std::vector<textLine>& lines, const std::vector<fontTraits>& fonts)
{
    std::vector<lineLook> looks;
    looks.reserve(lines.size());
    for (const textLine& line : lines)
        looks.push_back(lookOfLine(line, fonts));
    return looks;
}

// The lines of each cell of each table, taken out of the page's lines.
using tableCells = std::vector<std::vector<std::vector<textLine>>>;   // row, column, lines

std::vector<tableCells> takeCells(std::vector<textLine>& lines, const std::vector<foundTable>& tables)
{
    std::vector<tableCells> taken;
    std::vector<bool> inCell(lines.size(), false);
    for (const foundTable& table : tables) {
        tableCells& rows = taken.emplace_back();
        for (const tableRow& row : table.rows) {
            auto& cells = rows.emplace_back(row.cells.size());
            for (size_t c = 0; c < row.cells.size(); ++c) {
                for (const int index : row.cells[c]) {
                    cells[c].push_back(std::move(lines[static_cast<size_t>(index)]));
                    inCell[static_cast<size_t>(index)] = true;
                }
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (inCell[i])
            continue;
        if (kept != i)
            lines[kept] = std::move(lines[i]);
        ++kept;
    }
    lines.resize(kept);
    return taken;
}

// One cell of a table laid out as a column of its own, centred within the
// table's column.
layoutColumn arrangeCell(const std::vector<textLine>& lines, const range& extent,
                         const std::vector<fontTraits>& fonts, float gutter)
{
    const std::vector<block> blocks = blockBuilder(lines).build();
    std::vector<int> order;
    for (const auto& band : blockArranger(blocks, gutter).arrange())
        for (const std::vector<int>& column : band)
            order.insert(order.end(), column.begin(), column.end());
    const std::vector<lineLook> looks = looksOf(lines, fonts);
    centredLineFinder centring(lines);
    layoutColumn cell = lineMarker(lines, looks, centring, {extent}).column(blocks, order);
    cell.cell = true;
    return cell;
}

// Each row of a table a section, its columns the table's columns, put
// among the page's sections by where the row begins.
void addTables(std::vector<layoutSection>& sections, std::vector<float>& tops, const std::vector<foundTable>& tables,
               const std::vector<tableCells>& cells, const std::vector<fontTraits>& fonts, float gutter)
{
    for (size_t t = 0; t < tables.size(); ++t) {
        const foundTable& table = tables[t];
        const float width = std::max(1.0f, table.x1.back() - table.x0.front());
        for (size_t r = 0; r < table.rows.size(); ++r) {
            layoutSection section;
            for (size_t c = 0; c < table.x0.size(); ++c) {
                section.columns.push_back(arrangeCell(cells[t][r][c], range{table.x0[c], table.x1[c]}, fonts, gutter));
                section.columns.back().share = static_cast<int>(std::lround(100 * (table.x1[c] - table.x0[c]) / width));
            }
            const float top = table.rows[r].top;
            const auto at = std::upper_bound(tops.begin(), tops.end(), top);
            sections.insert(sections.begin() + (at - tops.begin()), std::move(section));
            tops.insert(at, top);
        }
    }
}

using bandBlocks = std::vector<std::vector<int>>;   // columns, left to right, of blocks in reading order

// A single column read on past a table is cut where the table stands, so
// the table comes between the text above and below it.
std::vector<bandBlocks> cutAtTables(const bandBlocks& whole, const std::vector<block>& blocks,
                                    const std::vector<foundTable>& tables)
{
    if (whole.size() != 1 || tables.empty())
        return {whole};
    std::vector<bandBlocks> parts(1, bandBlocks(1));
    float previous = -kInfinity;
    for (const int index : whole.front()) {
        const float top = blocks[index].top;
        const bool tableBetween = std::any_of(tables.begin(), tables.end(), [&](const foundTable& table) {
            return table.rows.front().top > previous && table.rows.front().top < top;
        });
        if (tableBetween && !parts.back().front().empty())
            parts.emplace_back(1);
        parts.back().front().push_back(index);
        previous = top;
    }
    return parts;
}

float bandTop(const std::vector<block>& blocks, const std::vector<std::vector<int>>& band)
{
    float top = kInfinity;
    for (const std::vector<int>& column : band)
        for (const int index : column)
            top = std::min(top, blocks[index].top);
    return top;
}

} // namespace

std::vector<layoutSection> arrangePage(const pageContent& page)
{
    std::vector<textLine> lines = collectTextLines(page);
    const float gutter = std::max(3.0f, 0.5f * typicalSize(lines));
    const range area = textArea(lines, page.width);
    const std::vector<foundTable> tables = findTables(lines);
    const std::vector<tableCells> cells = takeCells(lines, tables);
    const std::vector<fontTraits> fonts = traitsOfFonts(page.fonts);
    const std::vector<lineLook> looks = looksOf(lines, fonts);
    centredLineFinder centring(lines);
    const std::vector<block> blocks = blockBuilder(lines).build();
    const std::vector<range> pageReferences{area, pageReference(area, page.width)};

    std::vector<layoutSection> sections;
    std::vector<float> tops;
    std::vector<bandBlocks> bands;
    for (const bandBlocks& whole : blockArranger(blocks, gutter).arrange())
        for (bandBlocks& part : cutAtTables(whole, blocks, tables))
            bands.push_back(std::move(part));
    for (const auto& band : bands) {
        layoutSection section;
        for (const std::vector<int>& columnBlocks : band) {
            std::vector<range> references = pageReferences;
            if (band.size() > 1) {
                range own{kInfinity, -kInfinity};
                for (const int index : columnBlocks) {
                    own.x0 = std::min(own.x0, blocks[index].x0);
                    own.x1 = std::max(own.x1, blocks[index].x1);
                }
                references = {own};
            }
            layoutColumn column = lineMarker(lines, looks, centring, references).column(blocks, columnBlocks);
            if (!column.lines.empty())
                section.columns.push_back(std::move(column));
        }
        if (!section.columns.empty()) {
            tops.push_back(bandTop(blocks, band));
            sections.push_back(std::move(section));
        }
    }
    addTables(sections, tops, tables, cells, fonts, gutter);
    return sections;
}

} // namespace conversion
