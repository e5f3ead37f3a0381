#ifndef PICTUREKEY_H
#define PICTUREKEY_H

#include <QByteArray>

#include <cstddef>
#include <vector>

struct fz_context;
struct fz_image;

namespace conversion {

// Names the pixels an image of a document decodes to, before it is decoded:
// a digest of its stored bytes (of its pixels, when MuPDF decoded it as it
// loaded it) and of everything that changes its pixels
// (how the bytes are coded, colour space, decode array, colour key, mask,
// size, resolution) and of the size it is decoded at. Two images get the
// same key only when they decode to the same pixels; an image that cannot
// be fully described (a colour space computed by a function) gets none.
//
// MuPDF hands out one image object for each image of the document that it
// keeps loaded, so the key of an image object met again is known without
// reading its bytes: the last few are remembered, and held so that their
// address is not taken by another.
//
// Use it on the thread of its context only.
class pictureKeys {
public:
    explicit pictureKeys(fz_context* ctx);
    ~pictureKeys();
    pictureKeys(const pictureKeys&) = delete;
    pictureKeys& operator=(const pictureKeys&) = delete;

    // The key of image decoded at w by h pixels (0 by 0: its own size) and
    // turned as turn (any number that tells turns apart); empty when it has
    // none. Want of memory gives none too.
    QByteArray keyOf(fz_image* image, int w, int h, int turn);

private:
    struct known {
        fz_image* image;
        QByteArray digest;
        std::size_t bytes;
    };

    QByteArray digestOf(fz_image* image);
    void remember(fz_image* image, const QByteArray& digest);

    fz_context* m_ctx;
    std::vector<known> m_known;   // most recently used last
    std::size_t m_heldBytes = 0;
};

} // namespace conversion

#endif
