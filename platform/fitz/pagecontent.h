#ifndef PAGECONTENT_H
#define PAGECONTENT_H

// What MuPDF's structured text says about one page, copied into plain records
// so that the layout code needs no MuPDF. Coordinates are page space in
// points: origin at the top left of the page as shown, y pointing down.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

struct glyph {
    char32_t c = 0;
    float x0 = 0, x1 = 0;           // horizontal extent of the glyph's box
    float top = 0, bottom = 0;      // vertical extent of the glyph's box
    float originX = 0, originY = 0; // pen position; originY is the baseline
    float size = 0;                 // font size in points
    std::uint32_t color = 0;        // 0xRRGGBB
    int font = 0;                   // index into pageContent::fonts
    int stored = 0;                 // place in the order the page draws its glyphs
};

// A run of glyphs along one baseline, as MuPDF grouped them.
struct glyphLine {
    float dirX = 1, dirY = 0;       // direction of the baseline
    bool vertical = false;          // vertical writing mode
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<glyph> glyphs;
};

struct fontFace {
    std::string name;               // as the document names it, subset prefix and all
    bool bold = false;              // from the font's own flags
    bool italic = false;
    bool fixedPitch = false;        // the font's own flags say its glyphs are all one width
    bool serif = false;             // and that they have serifs
};

// The pixels of a picture in device grey or RGB, to be encoded as PNG.
struct picturePixels {
    int width = 0, height = 0;
    bool alpha = false;
    bool grey = false;              // else RGB
    int stride = 0;
    int xres = 0, yres = 0;         // dots per inch
    QByteArray samples;
};

// An image of the page, encoded as a file, or with pixels yet to be encoded.
struct pagePicture {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // How the page draws the picture: a, b, c, d of the matrix that takes
    // its unit square (first row at the top) onto the page; the pixels are
    // turned to stand that way.
    float transform[4] = {1, 0, 0, 1};
    QByteArray bytes;
    QString suffix;                 // "png" or "jpg"; empty while pixels waits
    picturePixels pixels;
    // The same for the same pixels (picturekey.h); empty when unknown.
    QByteArray key;
    // Met before with this key: no bytes, the file made then serves.
    bool repeated = false;
};

struct pageContent {
    float width = 0, height = 0;
    std::vector<glyphLine> lines;   // in the order the page draws them
    std::vector<fontFace> fonts;
    std::vector<pagePicture> pictures;
};

} // namespace conversion

#endif
