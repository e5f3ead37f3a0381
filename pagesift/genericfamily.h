#ifndef GENERICFAMILY_H
#define GENERICFAMILY_H

// A reader seldom has the fonts a PDF names ("CMTT10", "ABCDEF+Calibri"),
// so every family in the book is followed by the kind of font to use in its
// place: monospace, serif or sans-serif. The kind comes from the font's name
// where the name tells it, else from the font's own flags.

#include "platform/fitz/pagecontent.h"

#include <string>

namespace conversion {

// "monospace", "serif" or "sans-serif".
std::string genericFamily(const fontFace& face);

// The family list a run's style names: the family, then its generic kind
// ("CMTT10, monospace"); the generic kind alone for a font without a name.
std::string familyWithFallback(const std::string& family, const fontFace& face);

} // namespace conversion

#endif
