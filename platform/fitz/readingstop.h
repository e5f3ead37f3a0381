#ifndef READINGSTOP_H
#define READINGSTOP_H

#include <memory>

namespace conversion {

// MuPDF's cookie of a reading (readingcookie.h).
struct readingCookie;

// Tells a MuPDF reading on another thread to end now, in the middle of
// whatever it does: MuPDF looks at the cookie's abort field while it runs a
// page or a display list, and the streams of documentsource.h look at it
// before every read, so opening or repairing a document ends too.
//
// stop() and stopped() may be called on any thread; the abort field is only
// ever written and read by them with atomic operations (MuPDF's own plain
// reads of it are not ours to change, and a late look only costs it one
// more step). Give cookie() only to the one reading that owns this object.
class readingStop {
public:
    readingStop();
    ~readingStop();

    void stop();
    bool stopped() const;
    readingCookie* cookie() { return m_cookie.get(); }

private:
    // Const, so a stop is neither copied nor moved while MuPDF holds its cookie.
    const std::unique_ptr<readingCookie> m_cookie;
};

} // namespace conversion

#endif
