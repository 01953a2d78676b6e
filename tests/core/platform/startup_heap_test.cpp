#include "core/platform/startup_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvix::platform {
namespace {

#if defined(__linux__) && defined(__GLIBC__)

// The heap of this process: the span of its [heap] mappings, and how much
// of it carries the huge-page advice ("hg" among the VmFlags).
struct HeapMapping {
    std::uintptr_t begin = 0, end = 0;
    std::uintptr_t advised = 0;
};

HeapMapping heap_mapping() {
    std::ifstream smaps("/proc/self/smaps");
    HeapMapping heap;
    std::uintptr_t begin = 0, end = 0;
    bool in_heap = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find("[heap]") != std::string::npos) {
            std::istringstream range(line.substr(0, line.find(' ')));
            char dash = 0;
            range >> std::hex >> begin >> dash >> end;
            if (heap.begin == 0) heap.begin = begin;
            heap.end = end;
            in_heap = true;
        } else if (in_heap && line.rfind("VmFlags:", 0) == 0) {
            if (line.find(" hg") != std::string::npos) heap.advised += end - begin;
            in_heap = false;
        }
    }
    return heap;
}

// In a child of its own, whose allocator it changes: the heap grew by the
// reserve, nearly all of it carries the huge-page advice, and a 4 MB block
// comes from the heap.
TEST(StartupHeap, TheHeapGrowsNowInHugePagesAndHoldsLargeBlocks) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' allocator takes no C library settings (the ordinary build runs this)";
#endif
#endif
    if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").fail())
        GTEST_SKIP() << "no transparent huge pages in this kernel";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const HeapMapping before = heap_mapping();
        reserve_startup_heap();
        const HeapMapping after = heap_mapping();
        int fault = 0;
        if (after.end < before.end + (std::uintptr_t{60} << 20)) fault |= 1;
        if (after.advised < (std::uintptr_t{56} << 20)) fault |= 2;
        void* volatile block = std::malloc(std::size_t{4} << 20);
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        if (at < after.begin || at >= after.end) fault |= 4;
        std::free(block);
        ::_exit(fault);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int fault = WEXITSTATUS(status);
    EXPECT_EQ(fault & 1, 0) << "the heap did not grow by the reserve";
    EXPECT_EQ(fault & 2, 0) << "the heap carries no huge-page advice";
    EXPECT_EQ(fault & 4, 0) << "a 4 MB block did not come from the heap";
}

#endif

}  // namespace
}  // namespace tarvix::platform
