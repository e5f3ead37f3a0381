#include "pictureplacement.h"

#include "platform/fitz/pagecontent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace conversion {
namespace {

// Distances in multiples of the line's font size, as the layout measures.
constexpr float kInlineHeight = 2.5f;   // a picture at most this high may stand in a line
constexpr float kInlineReach = 1.5f;    // and this far beside the line's ends
constexpr float kSpaceGap = 0.15f;      // a wider gap to a word keeps a space there
constexpr float kLyingOn = 0.5f;        // the share of a line inside a picture that lies on it
constexpr float kWellInto = 0.25f;      // the share of a column a picture reaches to stand in it

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct box {
    float x0 = kInfinity, x1 = -kInfinity, top = kInfinity, bottom = -kInfinity;

    float width() const { return x1 - x0; }
    float middleY() const { return (top + bottom) / 2; }
    float middleX() const { return (x0 + x1) / 2; }
    bool isEmpty() const { return x0 > x1 || top > bottom; }
    void add(const box& other)
    {
        x0 = std::min(x0, other.x0);
        x1 = std::max(x1, other.x1);
        top = std::min(top, other.top);
        bottom = std::max(bottom, other.bottom);
    }
};

box pictureBox(const pagePicture& picture)
{
    return box{picture.x0, picture.x1, picture.y0, picture.y1};
}

float horizontalOverlap(const box& a, const box& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
}

float glyphMiddle(const glyph& g)
{
    return (g.x0 + g.x1) / 2;
}

// Where a line is, of a section's column.
struct linePlace {
    size_t section = 0, column = 0, line = 0;
};

class picturePlacer {
public:
    picturePlacer(const pageContent& page, std::vector<layoutSection>& sections)
        : m_pictures(page.pictures), m_sections(sections)
    {
        for (const layoutSection& section : sections) {
            std::vector<std::vector<box>>& columns = m_boxes.emplace_back();
            for (const layoutColumn& column : section.columns) {
                std::vector<box>& lines = columns.emplace_back();
                for (const layoutLine& line : column.lines)
                    lines.push_back(textBox(line));
            }
        }
    }

    void place()
    {
        // Lines take their pictures before any picture line is put in, so
        // the places found for them stay valid.
        std::vector<std::pair<linePlace, int>> inLines;
        std::vector<int> apart;
        for (size_t p = 0; p < m_pictures.size(); ++p) {
            linePlace at;
            if (standsInLine(pictureBox(m_pictures[p]), at))
                inLines.emplace_back(at, static_cast<int>(p));
            else
                apart.push_back(static_cast<int>(p));
        }
        for (const auto& [at, picture] : inLines)
            putInLine(at, picture);
        for (const int picture : apart)
            putApart(picture);
    }

private:
    static box textBox(const layoutLine& line)
    {
        box b;
        for (const glyph& g : line.glyphs)
            b.add(box{g.x0, g.x1, g.top, g.bottom});
        return b;
    }

    static float lineSize(const layoutLine& line)
    {
        float size = 0;
        for (const glyph& g : line.glyphs)
            size = std::max(size, g.size);
        return size > 0 ? size : 10.0f;
    }

    layoutLine& lineAt(const linePlace& at) { return m_sections[at.section].columns[at.column].lines[at.line]; }

    // Calls visit(place, line, its box) for the lines in reading order
    // until it returns true; whether it did.
    template <typename Visit>
    bool findLine(Visit visit) const
    {
        for (size_t s = 0; s < m_sections.size(); ++s)
            for (size_t c = 0; c < m_sections[s].columns.size(); ++c)
                for (size_t l = 0; l < m_sections[s].columns[c].lines.size(); ++l)
                    if (visit(linePlace{s, c, l}, m_sections[s].columns[c].lines[l], m_boxes[s][c][l]))
                        return true;
        return false;
    }

    // The line of text the picture stands in: about as high, its middle
    // within the line's height, no farther from its words than a few
    // letters, and under none of its letters (a picture a word lies on is
    // behind the text); the nearest such line by height.
    bool standsInLine(const box& picture, linePlace& found) const
    {
        float nearest = kInfinity;
        findLine([&](const linePlace& at, const layoutLine& line, const box& b) {
            const float middle = picture.middleY();
            if (line.glyphs.empty() || middle < b.top || middle > b.bottom)
                return false;
            const float size = lineSize(line);
            const float gap = std::max({0.0f, picture.x0 - b.x1, b.x0 - picture.x1});
            const float distance = std::fabs(middle - b.middleY());
            if (picture.bottom - picture.top <= kInlineHeight * size && gap <= kInlineReach * size
                && distance < nearest && !liesUnder(picture, line)) {
                nearest = distance;
                found = at;
            }
            return false;
        });
        return nearest < kInfinity;
    }

