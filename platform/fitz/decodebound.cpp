/*
 * Decides whether a page's content streams decode past decodeBound of their stored length.
 * couldPass rules out streams whose Length and filter count cannot reach the bound, passes decodes
 * the rest only one byte past it, and contentPastBound names the first one found.
 */
#include "decodebound.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

// Bound for any stream stored in fewer than about 671 KB, since 64 MiB / 100 is 671088 bytes.
constexpr std::size_t kLeastBound = 64u << 20;
constexpr std::size_t kMostRatio = 100;
// Flate's own most: about 1032 bytes out for one in.
constexpr std::size_t kFlateRatio = 1032;

// Whether the stream could decode past its bound at all: one filter gives
// at most Flate's ratio, two or more give far more.
bool couldPass(fz_context* ctx, pdf_obj* stream, std::size_t& stored)
{
    // A negative Length clamps to 0, whose bound is still 64 MiB.
    stored = static_cast<std::size_t>(std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Length)))));
    pdf_obj* filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
    if (pdf_is_array(ctx, filter) && pdf_array_len(ctx, filter) > 1)
        return true;
    // One filter multiplies by at most kFlateRatio, so it can pass only when stored * 1032 exceeds
    // the bound: against 64 MiB that takes more than 65027 stored bytes, while 10 KB stays within.
    return stored > decodeBound(stored) / kFlateRatio;
}

// True when the stream's data decodes past its bound.
bool passes(fz_context* ctx, pdf_obj* stream)
{
    std::size_t stored = 0;
    if (!couldPass(ctx, stream, stored))
        return false;
    const std::size_t bound = decodeBound(stored);
    fz_stream* data = pdf_open_stream(ctx, stream);
    std::size_t decoded = 0;
    fz_var(decoded);
    fz_try(ctx)
    {
        // Asking for one byte past the bound proves passing by getting it, and nothing beyond it
        // is decoded.
        decoded = fz_skip(ctx, data, bound + 1);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, data);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return decoded > bound;
}

} // namespace

std::size_t decodeBound(std::size_t stored)
{
    // Keeps stored * 100 from wrapping and leaves room for bound + 1 in passes.
    if (stored > std::numeric_limits<std::size_t>::max() / kMostRatio)
        return std::numeric_limits<std::size_t>::max() - 1;
    return std::max(kLeastBound, stored * kMostRatio);
}

QString contentPastBound(fz_context* ctx, fz_page* page)
{
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage)
        return QString();
    int past = 0;
    fz_var(past);
    fz_try(ctx)
    {
        pdf_obj* contents = pdf_page_contents(ctx, pdfPage);
        const bool several = pdf_is_array(ctx, contents);
        const int count = several ? pdf_array_len(ctx, contents) : 1;
        for (int i = 0; i < count && past == 0; ++i) {
            pdf_obj* stream = several ? pdf_array_get(ctx, contents, i) : contents;
            if (pdf_is_stream(ctx, stream) && passes(ctx, stream))
                past = std::max(1, pdf_to_num(ctx, stream));
        }
    }
    fz_catch(ctx)
    {
        // Any MuPDF error counts as within bound.
        past = 0;
    }
    if (past == 0)
        return QString();
    return QStringLiteral("content stream %1 0 R decodes to more than a page can use").arg(past);
}

} // namespace conversion
