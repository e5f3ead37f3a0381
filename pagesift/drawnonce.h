#ifndef DRAWNONCE_H
#define DRAWNONCE_H

// Some writers fake bold type or a shadow by drawing each glyph again a
// hair's breadth from itself, glyph by glyph or line by line, in any order.
// A reader wants each letter once.

#include "platform/fitz/pagecontent.h"

#include <vector>

namespace conversion {

// The drawn lines with every glyph that a later one of the same character
// and size covers left out: the one on top stays. Returns lines itself when
// nothing is drawn twice, else kept, which then holds the lines left.
const std::vector<glyphLine>& drawnOnce(const std::vector<glyphLine>& lines, std::vector<glyphLine>& kept);

} // namespace conversion

#endif
