/*
 * Makes a MuPDF context whose errors and warnings go to a callback that does nothing.
 */
#include "quietcontext.h"

namespace conversion {
namespace {

void quiet(void*, const char*)
{
}

} // namespace

fz_context* newQuietContext(const fz_alloc_context* alloc, std::size_t storeLimit)
{
    fz_context* ctx = fz_new_context(alloc, nullptr, storeLimit);
    if (!ctx)
        return nullptr;
    fz_set_error_callback(ctx, quiet, nullptr);
    fz_set_warning_callback(ctx, quiet, nullptr);
    bool ok = true;
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    // A context whose handlers fail to register is dropped, so the caller sees null.
    if (!ok) {
        fz_drop_context(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace conversion
