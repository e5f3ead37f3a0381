#ifndef READINGCOOKIE_H
#define READINGCOOKIE_H

// The MuPDF cookie behind a readingStop, for the code that hands it to MuPDF.

#include "readingstop.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

struct readingCookie {
    fz_cookie cookie = {};
};

// The stop's cookie; null for no stop.
inline fz_cookie* fitzCookie(readingStop* stop)
{
    return stop ? &stop->cookie()->cookie : nullptr;
}

} // namespace conversion

#endif
