#include "pictureintake.h"

#include "fitzpicture.h"
#include "pagecontent.h"
#include "pictureturn.h"
#include "readingstop.h"

#include <new>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// How the picture is kept turned (pictureturn.h), its scale left aside:
// pictures drawn at angles that come to the same quarter turn are the same
// picture.
int turnKey(const pictureTurn& turn)
{
    return int(turn.swapsAxes) | int(turn.flipsX) << 1 | int(turn.flipsY) << 2;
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
    // The sides as preparePicture decodes them: swapped when the picture is
    // kept turned on its side.
    const pictureTurn turn = turnOf(picture);
    const float across = picture.x1 - picture.x0, down = picture.y1 - picture.y0;
    if (!decodeSize(image, turn.swapsAxes ? down : across, turn.swapsAxes ? across : down, w, h))
        w = h = 0;
    picture.key = m_keys.keyOf(image, w, h, turnKey(turn));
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
