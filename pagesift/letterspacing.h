#ifndef LETTERSPACING_H
#define LETTERSPACING_H

// Words set with space between their letters ("a r t i c l e") come from
// MuPDF as rows of single letters parted by spaces. Where a line holds no
// word set close and such a row whose gaps are even and clearly narrower
// than the line's gaps between words, the row is one word.

#include "textlines.h"

#include <vector>

namespace conversion {

// Joins the letter-spaced words of each horizontal line. Digits, Chinese,
// Japanese and Korean characters are never joined, nor letters whose line
// has no wider gap to tell words apart by; a row of two letters is joined
// only beside a longer one with the same spacing.
void joinLetterSpacedWords(std::vector<textLine>& lines);

} // namespace conversion

#endif
