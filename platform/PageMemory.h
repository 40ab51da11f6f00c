#pragma once

#include <cstddef>
#include <new>

// Memory for the large arrays a loaded table keeps. On Linux every 4 KiB page costs a fault the
// first time it is written, and in a virtual machine a fault costs more than filling the page:
// at 410,000 codes the faults alone took a third again of the time the driver needs to deliver
// the rows. Arrays of 2 MiB and more are therefore placed on 2 MiB boundaries and the kernel is
// asked to back them with huge pages, one fault per 2 MiB. Smaller arrays come from the heap as
// ever, so a small table costs no more than its values.
class PageMemory
{
public:
    static void* allocate(std::size_t bytes);
    // Makes a block smaller, keeping its start and contents; may move it.
    static void* shrink(void* memory, std::size_t bytes);
    static void free(void* memory);
    // Hands the heap's free pages back to the system, those of every thread. The allocator
    // keeps an arena per worker thread and holds on to what a large build freed in it (tens of
    // MiB beside the search over a large code table) for as long as the process runs.
    static void handBack();

    // For std::vector.
    template <typename T> struct Allocator
    {
        using value_type = T;
        Allocator() = default;
        template <typename U> Allocator(const Allocator<U>&) noexcept {}
        T* allocate(std::size_t count)
        {
            void* memory = PageMemory::allocate(count * sizeof(T));
            if (!memory)
                throw std::bad_alloc();
            return static_cast<T*>(memory);
        }
        void deallocate(T* memory, std::size_t) noexcept { PageMemory::free(memory); }
        template <typename U> bool operator==(const Allocator<U>&) const noexcept { return true; }
    };
};
