#include "picturemask.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// Each pixel of out takes its colour (premultiplied, as MuPDF keeps pixels
// with alpha) and alpha from colour lessened by the mask pixel at the same
// place. The mask is fitted by taking its nearest pixel: it is decoded at
// about colour's size, so no more than every other row is passed over.
void applyMask(fz_context* ctx, fz_pixmap* colour, fz_pixmap* mask, fz_pixmap* out)
{
    const int w = fz_pixmap_width(ctx, out);
    const int h = fz_pixmap_height(ctx, out);
    const int mw = fz_pixmap_width(ctx, mask);
    const int mh = fz_pixmap_height(ctx, mask);
    const int n = fz_pixmap_components(ctx, colour);
    const int hasAlpha = fz_pixmap_alpha(ctx, colour);
    const int mn = fz_pixmap_components(ctx, mask);
    const unsigned char* in = fz_pixmap_samples(ctx, colour);
    const unsigned char* coverage = fz_pixmap_samples(ctx, mask);
    unsigned char* to = fz_pixmap_samples(ctx, out);
    const std::ptrdiff_t inStride = fz_pixmap_stride(ctx, colour);
    const std::ptrdiff_t maskStride = fz_pixmap_stride(ctx, mask);
    const std::ptrdiff_t outStride = fz_pixmap_stride(ctx, out);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = in + y * inStride;
        const unsigned char* maskRow = coverage + static_cast<std::ptrdiff_t>(y) * mh / h * maskStride;
        unsigned char* outRow = to + y * outStride;
        for (int x = 0; x < w; ++x) {
            const int m = maskRow[static_cast<std::ptrdiff_t>(x) * mw / w * mn];
            for (int k = 0; k < n; ++k)
                *outRow++ = static_cast<unsigned char>(fz_mul255(row[k], m));
            if (!hasAlpha)
                *outRow++ = static_cast<unsigned char>(m);
            row += n;
        }
    }
}

// Writers often give a picture a mask that hides nothing; an alpha channel
// of such a mask would only make the file larger.
bool hidesNothing(fz_context* ctx, fz_pixmap* mask)
{
    const int w = fz_pixmap_width(ctx, mask);
    const int h = fz_pixmap_height(ctx, mask);
    const int n = fz_pixmap_components(ctx, mask);
    const unsigned char* samples = fz_pixmap_samples(ctx, mask);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (samples[y * stride + static_cast<std::ptrdiff_t>(x) * n] != 255)
                return false;
    return true;
}

} // namespace

fz_pixmap* maskedPixmap(fz_context* ctx, fz_pixmap* colour, fz_image* mask)
{
    const int w = fz_pixmap_width(ctx, colour);
    const int h = fz_pixmap_height(ctx, colour);
    // Decoded at about the picture's size, never at its own, which may be
    // far larger.
    fz_matrix size = fz_scale(static_cast<float>(w), static_cast<float>(h));
    fz_pixmap* coverage = fz_get_pixmap_from_image(ctx, mask, nullptr, &size, nullptr, nullptr);
    fz_pixmap* out = nullptr;
    fz_var(out);
    fz_try(ctx)
    {
        if (!fz_pixmap_alpha(ctx, colour) && hidesNothing(ctx, coverage)) {
            out = fz_keep_pixmap(ctx, colour);
        } else {
            out = fz_new_pixmap(ctx, fz_pixmap_colorspace(ctx, colour), w, h, nullptr, 1);
            out->xres = colour->xres;
            out->yres = colour->yres;
            applyMask(ctx, colour, coverage, out);
        }
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, coverage);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

} // namespace conversion
