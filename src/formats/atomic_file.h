// Replacing a file whole: the one writer of whole files, for the code below
// Qt and above it alike (core/common/save_file.h takes Qt's types).
//
// The bytes go to a temporary file of their own beside the target (a fresh
// name for every write, so two programs saving one file at once never write
// into each other's), reach the disk, and the temporary file is renamed over
// the target: a reader, or a crash, finds the old file or the new one, never
// a part of one. An existing file keeps its permissions. A symbolic link is
// followed: the file it names is replaced and the link stays. A device, a
// FIFO or a socket at the target, named directly or through links, is
// refused (unsupported), never written into nor replaced, and a folder
// refuses the rename. A write dropped
// before commit() removes its temporary file and leaves the target alone.
//
// A writer that is killed leaves its temporary file (".<name>.<12 hex>.tmp")
// behind. Each create() of a target first removes such files in its folder,
// of whichever target, that no live writer can own: older than stale_age
// and, on POSIX, not locked (a writer holds an flock on its temporary file
// until it is renamed or removed); on Windows a file still open in another
// writer cannot be deleted.
// The age covers the moments when a live writer's file is not yet locked
// (just made) or no longer open (closed, about to be renamed).
//
//   TARVIX_TRY(AtomicFile out, AtomicFile::create(path));
//   TARVIX_TRY_VOID(out.write(bytes));
//   TARVIX_TRY_VOID(out.commit());
//
// One writer per object; any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "formats/result.h"

namespace tarvix {

class AtomicFile {
public:
    static constexpr std::chrono::seconds stale_age{60};

    // The folder of the target must exist.
    static Result<AtomicFile> create(const std::filesystem::path& target);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Writes are gathered in a buffer: records may come a few bytes at a time.
    Result<void> write(std::span<const std::uint8_t> bytes);
    // `before_rename` (tests only) runs once the temporary file is complete on
    // the disk; returning false stops there and leaves the temporary file, as
    // a crash at that moment would.
    Result<void> commit(const std::function<bool()>& before_rename = {});

    // The file that commit() replaces (a symbolic link's target).
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temp_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    AtomicFile(std::FILE* file, std::filesystem::path temp, std::filesystem::path target);
    Result<void> flush();
    void discard();

    void unlock();

    std::unique_ptr<std::FILE, Closer> file_;
    // POSIX: a second descriptor of the temporary file that holds its lock
    // from create() until the file is renamed or removed (the FILE closes
    // before the rename); -1 without one.
    int lock_fd_ = -1;
    std::filesystem::path temp_;
    std::filesystem::path target_;
    std::vector<std::uint8_t> buffer_;
};

// Removes the temporary files that killed writers left in the folder of
// `target`, of any target there (the rule of AtomicFile); create() does this
// itself. Errors are ignored: a file that cannot be looked at or removed stays.
void remove_stale_temporaries(const std::filesystem::path& target);

// The whole of `bytes` as the new content of `target` (see AtomicFile).
Result<void> write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                               const std::function<bool()>& before_rename = {});

// The whole of `bytes` as the new content of the existing file `target`,
// written into the file itself: for a file whose folder takes no new file
// while the file may be written (Windows lets such a file be changed). Not
// what AtomicFile gives: a crash or a full disk midway leaves a torn file,
// so the caller has the whole content made before. Nothing is created; a
// link is followed; what is no regular file (a FIFO, a device, a folder) is
// refused (unsupported) and never opened for writing in a way that could
// wait. The file keeps its permissions and owner. Failures of the open carry
// the system's error number (os_code).
Result<void> write_file_in_place(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace tarvix
