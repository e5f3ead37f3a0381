#ifndef QUIETCONTEXT_H
#define QUIETCONTEXT_H

#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

// A MuPDF context that opens PDFs (its document handlers registered) and
// keeps MuPDF's own printing to the terminal silent: its users report or
// listen for MuPDF's messages themselves. alloc may be null for MuPDF's
// own allocator. Null when MuPDF cannot make it (out of memory).
fz_context* newQuietContext(const fz_alloc_context* alloc, std::size_t storeLimit);

} // namespace conversion

#endif
