#ifndef FITZPICTURE_H
#define FITZPICTURE_H

#include <QByteArray>
#include <QString>

#include <functional>

struct fz_context;
struct fz_image;

namespace conversion {

struct pagePicture;
struct picturePixels;

// Makes an image of a page a file any e-book reader shows: its own JPEG data
// when that stands alone as a plain grey or RGB JPEG, else a PNG of its
// pixels in grey or RGB, with an alpha channel when the PDF draws it
// through a mask (picturemask.h). Pixels in device grey or RGB are only decoded
// here, into picture.pixels, for encodePng to encode on any thread with a
// context of its own; the rest is encoded here. A picture is decoded at
// most at the size its place on the page (picture's box, in points) can
// use, and never with more than 32 million pixels, and turned as the page
// draws it (picture.transform). False, with *error
// saying why, when the image cannot be decoded (out of memory included).
// May throw std::bad_alloc when the pixels cannot be copied out.
bool preparePicture(fz_context* ctx, fz_image* image, pagePicture& picture, QString* error = nullptr);

// The PNG file of the pixels; false when it cannot be made (out of memory)
// or stopped() (may be empty) said to stop, which it is asked between bands
// of rows.
bool encodePng(fz_context* ctx, const picturePixels& pixels, QByteArray& bytes,
               const std::function<bool()>& stopped = {});

// The size preparePicture decodes image at in a box of width by height
// points; false when that is its own size.
bool decodeSize(const fz_image* image, float width, float height, int& w, int& h);

} // namespace conversion

#endif
