#ifndef DOCUMENTLANGUAGE_H
#define DOCUMENTLANGUAGE_H

#include <QString>

struct fz_context;
struct fz_document;

namespace conversion {

// The natural language the document declares for its text (the catalog's
// /Lang, a language tag such as "en-US"), as it is written; empty when it
// declares none, is no PDF, or the entry cannot be read. Throws nothing:
// call it outside MuPDF's error handling.
QString documentLanguage(fz_context* ctx, fz_document* doc);

} // namespace conversion

#endif
