/*
 * Writes test PDFs described by a DocSpec, using MuPDF. writePdf first lists the fonts of every
 * run in order of first use; list position f becomes resource key F(f+1), and preparePage relies
 * on that same order. Fonts are loaded and every page's content stream, notes and images are built
 * as Qt byte arrays before the main MuPDF error block. Inside that block the document gets fonts,
 * ToUnicode maps, per-page resources, pages, annotations, outline and metadata, and is then saved.
 * textWidth measures a run with a context of its own.
 */
#include "pdfmaker.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <cstring>
#include <map>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace testpdf {
namespace {

QByteArray number(double value)
{
    // Fixed notation with three decimals, so 0.5 becomes "0.500" and no exponent reaches the
    // content stream.
    return QByteArray::number(value, 'f', 3);
}

QByteArray colorOperator(const QColor& color, const char* op)
{
    // Red with "rg" gives "1.000 0.000 0.000 rg\n".
    return number(color.redF()) + ' ' + number(color.greenF()) + ' ' + number(color.blueF()) + ' ' + op + '\n';
}

// A literal string of Latin-1 bytes with the PDF escapes.
QByteArray literalString(const QString& text)
{
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
        // Only parentheses and backslashes are escaped, so "a(b" becomes "(a\(b)"; every other
        // byte is written as it is.
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

bool isFontFile(const QString& font)
{
    // The suffix test ignores case, so "X.TTF" counts too; other names are taken as base-14 or
    // "cjk:" names.
    return font.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
        || font.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive);
}

// "cjk:GB1", "cjk:CNS1", "cjk:Japan1", "cjk:Korea1": MuPDF's built-in font
// for that Adobe character collection; -1 for any other font.
int cjkOrdering(const QString& font)
{
    if (font == QLatin1String("cjk:GB1"))
        return FZ_ADOBE_GB;
    if (font == QLatin1String("cjk:CNS1"))
        return FZ_ADOBE_CNS;
    if (font == QLatin1String("cjk:Japan1"))
        return FZ_ADOBE_JAPAN;
    if (font == QLatin1String("cjk:Korea1"))
        return FZ_ADOBE_KOREA;
    return -1;
}

// The text of a run as the PDF string its font expects.
QByteArray utf16Hex(const QString& text)
{
    QByteArray hex = "<";
    // Each UTF-16 unit becomes four hex digits, so "A" gives "<0041>" and a character beyond the
    // BMP gives a surrogate pair. preparePage uses this only for fonts cjkOrdering recognises.
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0');
    return hex + ">";
}

// A form field's typed value or a free-text annotation's text, and the box
// it is shown in.
struct PreparedNote {
    QByteArray text;
    // In PDF page coordinates, with y growing upward.
    fz_rect rect;
    float size;
};

// Everything a page needs, prepared outside fz_try (which must hold no C++
// object with a destructor).
struct PreparedPage {
    QByteArray content;
    std::vector<PreparedNote> fields;
    std::vector<PreparedNote> freeTexts;
    // Parallel to imagePngs: entry i of one belongs to entry i of the other.
    std::vector<QByteArray> imageKeys;    // "Im1", ...
    std::vector<QByteArray> imagePngs;    // PNG bytes per image
    // Empty when the page has no link.
    QByteArray linkTo;
};

// A ToUnicode map from glyph ids to the text of the runs in the font, with
// surrogate pairs for characters beyond the BMP (MuPDF's own map for an
// added CID font holds 16-bit values only).
QByteArray toUnicodeMap(fz_context* ctx, fz_font* font, const QString& fontName, const DocSpec& spec)
{
    // Keyed by glyph id, so a glyph used many times gets one entry, entries come out sorted, and a
    // later code point for the same glyph replaces an earlier one.
    std::map<int, uint> glyphs;
    for (const PageSpec& page : spec.pages)
        for (const TextRun& run : page.runs)
            if (run.font == fontName)
                for (const uint codepoint : run.text.toUcs4())
                    glyphs[fz_encode_character(ctx, font, static_cast<int>(codepoint))] = codepoint;
    // The two-byte codespace matches the four-hex-digit glyph ids that encodeGlyphs writes.
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto entry = glyphs.begin();
    while (entry != glyphs.end()) {
        QByteArray chunk;
        int count = 0;
        // Each bfchar block holds at most 100 entries, the CMap limit, so 250 glyphs give blocks
        // of 100, 100 and 50.
        for (; entry != glyphs.end() && count < 100; ++entry, ++count) {
            QByteArray text;
            // One code point yields one or two UTF-16 units: U+1F600 gives "D83DDE00".
            for (const QChar unit : QString::fromUcs4(reinterpret_cast<const char32_t*>(&entry->second), 1))
                text += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0');
            chunk += "<" + QByteArray::number(entry->first, 16).rightJustified(4, '0') + "> <" + text + ">\n";
        }
        map += QByteArray::number(count) + " beginbfchar\n" + chunk + "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

double advanceWidth(fz_context* ctx, fz_font* font, const TextRun& run)
{
    double width = 0;
    for (const uint codepoint : run.text.toUcs4()) {
        const int gid = fz_encode_character(ctx, font, static_cast<int>(codepoint));
        width += fz_advance_glyph(ctx, font, gid, 0);
    }
    // The summed advances are multiplied by the font size, so they are treated as widths per unit
    // of size.
    return width * run.size;
}

QByteArray encodeGlyphs(fz_context* ctx, fz_font* font, const QString& text)
{
    QByteArray hex = "<";
    for (const uint codepoint : text.toUcs4()) {
        const int gid = fz_encode_character(ctx, font, static_cast<int>(codepoint));
        // The hex codes are glyph ids, not character codes, which is why writePdf adds
        // toUnicodeMap's map to file fonts.
        hex += QByteArray::number(gid, 16).rightJustified(4, '0');
    }
    return hex + ">";
}

} // namespace

QString unicodeFontPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QString cjkFont()
{
    return QStringLiteral("cjk:GB1");
}

DocSpec simpleDoc(int count, const QStringList& extraLines)
{
    DocSpec doc;
    for (int n = 1; n <= count; ++n) {
        PageSpec page;
        TextRun heading;
        heading.text = QStringLiteral("Page %1").arg(n);
        page.runs << heading;
        // Extra lines go 18 points apart from y = 690: 690, 672, 654. A count of zero or less
        // gives no pages.
        double y = 690;
        for (const QString& line : extraLines) {
            TextRun run;
            run.text = line;
            run.y = y;
            y -= 18;
            page.runs << run;
        }
        doc.pages << page;
    }
    return doc;
}

namespace {

// Loads every font of the document; C code only, as fz_try requires.
bool loadFonts(fz_context* ctx, const std::vector<QByteArray>& names, const std::vector<bool>& isFile,
               const std::vector<int>& cjk, std::vector<fz_font*>& fonts, char* message, size_t messageSize)
{
    bool ok = true;
    fz_try(ctx)
    {
        // fonts must already hold names.size() entries. On failure, the fonts loaded so far stay
        // in fonts for the caller to drop.
        for (size_t i = 0; i < names.size(); ++i) {
            if (cjk[i] >= 0)
                fonts[i] = fz_new_cjk_font(ctx, cjk[i]);
            else if (isFile[i])
                fonts[i] = fz_new_font_from_file(ctx, nullptr, names[i].constData(), 0, 0);
            else
                fonts[i] = fz_new_base14_font(ctx, names[i].constData());
        }
    }
    fz_catch(ctx)
    {
        // strncpy leaves the last byte alone, so the caller passes a zeroed buffer to keep the
        // message terminated.
        std::strncpy(message, fz_caught_message(ctx), messageSize - 1);
        ok = false;
    }
    return ok;
}

// The runs as notes, each in a box of its text's width and a little more.
std::vector<PreparedNote> prepareNotes(const QList<TextRun>& runs)
{
    std::vector<PreparedNote> notes;
    for (const TextRun& run : runs) {
        // Each run calls textWidth, which opens a context of its own.
        const float width = static_cast<float>(textWidth(run) + 2 * run.size);
        const float x = static_cast<float>(run.x);
        const float y = static_cast<float>(run.y);
        const float size = static_cast<float>(run.size);
        // For x 72, y 700, size 12 and text width 50, the box spans 72,694 to 146,718, from half a
        // size below the baseline to one and a half above.
        notes.push_back({run.text.toUtf8(), fz_make_rect(x, y - 0.5f * size, x + width, y + 1.5f * size), size});
    }
    return notes;
}

PreparedPage preparePage(fz_context* ctx, const PageSpec& page, const QStringList& fontOrder,
                         const std::vector<fz_font*>& fonts)
{
    PreparedPage prepared;
    // Emitted first, the unclipped shading lies under everything else on the page.
    if (page.unclippedShading)
        prepared.content += "/Sh1 sh\n";
    for (const FilledRect& fill : page.rects) {
        prepared.content += colorOperator(fill.color, "rg");
        prepared.content += number(fill.rect.x()) + ' ' + number(fill.rect.y()) + ' ' + number(fill.rect.width())
            + ' ' + number(fill.rect.height()) + " re f\n";
    }
    for (const TextRun& run : page.runs) {
        // writePdf builds fontOrder from every run, so the index is found, and F(index + 1)
        // matches the keys writePdf puts in each page's font dictionary.
        const int index = static_cast<int>(fontOrder.indexOf(run.font));
        const QByteArray key = "F" + QByteArray::number(index + 1);
        fz_font* font = fonts[static_cast<size_t>(index)];
        double x = run.x;
        // For a centred run, x is the middle, so x 300 with width 100 starts the text at 250; for
        // right alignment x is the right edge.
        if (run.align & (Qt::AlignHCenter | Qt::AlignRight)) {
            const double width = advanceWidth(ctx, font, run);
            x -= (run.align & Qt::AlignRight) ? width : width / 2;
        }
        prepared.content += "BT\n" + colorOperator(run.color, "rg") + "/" + key + ' ' + number(run.size) + " Tf\n"
            + number(x) + ' ' + number(run.y) + " Td\n";
        // CJK fonts get UTF-16 codes, file fonts glyph ids, and base-14 fonts Latin-1 literal
        // strings.
        if (cjkOrdering(run.font) >= 0)
            prepared.content += utf16Hex(run.text);
        else if (isFontFile(run.font))
            prepared.content += encodeGlyphs(ctx, font, run.text);
        else
            prepared.content += literalString(run.text);
        prepared.content += " Tj\nET\n";
    }
    int imageNumber = 0;
    for (const ImageSpec& image : page.images) {
        // Image keys restart at Im1 on each page; writePdf shares identical encoded pictures
        // across pages.
        const QByteArray key = "Im" + QByteArray::number(++imageNumber);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded in image.format, whatever it is; the Png names hold those encoded
        // bytes.
        image.image.save(&buffer, image.format.constData());
        prepared.imageKeys.push_back(key);
        prepared.imagePngs.push_back(png);
        // "cm" maps the image's unit square onto the rectangle: width and height scale it, x and y
        // move it.
        prepared.content += "q " + number(image.rect.width()) + " 0 0 " + number(image.rect.height()) + ' '
            + number(image.rect.x()) + ' ' + number(image.rect.y()) + " cm /" + key + " Do Q\n";
    }
    // Raw content comes last, so it draws over the runs, rectangles and images.
    prepared.content += page.rawContent;
    prepared.linkTo = page.linkTo.toUtf8();
    prepared.fields = prepareNotes(page.filledFields);
    prepared.freeTexts = prepareNotes(page.freeTexts);
    return prepared;
}

// A Type 3 font of one glyph, "a", listed in fontDict and in its own
// resources as /T3. Inside MuPDF's error handling; may throw.
void addType3Font(fz_context* ctx, pdf_document* doc, pdf_obj* fontDict, const QByteArray& glyph, int code,
                  const char* name)
{
    fz_buffer* procedure = fz_new_buffer_from_copied_data(
        ctx, reinterpret_cast<const unsigned char*>(glyph.constData()), static_cast<size_t>(glyph.size()));
    pdf_obj* font = pdf_add_new_dict(ctx, doc, 10);
    // The font dictionary becomes an indirect object; after fontDict holds a reference to it, the
    // local one is dropped.
    pdf_dict_puts(ctx, fontDict, "T3", font);
    pdf_drop_obj(ctx, font);
    pdf_dict_put(ctx, font, PDF_NAME(Type), PDF_NAME(Font));
    pdf_dict_put(ctx, font, PDF_NAME(Subtype), PDF_NAME(Type3));
    pdf_dict_put_rect(ctx, font, PDF_NAME(FontBBox), fz_make_rect(0, 0, 1000, 1000));
    // With a 0.001 matrix the glyph procedure draws in a 1000-unit square, and the one width of
    // 1000 makes the glyph one em wide.
    pdf_dict_put_matrix(ctx, font, PDF_NAME(FontMatrix), fz_scale(0.001f, 0.001f));
    pdf_dict_put_int(ctx, font, PDF_NAME(FirstChar), code);
    pdf_dict_put_int(ctx, font, PDF_NAME(LastChar), code);
    pdf_array_push_int(ctx, pdf_dict_put_array(ctx, font, PDF_NAME(Widths), 1), 1000);
    pdf_obj* encoding = pdf_dict_put_dict(ctx, font, PDF_NAME(Encoding), 2);
    pdf_obj* differences = pdf_dict_put_array(ctx, encoding, PDF_NAME(Differences), 2);
    pdf_array_push_int(ctx, differences, code);
    // Differences maps the single code to name, the key under which CharProcs holds the procedure.
    pdf_array_push_name(ctx, differences, name);
    // The font's own resources list the font itself as /T3.
    pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, pdf_dict_put_dict(ctx, font, PDF_NAME(Resources), 1), PDF_NAME(Font), 1),
                  "T3", font);
    pdf_obj* charProc = nullptr;
    fz_var(charProc);
    fz_try(ctx)
    {
        charProc = pdf_add_stream(ctx, doc, procedure, nullptr, 0);
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, font, PDF_NAME(CharProcs), 1), name, charProc);
    }
    fz_always(ctx)
    {
        // charProc and the buffer are dropped whether or not the calls succeed; on success the
        // dictionaries hold their own references.
        pdf_drop_obj(ctx, charProc);
        fz_drop_buffer(ctx, procedure);
    }
    fz_catch(ctx)
    {
        // Rethrowing passes the error on to writePdf's handler.
        fz_rethrow(ctx);
    }
}

