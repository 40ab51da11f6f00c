#include "platform/PageMemory.h"

#include <cstdlib>

// Windows gives large pages only to a process holding the right to lock memory, which a desk's
// user does not have: the heap it is.
void* PageMemory::allocate(std::size_t bytes)
{
    return std::malloc(bytes > 0 ? bytes : 1);
}

// The heap gives back what it can by itself.
void PageMemory::handBack() {}
