#include "skippingdevice.h"

namespace conversion {
namespace {

struct skippingDevice {
    fz_device super;
    fz_device* target;
};

fz_device* targetOf(fz_device* dev)
{
    return reinterpret_cast<skippingDevice*>(dev)->target;
}

// Swallows the failure of one drawing; a cancel (MuPDF's abort) still ends
// the run.
void skipFailure(fz_context* ctx)
{
    if (fz_caught(ctx) == FZ_ERROR_ABORT)
        fz_rethrow(ctx);
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
              fz_colorspace* colorspace, const float* color, float alpha, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    fz_try(ctx)
    {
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
    fz_try(ctx)
    {
        target->stroke_text(ctx, target, text, stroke, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    fz_device* target = targetOf(dev);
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
    fz_try(ctx)
    {
        target->fill_image_mask(ctx, target, image, ctm, colorspace, color, alpha, params);
    }
    fz_catch(ctx)
    {
        skipFailure(ctx);
    }
}

// The calls that come in pairs go straight through.
void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    target->clip_path(ctx, target, path, evenOdd, ctm, scissor);
}

void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    target->clip_stroke_path(ctx, target, path, stroke, ctm, scissor);
}

void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    target->clip_text(ctx, target, text, ctm, scissor);
}

void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    target->clip_stroke_text(ctx, target, text, stroke, ctm, scissor);
}

void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    fz_device* target = targetOf(dev);
    target->clip_image_mask(ctx, target, image, ctm, scissor);
}

void popClip(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    target->pop_clip(ctx, target);
}

void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* colorspace,
               const float* backdrop, fz_color_params params)
{
    fz_device* target = targetOf(dev);
    target->begin_mask(ctx, target, area, luminosity, colorspace, backdrop, params);
}

void endMask(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    target->end_mask(ctx, target);
}

void beginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* colorspace, int isolated,
                int knockout, int blendmode, float alpha)
{
    fz_device* target = targetOf(dev);
    target->begin_group(ctx, target, area, colorspace, isolated, knockout, blendmode, alpha);
}

void endGroup(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    target->end_group(ctx, target);
}

int beginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm,
              int id)
{
    fz_device* target = targetOf(dev);
    return target->begin_tile(ctx, target, area, view, xstep, ystep, ctm, id);
}

void endTile(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    target->end_tile(ctx, target);
}

void renderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
{
    fz_device* target = targetOf(dev);
    target->render_flags(ctx, target, set, clear);
}

void setDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* colorspaces)
{
    fz_device* target = targetOf(dev);
    target->set_default_colorspaces(ctx, target, colorspaces);
}

void beginLayer(fz_context* ctx, fz_device* dev, const char* name)
{
    fz_device* target = targetOf(dev);
    target->begin_layer(ctx, target, name);
}

void endLayer(fz_context* ctx, fz_device* dev)
{
    fz_device* target = targetOf(dev);
    target->end_layer(ctx, target);
}

void closeDevice(fz_context* ctx, fz_device* dev)
{
    fz_close_device(ctx, targetOf(dev));
}

void dropDevice(fz_context* ctx, fz_device* dev)
{
    fz_drop_device(ctx, targetOf(dev));
}

// Only what the target does is handed on: MuPDF leaves out the calls a
// device lacks, and a pattern drawn by a device without tiles is drawn
// tile by tile.
template <typename Call>
void handOn(Call& mine, Call theirs, Call forward)
{
    mine = theirs ? forward : nullptr;
}

} // namespace

fz_device* newSkippingDevice(fz_context* ctx, fz_device* target)
{
    auto* device = fz_new_derived_device(ctx, skippingDevice);
    device->target = fz_keep_device(ctx, target);
    fz_device& mine = device->super;
    mine.hints = target->hints;
    mine.flags = target->flags;
    mine.close_device = closeDevice;
    mine.drop_device = dropDevice;
    handOn(mine.fill_path, target->fill_path, fillPath);
    handOn(mine.stroke_path, target->stroke_path, strokePath);
    handOn(mine.clip_path, target->clip_path, clipPath);
    handOn(mine.clip_stroke_path, target->clip_stroke_path, clipStrokePath);
    handOn(mine.fill_text, target->fill_text, fillText);
    handOn(mine.stroke_text, target->stroke_text, strokeText);
    handOn(mine.clip_text, target->clip_text, clipText);
    handOn(mine.clip_stroke_text, target->clip_stroke_text, clipStrokeText);
    handOn(mine.ignore_text, target->ignore_text, ignoreText);
    handOn(mine.fill_shade, target->fill_shade, fillShade);
    handOn(mine.fill_image, target->fill_image, fillImage);
    handOn(mine.fill_image_mask, target->fill_image_mask, fillImageMask);
    handOn(mine.clip_image_mask, target->clip_image_mask, clipImageMask);
    handOn(mine.pop_clip, target->pop_clip, popClip);
    handOn(mine.begin_mask, target->begin_mask, beginMask);
    handOn(mine.end_mask, target->end_mask, endMask);
    handOn(mine.begin_group, target->begin_group, beginGroup);
    handOn(mine.end_group, target->end_group, endGroup);
    handOn(mine.begin_tile, target->begin_tile, beginTile);
    handOn(mine.end_tile, target->end_tile, endTile);
    handOn(mine.render_flags, target->render_flags, renderFlags);
    handOn(mine.set_default_colorspaces, target->set_default_colorspaces, setDefaultColorspaces);
    handOn(mine.begin_layer, target->begin_layer, beginLayer);
    handOn(mine.end_layer, target->end_layer, endLayer);
    return &device->super;
}

} // namespace conversion
