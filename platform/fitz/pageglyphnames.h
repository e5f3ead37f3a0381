#ifndef PAGEGLYPHNAMES_H
#define PAGEGLYPHNAMES_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {

// What the fonts of one page name their glyphs, for the glyphs MuPDF gives
// no character: the name the PDF's encoding gives the glyph's code (its
// /Differences), else the name the font program gives the glyph, read by
// the rules of glyphnames.h. Made for one reading of one page, on the
// thread of its context.
class pageGlyphNames {
public:
    // doc may be null: only the font programs are asked then. The page
    // (0-based index) is looked up only when a glyph needs its encodings.
    // ctx must outlive this object, which keeps the fonts it learns of.
    pageGlyphNames(fz_context* ctx, pdf_document* doc, int index) : m_ctx(ctx), m_doc(doc), m_index(index) {}
    ~pageGlyphNames();
    pageGlyphNames(const pageGlyphNames&) = delete;
    pageGlyphNames& operator=(const pageGlyphNames&) = delete;

    // The characters the glyph stands for; empty when its fonts name none.
    // Want of memory is thrown as std::bad_alloc; MuPDF's own failures
    // only cost the name.
    const std::u32string& characters(fz_context* ctx, fz_font* font, int gid);
    // Whether the glyph leaves no ink (a font's helper glyph): its outline,
    // or a Type 3 glyph's drawing, covers nothing. False when the font
    // cannot tell.
    bool leavesNoInk(fz_context* ctx, fz_font* font, int gid);

private:
    std::string encodingName(fz_context* ctx, fz_font* font, int gid);
    void readEncodings(fz_context* ctx);
    // The font, kept for as long as this object keys on it: a font let go
    // could leave its address to another.
    fz_font* kept(fz_font* font);

    fz_context* m_ctx;
    pdf_document* m_doc;
    int m_index;
    std::vector<fz_font*> m_kept;
    bool m_encodingsRead = false;
    // The names the PDF's encodings give, by font and glyph.
    std::unordered_map<fz_font*, std::unordered_map<int, std::string>> m_encodings;
    std::unordered_map<fz_font*, std::unordered_map<int, std::u32string>> m_characters;
    std::unordered_map<fz_font*, std::unordered_map<int, bool>> m_inkless;
};

} // namespace conversion

#endif