// An axial shading from white to light blue across the page.
void addPageShading(fz_context* ctx, pdf_obj* resources, float width)
{
    pdf_obj* shading = pdf_new_dict(ctx, pdf_get_bound_document(ctx, resources), 4);
    // The shading is a direct dictionary; puts_drop hands it to the resources, which then own it.
    pdf_dict_puts_drop(ctx, pdf_dict_put_dict(ctx, resources, PDF_NAME(Shading), 1), "Sh1", shading);
    pdf_dict_put_int(ctx, shading, PDF_NAME(ShadingType), 2);
    pdf_dict_put(ctx, shading, PDF_NAME(ColorSpace), PDF_NAME(DeviceRGB));
    // The rectangle form writes [0 0 width 0], an axis along x across the page.
    pdf_dict_put_rect(ctx, shading, PDF_NAME(Coords), fz_make_rect(0, 0, width, 0));
    pdf_obj* function = pdf_dict_put_dict(ctx, shading, PDF_NAME(Function), 5);
    pdf_dict_put_int(ctx, function, PDF_NAME(FunctionType), 2);
    pdf_dict_put_int(ctx, function, PDF_NAME(N), 1);
    pdf_obj* domain = pdf_dict_put_array(ctx, function, PDF_NAME(Domain), 2);
    pdf_array_push_int(ctx, domain, 0);
    pdf_array_push_int(ctx, domain, 1);
    pdf_obj* from = pdf_dict_put_array(ctx, function, PDF_NAME(C0), 3);
    pdf_obj* to = pdf_dict_put_array(ctx, function, PDF_NAME(C1), 3);
    // C0 ends up 1 1 1 (white) and C1 0.8 0.8 1; with exponent N 1 the blend is linear.
    for (const float blue : {0.8f, 0.8f, 1.0f}) {
        pdf_array_push_real(ctx, from, 1);
        pdf_array_push_real(ctx, to, blue);
    }
}

