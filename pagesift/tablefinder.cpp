#include "tablefinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace conversion {
namespace {

// Distances in multiples of the font size.
constexpr float kColumnGap = 0.8f;     // the narrowest free strip between two columns
constexpr float kCellGap = 0.6f;       // a gap in a line this wide may part two cells
constexpr float kRowReach = 4.0f;      // rows of one table follow each other at most this far apart
constexpr float kFullLine = 1.5f;      // a line ending this near its column's right edge fills it
constexpr float kProseWidth = 12.0f;   // a column of prose is at least this wide
constexpr float kFilled = 0.75f;       // part of its column's width a line of prose fills
constexpr size_t kLeastRows = 3;       // rows with text in two columns or more
constexpr float kSameBaseline = 0.1f;  // the cells of a table's row stand on one baseline, this near
constexpr size_t kLabelRows = 2;       // labels leave more than half the rows beside them free
constexpr float kLabelWidth = 0.6f;    // a label beside prose is at most this part of its width
constexpr float kListWidth = 8.0f;     // a column of a list set in columns is at least this wide
constexpr float kLeastIndent = 0.5f;   // the indents of entries and their run-on lines: at least
constexpr float kMostIndent = 4.0f;    // ... and at most this deep
constexpr float kSameIndent = 0.1f;    // two indents this near are one

// Lines on one baseline, left to right.
struct physicalRow {
    std::vector<int> lines;
    float baseline = 0;
    float size = 0;
};

struct span {
    float x0, x1;
};

std::vector<physicalRow> rowsOf(const std::vector<textLine>& lines)
{
    std::vector<int> order;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].horizontal)
            order.push_back(static_cast<int>(i));
    std::sort(order.begin(), order.end(), [&lines](int a, int b) { return lines[a].baseline < lines[b].baseline; });
    std::vector<physicalRow> rows;
    for (const int index : order) {
        const textLine& line = lines[index];
        if (rows.empty() || line.baseline - rows.back().baseline > 0.25f * std::max(line.size, rows.back().size))
            rows.push_back({{}, line.baseline, 0});
        rows.back().lines.push_back(index);
        rows.back().size = std::max(rows.back().size, line.size);
    }
    for (physicalRow& row : rows)
        std::sort(row.lines.begin(), row.lines.end(), [&lines](int a, int b) { return lines[a].x0 < lines[b].x0; });
    return rows;
}

// The stretches of a line between gaps that may part two cells, by glyph:
// the first glyph of each chunk and the chunk's extent.
struct chunk {
    size_t first;
    float x0, x1;
};

std::vector<chunk> chunksOf(const textLine& line)
{
    std::vector<chunk> chunks;
    for (size_t k = 0; k < line.glyphs.size(); ++k) {
        const glyph& g = line.glyphs[k];
        if (isSpaceCharacter(g.c))
            continue;
        if (chunks.empty() || g.x0 - chunks.back().x1 > kCellGap * line.size)
            chunks.push_back({k, g.x0, g.x1});
        chunks.back().x1 = std::max(chunks.back().x1, g.x1);
    }
    return chunks;
}

void trimAndMeasure(textLine& line)
{
    auto& g = line.glyphs;
    while (!g.empty() && isSpaceCharacter(g.back().c))
        g.pop_back();
    g.erase(g.begin(), std::find_if(g.begin(), g.end(), [](const glyph& item) { return !isSpaceCharacter(item.c); }));
    line.x0 = line.x1 = g.empty() ? line.x0 : g.front().x0;
    for (const glyph& item : g) {
        line.x0 = std::min(line.x0, item.x0);
        line.x1 = std::max(line.x1, item.x1);
    }
}

// Cuts the line before glyph at; returns the part after the cut.
textLine cutAt(textLine& line, size_t at)
{
    textLine right = line;
    right.glyphs.assign(line.glyphs.begin() + static_cast<long>(at), line.glyphs.end());
    line.glyphs.resize(at);
    trimAndMeasure(line);
    trimAndMeasure(right);
    return right;
}

// The columns of a stretch of rows: the x ranges its text covers, apart
// where a strip at least kColumnGap wide is free on every row.
class columnSet {
public:
    explicit columnSet(float gap) : m_gap(gap) {}

