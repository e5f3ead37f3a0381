#ifndef LINELOOK_H
#define LINELOOK_H

// The look of a whole line of text, as far as it tells a reader where a
// paragraph starts: a heading set larger or bolder than the text under it,
// or a line of code set in a typewriter font.

#include "textlines.h"

#include <vector>

namespace conversion {

struct lineLook {
    float size = 0;          // the size most of its glyphs have
    float largest = 0;       // the size of its largest glyph
    bool bold = false;       // nearly all of it bold (code aside)
    bool plain = false;      // at most half of it bold (code aside)
    bool openEnded = false;  // it ends in a letter, comma or hyphen: its sentence goes on
    bool startsLower = false;   // its first letter is a small one
    bool monospace = false;  // nearly all of it but its digits in a monospace font: a line
                             //   of code (its line numbers may be set in another font)
};

// What each of the page's fonts is, by its name and its own flags.
struct fontTraits {
    bool bold = false;
    bool monospace = false;
};
std::vector<fontTraits> traitsOfFonts(const std::vector<fontFace>& fonts);

lineLook lookOfLine(const textLine& line, const std::vector<fontTraits>& fonts);

// Two lines one above the other that cannot share a paragraph: one is
// larger (both in most of its glyphs and in its largest) or bolder than the
// other. A bold word inside a sentence does not make its line bold, nor a
// line in small capitals or with a large symbol one of another size; a word
// of code inside a bold line leaves it bold. A sentence that goes on into a
// bold line (the last words of a sentence set bold), or out of one into a
// line starting with a small letter, is not cut there.
bool setApart(const lineLook& upper, const lineLook& lower);

} // namespace conversion

#endif
