#include "pictureintake.h"

#include "fitzpicture.h"
#include "pagecontent.h"
#include "readingstop.h"

#include <new>

namespace conversion {

pictureIntake::pictureIntake(fz_context* ctx, const readingStop* stop) : m_ctx(ctx), m_stop(stop), m_keys(ctx)
{
}

bool pictureIntake::take(fz_image* image, pagePicture& picture, QString* error)
{
    int w = 0;
    int h = 0;
    if (!decodeSize(image, picture.x1 - picture.x0, picture.y1 - picture.y0, w, h))
        w = h = 0;
    picture.key = m_keys.keyOf(image, w, h);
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
