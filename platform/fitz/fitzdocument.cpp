#include "fitzdocument.h"

#include "documentlanguage.h"
#include "documentsource.h"
#include "pictureintake.h"
#include "fitztextlines.h"
#include "glyphnamingdevice.h"
#include "pageglyphnames.h"
#include "pagecontent.h"
#include "pagereading.h"
#include "pagetree.h"
#include "pictureturn.h"
#include "readingcookie.h"
#include "skippingdevice.h"

#include <optional>
#include <unordered_map>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

// Pictures narrower or lower than this on the page (in points) are rules and
// specks, not pictures a reader wants.
constexpr float kSmallestPicture = 2.0f;

bool isTextLine(const fz_stext_line* line)
{
    return line->first_char != nullptr;
}

void copyLine(fz_context* ctx, const fz_stext_line* source, pageContent& out,
              std::unordered_map<fz_font*, int>& fontIndex, int& storedGlyphs)
{
    glyphLine line;
    line.dirX = source->dir.x;
    line.dirY = source->dir.y;
    line.vertical = source->wmode != 0;
    line.x0 = source->bbox.x0;
    line.y0 = source->bbox.y0;
    line.x1 = source->bbox.x1;
    line.y1 = source->bbox.y1;
    for (const fz_stext_char* ch = source->first_char; ch; ch = ch->next) {
        glyph g;
        g.c = static_cast<char32_t>(ch->c);
        const fz_rect box = fz_rect_from_quad(ch->quad);
        g.x0 = box.x0;
        g.x1 = box.x1;
        g.top = box.y0;
        g.bottom = box.y1;
        g.originX = ch->origin.x;
        g.originY = ch->origin.y;
        g.size = ch->size;
        g.color = static_cast<std::uint32_t>(ch->color) & 0xFFFFFFu;
        auto found = fontIndex.find(ch->font);
        if (found == fontIndex.end()) {
            fontFace face;
            if (ch->font) {
                face.name = fz_font_name(ctx, ch->font);
                face.bold = fz_font_is_bold(ctx, ch->font) != 0;
                face.italic = fz_font_is_italic(ctx, ch->font) != 0;
                face.fixedPitch = fz_font_is_monospaced(ctx, ch->font) != 0;
                face.serif = fz_font_is_serif(ctx, ch->font) != 0;
            }
            found = fontIndex.emplace(ch->font, static_cast<int>(out.fonts.size())).first;
            out.fonts.push_back(face);
        }
        g.font = found->second;
        g.stored = storedGlyphs++;
        line.glyphs.push_back(g);
    }
    out.lines.push_back(std::move(line));
}

// Empty, or why the picture could not be kept: the page then lost it.
QString copyPicture(const fz_stext_block* block, const fz_rect& page, pageContent& out, pictureIntake& intake)
{
    const fz_rect box = fz_intersect_rect(block->bbox, page);
    if (fz_is_empty_rect(box) || box.x1 - box.x0 < kSmallestPicture || box.y1 - box.y0 < kSmallestPicture)
        return QString();
    pagePicture picture;
    picture.x0 = box.x0;
    picture.y0 = box.y0;
    picture.x1 = box.x1;
    picture.y1 = box.y1;
    const fz_matrix drawn = block->u.i.transform;
    picture.transform[0] = drawn.a;
    picture.transform[1] = drawn.b;
    picture.transform[2] = drawn.c;
    picture.transform[3] = drawn.d;
    // A picture drawn again on the page (an icon in several lines) stands
    // in each place; the intake decodes it once (pictureintake.h).
    QString error;
    if (!intake.take(block, picture, &error))
        return QStringLiteral("cannot decode a picture: %1").arg(error);
    out.pictures.push_back(std::move(picture));
    return QString();
}

// The page's text lines and pictures, as MuPDF runs the page.
class textTarget : public pageTarget {
public:
    textTarget(fz_document* doc, int index, const std::function<void()>* hook)
        : m_doc(doc), m_index(index), m_hook(hook)
    {
    }
    fz_device* open(fz_context* ctx, fz_rect bounds) override
    {
        // Glyphs MuPDF finds no character for are named by their fonts.
        m_names.emplace(ctx, pdf_document_from_fz_document(ctx, m_doc), m_index);
        fz_stext_options options = {};
        // Ligatures come apart into letters and odd spaces become plain
        // ones, so the reader gets searchable text; pictures are kept;
        // glyphs placed outside the page cannot be seen and are dropped.
        options.flags = FZ_STEXT_PRESERVE_IMAGES | FZ_STEXT_MEDIABOX_CLIP;
        text = fz_new_stext_page(ctx, bounds);
        // A shading or picture the text device cannot keep is skipped, not
        // the rest of the page with it.
        fz_device* device = fz_new_stext_device(ctx, text, &options);
        fz_device* skipping = nullptr;
        fz_device* naming = nullptr;
        fz_try(ctx)
        {
            skipping = newSkippingDevice(ctx, device, m_hook);
            naming = newGlyphNamingDevice(ctx, skipping, &*m_names);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, device);
            fz_drop_device(ctx, skipping);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
        return naming;
    }
    void discard(fz_context* ctx) override
    {
        fz_drop_stext_page(ctx, text);
        text = nullptr;
    }

    fz_stext_page* text = nullptr;

private:
    fz_document* m_doc;
    int m_index;
    const std::function<void()>* m_hook;
    std::optional<pageGlyphNames> m_names;
};

