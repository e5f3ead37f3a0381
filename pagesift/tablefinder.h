#ifndef TABLEFINDER_H
#define TABLEFINDER_H

// Tables and labelled items, found by their geometry: rows of text whose
// gaps line up at the same places on three or more rows, so that the text
// falls into two or more columns with free strips between them. Such a
// stretch is read row by row, each row's cells side by side, rather than
// column by column. Columns of prose side by side (an article in two
// columns) are not a table: there every column is filled with long lines.
// A column of prose beside short labels (a margin note, a term and its
// description) is one: each label opens a row, and the prose beside it
// stays in that row's cell, so its paragraphs stay whole. Nor are columns
// of entries that run on from one column into the next (an index, a change
// history): their lines do not stand on the baselines of the lines beside
// them, or each column repeats the others' indents; any stretch sharing a
// free strip with such columns is read as the page's columns too.

#include "textlines.h"

#include <vector>

namespace conversion {

struct tableRow {
    std::vector<std::vector<int>> cells;   // per column, left to right: indices of its lines, top to bottom
    float top = 0;
};

struct foundTable {
    std::vector<float> x0, x1;             // the columns' extents, left to right
    std::vector<tableRow> rows;            // top to bottom
};

// The tables among the lines; every line belongs to at most one cell. A
// line running across two columns of a table is cut in two: the part after
// the cut is appended to the lines.
std::vector<foundTable> findTables(std::vector<textLine>& lines);

} // namespace conversion

#endif
