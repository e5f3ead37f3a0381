#ifndef DRAWNOPERATORS_H
#define DRAWNOPERATORS_H

// How many drawing operators MuPDF's own interpreter runs in a content
// stream: those that show text (Tj, TJ, ', " with a string that holds a
// character), draw an XObject (Do) or a shading (sh), or an inline picture
// (BI), once MuPDF has read their operands. Use on the thread that owns the
// context.

struct fz_context;
struct pdf_document;
struct pdf_obj;

namespace conversion {

// contents: a content stream, an array of them, or a form; resources: those
// it draws with. -1 when MuPDF cannot read the content at all.
int countDrawnOperators(fz_context* ctx, pdf_document* pdf, pdf_obj* contents, pdf_obj* resources);

} // namespace conversion

#endif
