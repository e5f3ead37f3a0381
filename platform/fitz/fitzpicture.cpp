#include "fitzpicture.h"

#include "pagecontent.h"
#include "picturemask.h"
#include "pictureturn.h"

#include <algorithm>
#include <cmath>
#include <new>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// Rows of pixels encoded at a time: a few megabytes of a large picture.
constexpr int kBandRows = 256;

// The finest a picture is kept at: its place on the page at 600 dots per
// inch, more than any reader's screen or printer shows.
constexpr float kFinestDpi = 600.0f;
// MuPDF decodes a picture larger than asked for at a half, a quarter, ... of
// its size, the smallest that is still at least as large: up to twice as
// wide and high as asked. Asking for at most 8 million pixels keeps every
// picture within 32 million, the cap of Picture mode's pages.
constexpr double kMostPixelsAsked = 8.0e6;

bool isGreyOrRgb(fz_context* ctx, fz_colorspace* colorspace)
{
    return colorspace && (fz_colorspace_is_gray(ctx, colorspace) || fz_colorspace_is_rgb(ctx, colorspace));
}

// The JPEG data of the image when a reader would show it the way the PDF
// does: plain grey or RGB, no colour-transform override, no decode array,
// colour key or mask changing the pixels.
fz_buffer* standaloneJpeg(fz_context* ctx, fz_image* image)
{
    fz_compressed_buffer* compressed = fz_compressed_image_buffer(ctx, image);
    if (!compressed || !compressed->buffer || compressed->params.type != FZ_IMAGE_JPEG)
        return nullptr;
    if (compressed->params.u.jpeg.color_transform != -1 || image->use_decode || image->use_colorkey
        || image->imagemask || image->mask || image->orientation > 1 || !isGreyOrRgb(ctx, image->colorspace))
        return nullptr;
    return compressed->buffer;
}

// A stencil mask carries only coverage: ink where it is set, paper elsewhere.
fz_pixmap* greyFromMask(fz_context* ctx, fz_pixmap* mask)
{
    const int w = fz_pixmap_width(ctx, mask);
    const int h = fz_pixmap_height(ctx, mask);
    fz_pixmap* grey = fz_new_pixmap(ctx, fz_device_gray(ctx), w, h, nullptr, 0);
    const unsigned char* in = fz_pixmap_samples(ctx, mask);
    unsigned char* out = fz_pixmap_samples(ctx, grey);
    const int inStride = fz_pixmap_stride(ctx, mask);
    const int outStride = fz_pixmap_stride(ctx, grey);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[y * outStride + x] = static_cast<unsigned char>(255 - in[y * inStride + x]);
    return grey;
}

// The pixmap in place of pixmap, which is let go.
fz_pixmap* replaced(fz_context* ctx, fz_pixmap* pixmap, fz_pixmap* by)
{
    fz_drop_pixmap(ctx, pixmap);
    return by;
}

// Device grey and RGB are the same in every context, so their pixels make
// the same PNG wherever they are encoded.
bool isDeviceGreyOrRgb(fz_context* ctx, fz_colorspace* colorspace)
{
    return colorspace == fz_device_gray(ctx) || colorspace == fz_device_rgb(ctx);
}

// The size to decode the picture at, placed in a box of width by height
// points: its own, unless that is more than the book can use; then smaller,
// with its shape kept.
bool sizeNeeded(const fz_image* image, float width, float height, int& w, int& h)
{
    double scale = std::min(1.0, std::min(width * kFinestDpi / 72.0 / image->w, height * kFinestDpi / 72.0 / image->h));
    const double pixels = static_cast<double>(image->w) * image->h * scale * scale;
    if (pixels > kMostPixelsAsked)
        scale *= std::sqrt(kMostPixelsAsked / pixels);
    if (scale >= 1.0)
        return false;
    w = std::max(1, static_cast<int>(std::ceil(image->w * scale)));
    h = std::max(1, static_cast<int>(std::ceil(image->h * scale)));
    return true;
}

picturePixels pixelsOf(fz_context* ctx, fz_pixmap* pixmap)
{
    picturePixels pixels;
    pixels.width = fz_pixmap_width(ctx, pixmap);
    pixels.height = fz_pixmap_height(ctx, pixmap);
    pixels.alpha = fz_pixmap_alpha(ctx, pixmap) != 0;
    pixels.grey = fz_pixmap_colorspace(ctx, pixmap) == fz_device_gray(ctx);
    pixels.stride = fz_pixmap_stride(ctx, pixmap);
    pixels.xres = pixmap->xres;
    pixels.yres = pixmap->yres;
    pixels.samples = QByteArray(reinterpret_cast<const char*>(fz_pixmap_samples(ctx, pixmap)),
                                static_cast<qsizetype>(pixels.stride) * pixels.height);
    return pixels;
}

QByteArray bufferBytes(fz_context* ctx, fz_buffer* buffer)
{
    unsigned char* data = nullptr;
    const size_t length = fz_buffer_storage(ctx, buffer, &data);
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

} // namespace

