#ifndef PICTUREMASK_H
#define PICTUREMASK_H

// A picture the PDF draws through a mask (a soft mask, /SMask, or a stencil,
// /Mask) is clear where the mask is, so a reader shows the page behind it
// there instead of whatever colour the hidden pixels hold (black, most
// often).

struct fz_context;
struct fz_image;
struct fz_pixmap;

namespace conversion {

// A new pixmap of colour's pixels with mask as their alpha, the mask decoded
// no larger than about twice colour's size and fitted to it. colour has a
// colour space (and may have an alpha of its own, which the mask lessens).
// Throws MuPDF's error (out of memory, a mask that cannot be decoded), so it
// is called inside fz_try.
fz_pixmap* maskedPixmap(fz_context* ctx, fz_pixmap* colour, fz_image* mask);

} // namespace conversion

#endif
