/*
 * The abort field is stored with release order and loaded with acquire order.
 */
#include "readingcookie.h"

namespace conversion {

readingStop::readingStop() : m_cookie(std::make_unique<readingCookie>())
{
}

readingStop::~readingStop() = default;

void readingStop::stop()
{
    __atomic_store_n(&m_cookie->cookie.abort, 1, __ATOMIC_RELEASE);
}

bool readingStop::stopped() const
{
    return __atomic_load_n(&m_cookie->cookie.abort, __ATOMIC_ACQUIRE) != 0;
}

} // namespace conversion
