#ifndef GLYPHNAMINGDEVICE_H
#define GLYPHNAMINGDEVICE_H

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

class pageGlyphNames;

// A device in front of another that hands it every call, with the text of
// glyphs MuPDF found no character for (U+FFFD) given the characters their
// fonts name them with (pageglyphnames.h): a ligature's glyph all its
// letters. A glyph its fonts name nothing is left out where it cannot be a
// letter of a word: when it takes no room, stands in a row of three or
// more of itself (a frame of ornaments), or touches no glyph on either
// side. Inside a word it stays U+FFFD, so a reader sees a letter is lost.
//
// Keeps a reference to target and closes it when closed. names must
// outlive the device.
fz_device* newGlyphNamingDevice(fz_context* ctx, fz_device* target, pageGlyphNames* names);

} // namespace conversion

#endif
