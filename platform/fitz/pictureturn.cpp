/*
 * Works out from a picture's drawing matrix which quarter turn and mirroring its pixels take on
 * the page, then copies the pixels into a new pixmap standing that way. turnOf reads only the
 * matrix's first four numbers, and turnedPixmap takes its result and moves whole pixels, with all
 * n components of each.
 */
#include "pictureturn.h"

#include "pagecontent.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

pictureTurn turnOf(const pagePicture& picture)
{
    const float a = picture.transform[0], b = picture.transform[1];
    const float c = picture.transform[2], d = picture.transform[3];
    pictureTurn turn;
    // The axes swap when the off-diagonal numbers outweigh the diagonal ones. A quarter turn [0 1
    // -1 0] gives 2 > 0, so swapsAxes is true, flipsX is true (c < 0) and flipsY is false. A
    // picture at 30 degrees [0.87 0.5 -0.5 0.87] gives 1 < 1.74, so it is not swapped.
    turn.swapsAxes = std::fabs(b) + std::fabs(c) > std::fabs(a) + std::fabs(d);
    // Across the page runs the picture's row (a) or, swapped, its column (c).
    turn.flipsX = turn.swapsAxes ? c < 0 : a < 0;
    turn.flipsY = turn.swapsAxes ? b < 0 : d < 0;
    return turn;
}

fz_pixmap* turnedPixmap(fz_context* ctx, fz_pixmap* pixmap, const pictureTurn& turn)
{
    const int w = fz_pixmap_width(ctx, pixmap);
    const int h = fz_pixmap_height(ctx, pixmap);
    const int width = turn.swapsAxes ? h : w;
    const int height = turn.swapsAxes ? w : h;
    fz_pixmap* turned =
        fz_new_pixmap(ctx, fz_pixmap_colorspace(ctx, pixmap), width, height, pixmap->seps, pixmap->alpha);
    // Swapped axes swap the resolutions along with the sizes.
    turned->xres = turn.swapsAxes ? pixmap->yres : pixmap->xres;
    turned->yres = turn.swapsAxes ? pixmap->xres : pixmap->yres;
    const int n = pixmap->n;
    const unsigned char* in = fz_pixmap_samples(ctx, pixmap);
    unsigned char* out = fz_pixmap_samples(ctx, turned);
    const std::ptrdiff_t inStride = fz_pixmap_stride(ctx, pixmap);
    const std::ptrdiff_t outStride = fz_pixmap_stride(ctx, turned);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = out + y * outStride;
        const int along = turn.flipsY ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            // Mirrored, out column x reads from the other end: with width 4, x = 0 reads 3.
            const int across = turn.flipsX ? width - 1 - x : x;
            // Unswapped, page x is the picture's column and page y its row.
            const int column = turn.swapsAxes ? along : across;
            const int line = turn.swapsAxes ? across : along;
            std::memcpy(row + x * n, in + line * inStride + column * n, static_cast<size_t>(n));
        }
    }
    return turned;
}

} // namespace conversion
