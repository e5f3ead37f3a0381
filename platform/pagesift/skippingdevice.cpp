/*
 * Wraps another MuPDF device and hands the interpreter's calls on to it, keeping a reference to it
 * in the struct that follows the base device. The path, text, shading and image calls each call
 * the target's own callback inside a try, so one failing call is dropped and the run goes on; only
 * an abort leaves. Clips, masks, groups, tiles, layers, render flags and default colour spaces go
 * through MuPDF's fz_ functions on the target as they are. Closing the wrapper closes the target,
 * and dropping it releases the reference.
 */
#include "skippingdevice.h"

namespace conversion {
namespace {

// super must stay the first member: fz_new_derived_device builds the whole struct around it, and
// targetOf turns the fz_device pointer MuPDF hands back into this struct by a plain cast.
struct skippingDevice {
    fz_device super;
    fz_device* target;
};

fz_device* targetOf(fz_device* dev)
{
    // Only valid for devices made by newSkippingDevice, the only ones these callbacks are
    // installed on.
    return reinterpret_cast<skippingDevice*>(dev)->target;
}

// Swallows the failure of one drawing; a cancel (MuPDF's abort) still ends
// the run.
void skipFailure(fz_context* ctx)
{
    // Runs inside an fz_catch. Every other error code is dropped here, and the caller returns as
    // if its drawing had been done, so the interpreter goes on with the next call.
    if (fz_caught(ctx) == FZ_ERROR_ABORT)
        fz_rethrow(ctx);
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
              fz_colorspace* colorspace, const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    // A target with no callback of this kind takes nothing of it, so returning leaves it as it
    // was, with no error.
    if (!target->fill_path)
        return;
    fz_try(ctx)
    {
        // The target's own callback is called rather than fz_fill_path on it, so its failure comes
        // straight back to this catch instead of through MuPDF's door, which would give the target
        // up.
        target->fill_path(ctx, target, path, evenOdd, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* colorspace, const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->stroke_path)
        return;
    fz_try(ctx)
    {
        target->stroke_path(ctx, target, path, stroke, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* colorspace,
              const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->fill_text)
        return;
    fz_try(ctx)
    {
        target->fill_text(ctx, target, text, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* colorspace, const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->stroke_text)
        return;
    fz_try(ctx)
    {
        target->stroke_text(ctx, target, text, stroke, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

// Invisible text is skipped on failure just like visible text, so one failing invisible text does
// not end the page's later content.
void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    fz_device* target = targetOf(dev);
    if (!target->ignore_text)
        return;
    fz_try(ctx)
    {
        target->ignore_text(ctx, target, text, ctm);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void fillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->fill_shade)
        return;
    fz_try(ctx)
    {
        target->fill_shade(ctx, target, shade, ctm, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->fill_image)
        return;
    fz_try(ctx)
    {
        target->fill_image(ctx, target, image, ctm, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* colorspace,
                   const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    if (!target->fill_image_mask)
        return;
    fz_try(ctx)
    {
        target->fill_image_mask(ctx, target, image, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

// The calls that come in pairs go through MuPDF's own door to the target,
// which keeps the target's count of clips, masks and groups: the text
// device makes a picture of a shading only as far as the clip reaches.
void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    fz_clip_path(ctx, target, path, evenOdd, ctm, scissor);
}

void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    fz_clip_stroke_path(ctx, target, path, stroke, ctm, scissor);
}

void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    fz_clip_text(ctx, target, text, ctm, scissor);
}

void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    fz_clip_stroke_text(ctx, target, text, stroke, ctm, scissor);
}

void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    fz_clip_image_mask(ctx, target, image, ctm, scissor);
}

void popClip(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    fz_pop_clip(ctx, target);
}

void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* colorspace,
               const float* backdrop, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    fz_begin_mask(ctx, target, area, luminosity, colorspace, backdrop, params);
}

void endMask(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    fz_end_mask(ctx, target);
}

void beginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* colorspace, int isolated,
                int knockout, int blendmode, float alpha)
{
    fz_device* target = targetOf(dev);
    fz_begin_group(ctx, target, area, colorspace, isolated, knockout, blendmode, alpha);
}

void endGroup(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    fz_end_group(ctx, target);
}

int beginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm,
              int id)
{
    fz_device* target = targetOf(dev);
    // The target's answer is passed back unchanged, so the interpreter runs or skips the tile's
    // content as the target decides.
    return fz_begin_tile_id(ctx, target, area, view, xstep, ystep, ctm, id);
}

void endTile(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    fz_end_tile(ctx, target);
}

void renderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
{
    fz_device* target = targetOf(dev);
    // Render flags and default colour spaces change how the target draws the calls after them, so
    // they are handed on at once through the same doors.
    fz_render_flags(ctx, target, set, clear);
}

void setDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* colorspaces)
{
    fz_device* target = targetOf(dev);
    fz_set_default_colorspaces(ctx, target, colorspaces);
}

void beginLayer(fz_context* ctx, fz_device* dev, const char* name)
{
    fz_device* target = targetOf(dev);
    fz_begin_layer(ctx, target, name);
}

void endLayer(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    fz_end_layer(ctx, target);
}

void closeDevice(fz_context* ctx, fz_device* dev)
{
    // Reached through fz_close_device on the wrapper. It closes the target, while the reference to
    // it is held until the drop.
    fz_close_device(ctx, targetOf(dev));
}

void dropDevice(fz_context* ctx, fz_device* dev)
{
    // MuPDF calls this from fz_drop_device on the wrapper when its last reference goes, before
    // freeing the struct. It gives back the reference taken at creation.
    fz_drop_device(ctx, targetOf(dev));
}

} // namespace

fz_device* newSkippingDevice(fz_context* ctx, fz_device* target)
{
    // The new device is zero-filled, so any callback not set below stays null, and calls of those
    // kinds are not handed to the target.
    auto* device = fz_new_derived_device(ctx, skippingDevice);
    // A reference of its own: the target lives as long as the wrapper even after the caller drops
    // theirs.
    device->target = fz_keep_device(ctx, target);
    fz_device& mine = device->super;
    // Copied once, at creation: the interpreter reads hints and flags from the device it is given,
    // and later changes on the target are not seen.
    mine.hints = target->hints;
    mine.flags = target->flags;
    mine.close_device = closeDevice;
    mine.drop_device = dropDevice;
    mine.fill_path = fillPath;
    mine.stroke_path = strokePath;
    mine.clip_path = clipPath;
    mine.clip_stroke_path = clipStrokePath;
    mine.fill_text = fillText;
    mine.stroke_text = strokeText;
    mine.clip_text = clipText;
    mine.clip_stroke_text = clipStrokeText;
    mine.ignore_text = ignoreText;
    mine.fill_shade = fillShade;
    mine.fill_image = fillImage;
    mine.fill_image_mask = fillImageMask;
    mine.clip_image_mask = clipImageMask;
    mine.pop_clip = popClip;
    mine.begin_mask = beginMask;
    mine.end_mask = endMask;
    mine.begin_group = beginGroup;
    mine.end_group = endGroup;
    mine.begin_tile = beginTile;
    mine.end_tile = endTile;
    mine.render_flags = renderFlags;
    mine.set_default_colorspaces = setDefaultColorspaces;
    mine.begin_layer = beginLayer;
    mine.end_layer = endLayer;
    return &device->super;
}

} // namespace conversion
