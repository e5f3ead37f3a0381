#ifndef CODELINES_H
#define CODELINES_H

// A line of code means what it says only with its line break and with the
// room in front of and inside it: indentation shows its structure, and
// columns of a listing line up. In a monospace font that room is a whole
// number of character cells, kept as spaces a reader does not collapse.

#include "textlines.h"

#include <vector>

namespace conversion {

// The line's glyphs with the room before them, from left, and every gap
// between them as character cells (a space between words stays, however
// narrow): no-break spaces, but for one ordinary space at the end of each
// inner gap, where a long line may still wrap.
std::vector<glyph> spacedCodeLine(const textLine& line, float left);

} // namespace conversion

#endif