bool preparePicture(fz_context* ctx, fz_image* image, pagePicture& picture, QString* error)
{
    // A turned picture has its pixels turned, so it is never passed on as it is.
    const pictureTurn turn = turnOf(picture);
    fz_buffer* jpeg = turn.isNone() ? standaloneJpeg(ctx, image) : nullptr;
    if (jpeg) {
        picture.bytes = bufferBytes(ctx, jpeg);
        picture.suffix = QStringLiteral("jpg");
        return true;
    }

    fz_pixmap* pixmap = nullptr;
    fz_pixmap* device = nullptr;
    fz_buffer* png = nullptr;
    fz_var(pixmap);
    fz_var(device);
    fz_var(png);
    int w = 0;
    int h = 0;
    // A picture far larger than its place is decoded smaller as it is read,
    // never whole: 20000 by 20000 pixels would take 1.2 GB.
    fz_matrix scaled = fz_identity;
    const float across = picture.x1 - picture.x0, down = picture.y1 - picture.y0;
    const bool smaller = turn.swapsAxes ? sizeNeeded(image, down, across, w, h) : sizeNeeded(image, across, down, w, h);
    if (smaller)
        scaled = fz_scale(static_cast<float>(w), static_cast<float>(h));
    char message[256] = {};
    fz_try(ctx)
    {
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, smaller ? &scaled : nullptr, nullptr, nullptr);
        fz_colorspace* colorspace = fz_pixmap_colorspace(ctx, pixmap);
        if (!colorspace)
            pixmap = replaced(ctx, pixmap, greyFromMask(ctx, pixmap));
        else if (!isGreyOrRgb(ctx, colorspace) || fz_pixmap_spots(ctx, pixmap) != 0)
            pixmap = replaced(ctx, pixmap, fz_convert_pixmap(ctx, pixmap, fz_device_rgb(ctx), nullptr, nullptr,
                                                             fz_default_color_params, 1));
        if (image->mask && !image->imagemask)
            pixmap = replaced(ctx, pixmap, maskedPixmap(ctx, pixmap, image->mask));
        if (!turn.isNone())
            pixmap = replaced(ctx, pixmap, turnedPixmap(ctx, pixmap, turn));
        if (isDeviceGreyOrRgb(ctx, fz_pixmap_colorspace(ctx, pixmap)))
            device = fz_keep_pixmap(ctx, pixmap);
        else
            png = fz_new_buffer_from_pixmap_as_png(ctx, pixmap, fz_default_color_params);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx)
    {
        fz_strlcpy(message, fz_caught_message(ctx), sizeof message);
        fz_drop_pixmap(ctx, device);
        device = nullptr;
        fz_drop_buffer(ctx, png);
        png = nullptr;
    }
    if (error)
        *error = QString::fromUtf8(message);
    // Copied out of MuPDF's error handling, which C++ exceptions must not cross.
    if (device) {
        bool copied = true;
        try {
            picture.pixels = pixelsOf(ctx, device);
        } catch (const std::bad_alloc&) {
            copied = false;
            if (error)
                *error = QStringLiteral("out of memory for the pixels of a picture");
        }
        fz_drop_pixmap(ctx, device);
        return copied;
    }
    if (!png)
        return false;
    picture.bytes = bufferBytes(ctx, png);
    picture.suffix = QStringLiteral("png");
    fz_drop_buffer(ctx, png);
    return true;
}

bool encodePng(fz_context* ctx, const picturePixels& pixels, QByteArray& bytes, const std::function<bool()>& stopped)
{
    fz_buffer* png = nullptr;
    fz_output* out = nullptr;
    fz_band_writer* writer = nullptr;
    fz_var(png);
    fz_var(out);
    fz_var(writer);
    fz_try(ctx)
    {
        png = fz_new_buffer(ctx, static_cast<size_t>(pixels.samples.size()) / 4 + 1024);
        out = fz_new_output_with_buffer(ctx, png);
        writer = fz_new_png_band_writer(ctx, out);
        const int components = (pixels.grey ? 1 : 3) + (pixels.alpha ? 1 : 0);
        fz_write_header(ctx, writer, pixels.width, pixels.height, components, pixels.alpha ? 1 : 0, pixels.xres,
                        pixels.yres, 0, pixels.grey ? fz_device_gray(ctx) : fz_device_rgb(ctx), nullptr);
        // Band by band, so that a stop is heard while a large picture is
        // encoded.
        const auto* samples = reinterpret_cast<const unsigned char*>(pixels.samples.constData());
        for (int top = 0; top < pixels.height; top += kBandRows) {
            if (stopped && stopped())
                fz_throw(ctx, FZ_ERROR_ABORT, "encoding stopped");
            const int rows = std::min(kBandRows, pixels.height - top);
            fz_write_band(ctx, writer, pixels.stride, rows, samples + static_cast<std::ptrdiff_t>(top) * pixels.stride);
        }
        fz_close_band_writer(ctx, writer);
        fz_close_output(ctx, out);
    }
    fz_always(ctx)
    {
        fz_drop_band_writer(ctx, writer);
        fz_drop_output(ctx, out);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, png);
        png = nullptr;
    }
    if (!png)
        return false;
    bytes = bufferBytes(ctx, png);
    fz_drop_buffer(ctx, png);
    return true;
}

bool decodeSize(const fz_image* image, float width, float height, int& w, int& h)
{
    return sizeNeeded(image, width, height, w, h);
}

} // namespace conversion
