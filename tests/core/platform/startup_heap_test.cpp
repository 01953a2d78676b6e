#include "core/platform/startup_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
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

// Reserves the start-up heap and exits with what went wrong (0: nothing),
// each fault also said on the standard error.
[[noreturn]] void exit_with_what_the_reserve_leaves_wrong() {
    const HeapMapping before = heap_mapping();
    reserve_startup_heap();
    const HeapMapping after = heap_mapping();
    int fault = 0;
    if (after.end < before.end + (std::uintptr_t{60} << 20)) {
        std::fputs("the heap did not grow by the reserve\n", stderr);
        fault |= 1;
    }
    if (after.advised < (std::uintptr_t{56} << 20)) {
        std::fputs("the heap carries no huge-page advice\n", stderr);
        fault |= 2;
    }
    void* volatile block = std::malloc(std::size_t{4} << 20);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    if (at < after.begin || at >= after.end) {
        std::fputs("a 4 MB block did not come from the heap\n", stderr);
        fault |= 4;
    }
    std::free(block);
    std::_Exit(fault);
}

// In a process of its own, started afresh as the program starts: a heap that
// earlier tests of this process grew and gave back may hold the reserve
// already (a forked child shares that history, and the tests run one after
// another in a process under the locale shards).
TEST(StartupHeap, TheHeapGrowsNowInHugePagesAndHoldsLargeBlocks) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' allocator takes no C library settings (the ordinary build runs this)";
#endif
#endif
    if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").fail())
        GTEST_SKIP() << "no transparent huge pages in this kernel";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit_with_what_the_reserve_leaves_wrong(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace tarvix::platform
