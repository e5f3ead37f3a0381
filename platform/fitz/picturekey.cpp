#include "picturekey.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// Image objects remembered with their keys, and the stored bytes they may
// hold alive between them: a letterhead, a logo and a background or two.
constexpr std::size_t kRemembered = 16;
constexpr std::size_t kRememberedBytes = 16u << 20;

// A mask of a mask of ... is described this deep at most.
constexpr int kDeepestMask = 4;

// A cryptographic digest, so that no two pictures share a key by chance
// or by design; BLAKE2b reads a stored picture several times faster than
// SHA-256.
class digest {
public:
    void add(const void* data, std::size_t size)
    {
        m_hash.addData(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    }
    void add(int value) { add(&value, sizeof value); }
    void add(const char* text) { add(text, text ? std::strlen(text) + 1 : 0); }
    QByteArray result() const { return m_hash.result(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Blake2b_256};
};

// False for a colour space whose colours a function computes: its pixels
// cannot be told apart by what is stored.
bool describeColorspace(fz_context* ctx, fz_colorspace* cs, digest& d)
{
    if (!cs) {
        d.add(-1);
        return true;
    }
    d.add(static_cast<int>(cs->type));
    d.add(cs->flags);
    d.add(cs->n);
    d.add(fz_colorspace_name(ctx, cs));
    switch (cs->type) {
    case FZ_COLORSPACE_INDEXED:
        d.add(cs->u.indexed.high);
        d.add(cs->u.indexed.lookup,
              static_cast<std::size_t>(cs->u.indexed.high + 1) * static_cast<std::size_t>(fz_colorspace_n(ctx, cs->u.indexed.base)));
        return describeColorspace(ctx, cs->u.indexed.base, d);
    case FZ_COLORSPACE_SEPARATION:
        return false;
    default:
#if FZ_ENABLE_ICC
        if (cs->flags & FZ_COLORSPACE_IS_ICC)
            d.add(cs->u.icc.md5, sizeof cs->u.icc.md5);
#endif
        return true;
    }
}

void describeCoding(fz_context* ctx, const fz_compression_params& params, digest& d)
{
    d.add(params.type);
    switch (params.type) {
    case FZ_IMAGE_JPEG:
        d.add(params.u.jpeg.color_transform);
        break;
    case FZ_IMAGE_JPX:
        d.add(params.u.jpx.smask_in_data);
        break;
    case FZ_IMAGE_JBIG2: {
        d.add(params.u.jbig2.embedded);
        fz_buffer* globals = params.u.jbig2.globals ? fz_jbig2_globals_data(ctx, params.u.jbig2.globals) : nullptr;
        unsigned char* data = nullptr;
        const std::size_t size = globals ? fz_buffer_storage(ctx, globals, &data) : 0;
        d.add(static_cast<int>(size > 0));
        d.add(data, size);
        break;
    }
    case FZ_IMAGE_FAX:
        for (int v : {params.u.fax.columns, params.u.fax.rows, params.u.fax.k, params.u.fax.end_of_line,
                      params.u.fax.encoded_byte_align, params.u.fax.end_of_block, params.u.fax.black_is_1,
                      params.u.fax.damaged_rows_before_error})
            d.add(v);
        break;
    case FZ_IMAGE_FLATE:
        for (int v : {params.u.flate.columns, params.u.flate.colors, params.u.flate.predictor, params.u.flate.bpc})
            d.add(v);
        break;
    case FZ_IMAGE_LZW:
        for (int v : {params.u.lzw.columns, params.u.lzw.colors, params.u.lzw.predictor, params.u.lzw.bpc,
                      params.u.lzw.early_change})
            d.add(v);
        break;
    default:
        break;
    }
}

// The pixels of an image MuPDF decoded as it loaded it (a small one, say):
// they are at hand, and stand for its stored bytes.
bool describePixels(fz_context* ctx, fz_image* image, digest& d)
{
    fz_pixmap* pixmap = nullptr;
    fz_var(pixmap);
    fz_try(ctx)
    {
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    }
    fz_catch(ctx)
    {
        return false;
    }
    const bool described = describeColorspace(ctx, pixmap->colorspace, d);
    for (int v : {pixmap->w, pixmap->h, int(pixmap->n), int(pixmap->alpha), int(pixmap->s)})
        d.add(v);
    const std::size_t row = static_cast<std::size_t>(pixmap->w) * pixmap->n;
    for (int y = 0; y < pixmap->h; ++y)
        d.add(pixmap->samples + static_cast<std::ptrdiff_t>(y) * pixmap->stride, row);
    fz_drop_pixmap(ctx, pixmap);
    return described;
}

// Everything the pixels of image depend on; false when that cannot be said.
bool describeImage(fz_context* ctx, fz_image* image, digest& d, int depth)
{
    if (depth > kDeepestMask)
        return false;
    fz_compressed_buffer* stored = fz_compressed_image_buffer(ctx, image);
    // In a PDF an image without stored bytes was decoded as it was loaded.
    const bool decoded = !stored || !stored->buffer;
    for (int v : {image->w, image->h, int(image->n), int(image->bpc), int(image->imagemask), int(image->interpolate),
                  int(image->invert_cmyk_jpeg), int(image->decoded), int(image->orientation), image->xres, image->yres})
        d.add(v);
    const int values = 2 * image->n;
    d.add(int(image->use_colorkey));
    if (image->use_colorkey)
        d.add(image->colorkey, sizeof(int) * static_cast<std::size_t>(values));
    d.add(int(image->use_decode));
    if (image->use_decode)
        d.add(image->decode, sizeof(float) * static_cast<std::size_t>(values));
    if (!describeColorspace(ctx, image->colorspace, d))
        return false;
    d.add(int(decoded));
    if (decoded) {
        if (!describePixels(ctx, image, d))
            return false;
    } else {
        describeCoding(ctx, stored->params, d);
        unsigned char* data = nullptr;
        const std::size_t size = fz_buffer_storage(ctx, stored->buffer, &data);
        d.add(static_cast<int>(size));
        d.add(data, size);
    }
    d.add(int(image->mask != nullptr));
    return !image->mask || describeImage(ctx, image->mask, d, depth + 1);
}

} // namespace

pictureKeys::pictureKeys(fz_context* ctx) : m_ctx(ctx)
{
}

pictureKeys::~pictureKeys()
{
    for (const known& each : m_known)
        fz_drop_image(m_ctx, each.image);
}

QByteArray pictureKeys::keyOf(fz_image* image, int w, int h, int turn)
{
    if (!m_ctx || !image)
        return QByteArray();
    try {
        QByteArray key = digestOf(image);
        if (key.isEmpty())
            return key;
        const int drawn[3] = {w, h, turn};
        key.append(reinterpret_cast<const char*>(drawn), sizeof drawn);
        return key;
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
}

QByteArray pictureKeys::digestOf(fz_image* image)
{
    // An image object met again needs no reading of its bytes.
    const auto found = std::find_if(m_known.begin(), m_known.end(), [image](const known& k) { return k.image == image; });
    if (found != m_known.end()) {
        // Most recently used last.
        std::rotate(found, found + 1, m_known.end());
        return m_known.back().digest;
    }
    digest d;
    if (!describeImage(m_ctx, image, d, 0))
        return QByteArray();
    const QByteArray result = d.result();
    remember(image, result);
    return result;
}

void pictureKeys::remember(fz_image* image, const QByteArray& digest)
{
    const std::size_t bytes = fz_image_size(m_ctx, image);
    if (bytes > kRememberedBytes)
        return;
    m_known.reserve(kRemembered + 1);
    m_known.push_back({fz_keep_image(m_ctx, image), digest, bytes});
    m_heldBytes += bytes;
    while (m_known.size() > kRemembered || m_heldBytes > kRememberedBytes) {
        m_heldBytes -= m_known.front().bytes;
        fz_drop_image(m_ctx, m_known.front().image);
        m_known.erase(m_known.begin());
    }
}

} // namespace conversion
