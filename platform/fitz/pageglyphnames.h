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
    // doc and page may be null: only the font programs are asked then.
    pageGlyphNames(pdf_document* doc, pdf_obj* page) : m_doc(doc), m_page(page) {}

    // The characters the glyph stands for; empty when its fonts name none.
    // Want of memory is thrown as std::bad_alloc; MuPDF's own failures
    // only cost the name.
    const std::u32string& characters(fz_context* ctx, fz_font* font, int gid);

private:
    std::string encodingName(fz_context* ctx, fz_font* font, int gid);
    void readEncodings(fz_context* ctx);

    pdf_document* m_doc;
    pdf_obj* m_page;
    bool m_encodingsRead = false;
    // The names the PDF's encodings give, by font and glyph.
    std::unordered_map<fz_font*, std::unordered_map<int, std::string>> m_encodings;
    std::unordered_map<fz_font*, std::unordered_map<int, std::u32string>> m_characters;
};

} // namespace conversion

#endif