// The text page's lines and pictures into out; *damage gets runDamage, or
// else a picture the book cannot have.
void copyPage(fz_context* ctx, const fz_stext_page* text, pageContent& out, QString* damage, const QString& runDamage,
              const readingStop* stop, pictureIntake& intake)
{
    out.width = text->mediabox.x1 - text->mediabox.x0;
    out.height = text->mediabox.y1 - text->mediabox.y0;
    std::unordered_map<fz_font*, int> fontIndex;
    int storedGlyphs = 0;
    QString lostPicture;
    for (const fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type == FZ_STEXT_BLOCK_TEXT) {
            for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
                if (isTextLine(line))
                    copyLine(ctx, line, out, fontIndex, storedGlyphs);
            }
        } else if (block->type == FZ_STEXT_BLOCK_IMAGE) {
            // A stopped reading delivers nothing: its pictures need not be decoded.
            if (stop && stop->stopped())
                break;
            const QString lost = copyPicture(block, text->mediabox, out, intake);
            if (lostPicture.isEmpty())
                lostPicture = lost;
        }
    }
    // A picture the page draws and the book cannot have is lost, never
    // silently left out.
    if (damage)
        *damage = runDamage.isEmpty() ? lostPicture : runDamage;
}

} // namespace

fitzDocument::fitzDocument(finishedPages releases, readingStop* stop)
    : m_finishedPages(releases), m_stop(stop)
{
}

fitzDocument::~fitzDocument()
{
    close();
}

bool fitzDocument::hasContext() const
{
    return m_ctx != nullptr;
}

void fitzDocument::close()
{
    if (m_ctx)
        fz_drop_document(m_ctx, m_doc);
    m_doc = nullptr;
    m_lostContent.forget();
}

documentOpening fitzDocument::open(const documentSource& source, const std::vector<QByteArray>& passwords)
{
    close();
    documentOpening opening;
    if (!source.file()) {
        opening.error = source.refusal();
        return opening;
    }
    if (!m_ctx) {
        opening.error = QStringLiteral("MuPDF could not start (out of memory)");
        return opening;
    }
    fz_document* doc = nullptr;
    char message[256] = {};
    fz_var(doc);
    fz_try(m_ctx)
    {
        doc = source.open(m_ctx, m_stop);
        // A document whose page tree cannot be read is of no use; finding
        // out now keeps that from looking like a document without pages.
        if (!fz_needs_password(m_ctx, doc))
            fz_count_pages(m_ctx, doc);
    }
    fz_catch(m_ctx)
    {
        fz_strlcpy(message, fz_caught_message(m_ctx), sizeof message);
        fz_drop_document(m_ctx, doc);
        doc = nullptr;
    }
    if (!doc) {
        opening.error = QString::fromUtf8(message);
        return opening;
    }
    opening = unlockDocument(m_ctx, doc, passwords);
    if (opening.state == openState::open) {
        m_doc = doc;
        opening.language = documentLanguage(m_ctx, doc);
    } else {
        fz_drop_document(m_ctx, doc);
    }
    return opening;
}

bool fitzDocument::isOpen() const
{
    return m_doc != nullptr;
}

int fitzDocument::pageCount(long long* claimed) const
{
    if (!m_doc)
        return -1;
    const pageTreeCount count = countPageTree(m_ctx, m_doc);
    if (claimed)
        *claimed = count.claimed;
    return count.pages;
}

bool fitzDocument::readPage(int index, pageContent& out, QString* error, QString* damage)
{
    out = pageContent();
    if (damage)
        damage->clear();
    if (!m_doc) {
        if (error)
            *error = QStringLiteral("no document is open");
        return false;
    }
    textTarget target(m_doc, index, m_drawingHook ? &m_drawingHook : nullptr);
    const pageReading reading =
        conversion::readPage(m_ctx, m_doc, index, pageParts::withAnnotations, target, m_lostContent, m_stop);
    if (!reading.loaded) {
        if (error)
            *error = reading.error;
        return false;
    }
    // Decoding the page's pictures can take long; a stop meanwhile ends here.
    if (m_stop && m_stop->stopped()) {
        target.discard(m_ctx);
        if (error)
            *error = QStringLiteral("reading stopped");
        return false;
    }
    try {
        copyPage(m_ctx, target.text, out, damage, reading.damage, m_stop, m_pictures);
    } catch (...) {
        // Want of memory while copying: the text page goes all the same.
        m_pictures.pageLost();
        target.discard(m_ctx);
        throw;
    }
    target.discard(m_ctx);
    m_finishedPages.pageDone(m_context, m_doc);
    return true;
}

void fitzDocument::picturesKept()
{
    m_pictures.pageDone();
}

void fitzDocument::picturesLost()
{
    m_pictures.pageLost();
}

bool fitzDocument::readText(int index, std::vector<std::u32string>& lines)
{
    lines.clear();
    // Always a PDF: the document source opens every file with MuPDF's PDF reader.
    pdf_document* pdf = m_doc ? pdf_document_from_fz_document(m_ctx, m_doc) : nullptr;
    if (!pdf)
        return false;
    bool read = false;
    fz_var(read);
    fz_try(m_ctx)
    {
        read = readPdfTextLines(m_ctx, pdf, index, lines, fitzCookie(m_stop),
                                m_drawingHook ? &m_drawingHook : nullptr);
    }
    fz_catch(m_ctx)
    {
        read = false;
    }
    fz_flush_warnings(m_ctx);
    m_finishedPages.pageDone(m_context, m_doc);
    return read;
}

} // namespace conversion