    static bool liesUnder(const box& picture, const layoutLine& line)
    {
        return std::any_of(line.glyphs.begin(), line.glyphs.end(), [&](const glyph& g) {
            return !isSpaceCharacter(g.c) && glyphMiddle(g) > picture.x0 && glyphMiddle(g) < picture.x1;
        });
    }

    // The picture among the glyphs of its line, with a space on each side
    // where the page leaves a gap between it and a word.
    void putInLine(const linePlace& at, int picture)
    {
        layoutLine& line = lineAt(at);
        const box b = pictureBox(m_pictures[static_cast<size_t>(picture)]);
        const bool backwards = line.rightToLeft;
        const auto beyond = [&](const glyph& g) {
            return backwards ? glyphMiddle(g) < b.middleX() : glyphMiddle(g) > b.middleX();
        };
        size_t before = static_cast<size_t>(std::find_if(line.glyphs.begin(), line.glyphs.end(), beyond)
                                            - line.glyphs.begin());
        const float room = kSpaceGap * lineSize(line);
        const auto gapTo = [&](const glyph& g, bool after) {
            return (after != backwards) ? g.x0 - b.x1 : b.x0 - g.x1;
        };
        if (before < line.glyphs.size() && !isSpaceCharacter(line.glyphs[before].c)
            && gapTo(line.glyphs[before], true) > room)
            insertSpace(line, before, line.glyphs[before]);
        if (before > 0 && !isSpaceCharacter(line.glyphs[before - 1].c) && gapTo(line.glyphs[before - 1], false) > room) {
            insertSpace(line, before, line.glyphs[before - 1]);
            ++before;
        }
        const auto later = std::upper_bound(line.pictures.begin(), line.pictures.end(), before,
                                            [](size_t at, const linePicture& p) { return at < p.before; });
        line.pictures.insert(later, linePicture{picture, before});
        if (before == 0 && hangsOutOfParagraph(at, b))
            m_sections[at.section].columns[at.column].lines[at.line - 1].endsParagraph = true;
    }

    // A picture standing before a line's text and out beyond the start of the
    // line above (a list's bullet) starts a paragraph, as a new item does.
    bool hangsOutOfParagraph(const linePlace& at, const box& picture) const
    {
        if (at.line == 0)
            return false;
        const layoutLine& line = m_sections[at.section].columns[at.column].lines[at.line];
        const box& text = m_boxes[at.section][at.column][at.line];
        const box& above = m_boxes[at.section][at.column][at.line - 1];
        const float margin = 0.5f * lineSize(line);
        if (line.rightToLeft)
            return picture.x1 > above.x1 + margin && picture.x0 >= text.x1 - margin;
        return picture.x0 < above.x0 - margin && picture.x1 <= text.x0 + margin;
    }

    // A space with the look of the word beside it, before glyph at.
    static void insertSpace(layoutLine& line, size_t at, glyph look)
    {
        look.c = U' ';
        line.glyphs.insert(line.glyphs.begin() + static_cast<std::ptrdiff_t>(at), look);
        for (linePicture& p : line.pictures)
            if (p.before >= at)
                ++p.before;
    }

    void putApart(int picture)
    {
        const box b = pictureBox(m_pictures[static_cast<size_t>(picture)]);
        linePlace at;
        if (firstLineOn(b, at)) {
            at.line = paragraphStart(at);
            putBefore(at, picture);
            return;
        }
        const float middle = b.middleY();
        size_t section = 0;
        for (; section < m_sections.size(); ++section) {
            const box extent = sectionBox(section);
            if (middle < extent.top)
                break;
            if (middle <= extent.bottom) {
                putInSection(section, picture);
                return;
            }
        }
        putSection(section, picture);
    }

