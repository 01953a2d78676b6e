// Whether a file can be read without waiting. Opening a FIFO for reading
// waits for a writer, for ever when none comes, and a device or a socket is
// no file of ours either: every file the program reads is looked at first,
// without opening it, and read only when it is a regular file (or a link to
// one).
//
//   TARVIX_TRY_VOID(check_regular_file(path));
//   std::ifstream in(path, std::ios::binary);
#pragma once

#include <filesystem>

#include "formats/result.h"

namespace tarvix {

// ok for a regular file; not_found when nothing is there (a dangling link
// included); unsupported for a folder, a FIFO, a device or a socket, with a
// message that names the path and what is there.
Result<void> check_regular_file(const std::filesystem::path& path);
// The same, but ok when nothing is there: for a reader whose own open
// reports a missing file as it always has.
Result<void> refuse_special_file(const std::filesystem::path& path);

}  // namespace tarvix