    void add(const textLine& line)
    {
        for (const chunk& part : chunksOf(line))
            add(span{part.x0, part.x1});
    }

    void add(span merged)
    {
        std::vector<span> kept;
        for (const span& s : m_spans) {
            if (s.x0 - merged.x1 < m_gap && merged.x0 - s.x1 < m_gap) {
                merged.x0 = std::min(merged.x0, s.x0);
                merged.x1 = std::max(merged.x1, s.x1);
            } else {
                kept.push_back(s);
            }
        }
        kept.push_back(merged);
        std::sort(kept.begin(), kept.end(), [](const span& a, const span& b) { return a.x0 < b.x0; });
        m_spans = std::move(kept);
    }

    size_t count() const { return m_spans.size(); }
    const std::vector<span>& spans() const { return m_spans; }

    size_t columnOf(float x0) const
    {
        for (size_t c = 0; c < m_spans.size(); ++c)
            if (x0 < m_spans[c].x1 + m_gap)
                return c;
        return m_spans.size() - 1;
    }
    size_t columnOf(const textLine& line) const { return columnOf(line.x0); }

private:
    float m_gap;
    std::vector<span> m_spans;
};

// What a stretch of rows is read as.
enum class kind {
    text,             // text, read as the page's columns
    table,            // a table, read row by row
    runningColumns,   // columns of text or entries each going on into the next, read as the page's columns
};

// A stretch of rows that may be a table.
struct stretch {
    size_t first = 0, last = 0;   // physical rows, inclusive
    columnSet columns{0};
    std::vector<bool> prose;      // by column, once the stretch is whole
};

class tableFinder {
public:
    explicit tableFinder(std::vector<textLine>& lines) : m_lines(lines), m_rows(rowsOf(lines)) {}

    std::vector<foundTable> find()
    {
        std::vector<stretch> found, running;
        size_t r = 0, floor = 0;   // rows above floor belong to a table found
        while (r < m_rows.size()) {
            stretch s;
            if (!startsStretch(r, s)) {
                ++r;
                continue;
            }
            grow(s, floor);
            const kind judged = judge(s);
            r = s.last + 1;
            if (judged == kind::table) {
                trimHead(s);
                floor = s.last + 1;
                found.push_back(std::move(s));
            } else if (judged == kind::runningColumns) {
                running.push_back(std::move(s));
            }
        }
        std::vector<foundTable> tables;
        for (const stretch& s : found) {
            if (std::any_of(running.begin(), running.end(), [&s](const stretch& other) { return sharesStrip(s, other); }))
                continue;
            splitAtColumns(s);
            tables.push_back(tableOf(s));
        }
        return tables;
    }

private:
    // A row whose text already stands in two columns or more.
    bool startsStretch(size_t r, stretch& s) const
    {
        const physicalRow& row = m_rows[r];
        s.first = s.last = r;
        s.columns = columnSet(kColumnGap * row.size);
        for (const int index : row.lines)
            s.columns.add(m_lines[index]);
        return s.columns.count() >= 2;
    }

    // Takes the rows below and then above while they are near, of a like
    // size, and leave every free strip between the columns free: prose
    // beside a label may begin above it. Rows of a table found stay there.
    void grow(stretch& s, size_t floor) const
    {
        while (s.last + 1 < m_rows.size() && takes(s, s.last + 1, s.last))
            ++s.last;
        while (s.first > floor && takes(s, s.first - 1, s.first))
            --s.first;
    }

    bool takes(stretch& s, size_t r, size_t neighbour) const
    {
        const physicalRow& row = m_rows[r];
        const physicalRow& near = m_rows[neighbour];
        const float size = std::max(row.size, near.size);
        if (std::fabs(row.baseline - near.baseline) > kRowReach * size || std::min(row.size, near.size) < 0.7f * size)
            return false;
        columnSet wider = s.columns;
        for (const int index : row.lines)
            wider.add(m_lines[index]);
        if (wider.count() < s.columns.count())
            return false;
        s.columns = std::move(wider);
        return true;
    }