// /SM1 among the resources: a graphics state whose luminosity soft mask is
// a group drawing content over box. Inside MuPDF's error handling; may throw.
void addSoftMask(fz_context* ctx, pdf_obj* resources, const QByteArray& content, fz_rect box)
{
    pdf_document* doc = pdf_get_bound_document(ctx, resources);
    fz_buffer* buffer = fz_new_buffer_from_copied_data(
        ctx, reinterpret_cast<const unsigned char*>(content.constData()), static_cast<size_t>(content.size()));
    pdf_obj* group = nullptr;
    fz_var(group);
    fz_try(ctx)
    {
        // The group is a form XObject stream holding content, clipped to box.
        group = pdf_add_stream(ctx, doc, buffer, nullptr, 0);
        pdf_dict_put(ctx, group, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, group, PDF_NAME(Subtype), PDF_NAME(Form));
        pdf_dict_put_rect(ctx, group, PDF_NAME(BBox), box);
        pdf_obj* kind = pdf_dict_put_dict(ctx, group, PDF_NAME(Group), 3);
        pdf_dict_put(ctx, kind, PDF_NAME(S), PDF_NAME(Transparency));
        pdf_dict_put(ctx, kind, PDF_NAME(CS), PDF_NAME(DeviceGray));
        pdf_obj* state = pdf_new_dict(ctx, doc, 1);
        // The graphics state is a direct dictionary, owned by the resources once put there.
        pdf_dict_puts_drop(ctx, pdf_dict_put_dict(ctx, resources, PDF_NAME(ExtGState), 1), "SM1", state);
        pdf_obj* mask = pdf_dict_put_dict(ctx, state, PDF_NAME(SMask), 3);
        pdf_dict_put(ctx, mask, PDF_NAME(Type), PDF_NAME(Mask));
        pdf_dict_put(ctx, mask, PDF_NAME(S), PDF_NAME(Luminosity));
        pdf_dict_put(ctx, mask, PDF_NAME(G), group);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, group);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// A filled text field, named after its number, as a form-filling program
// leaves it: its widget on the page, listed among the form's fields.
void addFilledField(fz_context* ctx, pdf_document* doc, pdf_obj* pageObj, const PreparedNote& field, int number)
{
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    // The AcroForm, with an empty Fields array, is made by the first field of the document.
    if (!form) {
        form = pdf_dict_put_dict(ctx, root, PDF_NAME(AcroForm), 1);
        pdf_dict_put_array(ctx, form, PDF_NAME(Fields), 4);
    }
    char name[16];
    char appearance[64];
    fz_snprintf(name, sizeof name, "field%d", number);
    // %g prints a size of 12 as "12", giving "/Helv 12 Tf 0 g".
    fz_snprintf(appearance, sizeof appearance, "/Helv %g Tf 0 g", field.size);
    pdf_obj* widget = pdf_add_new_dict(ctx, doc, 9);
    pdf_dict_put(ctx, widget, PDF_NAME(Type), PDF_NAME(Annot));
    pdf_dict_put(ctx, widget, PDF_NAME(Subtype), PDF_NAME(Widget));
    pdf_dict_put(ctx, widget, PDF_NAME(FT), PDF_NAME(Tx));
    pdf_dict_put_text_string(ctx, widget, PDF_NAME(T), name);
    pdf_dict_put_text_string(ctx, widget, PDF_NAME(V), field.text.constData());
    pdf_dict_put_text_string(ctx, widget, PDF_NAME(DA), appearance);
    pdf_dict_put_rect(ctx, widget, PDF_NAME(Rect), field.rect);
    pdf_dict_put_int(ctx, widget, PDF_NAME(F), PDF_ANNOT_IS_PRINT);
    pdf_dict_put(ctx, widget, PDF_NAME(P), pageObj);
    pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
    if (!annots)
        annots = pdf_dict_put_array(ctx, pageObj, PDF_NAME(Annots), 4);
    pdf_array_push(ctx, annots, widget);
    // The widget goes into both arrays; push_drop gives up the local reference after the second
    // push.
    pdf_array_push_drop(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields)), widget);
}

