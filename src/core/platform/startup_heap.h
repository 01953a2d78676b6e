// The heap the start-up builds the window in, taken from the system in 2 MB
// pages where it allows that on request (Linux's transparent huge pages in
// their usual "madvise" mode).
//
// Building the main window fills some 20 MB of heap, a few bytes at a time;
// in 4 kB pages that is some 5,000 page faults on the GUI thread, each a trip
// into the kernel, about a tenth of the time to the window's first expose.
// reserve_startup_heap() has the C library's allocator grow its heap 64 MB at
// a time, keeps that much when it gives memory back, and asks for huge pages
// over the part it has grown now: the first touch of each 2 MB then costs one
// fault. Blocks up to 8 MB come from that heap (the window's pictures and
// backing store among them) instead of pages of their own.
//
// Memory that is never touched costs nothing; what is touched stays with the
// process (as a heap of that size would). Where the system gives no huge
// pages the call only leaves the allocator's settings changed. It does
// nothing outside Linux with the GNU C library.
//
// Once per process, on the main thread, before the application is made.
#pragma once

namespace tarvix::platform {

void reserve_startup_heap();

}  // namespace tarvix::platform
