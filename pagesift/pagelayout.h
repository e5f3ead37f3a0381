#ifndef PAGELAYOUT_H
#define PAGELAYOUT_H

// Reading order for a page of text. MuPDF gives lines in the order the page
// draws them, which for columns is often row by row across the page. Here
// the lines are grouped into blocks (lines that follow each other closely in
// one column), the blocks into horizontal bands of the page that share one
// column structure (sections), and each band into its columns, left to
// right, each read top to bottom. Within a block a line ends its paragraph
// at the block's end, before an indented first line, when the next line's
// first word would have fitted after it, where centring starts or stops, or
// where the next line can only be read in the other direction, or where a
// line is set larger, bolder or in a typewriter font and the other is not
// (a heading, a listing); indents and
// room are measured from the side the paragraph starts on. A line ending in
// a word broken by a hyphen never ends its paragraph. Each paragraph takes
// the direction of its first line with letters, and lines with right-to-left
// letters are put in reading order.

#include "textlines.h"

#include <vector>

namespace conversion {

// A picture of the page standing in a line of text, or alone on a line of
// its own (a line without glyphs).
struct linePicture {
    int picture = 0;                    // index into pageContent::pictures
    size_t before = 0;                  // the glyph it stands before; glyphs.size() at the end
};

struct layoutLine {
    std::vector<glyph> glyphs;          // in reading order, no space at either end
    bool endsParagraph = false;
    bool centred = false;
    bool rightToLeft = false;           // the paragraph's base direction is right to left
    // A line of code: its line break is kept, and so is the room before and
    // inside it, as spaces (the glyphs may then start with no-break spaces).
    bool preformatted = false;
    std::vector<linePicture> pictures;  // by place in the line
};

struct layoutColumn {
    std::vector<layoutLine> lines;       // top to bottom; never empty, but for a table's cell
    bool cell = false;                   // a table's cell: kept even when empty, so the cells of its rows align
    int share = 0;                       // a cell's part of its table's width, in percent
};

struct layoutSection {
    std::vector<layoutColumn> columns;   // left to right; never empty
};

std::vector<layoutSection> arrangePage(const pageContent& page);

} // namespace conversion

#endif
