/*
 * Passes another stream's bytes through, switching the context's error and warning callbacks to
 * those captured at opening while the other stream is pulled. On each refill, nextHeard swaps to
 * the kept callbacks, reads from the chain, and restores the reader's callbacks even when the read
 * throws. The window it hands out points into the chain's buffer, and the chain's read pointer is
 * moved past it.
 */
#include "heardstream.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

struct callbacks {
    fz_error_cb* error;
    void* errorUser;
    fz_warning_cb* warning;
    void* warningUser;
};

struct heardState {
    fz_stream* chain;
    callbacks kept;
};

callbacks currentCallbacks(fz_context* ctx)
{
    callbacks current;
    current.error = fz_error_callback(ctx, &current.errorUser);
    current.warning = fz_warning_callback(ctx, &current.warningUser);
    return current;
}

// A warning repeated across the change would be counted, not told, and
// the count told to the wrong callback: the repeats are told first.
void setCallbacks(fz_context* ctx, const callbacks& to)
{
    fz_flush_warnings(ctx);
    fz_set_error_callback(ctx, to.error, to.errorUser);
    fz_set_warning_callback(ctx, to.warning, to.warningUser);
}

int nextHeard(fz_context* ctx, fz_stream* stm, size_t max)
{
    auto* state = static_cast<heardState*>(stm->state);
    // The reader's callbacks are taken before switching so that fz_always can put them back.
    const callbacks reader = currentCallbacks(ctx);
    size_t available = 0;
    setCallbacks(ctx, state->kept);
    fz_try(ctx)
    {
        available = fz_available(ctx, state->chain, max);
    }
    fz_always(ctx)
    {
        setCallbacks(ctx, reader);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    if (available == 0)
        return EOF;
    // Moving chain->rp marks the window as used, so the next refill gets new bytes. The window
    // lasts only until then.
    stm->rp = state->chain->rp;
    stm->wp = state->chain->rp + available;
    state->chain->rp += available;
    stm->pos += static_cast<int64_t>(available);
    return *stm->rp++;
}

void dropHeard(fz_context* ctx, void* opaque)
{
    auto* state = static_cast<heardState*>(opaque);
    fz_drop_stream(ctx, state->chain);
    fz_free(ctx, state);
}

} // namespace

fz_stream* openHeardStream(fz_context* ctx, fz_stream* chain)
{
    // Until fz_new_stream succeeds, the state belongs to this function.
    auto* state = static_cast<heardState*>(fz_malloc(ctx, sizeof(heardState)));
    state->chain = fz_keep_stream(ctx, chain);
    state->kept = currentCallbacks(ctx);
    // fz_new_stream drops the state itself when it fails.
    return fz_new_stream(ctx, state, nextHeard, dropHeard);
}

} // namespace conversion
