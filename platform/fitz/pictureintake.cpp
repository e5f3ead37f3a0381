#include "pictureintake.h"

#include "fitzpicture.h"
#include "pagecontent.h"
#include "readingstop.h"

#include <new>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

int sign(float v)
{
    return v > 0 ? 1 : (v < 0 ? 2 : 0);
}

// How the page turns or mirrors the picture, its scale left aside: a
// picture drawn turned is another picture if ever it is kept turned.
int turnOf(const fz_matrix& m)
{
    return sign(m.a) + 3 * sign(m.b) + 9 * sign(m.c) + 27 * sign(m.d);
}

} // namespace

pictureIntake::pictureIntake(fz_context* ctx, const readingStop* stop) : m_ctx(ctx), m_stop(stop), m_keys(ctx)
{
}

bool pictureIntake::take(const fz_stext_block* block, pagePicture& picture, QString* error)
{
    fz_image* image = block->u.i.image;
    int w = 0;
    int h = 0;
    if (!decodeSize(image, picture.x1 - picture.x0, picture.y1 - picture.y0, w, h))
        w = h = 0;
    picture.key = m_keys.keyOf(image, w, h, turnOf(block->u.i.transform));
    if (!picture.key.isEmpty() && (m_met.contains(picture.key) || m_metOnPage.contains(picture.key))) {
        picture.repeated = true;
        return true;
    }
    if (!preparePicture(m_ctx, image, picture, error) || !encode(picture, error))
        return false;
    if (!picture.key.isEmpty())
        m_metOnPage.insert(picture.key);
    return true;
}

void pictureIntake::pageDone()
{
    m_met.unite(m_metOnPage);
    m_metOnPage.clear();
}

void pictureIntake::pageLost()
{
    m_metOnPage.clear();
}

// Pixels left by preparePicture become a PNG file here and are let go.
bool pictureIntake::encode(pagePicture& picture, QString* error)
{
    if (!picture.suffix.isEmpty())
        return true;
    const bool encoded =
        encodePng(m_ctx, picture.pixels, picture.bytes, [this] { return m_stop && m_stop->stopped(); });
    picture.pixels = picturePixels();
    if (!encoded) {
        if (error)
            *error = QStringLiteral("cannot encode a picture (out of memory)");
        return false;
    }
    picture.suffix = QStringLiteral("png");
    return true;
}

} // namespace conversion
