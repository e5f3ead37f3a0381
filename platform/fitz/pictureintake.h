#ifndef PICTUREINTAKE_H
#define PICTUREINTAKE_H

#include "picturekey.h"

#include <QByteArray>
#include <QSet>
#include <QString>

struct fz_context;
struct fz_stext_block;

namespace conversion {

struct pagePicture;
class readingStop;

// Turns the images of the pages a reading reads into files a book can
// hold, on the reading's thread, page after page. An image met before
// (with the same key, picturekey.h) is neither decoded nor encoded again:
// the picture carries only its key and is marked repeated, and whoever
// took the first one's file uses that file again. Pixels are encoded as
// PNG at once, so the pages waiting for their turn hold files, never
// decoded pixels.
//
// The pictures of a page count as met once the page is told done; a page
// that was not read whole is told lost, and its pictures will be decoded
// when met again.
class pictureIntake {
public:
    // stop (may be null) must outlive this object; encoding ends when it
    // is stopped.
    pictureIntake(fz_context* ctx, const readingStop* stop);

    // The picture of an image block of a text page into picture, whose box
    // and transform are set: false, with *error saying why, when it cannot be decoded or
    // encoded.
    bool take(const fz_stext_block* block, pagePicture& picture, QString* error);
    void pageDone();
    void pageLost();

private:
    bool encode(pagePicture& picture, QString* error);

    fz_context* m_ctx;
    const readingStop* m_stop;
    pictureKeys m_keys;
    QSet<QByteArray> m_met;         // keys of the pictures of pages done
    QSet<QByteArray> m_metOnPage;   // and of the page being read
};

} // namespace conversion

#endif
