#include "core/platform/startup_heap.h"

#include <cstddef>  // first: the C library's headers say whether it is GNU's
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tarvix::platform {

#if defined(__linux__) && defined(__GLIBC__)

void reserve_startup_heap() {
    constexpr std::size_t reserve = std::size_t{64} << 20;
    constexpr std::size_t largest_from_heap = std::size_t{8} << 20;
    constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
    // The heap grows by `reserve` and keeps that much when it shrinks; blocks
    // up to `largest_from_heap` come from it.
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1 ||
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(largest_from_heap)) != 1)
        return;
    void* const top = sbrk(0);
    if (top == reinterpret_cast<void*>(-1)) return;  // no heap of brk's
    const auto before = reinterpret_cast<std::uintptr_t>(top);
    // A block larger than what is free at the heap's top makes it grow now;
    // the volatile pointer keeps the compiler from leaving the pair out.
    const std::size_t top_free = mallinfo2().keepcost;
    if (top_free + (std::size_t{1} << 20) < largest_from_heap) {
        void* volatile grow = std::malloc(top_free + (std::size_t{1} << 20));
        std::free(grow);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end <= before) return;  // it grew elsewhere
    // From the top's free part on: below it lies what is in use already.
    const std::uintptr_t first = (before - top_free + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = end & ~(huge_page - 1);
    if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

#else

void reserve_startup_heap() {}

#endif

}  // namespace tarvix::platform
