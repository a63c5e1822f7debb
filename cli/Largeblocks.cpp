// The tool's own operator new: blocks of 16 MB and more (the band rasters
// and the index image of a scene) are asked for in 2 MB pages.
//
// A scene's rasters are filled right after they are made, and with 4 KB
// pages that means one page fault per 4 KB: for an 8000 x 8000 scene the
// faults alone cost more than reading the band files. The kernel hands out
// huge pages only where a program asks for them (madvise), which the standard
// allocator does not do. Everything else goes to malloc unchanged.
//
// Sanitizer builds keep the runtime's own operator new, which is what lets
// them check every new against its delete.
#if !defined(__SANITIZE_ADDRESS__)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t LargeBlock = std::size_t(16) << 20;

void* Allocate(std::size_t size) noexcept
{
    if (size < LargeBlock) return std::malloc(size == 0 ? 1 : size);
    // aligned_alloc wants a multiple of the alignment; the rounding cannot
    // wrap for any size malloc could give.
    if (size > SIZE_MAX - HugePage) return nullptr;
    const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
    void* block = std::aligned_alloc(HugePage, rounded);
    // Only a hint: where the kernel declines, the block works with small pages.
    if (block) ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

}  // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (void* block = Allocate(size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

// malloc and aligned_alloc blocks are both released by free.
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

#endif
