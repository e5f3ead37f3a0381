#include "glyphnamingdevice.h"

#include "frontdevice.h"

#include "pageglyphnames.h"

#include <new>
#include <string>
#include <vector>

namespace conversion {
namespace {

// A row of at least this many of one glyph is a frame or a rule.
constexpr int kRow = 3;

constexpr int kAsIs = -1;

struct namingDevice {
    fz_device super;
    fz_device* target;
    pageGlyphNames* names;
};

fz_device* targetOf(fz_device* dev)
{
    return frontDevice<namingDevice>::targetOf(dev);
}

// What becomes of each glyph of a text: kept as it is (kAsIs), left out
// (0), or drawn with the next count characters.
struct textPlan {
    std::vector<int> counts;
    std::u32string characters;
    bool changed = false;
};

int rowLength(const fz_text_span& span, int i)
{
    int first = i, last = i;
    while (first > 0 && span.items[first - 1].gid == span.items[i].gid)
        --first;
    while (last + 1 < span.len && span.items[last + 1].gid == span.items[i].gid)
        ++last;
    return last - first + 1;
}

// A glyph that names nothing is kept as U+FFFD, so a reader sees that
// something is lost, unless it leaves no ink or repeats as a frame does.
bool keptUnnamed(fz_context* ctx, pageGlyphNames& names, const fz_text_span& span, int i)
{
    return rowLength(span, i) < kRow && !names.leavesNoInk(ctx, span.font, span.items[i].gid);
}

void planGlyph(fz_context* ctx, pageGlyphNames& names, const fz_text_span& span, int i, textPlan& plan)
{
    const fz_text_item& item = span.items[i];
    if (item.ucs != FZ_REPLACEMENT_CHARACTER) {
        plan.counts.push_back(kAsIs);
        return;
    }
    if (item.gid < 0) {
        // A further character of the glyph before: it goes where that went,
        // and a glyph named anew has all its characters already.
        plan.counts.push_back(i > 0 && plan.counts.back() != kAsIs ? 0 : kAsIs);
        return;
    }
    const std::u32string& named = names.characters(ctx, span.font, item.gid);
    if (!named.empty()) {
        plan.counts.push_back(static_cast<int>(named.size()));
        plan.characters += named;
        plan.changed = true;
    } else if (keptUnnamed(ctx, names, span, i)) {
        plan.counts.push_back(kAsIs);
    } else {
        plan.counts.push_back(0);
        plan.changed = true;
    }
}

// Plain to look at: most texts have no glyph without its character.
bool hasUnknownGlyph(const fz_text* text)
{
    for (const fz_text_span* span = text->head; span; span = span->next)
        for (int i = 0; i < span->len; ++i)
            if (span->items[i].ucs == FZ_REPLACEMENT_CHARACTER)
                return true;
    return false;
}

// Adds the glyphs of text to out as planned; the extra characters of a
// glyph follow it at its place without a glyph, as MuPDF gives the letters
// of a ligature.
void showPlanned(fz_context* ctx, fz_text* out, const fz_text* text, const int* counts, const char32_t* characters)
{
    for (const fz_text_span* span = text->head; span; span = span->next) {
        const auto markup = static_cast<fz_bidi_direction>(span->markup_dir);
        const auto language = static_cast<fz_text_language>(span->language);
        for (int i = 0; i < span->len; ++i, ++counts) {
            const fz_text_item& item = span->items[i];
            fz_matrix trm = span->trm;
            trm.e = item.x;
            trm.f = item.y;
            if (*counts == kAsIs)
                fz_show_glyph(ctx, out, span->font, trm, item.gid, item.ucs, span->wmode, span->bidi_level, markup,
                              language);
            for (int c = 0; c < *counts; ++c)
                fz_show_glyph(ctx, out, span->font, trm, c == 0 ? item.gid : -1, static_cast<int>(*characters++),
                              span->wmode, span->bidi_level, markup, language);
        }
    }
}

// The text to hand on: null for the text as it is. Throws std::bad_alloc.
fz_text* namedText(fz_context* ctx, fz_device* dev, const fz_text* text)
{
    if (!hasUnknownGlyph(text))
        return nullptr;
    pageGlyphNames& names = *reinterpret_cast<namingDevice*>(dev)->names;
    textPlan plan;
    for (const fz_text_span* span = text->head; span; span = span->next)
        for (int i = 0; i < span->len; ++i)
            planGlyph(ctx, names, *span, i, plan);
    if (!plan.changed)
        return nullptr;
    fz_text* out = nullptr;
    bool built = true;
    fz_var(out);
    fz_var(built);
    fz_try(ctx)
    {
        out = fz_new_text(ctx);
        showPlanned(ctx, out, text, plan.counts.data(), plan.characters.data());
    }
    fz_catch(ctx)
    {
        fz_drop_text(ctx, out);
        out = nullptr;
        built = false;
    }
    if (!built)
        throw std::bad_alloc();
    return out;
}

// The text with its glyphs named, or the text itself; want of memory is
// MuPDF's error here, thrown once nothing of C++ is left to clean up.
fz_text* textToShow(fz_context* ctx, fz_device* dev, const fz_text* text)
{
    fz_text* named = nullptr;
    bool outOfMemory = false;
    try {
        named = namedText(ctx, dev, text);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory while naming glyphs");
    return named ? named : fz_keep_text(ctx, text);
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* colorspace,
              const float* color, float alpha, fz_color_params params)
{
    fz_text* shown = textToShow(ctx, dev, text);
    fz_try(ctx)
    {
        fz_fill_text(ctx, targetOf(dev), shown, ctm, colorspace, color, alpha, params);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, shown);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* colorspace, const float* color, float alpha, fz_color_params params)
{
    fz_text* shown = textToShow(ctx, dev, text);
    fz_try(ctx)
    {
        fz_stroke_text(ctx, targetOf(dev), shown, stroke, ctm, colorspace, color, alpha, params);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, shown);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    fz_text* shown = textToShow(ctx, dev, text);
    fz_try(ctx)
    {
        fz_clip_text(ctx, targetOf(dev), shown, ctm, scissor);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, shown);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_text* shown = textToShow(ctx, dev, text);
    fz_try(ctx)
    {
        fz_clip_stroke_text(ctx, targetOf(dev), shown, stroke, ctm, scissor);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, shown);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    fz_text* shown = textToShow(ctx, dev, text);
    fz_try(ctx)
    {
        fz_ignore_text(ctx, targetOf(dev), shown, ctm);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, shown);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Every other call goes on through MuPDF's door to the target.
template <auto Door>
using passing = frontDevice<namingDevice>::passing<Door>;

} // namespace

fz_device* newGlyphNamingDevice(fz_context* ctx, fz_device* target, pageGlyphNames* names)
{
    auto* device = fz_new_derived_device(ctx, namingDevice);
    device->target = fz_keep_device(ctx, target);
    device->names = names;
    fz_device& mine = device->super;
    mine.hints = target->hints;
    mine.flags = target->flags;
    mine.close_device = passing<fz_close_device>::call;
    mine.drop_device = frontDevice<namingDevice>::drop;
    mine.fill_text = fillText;
    mine.stroke_text = strokeText;
    mine.clip_text = clipText;
    mine.clip_stroke_text = clipStrokeText;
    mine.ignore_text = ignoreText;
    mine.fill_path = passing<fz_fill_path>::call;
    mine.stroke_path = passing<fz_stroke_path>::call;
    mine.fill_shade = passing<fz_fill_shade>::call;
    mine.fill_image = passing<fz_fill_image>::call;
    mine.fill_image_mask = passing<fz_fill_image_mask>::call;
    mine.clip_path = passing<fz_clip_path>::call;
    mine.clip_stroke_path = passing<fz_clip_stroke_path>::call;
    mine.clip_image_mask = passing<fz_clip_image_mask>::call;
    mine.pop_clip = passing<fz_pop_clip>::call;
    mine.begin_mask = passing<fz_begin_mask>::call;
    mine.end_mask = passing<fz_end_mask>::call;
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
