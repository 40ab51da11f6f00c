#include "platform/PageMemory.h"

#include <cstdlib>
#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

void* PageMemory::allocate(std::size_t bytes)
{
    if (bytes >= kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        // Only advice: without huge pages the memory works as any other.
        if (memory)
            madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
    return std::malloc(bytes > 0 ? bytes : 1);
}

void PageMemory::handBack()
{
#ifdef __GLIBC__
    // Trims every arena, not only the main one, and returns free pages inside them too.
    malloc_trim(0);
#endif
}
