/*
 * Counts drawing operators by running MuPDF's interpreter with a processor whose only callbacks
 * are the counting ones. drawingCounter puts pdf_processor first, so each callback casts the
 * processor it is given back to the counter and adds to drawn.
 */
#include "drawnoperators.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

struct drawingCounter {
    pdf_processor base;
    // Read only after pdf_close_processor has run.
    int drawn;
};

// A text operator whose string was dropped is run with an empty one.
void countText(fz_context*, pdf_processor* proc, char*, size_t length)
{
    // Adds 1 only for a non-empty string: a Tj with 3 bytes adds 1, one with 0 adds nothing.
    reinterpret_cast<drawingCounter*>(proc)->drawn += length > 0;
}

// The " operator sets word and character spacing, then its string counts as Tj's does.
void countQuote(fz_context*, pdf_processor* proc, float, float, char*, size_t length)
{
    reinterpret_cast<drawingCounter*>(proc)->drawn += length > 0;
}

// TJ counts once per array, however many strings it holds.
void countArray(fz_context*, pdf_processor* proc, pdf_obj*)
{
    ++reinterpret_cast<drawingCounter*>(proc)->drawn;
}

void countPicture(fz_context*, pdf_processor* proc, const char*, fz_image*)
{
    ++reinterpret_cast<drawingCounter*>(proc)->drawn;
}

void countInlinePicture(fz_context*, pdf_processor* proc, fz_image*, const char*)
{
    ++reinterpret_cast<drawingCounter*>(proc)->drawn;
}

void countShading(fz_context*, pdf_processor* proc, const char*, fz_shade*)
{
    ++reinterpret_cast<drawingCounter*>(proc)->drawn;
}

void countForm(fz_context*, pdf_processor* proc, const char*, pdf_obj*, pdf_obj*)
{
    ++reinterpret_cast<drawingCounter*>(proc)->drawn;
}

} // namespace

int countDrawnOperators(fz_context* ctx, pdf_document* pdf, pdf_obj* contents, pdf_obj* resources)
{
    drawingCounter* counter = nullptr;
    int drawn = -1;
    fz_var(counter);
    fz_var(drawn);
    fz_try(ctx)
    {
        counter = static_cast<drawingCounter*>(pdf_new_processor(ctx, sizeof(drawingCounter)));
        counter->base.usage = "View";
        counter->base.op_Tj = countText;
        counter->base.op_squote = countText;
        counter->base.op_dquote = countQuote;
        counter->base.op_TJ = countArray;
        counter->base.op_Do_image = countPicture;
        counter->base.op_Do_form = countForm;
        counter->base.op_BI = countInlinePicture;
        counter->base.op_sh = countShading;
        // The resources come before the content, whatever the declaration calls them.
        pdf_process_contents(ctx, &counter->base, pdf, resources, contents, nullptr);
        // drawn is read only once the processor is closed.
        pdf_close_processor(ctx, &counter->base);
        drawn = counter->drawn;
    }
    fz_always(ctx)
    {
        // Frees the counter on success and failure alike; null when pdf_new_processor itself
        // threw.
        pdf_drop_processor(ctx, counter ? &counter->base : nullptr);
    }
    fz_catch(ctx)
    {
        // -1 whatever step failed, even after some operators were counted.
        drawn = -1;
    }
    return drawn;
}

} // namespace conversion
