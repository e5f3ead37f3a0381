#ifndef PICTURETURN_H
#define PICTURETURN_H

// A picture drawn turned by quarter turns, mirrored or both (on a page with
// /Rotate too, whose turn page space includes) is kept turned the same way,
// so the book shows it as the page does. A picture drawn at another angle
// takes the nearest quarter turn.

struct fz_context;
struct fz_pixmap;

namespace conversion {

struct pagePicture;

struct pictureTurn {
    bool swapsAxes = false;   // the picture's rows run across the page, its columns down it
    bool flipsX = false;      // then, what stands left in the pixels stands right on the page
    bool flipsY = false;      // and what stands at the top stands at the bottom

    bool isNone() const { return !swapsAxes && !flipsX && !flipsY; }
    bool operator==(const pictureTurn& other) const
    {
        return swapsAxes == other.swapsAxes && flipsX == other.flipsX && flipsY == other.flipsY;
    }
};

// How the pixels of the picture are turned to stand as the page draws them.
pictureTurn turnOf(const pagePicture& picture);

// A new pixmap with the pixels turned; throws MuPDF's error (out of
// memory), so it is called inside fz_try.
fz_pixmap* turnedPixmap(fz_context* ctx, fz_pixmap* pixmap, const pictureTurn& turn);

} // namespace conversion

#endif