// The page's free-text annotations, and the appearance streams of these and
// of its fields.
void addAppearances(fz_context* ctx, pdf_document* doc, int index, const std::vector<PreparedNote>& freeTexts)
{
    static const float kBlack[1] = {0};
    // The page is loaded by index, so writePdf calls this only after pdf_insert_page.
    pdf_page* page = pdf_load_page(ctx, doc, index);
    pdf_annot* annot = nullptr;
    fz_var(annot);
    fz_try(ctx)
    {
        fz_matrix toPage;
        // The note rectangles are in PDF coordinates; toPage converts them to the page space that
        // pdf_set_annot_rect takes.
        pdf_page_transform(ctx, page, nullptr, &toPage);
        for (const PreparedNote& note : freeTexts) {
            annot = pdf_create_annot(ctx, page, PDF_ANNOT_FREE_TEXT);
            pdf_set_annot_rect(ctx, annot, fz_transform_rect(note.rect, toPage));
            pdf_set_annot_contents(ctx, annot, note.text.constData());
            pdf_set_annot_default_appearance(ctx, annot, "Helv", note.size, 1, kBlack);
            pdf_drop_annot(ctx, annot);
            // Clearing annot keeps fz_always from dropping it a second time.
            annot = nullptr;
        }
        for (pdf_annot* widget = pdf_first_widget(ctx, page); widget; widget = pdf_next_widget(ctx, widget))
            pdf_annot_request_resynthesis(ctx, widget);
        // The widgets' resynthesis is only requested in the loop above; pdf_update_page builds
        // their appearance streams, along with those of the new free texts.
        pdf_update_page(ctx, page);
    }
    fz_always(ctx)
    {
        pdf_drop_annot(ctx, annot);
        fz_drop_page(ctx, &page->super);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// An outline of depth items, each the only child of the one before. Its
// objects are numbered in one block, with the object table sized once:
// made one by one, the table would be copied for every object.
void addNestedOutline(fz_context* ctx, pdf_document* doc, int depth)
{
    const int root = pdf_xref_len(ctx, doc);
    // Asking for entry root + depth grows the object table once, to cover every number used below.
    pdf_get_incremental_xref_entry(ctx, doc, root + depth);
    // depth + 1 objects: root is the outline dictionary itself, without a title. With table length
    // 20 and depth 3, 20 holds 21, 21 holds 22, 22 holds 23, and 23 has no children.
    for (int num = root; num <= root + depth; ++num) {
        pdf_obj* item = pdf_new_dict(ctx, doc, 5);
        if (num > root) {
            pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), "Level");
            pdf_dict_put_drop(ctx, item, PDF_NAME(Parent), pdf_new_indirect(ctx, doc, num - 1, 0));
        }
        if (num < root + depth) {
            pdf_dict_put_drop(ctx, item, PDF_NAME(First), pdf_new_indirect(ctx, doc, num + 1, 0));
            pdf_dict_put_drop(ctx, item, PDF_NAME(Last), pdf_new_indirect(ctx, doc, num + 1, 0));
            pdf_dict_put_int(ctx, item, PDF_NAME(Count), 1);
        }
        pdf_update_object(ctx, doc, num, item);
        pdf_drop_obj(ctx, item);
    }
    pdf_dict_put_drop(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Outlines),
                      pdf_new_indirect(ctx, doc, root, 0));
}

} // namespace