    // The first line, in reading order, whose box lies mostly on the picture.
    bool firstLineOn(const box& picture, linePlace& found) const
    {
        return findLine([&](const linePlace& at, const layoutLine& line, const box& b) {
            if (line.glyphs.empty() || b.isEmpty())
                return false;
            const float w = std::min(b.x1, picture.x1) - std::max(b.x0, picture.x0);
            const float h = std::min(b.bottom, picture.bottom) - std::max(b.top, picture.top);
            const float area = (b.x1 - b.x0) * (b.bottom - b.top);
            if (w <= 0 || h <= 0 || w * h < kLyingOn * area)
                return false;
            found = at;
            return true;
        });
    }

    size_t paragraphStart(const linePlace& at) const
    {
        const std::vector<layoutLine>& lines = m_sections[at.section].columns[at.column].lines;
        size_t start = at.line;
        while (start > 0 && !lines[start - 1].endsParagraph)
            --start;
        return start;
    }

    box sectionBox(size_t section) const
    {
        box extent;
        for (const std::vector<box>& column : m_boxes[section])
            for (const box& b : column)
                if (!b.isEmpty())
                    extent.add(b);
        return extent;
    }

    box columnBox(size_t section, size_t column) const
    {
        box extent;
        for (const box& b : m_boxes[section][column])
            if (!b.isEmpty())
                extent.add(b);
        return extent;
    }

    // The first column it reaches well into, so that the pieces of a
    // picture drawn across columns stay together; else the one it overlaps
    // most, or the nearest.
    size_t columnOf(size_t section, const box& picture) const
    {
        size_t column = 0;
        float best = -kInfinity;
        for (size_t c = 0; c < m_boxes[section].size(); ++c) {
            const box extent = columnBox(section, c);
            const float shared = horizontalOverlap(picture, extent);
            if (shared > kWellInto * std::min(picture.width(), extent.width()))
                return c;
            if (shared > best) {
                best = shared;
                column = c;
            }
        }
        return column;
    }

    // In its column before the first line below its middle, outside any
    // paragraph.
    void putInSection(size_t section, int picture)
    {
        const box b = pictureBox(m_pictures[static_cast<size_t>(picture)]);
        const size_t column = columnOf(section, b);
        const std::vector<layoutLine>& lines = m_sections[section].columns[column].lines;
        const std::vector<box>& boxes = m_boxes[section][column];
        size_t line = 0;
        while (line < lines.size() && boxes[line].top < b.middleY())
            ++line;
        if (line > 0 && line < lines.size() && !lines[line - 1].endsParagraph) {
            const size_t start = paragraphStart(linePlace{section, column, line});
            if (b.top <= boxes[start].top) {
                line = start;
            } else {
                while (line < lines.size() && !lines[line - 1].endsParagraph)
                    ++line;
            }
        }
        putBefore(linePlace{section, column, line}, picture);
    }

    // On a line of its own before the given one; at the start of a section
    // a picture wider than its first column is a section of its own.
    void putBefore(const linePlace& at, int picture)
    {
        const box b = pictureBox(m_pictures[static_cast<size_t>(picture)]);
        if (at.column == 0 && at.line == 0 && b.width() > columnBox(at.section, 0).width()) {
            putSection(at.section, picture);
            return;
        }
        std::vector<layoutLine>& lines = m_sections[at.section].columns[at.column].lines;
        std::vector<box>& boxes = m_boxes[at.section][at.column];
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.line), pictureLine(picture));
        boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(at.line), b);
    }

    void putSection(size_t at, int picture)
    {
        layoutSection section;
        section.columns.emplace_back().lines.push_back(pictureLine(picture));
        m_sections.insert(m_sections.begin() + static_cast<std::ptrdiff_t>(at), std::move(section));
        m_boxes.insert(m_boxes.begin() + static_cast<std::ptrdiff_t>(at), {{pictureBox(m_pictures[static_cast<size_t>(picture)])}});
    }

    static layoutLine pictureLine(int picture)
    {
        layoutLine line;
        line.endsParagraph = true;
        line.pictures.push_back(linePicture{picture, 0});
        return line;
    }

    const std::vector<pagePicture>& m_pictures;
    std::vector<layoutSection>& m_sections;
    // The box of every line, beside the sections as pictures go in.
    std::vector<std::vector<std::vector<box>>> m_boxes;
};

} // namespace

void placePictures(const pageContent& page, std::vector<layoutSection>& sections)
{
    if (!page.pictures.empty())
        picturePlacer(page, sections).place();
}

} // namespace conversion
