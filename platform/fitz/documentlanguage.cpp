#include "documentlanguage.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {

QString documentLanguage(fz_context* ctx, fz_document* doc)
{
    // Longer than any tag worth naming; one that fills it is taken as none.
    char language[128] = {};
    pdf_document* pdf = ctx && doc ? pdf_specifics(ctx, doc) : nullptr;
    if (!pdf)
        return QString();
    fz_try(ctx)
    {
        pdf_obj* entry = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Lang");
        // Some writers give the tag as a name rather than a string.
        const char* text = pdf_is_name(ctx, entry) ? pdf_to_name(ctx, entry) : pdf_to_text_string(ctx, entry);
        fz_strlcpy(language, text, sizeof language);
    }
    fz_catch(ctx)
    {
        language[0] = 0;
    }
    if (qstrlen(language) >= sizeof language - 1)
        return QString();
    return QString::fromUtf8(language);
}

} // namespace conversion
