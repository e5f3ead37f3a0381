#ifndef FITZLISTENER_H
#define FITZLISTENER_H

// Hears what MuPDF says on a context while a listener lives, in place of
// the context's own error and warning callbacks, which it gives back when
// it goes. Use on the thread that owns the context. The callbacks run
// inside MuPDF's C code, where no C++ exception may pass: they keep what
// they hear in buffers of their own, as long as MuPDF's own, and never
// allocate.

#include <QString>

struct fz_context;

namespace conversion {

class fitzListener {
public:
    // watchedEnding: the end of an error or warning to look out for, among
    // however many others.
    explicit fitzListener(fz_context* ctx, const char* watchedEnding = nullptr);
    ~fitzListener();
    fitzListener(const fitzListener&) = delete;
    fitzListener& operator=(const fitzListener&) = delete;

    // MuPDF's first error, or else its first warning; empty when it said
    // nothing.
    QString heard() const;
    // The first error or warning that ended as watched; empty when none did.
    QString watched() const { return QString::fromUtf8(m_watched); }
    // Forgets what was heard so far.
    void clear();
    // From now on, errors and warnings that end so go unheard.
    void passOver(const char* ending) { m_passedEnding = ending; }

private:
    // As long as MuPDF's longest error or warning.
    static constexpr int kLongest = 256;

    static void hearError(void* user, const char* message) noexcept;
    static void hearWarning(void* user, const char* message) noexcept;
    void watch(const char* message) noexcept;
    bool passes(const char* message) const noexcept;

    fz_context* m_ctx;
    void* m_errorUser = nullptr;
    void* m_warningUser = nullptr;
    void (*m_errorCallback)(void*, const char*) = nullptr;
    void (*m_warningCallback)(void*, const char*) = nullptr;
    const char* m_watchedEnding;
    const char* m_passedEnding = nullptr;
    char m_firstError[kLongest] = {};
    char m_firstWarning[kLongest] = {};
    char m_watched[kLongest] = {};
};

} // namespace conversion

#endif