bool writePdf(const QString& path, const DocSpec& spec, QString* error)
{
    // First use over all pages fixes the order, and position f becomes key F(f+1).
    QStringList fontOrder;
    for (const PageSpec& page : spec.pages)
        for (const TextRun& run : page.runs)
            if (!fontOrder.contains(run.font))
                fontOrder << run.font;
    std::vector<QByteArray> fontNames;
    std::vector<bool> fontIsFile;
    std::vector<int> fontCjk;
    for (const QString& font : fontOrder) {
        // File paths use the local filesystem encoding; other names go to MuPDF as Latin-1.
        fontNames.push_back(isFontFile(font) ? QFile::encodeName(font) : font.toLatin1());
        fontIsFile.push_back(isFontFile(font));
        fontCjk.push_back(cjkOrdering(font));
    }
    // Starting every entry as null lets fz_always drop all of them even after a partial load.
    std::vector<fz_font*> fonts(fontNames.size(), nullptr);
    std::vector<pdf_obj*> fontRefs(fontNames.size(), nullptr);
    // Keyed by the encoded bytes, so identical pictures share one image object.
    std::map<QByteArray, pdf_obj*> imageRefs;  // by the picture's PNG

    char message[256] = {};
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx) {
        if (error)
            *error = QStringLiteral("cannot make a MuPDF context");
        return false;
    }
    // A failure is not returned here: fz_try throws it below, so cleanup and the error message
    // follow a single path.
    bool ok = loadFonts(ctx, fontNames, fontIsFile, fontCjk, fonts, message, sizeof message);

    std::vector<PreparedPage> pages;
    std::vector<QByteArray> toUnicode(fontNames.size());
    // preparePage needs the loaded fonts, so pages are prepared only on success. toUnicode stays
    // empty for fonts that are not files, and those are skipped below.
    if (ok) {
        for (size_t f = 0; f < fonts.size(); ++f)
            if (fontIsFile[f])
                toUnicode[f] = toUnicodeMap(ctx, fonts[f], fontOrder[static_cast<qsizetype>(f)], spec);
        for (const PageSpec& page : spec.pages)
            pages.push_back(preparePage(ctx, page, fontOrder, fonts));
    }
    // Converted before fz_try, which must hold no object with a destructor.
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray title = spec.title.toUtf8();
    const QByteArray language = spec.language.toUtf8();
    const QByteArray userPassword = spec.userPassword.toUtf8();
    // Without an owner password, the user password serves as both.
    const QByteArray ownerPassword = spec.ownerPassword.isEmpty() ? userPassword : spec.ownerPassword.toUtf8();

    pdf_document* doc = nullptr;
    fz_var(doc);
    // fz_var keeps doc and ok reliable after MuPDF jumps to fz_catch.
    fz_var(ok);
    fz_try(ctx)
    {
        if (!ok)
            fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
        doc = pdf_create_document(ctx);
        for (size_t f = 0; f < fonts.size(); ++f)
            if (fontCjk[f] >= 0)
                fontRefs[f] = pdf_add_cjk_font(ctx, doc, fonts[f], fontCjk[f], 0, 0);
            else if (fontIsFile[f])
                fontRefs[f] = pdf_add_cid_font(ctx, doc, fonts[f]);
            else
                fontRefs[f] = pdf_add_simple_font(ctx, doc, fonts[f], PDF_SIMPLE_ENCODING_LATIN);
        for (size_t f = 0; f < fonts.size(); ++f) {
            if (toUnicode[f].isEmpty())
                continue;
            fz_buffer* map = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(toUnicode[f].constData()),
                static_cast<size_t>(toUnicode[f].size()));
            pdf_obj* stream = pdf_add_stream(ctx, doc, map, nullptr, 0);
            fz_drop_buffer(ctx, map);
            // The map replaces the ToUnicode entry of the font object.
            pdf_dict_put_drop(ctx, fontRefs[f], PDF_NAME(ToUnicode), stream);
        }
        for (size_t p = 0; p < pages.size(); ++p) {
            const PreparedPage& page = pages[p];
            const PageSpec& pageSpec = spec.pages[static_cast<qsizetype>(p)];
            // Each page gets new resources listing every font of the document, used on that page
            // or not.
            pdf_obj* resources = pdf_new_dict(ctx, doc, 2);
            if (pageSpec.unclippedShading)
                addPageShading(ctx, resources, static_cast<float>(pageSpec.width));
            pdf_obj* fontDict = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 4);
            for (size_t f = 0; f < fontRefs.size(); ++f) {
                char key[16];
                fz_snprintf(key, sizeof key, "F%d", static_cast<int>(f + 1));
                pdf_dict_puts(ctx, fontDict, key, fontRefs[f]);
            }
            if (!pageSpec.type3Glyph.isEmpty())
                addType3Font(ctx, doc, fontDict, pageSpec.type3Glyph, pageSpec.type3Code,
                             pageSpec.type3Name.constData());
            if (!pageSpec.softMaskGroup.isEmpty())
                addSoftMask(ctx, resources, pageSpec.softMaskGroup,
                            fz_make_rect(0, 0, static_cast<float>(pageSpec.width), static_cast<float>(pageSpec.height)));
            if (!page.imageKeys.empty()) {
                pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 4);
                for (size_t i = 0; i < page.imageKeys.size(); ++i) {
                    // The same picture on several pages is stored once, as
                    // PDF writers do.
                    pdf_obj*& ref = imageRefs[page.imagePngs[i]];
                    if (!ref) {
                        fz_buffer* png = fz_new_buffer_from_copied_data(
                            ctx, reinterpret_cast<const unsigned char*>(page.imagePngs[i].constData()),
                            static_cast<size_t>(page.imagePngs[i].size()));
                        fz_image* image = fz_new_image_from_buffer(ctx, png);
                        fz_drop_buffer(ctx, png);
                        ref = pdf_add_image(ctx, doc, image);
                        fz_drop_image(ctx, image);
                    }
                    pdf_dict_puts(ctx, xobjects, page.imageKeys[i].constData(), ref);
                }
            }
            fz_buffer* buffer = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(page.content.constData()),
                static_cast<size_t>(page.content.size()));
            const fz_rect box = fz_make_rect(0, 0, static_cast<float>(pageSpec.width),
                                             static_cast<float>(pageSpec.height));
            // For downloads the content is left out here and added afterward as its own stream
            // object, placed after the page object.
            pdf_obj* pageObj = pdf_add_page(ctx, doc, box, pageSpec.rotate, resources,
                                            spec.forDownload ? nullptr : buffer);
            // Objects are written in the order they were made.
            if (spec.forDownload)
                pdf_dict_put_drop(ctx, pageObj, PDF_NAME(Contents), pdf_add_stream(ctx, doc, buffer, nullptr, 0));
            fz_drop_buffer(ctx, buffer);
            // The page holds its own reference to the resources.
            pdf_drop_obj(ctx, resources);
            if (!page.linkTo.isEmpty()) {
                pdf_obj* link = pdf_add_new_dict(ctx, doc, 4);
                pdf_dict_put(ctx, link, PDF_NAME(Subtype), PDF_NAME(Link));
                pdf_dict_put_rect(ctx, link, PDF_NAME(Rect), box);
                pdf_dict_put_text_string(ctx, link, PDF_NAME(Dest), page.linkTo.constData());
                // The link gets a new Annots array; addFilledField later finds and extends it.
                pdf_array_push_drop(ctx, pdf_dict_put_array(ctx, pageObj, PDF_NAME(Annots), 1), link);
            }
            for (size_t f = 0; f < page.fields.size(); ++f)
                addFilledField(ctx, doc, pageObj, page.fields[f], static_cast<int>(p * 100 + f + 1));
            // -1 appends the page at the end, so page p has index p for addAppearances.
            pdf_insert_page(ctx, doc, -1, pageObj);
            pdf_drop_obj(ctx, pageObj);
            if (!page.fields.empty() || !page.freeTexts.empty())
                addAppearances(ctx, doc, static_cast<int>(p), page.freeTexts);
        }
        // A positive claimedPages overwrites the page tree's Count, whatever the number of pages.
        if (spec.claimedPages > 0)
            pdf_dict_put_int(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"), PDF_NAME(Count),
                             spec.claimedPages);
        if (spec.outlineDepth > 0)
            addNestedOutline(ctx, doc, spec.outlineDepth);
        if (!language.isEmpty())
            pdf_dict_put_text_string(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Lang),
                                     language.constData());
        if (!title.isEmpty()) {
            pdf_obj* info = pdf_dict_put_dict(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), 1);
            pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title.constData());
        }
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = spec.forDownload ? 1 : 0;
        // hexCoded has effect only together with forDownload.
        options.do_ascii = spec.forDownload && spec.hexCoded ? 1 : 0;
        if (!userPassword.isEmpty() || !ownerPassword.isEmpty()) {
            options.do_encrypt = PDF_ENCRYPT_AES_256;
            // -1 sets every permission bit.
            options.permissions = -1;
            std::strncpy(options.upwd_utf8, userPassword.constData(), sizeof options.upwd_utf8 - 1);
            std::strncpy(options.opwd_utf8, ownerPassword.constData(), sizeof options.opwd_utf8 - 1);
        }
        pdf_save_document(ctx, doc, nativePath.constData(), &options);
    }
    fz_always(ctx)
    {
        // References are dropped before the document they belong to; fonts are dropped last.
        for (pdf_obj* ref : fontRefs)
            pdf_drop_obj(ctx, ref);
        for (const auto& image : imageRefs)
            pdf_drop_obj(ctx, image.second);
        pdf_drop_document(ctx, doc);
        for (fz_font* font : fonts)
            fz_drop_font(ctx, font);
    }
    fz_catch(ctx)
    {
        std::strncpy(message, fz_caught_message(ctx), sizeof message - 1);
        ok = false;
    }
    // The error text is copied out only when the caller asks for it.
    fz_drop_context(ctx);
    if (!ok && error)
        *error = QString::fromUtf8(message);
    return ok;
}

double textWidth(const TextRun& run)
{
    const QByteArray name = isFontFile(run.font) ? QFile::encodeName(run.font) : run.font.toLatin1();
    const int cjk = cjkOrdering(run.font);
    // A context of its own per call; 0 comes back when it or the font cannot be made.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return 0;
    std::vector<fz_font*> fonts(1, nullptr);
    char message[256] = {};
    double width = 0;
    if (loadFonts(ctx, {name}, {isFontFile(run.font)}, {cjk}, fonts, message, sizeof message))
        width = advanceWidth(ctx, fonts[0], run);
    fz_drop_font(ctx, fonts[0]);
    fz_drop_context(ctx);
    return width;
}

} // namespace testpdf
