#include "readingstop.h"

namespace conversion {

void readingStop::stop()
{
    __atomic_store_n(&m_cookie.abort, 1, __ATOMIC_RELEASE);
}

bool readingStop::stopped() const
{
    return __atomic_load_n(&m_cookie.abort, __ATOMIC_ACQUIRE) != 0;
}

} // namespace conversion