    // Lines of each column of the stretch on row r; a line running across
    // columns, not yet cut, is in each of them.
    std::vector<std::vector<int>> cellsOf(const stretch& s, size_t r) const
    {
        std::vector<std::vector<int>> cells(s.columns.count());
        for (const int index : m_rows[r].lines) {
            for (const chunk& part : chunksOf(m_lines[index])) {
                std::vector<int>& cell = cells[s.columns.columnOf(part.x0)];
                if (cell.empty() || cell.back() != index)
                    cell.push_back(index);
            }
        }
        return cells;
    }

    // Whether a line reaches on to near its column's right edge, as the
    // lines of a paragraph do, ragged or justified.
    bool fills(const stretch& s, size_t column, int line) const
    {
        const span& extent = s.columns.spans()[column];
        const textLine& l = m_lines[line];
        return reachesEdge(s, column, line) || l.x1 - extent.x0 >= kFilled * (extent.x1 - extent.x0);
    }

    // Whether a line runs on to its column's right edge, as a line the
    // paragraph goes on from does.
    bool reachesEdge(const stretch& s, size_t column, int line) const
    {
        return m_lines[line].x1 >= s.columns.spans()[column].x1 - kFullLine * m_lines[line].size;
    }

    // A column of prose: wide, and many of its lines reach near its right
    // edge (not all: headings, displays and last lines of paragraphs do not).
    bool isProse(const stretch& s, size_t column) const
    {
        const span& extent = s.columns.spans()[column];
        int lines = 0, full = 0;
        float size = 0;
        for (size_t r = s.first; r <= s.last; ++r) {
            const auto cells = cellsOf(s, r);
            for (const int index : cells[column]) {
                ++lines;
                full += fills(s, column, index) ? 1 : 0;
                size = std::max(size, m_lines[index].size);
            }
        }
        return lines >= 3 && extent.x1 - extent.x0 >= kProseWidth * size && 3 * full >= lines;
    }

    // A table, unless its columns are running text or entries whose lines
    // do not pair up with the lines beside them. Columns of prose side by
    // side run on too.
    kind judge(stretch& s) const
    {
        if (!isTable(s))
            return std::count(s.prose.begin(), s.prose.end(), true) >= 2 ? kind::runningColumns : kind::text;
        return pairsUp(s) && !isColumnList(s) ? kind::table : kind::runningColumns;
    }

    // Whether a free strip between two columns of one stretch overlaps one
    // of the other's: the two are parts of one page set in columns.
    static bool sharesStrip(const stretch& one, const stretch& other)
    {
        const std::vector<span>& a = one.columns.spans();
        const std::vector<span>& b = other.columns.spans();
        for (size_t i = 1; i < a.size(); ++i)
            for (size_t k = 1; k < b.size(); ++k)
                if (std::min(a[i].x0, b[k].x0) > std::max(a[i - 1].x1, b[k - 1].x1))
                    return true;
        return false;
    }

    // Three rows or more with text in two columns or more. Prose side by
    // side is not a table; prose beside a column of short labels is, when
    // the labels leave most of its rows free, even with a single label.
    bool isTable(stretch& s) const
    {
        const size_t count = s.columns.count();
        size_t shared = 0, labelled = 0;
        std::vector<size_t> used(count, 0);
        for (size_t r = s.first; r <= s.last; ++r) {
            size_t filled = 0;
            const auto cells = cellsOf(s, r);
            for (size_t c = 0; c < count; ++c) {
                filled += cells[c].empty() ? 0 : 1;
                used[c] += cells[c].empty() ? 0 : 1;
            }
            shared += filled >= 2 ? 1 : 0;
            // A running head or foot shares its row with a page number, not with a label.
            const bool headOrFoot = r == 0 || r + 1 == m_rows.size();
            labelled += filled >= 2 && !headOrFoot ? 1 : 0;
        }
        if (count < 2 || shared == 0)
            return false;
        const size_t rows = s.last - s.first + 1;
        size_t prose = 0;
        float proseWidth = 0;
        for (size_t c = 0; c < count; ++c) {
            s.prose.push_back(isProse(s, c));
            if (s.prose[c]) {
                ++prose;
                proseWidth = std::max(proseWidth, s.columns.spans()[c].x1 - s.columns.spans()[c].x0);
            }
        }
        // Labels leave most rows beside them free and are narrow beside the
        // prose: text as wide as the prose beside it (a caption beside a
        // caption, code beside its comment) is no label.
        bool labels = true;
        for (size_t c = 0; c < count; ++c) {
            const float width = s.columns.spans()[c].x1 - s.columns.spans()[c].x0;
            if (!s.prose[c])
                labels = labels && 2 * used[c] <= rows && width <= kLabelWidth * proseWidth;
        }
        // One row suffices for a label beside prose: a note in the margin.
        return (prose == 0 && shared >= kLeastRows) || (prose > 0 && prose < count && labels && labelled > 0);
    }

