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

// Prose set in a monospace font is wrapped, not broken: the line is long
// and reaches the right edge of its block but for less room than the next
// line's first word needs, and the next line starts at its indent with a
// letter.
bool wrapsIntoNext(const textLine& line, const textLine& next, float right);

// The edge is a margin that text was wrapped at, not the end of one long
// line of code: at least two long lines reach it.
bool wrappedAt(const std::vector<const textLine*>& lines, float right);

} // namespace conversion

#endif
