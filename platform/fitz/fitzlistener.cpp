/*
 * Swaps a context's error and warning callbacks for two static functions that report to this
 * listener, and puts the saved ones back when it is destroyed. A message ending in the passed-over
 * ending is dropped. Otherwise the first error and the first warning are copied into fixed
 * buffers, truncated to kLongest, and the first message ending in the watched ending is copied as
 * well.
 */
#include "fitzlistener.h"

#include <cstring>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// False whenever ending is null, so a listener given no ending watches and passes nothing; message
// itself must not be null.
bool endsWith(const char* message, const char* ending) noexcept
{
    const std::size_t length = std::strlen(message);
    return ending && length >= std::strlen(ending) && std::strcmp(message + length - std::strlen(ending), ending) == 0;
}

} // namespace

fitzListener::fitzListener(fz_context* ctx, const char* watchedEnding)
    : m_ctx(ctx), m_watchedEnding(watchedEnding)
{
    // Saved with their user pointers so the destructor can restore exactly these.
    m_errorCallback = fz_error_callback(ctx, &m_errorUser);
    m_warningCallback = fz_warning_callback(ctx, &m_warningUser);
    // A warning repeated from before would otherwise be counted, not told.
    fz_flush_warnings(ctx);
    fz_set_error_callback(ctx, hearError, this);
    fz_set_warning_callback(ctx, hearWarning, this);
}

fitzListener::~fitzListener()
{
    // A pending repeat count goes out while this listener is still installed, and hearWarning
    // drops it.
    fz_flush_warnings(m_ctx);
    fz_set_error_callback(m_ctx, m_errorCallback, m_errorUser);
    fz_set_warning_callback(m_ctx, m_warningCallback, m_warningUser);
}

QString fitzListener::heard() const
{
    // An error wins even when a warning came first.
    return QString::fromUtf8(m_firstError[0] ? m_firstError : m_firstWarning);
}

void fitzListener::clear()
{
    fz_flush_warnings(m_ctx);
    m_firstError[0] = '\0';
    m_firstWarning[0] = '\0';
    m_watched[0] = '\0';
}

void fitzListener::hearError(void* user, const char* message) noexcept
{
    auto* listener = static_cast<fitzListener*>(user);
    if (listener->passes(message))
        return;
    if (!listener->m_firstError[0])
        fz_strlcpy(listener->m_firstError, message, kLongest);
    listener->watch(message);
}

// "... repeated 3 times..." only counts a warning already heard.
void fitzListener::hearWarning(void* user, const char* message) noexcept
{
    auto* listener = static_cast<fitzListener*>(user);
    if (std::strncmp(message, "... repeated ", 13) == 0 || listener->passes(message))
        return;
    if (!listener->m_firstWarning[0])
        fz_strlcpy(listener->m_firstWarning, message, kLongest);
    listener->watch(message);
}

void fitzListener::watch(const char* message) noexcept
{
    if (!m_watched[0] && endsWith(message, m_watchedEnding))
        fz_strlcpy(m_watched, message, kLongest);
}

bool fitzListener::passes(const char* message) const noexcept
{
    return endsWith(message, m_passedEnding);
}

} // namespace conversion