    // Whether the cells of the stretch's rows stand on one baseline, as a
    // table's cells do. Columns of running text or entries set side by side
    // each keep their own line spacing, so their lines drift apart. Labels
    // in the margin, a few beside much text, keep their own spacing too.
    bool pairsUp(const stretch& s) const
    {
        size_t shared = 0, apart = 0, labels = 0;
        for (size_t r = s.first; r <= s.last; ++r) {
            float low = std::numeric_limits<float>::infinity(), high = -low;
            size_t filled = 0;
            const auto cells = cellsOf(s, r);
            labels += cells.front().empty() ? 0 : 1;
            for (const std::vector<int>& cell : cells) {
                if (cell.empty())
                    continue;
                ++filled;
                low = std::min(low, m_lines[cell.front()].baseline);
                high = std::max(high, m_lines[cell.front()].baseline);
            }
            if (filled < 2)
                continue;
            ++shared;
            apart += high - low > kSameBaseline * m_rows[r].size ? 1 : 0;
        }
        return 4 * apart <= shared || kLabelRows * labels < s.last - s.first + 1;
    }

    // Whether the stretch is a list set in columns side by side (an index, a
    // change history), each column going on into the next: its columns fall
    // into groups, each wide and each indenting its lines by the same steps,
    // as entries, their subentries and the run-on lines of long entries are.
    // A table's column holds one kind of cell and does not repeat the others.
    bool isColumnList(const stretch& s) const
    {
        const size_t count = s.columns.count();
        for (size_t a = 1; a < count; ++a) {
            if (groupsRepeat(s, {0, a, count}))
                return true;
            for (size_t b = a + 1; b < count; ++b)
                if (groupsRepeat(s, {0, a, b, count}))
                    return true;
        }
        return false;
    }

