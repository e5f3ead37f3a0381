#ifndef CENTREDLINES_H
#define CENTREDLINES_H

// A paragraph is centred only when its lines are. A line whose middle
// happens to fall at the middle of its column is not enough: a justified
// paragraph in a column narrower than the page, or lines that merely start
// at one indent, have that too. Centred lines have their middles on one
// line down the page and differ in width. A line is not centred when it
// starts where other lines of the page or the line next to it start, when it
// stands within a column of justified text as wide as it or off its middle, or
// when it is set among the lines of a paragraph and not right at the middle.

#include "textlines.h"

#include <functional>
#include <vector>

namespace conversion {

class centredLineFinder {
public:
    explicit centredLineFinder(const std::vector<textLine>& lines);

    // For each of the page's lines (by index), whether it is centred; only
    // the lines of the given blocks (each its lines top to bottom) are
    // judged, and only they are meant to be read from the result, which the
    // next call overwrites. offCentre tells how far a line's middle is from
    // the middle of its column or page; infinite for a line too wide or too
    // far off.
    const std::vector<bool>& find(const std::vector<const std::vector<int>*>& blocks,
                                  const std::function<float(const textLine&)>& offCentre);

private:
    // Where several lines start and end alike, and how far down the page.
    struct column {
        float x0 = 0, x1 = 0, top = 0, bottom = 0;
        int lines = 0;
    };

    bool flushWithText(const textLine& line) const;
    bool centredTogether(const std::vector<int>& block, size_t first, size_t end,
                         const std::vector<float>& off) const;

    const std::vector<textLine>& m_lines;
    std::vector<float> m_starts;   // of the horizontal lines, sorted
    std::vector<column> m_columns;
    std::vector<bool> m_centred;     // by line index
    std::vector<float> m_off;        // of the block at hand, by place in it
};

} // namespace conversion

#endif
