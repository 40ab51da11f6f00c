/*
 * Shrink and free for both systems; a failed shrink hands back the untouched block.
 */
#include "platform/PageMemory.h"

#include <cstdlib>

void* PageMemory::shrink(void* memory, std::size_t bytes)
{
    void* smaller = std::realloc(memory, bytes > 0 ? bytes : 1);
    return smaller ? smaller : memory;
}

void PageMemory::free(void* memory)
{
    std::free(memory);
}
