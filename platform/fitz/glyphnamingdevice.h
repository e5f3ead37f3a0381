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
// letters. A glyph its fonts name nothing is left out when it leaves no
// ink (a font's helper glyph) or stands in a row of three or more of
// itself (a frame of ornaments); otherwise it stays U+FFFD, so a reader
// sees that something is lost.
//
// Keeps a reference to target and closes it when closed. names must
// outlive the device.
fz_device* newGlyphNamingDevice(fz_context* ctx, fz_device* target, pageGlyphNames* names);

} // namespace conversion

#endif
