#include "fitzcontext.h"

#include "quietcontext.h"

#include <malloc.h>

#include <cstdlib>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

// What MuPDF's store may keep of fonts, pictures and other resources. A page
// rarely needs more than a few megabytes of them; what a long document
// would pile up beyond this goes, least recently used first.
constexpr std::size_t kStoreLimit = 24u << 20;

} // namespace

fitzContext::fitzContext()
{
    // The context keeps a copy of the allocator. MuPDF's messages go to
    // whoever listens for them (pagereading.h); its own printing to the
    // terminal would only repeat what the log says.
    const fz_alloc_context alloc = {this, allocate, reallocate, release};
    m_ctx = newQuietContext(&alloc, kStoreLimit);
}

fitzContext::~fitzContext()
{
    fz_drop_context(m_ctx);
}

// The sizes are the allocator's own (malloc_usable_size), the same when a
// block is taken and when it is given back.
void* fitzContext::allocate(void* user, std::size_t size)
{
    void* block = std::malloc(size);
    if (block)
        static_cast<fitzContext*>(user)->m_held += malloc_usable_size(block);
    return block;
}

void* fitzContext::reallocate(void* user, void* old, std::size_t size)
{
    auto* self = static_cast<fitzContext*>(user);
    const std::size_t before = malloc_usable_size(old);
    void* block = std::realloc(old, size);
    if (block || size == 0) {
        self->m_held -= before;
        self->m_held += malloc_usable_size(block);
    }
    return block;
}

void fitzContext::release(void* user, void* block)
{
    static_cast<fitzContext*>(user)->m_held -= malloc_usable_size(block);
    std::free(block);
}

} // namespace conversion
