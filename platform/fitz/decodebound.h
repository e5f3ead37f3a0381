#ifndef DECODEBOUND_H
#define DECODEBOUND_H

// How far a stream of a PDF is ever decoded. Flate packs a thousand bytes
// of zeros or spaces into one, twice over when a stream names it twice, so
// a file of a few megabytes can hold gigabytes: a page's content that
// would take minutes to run, or a picture's data that goes on far past its
// pixels. No page can use more than its bound, so no reading goes further.

#include <QString>

#include <cstddef>

struct fz_context;
struct fz_page;
struct pdf_obj;

namespace conversion {

// The most a stream stored in stored bytes is decoded to: 64 MiB, or a
// hundred times what is stored when that is more; real content and
// pictures stay well within it.
std::size_t decodeBound(std::size_t stored);

// Empty when every content stream of the page decodes within its bound;
// else what was found. Only streams that could pass it are decoded, and
// those only as far as the bound. Catches MuPDF's errors itself: what
// cannot be decoded is the page run's to tell.
QString contentPastBound(fz_context* ctx, fz_page* page);

} // namespace conversion

#endif
