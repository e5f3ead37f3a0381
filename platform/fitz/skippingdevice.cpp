#include "skippingdevice.h"

#include "frontdevice.h"

namespace conversion {
namespace {

struct skippingDevice {
    fz_device super;
    fz_device* target;
    const std::function<void()>* hook;
    int maskDepth;   // inside how many soft-mask definitions the drawing is
};

fz_device* targetOf(fz_device* dev)
{
    return frontDevice<skippingDevice>::targetOf(dev);
}

// Swallows the failure of one drawing; a cancel (MuPDF's abort) still ends
// the run, and so does want of memory, which must reach the page's verdict
// rather than leave a drawing out unsaid.
void skipFailure(fz_context* ctx)
{
    const int code = fz_caught(ctx);
    if (code == FZ_ERROR_ABORT || code == FZ_ERROR_MEMORY)
        fz_rethrow(ctx);
}

// A drawing goes straight to the target's own call, as MuPDF's door
// (fz_fill_path and the like) would give the target up when it fails.
template <auto Call>
struct skipping;

template <typename... Args, void (*fz_device::*Call)(fz_context*, fz_device*, Args...)>
struct skipping<Call> {
    static void call(fz_context* ctx, fz_device* dev, Args... args)
    {
        if (const std::function<void()>* hook = reinterpret_cast<skippingDevice*>(dev)->hook)
            (*hook)();
        fz_device* target = targetOf(dev);
        if (!(target->*Call))
            return;
        fz_try(ctx)
        {
            (target->*Call)(ctx, target, args...);
        }
        fz_catch(ctx)
        {
            skipFailure(ctx);
        }
    }
};

// A picture or shading drawn to define a soft mask is never seen itself:
// it only says how much of what follows shows (a browser's blurred shadow
// is a picture, white on black, in such a mask). The text device would
// keep it as a picture, a dark box in the book.
template <auto Call>
struct seenOnly;

template <typename... Args, void (*fz_device::*Call)(fz_context*, fz_device*, Args...)>
struct seenOnly<Call> {
    static void call(fz_context* ctx, fz_device* dev, Args... args)
    {
        if (reinterpret_cast<skippingDevice*>(dev)->maskDepth == 0)
            skipping<Call>::call(ctx, dev, args...);
    }
};

void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* colorspace,
               const float* backdrop, fz_color_params params)
{
    fz_begin_mask(ctx, targetOf(dev), area, luminosity, colorspace, backdrop, params);
    ++reinterpret_cast<skippingDevice*>(dev)->maskDepth;
}

void endMask(fz_context* ctx, fz_device* dev)
{
    int& depth = reinterpret_cast<skippingDevice*>(dev)->maskDepth;
    if (depth > 0)
        --depth;
    fz_end_mask(ctx, targetOf(dev));
}

// The calls that come in pairs go through MuPDF's door to the target, which
// keeps the target's count of clips, masks and groups: the text device
// makes a picture of a shading only as far as the clip reaches.
template <auto Door>
using passing = frontDevice<skippingDevice>::passing<Door>;

} // namespace

fz_device* newSkippingDevice(fz_context* ctx, fz_device* target, const std::function<void()>* hook)
{
    auto* device = fz_new_derived_device(ctx, skippingDevice);
    device->target = fz_keep_device(ctx, target);
    device->hook = hook;
    device->maskDepth = 0;
    fz_device& mine = device->super;
    mine.hints = target->hints;
    mine.flags = target->flags;
    mine.close_device = passing<fz_close_device>::call;
    mine.drop_device = frontDevice<skippingDevice>::drop;
    mine.fill_path = skipping<&fz_device::fill_path>::call;
    mine.stroke_path = skipping<&fz_device::stroke_path>::call;
    mine.fill_text = skipping<&fz_device::fill_text>::call;
    mine.stroke_text = skipping<&fz_device::stroke_text>::call;
    mine.ignore_text = skipping<&fz_device::ignore_text>::call;
    mine.fill_shade = seenOnly<&fz_device::fill_shade>::call;
    mine.fill_image = seenOnly<&fz_device::fill_image>::call;
    mine.fill_image_mask = seenOnly<&fz_device::fill_image_mask>::call;
    mine.clip_path = passing<fz_clip_path>::call;
    mine.clip_stroke_path = passing<fz_clip_stroke_path>::call;
    mine.clip_text = passing<fz_clip_text>::call;
    mine.clip_stroke_text = passing<fz_clip_stroke_text>::call;
    mine.clip_image_mask = passing<fz_clip_image_mask>::call;
    mine.pop_clip = passing<fz_pop_clip>::call;
    mine.begin_mask = beginMask;
    mine.end_mask = endMask;
    mine.begin_group = passing<fz_begin_group>::call;
    mine.end_group = passing<fz_end_group>::call;
    mine.begin_tile = passing<fz_begin_tile_id>::call;
    mine.end_tile = passing<fz_end_tile>::call;
    mine.render_flags = passing<fz_render_flags>::call;
    mine.set_default_colorspaces = passing<fz_set_default_colorspaces>::call;
    mine.begin_layer = passing<fz_begin_layer>::call;
    mine.end_layer = passing<fz_end_layer>::call;
    return &device->super;
}

} // namespace conversion
