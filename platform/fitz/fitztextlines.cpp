/*
 * Collects only the characters of a PDF page, one string per visual line, by running the page's
 * content stream through a bare device whose four text callbacks and ignore_text all feed addText.
 * Each glyph's origin is measured against where the previous glyph's advance ended: far off the
 * baseline or behind it starts a new line, and a forward gap adds one space. Out of memory is
 * caught in the device and MuPDF errors in readPdfTextLines. Either of these, or an aborted
 * cookie, makes the result false, while lines keeps what was read.
 */
#include "fitztextlines.h"

#include <cmath>
#include <new>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// Gaps in multiples of the font size.
constexpr float kSpaceGap = 0.15f;      // wider: a space between the glyphs
// At size 10, a forward gap over 1.5 points adds a space, and an offset over 3 points across the
// baseline or 3 points backward starts a line.
constexpr float kBaselineShift = 0.3f;  // farther off the pen's baseline or behind it: a new line

// super must stay first, because the device's callbacks cast fz_device* back to this struct.
struct textLineDevice {
    fz_device super;
    std::vector<std::u32string>* lines;
    const std::function<void()>* hook;
    fz_point pen;    // where the last glyph ended, in page space
    bool failed;     // out of memory: the lines stop growing
};

// An item with a negative glyph id carries an extra character of the glyph before it: it neither
// moves the pen nor splits the line.
void addGlyph(fz_context* ctx, textLineDevice& device, const fz_text_span& span, const fz_text_item& item,
              fz_matrix ctm)
{
    std::vector<std::u32string>& lines = *device.lines;
    if (item.gid >= 0) {
        const fz_matrix glyph = fz_concat(fz_make_matrix(span.trm.a, span.trm.b, span.trm.c, span.trm.d, 0, 0), ctm);
        const fz_point origin = fz_transform_point_xy(item.x, item.y, ctm);
        const float size = fz_matrix_expansion(glyph);
        const float advance = fz_advance_glyph(ctx, span.font, item.gid, span.wmode);
        const fz_point step = fz_transform_vector(fz_make_point(advance, 0), glyph);
        // Dot and cross products with step, divided by its length, give the offset in points: step
        // (5,0), pen (100,700) and origin (103,700) give along 3 and across 0.
        const float along = (origin.x - device.pen.x) * step.x + (origin.y - device.pen.y) * step.y;
        const float across = (origin.y - device.pen.y) * step.x - (origin.x - device.pen.x) * step.y;
        const float length = std::max(std::hypot(step.x, step.y), 1e-3f);
        // The first glyph always opens a line; a space is never put at a line's start or after
        // another space.
        if (lines.empty() || std::fabs(across / length) > kBaselineShift * size
            || along / length < -kBaselineShift * size)
            lines.emplace_back();
        else if (along / length > kSpaceGap * size && !lines.back().empty() && lines.back().back() != U' ')
            lines.back() += U' ';
        device.pen = fz_make_point(origin.x + step.x, origin.y + step.y);
    }
    if (item.ucs > 0 && !lines.empty())
        lines.back() += static_cast<char32_t>(item.ucs);
}

void addText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    auto& device = *reinterpret_cast<textLineDevice*>(dev);
    if (device.hook)
        (*device.hook)();
    if (device.failed)
        return;
    // A bad_alloc must not cross MuPDF's C frames; once it is caught, failed makes every later
    // text call return at once.
    try {
        for (const fz_text_span* span = text->head; span; span = span->next)
            for (int i = 0; i < span->len; ++i)
                addGlyph(ctx, device, *span, span->items[i], ctm);
    } catch (const std::bad_alloc&) {
        device.failed = true;
    }
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*,
              float, fz_color_params)
{
    addText(ctx, dev, text, ctm);
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params)
{
    addText(ctx, dev, text, ctm);
}

void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect)
{
    addText(ctx, dev, text, ctm);
}

void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                    fz_rect)
{
    addText(ctx, dev, text, ctm);
}

} // namespace

bool readPdfTextLines(fz_context* ctx, pdf_document* doc, int index, std::vector<std::u32string>& lines,
                      fz_cookie* cookie, const std::function<void()>* hook)
{
    // These lookups sit outside the fz_try below, so an error here reaches the caller's own
    // fz_try.
    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
    fz_matrix ctm;
    pdf_page_obj_transform(ctx, page, nullptr, &ctm);
    pdf_obj* resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    textLineDevice* device = nullptr;
    pdf_processor* processor = nullptr;
    bool ok = true;
    bool failed = false;
    fz_var(device);
    fz_var(processor);
    fz_var(failed);
    fz_try(ctx)
    {
        device = fz_new_derived_device(ctx, textLineDevice);
        device->lines = &lines;
        device->hook = hook;
        device->super.fill_text = fillText;
        device->super.stroke_text = strokeText;
        device->super.clip_text = clipText;
        device->super.clip_stroke_text = clipStrokeText;
        // Text drawn invisibly reaches ignore_text and is read too.
        device->super.ignore_text = addText;
        processor = pdf_new_run_processor(ctx, &device->super, ctm, "View", nullptr, nullptr, cookie);
        pdf_process_contents(ctx, processor, doc, resources, contents, cookie);
        pdf_close_processor(ctx, processor);
        fz_close_device(ctx, &device->super);
    }
    fz_always(ctx)
    {
        // failed is taken before the device is dropped, on success and on error alike.
        pdf_drop_processor(ctx, processor);
        if (device) {
            failed = device->failed;
            fz_drop_device(ctx, &device->super);
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    // Set on another thread: read as it is written there (readingstop.h).
    return ok && !failed && !(cookie && __atomic_load_n(&cookie->abort, __ATOMIC_ACQUIRE));
}

} // namespace conversion
