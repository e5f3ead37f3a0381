#include "pagereading.h"

#include "decodebound.h"
#include "fitzlistener.h"
#include "lostcontent.h"
#include "readingcookie.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

// MuPDF's words when it skips the rest of a content stream, after too many
// syntax errors or one it cannot recover from.
const char kRestIgnored[] = "ignoring rest of page";

bool wasRepaired(fz_context* ctx, fz_document* doc)
{
    pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
    return pdf && pdf_was_repaired(ctx, pdf);
}

// The page and a device over a new target; false (message set) when the
// page cannot be loaded.
bool loadPage(fz_context* ctx, fz_document* doc, int index, pageTarget& target, fz_page** page, fz_device** device,
              char* message, size_t size)
{
    bool loaded = false;
    fz_var(loaded);
    fz_try(ctx)
    {
        *page = fz_load_page(ctx, doc, index);
        *device = target.open(ctx, fz_bound_page(ctx, *page));
        loaded = true;
    }
    fz_catch(ctx)
    {
        fz_strlcpy(message, fz_caught_message(ctx), size);
    }
    return loaded;
}

// False (message set) when MuPDF threw part way.
bool runContents(fz_context* ctx, fz_page* page, fz_device* device, fz_cookie* cookie, char* message, size_t size)
{
    bool whole = true;
    fz_var(whole);
    fz_try(ctx)
    {
        fz_run_page_contents(ctx, page, device, fz_identity, cookie);
    }
    fz_catch(ctx)
    {
        whole = false;
        fz_strlcpy(message, fz_caught_message(ctx), size);
    }
    return whole;
}

void runAnnotation(fz_context* ctx, pdf_annot* annot, fz_device* device, fz_cookie* cookie)
{
    fz_try(ctx)
    {
        pdf_run_annot(ctx, annot, device, fz_identity, cookie);
    }
    fz_catch(ctx)
    {
    }
}

// Annotations and form fields as a viewer shows them, each on its own, so
// one that fails costs none of the others; what goes wrong with them never
// counts.
void runAnnotations(fz_context* ctx, fz_page* page, fz_device* device, fz_cookie* cookie)
{
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage)
        return;
    for (pdf_annot* annot = pdf_first_annot(ctx, pdfPage); annot; annot = pdf_next_annot(ctx, annot))
        runAnnotation(ctx, annot, device, cookie);
    for (pdf_annot* widget = pdf_first_widget(ctx, pdfPage); widget; widget = pdf_next_widget(ctx, widget))
        runAnnotation(ctx, widget, device, cookie);
}

void closeDevice(fz_context* ctx, fz_device* device)
{
    fz_try(ctx)
    {
        fz_close_device(ctx, device);
    }
    fz_catch(ctx)
    {
    }
}

pageReading readOnce(fz_context* ctx, fz_document* doc, int index, pageParts parts, pageTarget& target,
                     lostContent& lost, readingStop* stop)
{
    fz_cookie* cookie = fitzCookie(stop);
    fz_page* page = nullptr;
    fz_device* device = nullptr;
    char message[256] = {};
    pageReading reading;
    reading.loaded = loadPage(ctx, doc, index, target, &page, &device, message, sizeof message);
    // A content stream that decodes to more than a page can use is not run:
    // the page is kept empty, and damaged.
    const QString bomb = reading.loaded ? contentPastBound(ctx, page) : QString();
    if (!bomb.isEmpty()) {
        closeDevice(ctx, device);
        reading.damage = bomb;
    } else if (reading.loaded) {
        // What MuPDF says while it loads the page (its links and
        // annotations) never counts; only its run of the content may.
        contentRun run;
        {
            const fitzListener listener(ctx, kRestIgnored);
            run.threw = !runContents(ctx, page, device, cookie, message, sizeof message);
            run.quiet = listener.heard().isEmpty();
            run.message = listener.watched();
            run.skipped = !run.message.isEmpty();
        }
        if (run.threw)
            run.message = QString::fromUtf8(message);
        if (parts == pageParts::withAnnotations)
            runAnnotations(ctx, page, device, cookie);
        closeDevice(ctx, device);
        reading.stopped = stop && stop->stopped();
        if (reading.stopped) {
            reading.loaded = false;
            reading.error = QStringLiteral("reading stopped");
            target.discard(ctx);
        } else {
            reading.damage = lost.find(ctx, doc, page, run);
        }
    } else {
        reading.error = QString::fromUtf8(message);
        reading.stopped = stop && stop->stopped();
        target.discard(ctx);
    }
    fz_drop_device(ctx, device);
    fz_drop_page(ctx, page);
    return reading;
}

} // namespace

pageReading readPage(fz_context* ctx, fz_document* doc, int index, pageParts parts, pageTarget& target,
                     lostContent& lost, readingStop* stop)
{
    const bool repairedBefore = wasRepaired(ctx, doc);
    pageReading reading = readOnce(ctx, doc, index, parts, target, lost, stop);
    if (!reading.stopped && !repairedBefore && wasRepaired(ctx, doc)) {
        target.discard(ctx);
        reading = readOnce(ctx, doc, index, parts, target, lost, stop);
    }
    return reading;
}

} // namespace conversion
