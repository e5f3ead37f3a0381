#include "documentsource.h"

#include "regularfilestream.h"

#include "platform/os/regularfile.h"

#include <QStringEncoder>

#include <algorithm>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

bool authenticate(fz_context* ctx, fz_document* doc, const QByteArray& password)
{
    int accepted = 0;
    fz_var(accepted);
    fz_try(ctx)
    {
        accepted = fz_authenticate_password(ctx, doc, password.constData());
    }
    fz_catch(ctx)
    {
        accepted = 0;
    }
    return accepted != 0;
}

// The text as UTF-8 in buffer, cut to fit, without allocating: it is
// thrown as MuPDF's error, which jumps past every destructor and must not
// meet a C++ exception in its error handling.
void copyUtf8(const QString& text, char* buffer, qsizetype size)
{
    QStringEncoder utf8(QStringEncoder::Utf8);
    QStringView view(text);
    while (utf8.requiredSpace(view.size()) > size - 1)
        view.chop(1);
    *utf8.appendToBuffer(buffer, view) = '\0';
}

} // namespace

documentSource::documentSource(const QString& path) : m_file(RegularFile::open(path, &m_refusal))
{
}

documentSource::documentSource(std::shared_ptr<const RegularFile> file) : m_file(std::move(file))
{
}

fz_document* documentSource::open(fz_context* ctx, const readingStop* stop) const
{
    if (!m_file) {
        char reason[256];
        copyUtf8(m_refusal, reason, sizeof reason);
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", reason);
    }
    fz_stream* stream = openRegularFileStream(ctx, m_file, stop);
    fz_document* doc = nullptr;
    fz_try(ctx)
    {
        doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
    }
    fz_always(ctx)
    {
        // The document holds the stream itself.
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return doc;
}

// A document whose lock cannot be looked at counts as locked: opening it
// without a password then fails, rather than reading a locked document.
bool needsPassword(fz_context* ctx, fz_document* doc)
{
    int needs = 1;
    fz_var(needs);
    fz_try(ctx)
    {
        needs = fz_needs_password(ctx, doc);
    }
    fz_catch(ctx)
    {
        needs = 1;
    }
    return needs != 0;
}

documentOpening unlockDocument(fz_context* ctx, fz_document* doc, const std::vector<QByteArray>& passwords)
{
    documentOpening opening;
    if (!needsPassword(ctx, doc)) {
        opening.state = openState::open;
        return opening;
    }
    const bool none = std::all_of(passwords.begin(), passwords.end(),
                                  [](const QByteArray& password) { return password.isEmpty(); });
    opening.state = none ? openState::needsPassword : openState::wrongPassword;
    for (const QByteArray& password : passwords) {
        if (!password.isEmpty() && authenticate(ctx, doc, password)) {
            opening.state = openState::open;
            opening.password = password;
            break;
        }
    }
    return opening;
}

} // namespace conversion
