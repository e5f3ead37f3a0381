#include "documentsource.h"

#include "regularfilestream.h"

#include "platform/os/regularfile.h"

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

} // namespace

documentSource::documentSource(const QString& path) : m_file(RegularFile::open(path, &m_refusal))
{
}

documentSource::documentSource(std::shared_ptr<const RegularFile> file) : m_file(std::move(file))
{
}

fz_document* documentSource::open(fz_context* ctx, const readingStop* stop) const
{
    if (!m_file)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", m_refusal.toUtf8().constData());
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