    // Whether the groups of columns [bounds[g], bounds[g + 1]) are each wide
    // and share an indent that lines of each of them begin at, twice or more.
    bool groupsRepeat(const stretch& s, const std::vector<size_t>& bounds) const
    {
        const std::vector<span>& spans = s.columns.spans();
        const size_t groups = bounds.size() - 1;
        std::vector<float> left(groups);
        for (size_t g = 0; g < groups; ++g) {
            left[g] = spans[bounds[g]].x0;
            if (spans[bounds[g + 1] - 1].x1 - left[g] < kListWidth * m_rows[s.first].size)
                return false;
        }
        // Per row and group, the indent of the text the group's row begins
        // with, when that lies in the group's first column.
        std::vector<std::vector<float>> indents(groups);
        for (size_t r = s.first; r <= s.last; ++r) {
            std::vector<float> first(groups, std::numeric_limits<float>::infinity());
            for (const int index : m_rows[r].lines) {
                for (const chunk& part : chunksOf(m_lines[index])) {
                    const size_t column = s.columns.columnOf(part.x0);
                    const size_t g = static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end(), column) - bounds.begin()) - 1;
                    if (column == bounds[g])
                        first[g] = std::min(first[g], part.x0 - left[g]);
                }
            }
            const float size = m_rows[r].size;
            for (size_t g = 0; g < groups; ++g)
                if (first[g] >= kLeastIndent * size && first[g] <= kMostIndent * size)
                    indents[g].push_back(first[g]);
        }
        const float near = kSameIndent * m_rows[s.first].size;
        // A step is shared when a third of each group's indented rows, and
        // two at least, are indented by it: the cells of a table centred or
        // set flush right in their column are indented by every amount.
        return std::any_of(indents[0].begin(), indents[0].end(), [&](float step) {
            return std::all_of(indents.begin(), indents.end(), [&](const std::vector<float>& group) {
                const auto n = static_cast<size_t>(std::count_if(group.begin(), group.end(), [&](float x) { return std::fabs(x - step) <= near; }));
                return n >= 2 && 3 * n >= group.size();
            });
        });
    }

    // Whether row r goes on with the text of the row above rather than
    // opening a row of the table. In a table of short cells a row opens
    // with text in the first column. Beside prose a row opens with a label,
    // unless the prose beside it goes on from a line that filled its
    // column: a label of two lines, or a second note beside one paragraph.
    bool continuesAbove(const stretch& s, size_t r, const std::vector<std::vector<int>>& cells) const
    {
        if (std::find(s.prose.begin(), s.prose.end(), true) == s.prose.end())
            return cells[0].empty();
        bool label = false;
        for (size_t c = 0; c < cells.size(); ++c)
            label = label || (!s.prose[c] && !cells[c].empty());
        if (!label)
            return true;
        const auto above = cellsOf(s, r - 1);
        bool any = false;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (!s.prose[c] || cells[c].empty())
                continue;
            any = true;
            if (above[c].empty() || !reachesEdge(s, c, above[c].back()))
                return false;
        }
        return any;
    }

    // A table of short cells begins with its first row of two cells or
    // more: a line above it in one column is the end of the text before.
    void trimHead(stretch& s) const
    {
        if (std::find(s.prose.begin(), s.prose.end(), true) != s.prose.end())
            return;
        while (s.first < s.last) {
            const auto cells = cellsOf(s, s.first);
            if (std::count_if(cells.begin(), cells.end(), [](const std::vector<int>& c) { return !c.empty(); }) >= 2)
                return;
            ++s.first;
        }
    }

    // A line running across a free strip (a heading row whose cells are
    // parted by a wide space) becomes one line per column.
    void splitAtColumns(const stretch& s)
    {
        for (size_t r = s.first; r <= s.last; ++r) {
            std::vector<int> parts;
            for (const int index : m_rows[r].lines) {
                const std::vector<chunk> chunks = chunksOf(m_lines[index]);
                std::vector<size_t> cuts;   // the first glyph of each further column
                for (size_t k = 1; k < chunks.size(); ++k)
                    if (s.columns.columnOf(chunks[k].x0) != s.columns.columnOf(chunks[k - 1].x0))
                        cuts.push_back(chunks[k].first);
                parts.push_back(index);
                for (size_t k = cuts.size(); k-- > 0;) {
                    textLine right = cutAt(m_lines[static_cast<size_t>(index)], cuts[k]);
                    parts.push_back(static_cast<int>(m_lines.size()));
                    m_lines.push_back(std::move(right));
                }
            }
            std::sort(parts.begin(), parts.end(), [this](int a, int b) { return m_lines[a].x0 < m_lines[b].x0; });
            m_rows[r].lines = std::move(parts);
        }
    }

    foundTable tableOf(const stretch& s) const
    {
        foundTable table;
        for (const span& column : s.columns.spans()) {
            table.x0.push_back(column.x0);
            table.x1.push_back(column.x1);
        }
        for (size_t r = s.first; r <= s.last; ++r) {
            const auto cells = cellsOf(s, r);
            if (table.rows.empty() || !continuesAbove(s, r, cells)) {
                tableRow row;
                row.cells.resize(cells.size());
                row.top = m_lines[m_rows[r].lines.front()].top;
                table.rows.push_back(std::move(row));
            }
            tableRow& row = table.rows.back();
            for (size_t c = 0; c < cells.size(); ++c) {
                row.cells[c].insert(row.cells[c].end(), cells[c].begin(), cells[c].end());
                for (const int index : cells[c])
                    row.top = std::min(row.top, m_lines[index].top);
            }
        }
        return table;
    }

    std::vector<textLine>& m_lines;
    std::vector<physicalRow> m_rows;
};

} // namespace

std::vector<foundTable> findTables(std::vector<textLine>& lines)
{
    return tableFinder(lines).find();
}

} // namespace conversion
