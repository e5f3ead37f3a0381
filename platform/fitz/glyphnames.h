#ifndef GLYPHNAMES_H
#define GLYPHNAMES_H

#include <string>

namespace conversion {

// The characters a glyph name stands for, by the rules fonts name their
// glyphs with: anything from the first period on is a variant's suffix
// ("nu.alt"), underscores join the names of a ligature's letters
// ("f_f_i"), and each part is "uniXXXX" (one or more groups of four capital
// hexadecimal digits), "uXXXX" to "uXXXXXX", or a name of MuPDF's table of
// standard glyph names. An Arabic letter's part may leave out "arabic"
// ("lam_alef"); a ligature is read all Arabic when one of its parts needs
// that. Empty when any part names nothing, or names only a character of
// the private use areas, which tells a reader nothing.
std::u32string charactersOfGlyphName(const char* name);

} // namespace conversion

#endif
