#include "formats/atomic_file.h"
#include "formats/utf8.h"
#include "formats/regular_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tarvix {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t buffer_capacity = std::size_t{1} << 20;
// Links to links are followed this far; a longer chain (or a loop) replaces
// the link itself.
constexpr int max_link_depth = 40;

Error os_error(int error_number, const std::string& what, const fs::path& path) {
    const ErrorKind kind = error_number == ENOENT || error_number == ENOTDIR ? ErrorKind::not_found
                           : error_number == EACCES || error_number == EPERM ? ErrorKind::access_denied
                                                                              : ErrorKind::io;
    return Error(kind, fmt::format("{} {}: {}", what, utf8::printable(path.string()), std::strerror(error_number)))
        .at_path(path.string())
        .with_os_code(error_number);
}

fs::path link_target(const fs::path& path) {
    fs::path p = path;
    for (int depth = 0; depth < max_link_depth; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) return p;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return path;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return path;
}

std::FILE* open_new(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbxe");
#endif
}

// Whether `name` is one that create() gives a temporary file: "." + the
// target's name + "." + 12 lower-case hex digits + ".tmp", of any target.
bool is_temporary(const std::string& name) {
    constexpr std::size_t hex_digits = 12;
    const std::string tail = ".tmp";
    // The dot, a target's name of one character at least, the dot before the digits.
    if (name.size() < 3 + hex_digits + tail.size() || name.front() != '.') return false;
    const std::size_t digits = name.size() - tail.size() - hex_digits;
    if (name.compare(digits + hex_digits, tail.size(), tail) != 0 || name[digits - 1] != '.') return false;
    for (std::size_t i = digits; i < digits + hex_digits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void remove_if_stale(const fs::path& path) {
#ifdef _WIN32
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return;
    const auto written = fs::last_write_time(path, error);
    if (error || fs::file_time_type::clock::now() - written < AtomicFile::stale_age) return;
    fs::remove(path, error);  // fails while a live writer still has the file open
#else
    // O_NONBLOCK: a FIFO planted under such a name must not hold us up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 st.st_mtime < std::time(nullptr) - static_cast<std::time_t>(AtomicFile::stale_age.count());
    // Locked: a live writer owns it. Where the file system has no locks, the age decides.
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) stale = false;
    if (stale) ::unlink(path.c_str());
    ::close(fd);
#endif
}

// Every target's: a writer killed mid-export leaves a hidden file as large as
// what it had written, and the next save into that folder is often of another name.
void remove_stale_temporaries_beside(const fs::path& target) {
    if (target.filename().empty()) return;
    std::error_code error;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        if (is_temporary(it->path().filename().string())) remove_if_stale(it->path());
    }
}

}  // namespace

void remove_stale_temporaries(const fs::path& target) { remove_stale_temporaries_beside(link_target(target)); }

Result<AtomicFile> AtomicFile::create(const fs::path& requested) {
    static std::atomic<unsigned> counter{0};
    const fs::path target = link_target(requested);
    // Only a regular file (or a link) is ever replaced: a device, a FIFO, a
    // socket or a folder there, named directly or through links, is no file
    // of ours (a rename over /dev/null would replace the system's device).
    std::error_code kind_error;
    const fs::file_type kind = fs::symlink_status(target, kind_error).type();
    // (A folder refuses the rename by itself.)
    if (kind != fs::file_type::not_found && kind != fs::file_type::regular && kind != fs::file_type::symlink &&
        kind != fs::file_type::directory) {
        if (auto regular = check_regular_file(target); !regular) return regular.error();
    }
    remove_stale_temporaries_beside(target);
    std::random_device random;
    int last_error = EEXIST;
    for (int attempt = 0; attempt < 16 && last_error == EEXIST; ++attempt) {
        const std::string name = fmt::format(".{}.{:08x}{:04x}.tmp", target.filename().string(), random(),
                                             counter.fetch_add(1) & 0xFFFF);
        const fs::path temp = target.parent_path() / name;
        if (std::FILE* file = open_new(temp)) {
            AtomicFile out(file, temp, target);
#ifndef _WIN32
            // Held until the file is renamed or removed; a file system without
            // locks leaves the file to the age rule alone.
            out.lock_fd_ = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
            if (out.lock_fd_ >= 0) (void)::flock(out.lock_fd_, LOCK_EX | LOCK_NB);
            // The new file takes the old one's permissions; a first file gets
            // the usual mode of a new file.
            struct stat existing {};
            if (::stat(target.c_str(), &existing) == 0 && ::fchmod(::fileno(file), existing.st_mode & 07777) != 0)
                return os_error(errno, "cannot give the permissions of the old file to", temp);
#endif
            return out;
        }
        last_error = errno;
    }
    return os_error(last_error, "cannot create a file beside", target);
}

AtomicFile::AtomicFile(std::FILE* file, fs::path temp, fs::path target)
    : file_(file), temp_(std::move(temp)), target_(std::move(target)) {
    buffer_.reserve(buffer_capacity);
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : file_(std::move(other.file_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      buffer_(std::move(other.buffer_)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        unlock();
        file_ = std::move(other.file_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        temp_ = std::move(other.temp_);
        target_ = std::move(other.target_);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    discard();
    unlock();
}

void AtomicFile::discard() {
    if (!file_) return;
    file_.reset();
    std::error_code ignored;
    fs::remove(temp_, ignored);
}

void AtomicFile::unlock() {
#ifndef _WIN32
    if (lock_fd_ >= 0) ::close(lock_fd_);
#endif
    lock_fd_ = -1;
}

Result<void> AtomicFile::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        return os_error(errno, "cannot write", temp_);
    buffer_.clear();
    return ok();
}

Result<void> AtomicFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_) return Error(ErrorKind::io, fmt::format("{} is already closed", utf8::printable(temp_.string()))).at_path(temp_.string());
    if (buffer_.size() + bytes.size() > buffer_capacity) TARVIX_TRY_VOID(flush());
    if (bytes.size() >= buffer_capacity) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
            return os_error(errno, "cannot write", temp_);
        return ok();
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return ok();
}

Result<void> AtomicFile::commit(const std::function<bool()>& before_rename) {
    if (!file_) return Error(ErrorKind::io, fmt::format("{} is already closed", utf8::printable(temp_.string()))).at_path(temp_.string());
    TARVIX_TRY_VOID(flush());
    if (std::fflush(file_.get()) != 0) return os_error(errno, "cannot write", temp_);
    // The data reaches the disk before the name does, so a crash leaves the
    // old file or the new one, never a torn one.
#ifdef _WIN32
    if (_commit(_fileno(file_.get())) != 0) return os_error(errno, "cannot write", temp_);
#else
    if (::fsync(::fileno(file_.get())) != 0) return os_error(errno, "cannot write", temp_);
#endif
    if (std::fclose(file_.release()) != 0) {
        const int error_number = errno;
        std::error_code ignored;
        fs::remove(temp_, ignored);
        unlock();
        return os_error(error_number, "cannot write", temp_);
    }
    if (before_rename && !before_rename()) {
        unlock();  // as the end of a killed writer would
        return fail(ErrorKind::cancelled, "stopped before the rename");
    }
    std::error_code error;
    fs::rename(temp_, target_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temp_, ignored);
        unlock();
        return Error(ErrorKind::io, fmt::format("cannot replace {}: {}", utf8::printable(target_.string()), error.message()))
            .at_path(target_.string())
            .with_os_code(error.value());
    }
    unlock();
    return ok();
}

Result<void> write_file_atomic(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const std::function<bool()>& before_rename) {
    TARVIX_TRY(AtomicFile out, AtomicFile::create(target));
    TARVIX_TRY_VOID(out.write(bytes));
    return out.commit(before_rename);
}

namespace {

// The file `target` opened for writing without creating it, when it is a
// regular file; -1 and errno otherwise.
#ifdef _WIN32
int open_existing_regular(const fs::path& target) {
    const int fd = _wopen(target.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return -1;
    struct _stat64 st {};
    if (_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG) return fd;
    _close(fd);
    errno = EINVAL;
    return -1;
}
#else
int open_existing_regular(const fs::path& target) {
    // O_NONBLOCK: a FIFO put there since it was looked at refuses at once
    // when nobody reads it, and by its kind below when somebody does.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}
#endif

Result<void> write_open_file(int fd, const fs::path& target, std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
#ifdef _WIN32
        const int n = _write(fd, bytes.data() + at, static_cast<unsigned>(std::min<std::size_t>(bytes.size() - at, 1u << 30)));
#else
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
#endif
        if (n < 0) return os_error(errno, "cannot write", target);
        at += static_cast<std::size_t>(n);
    }
#ifdef _WIN32
    if (_chsize_s(fd, static_cast<__int64>(bytes.size())) != 0 || _commit(fd) != 0)
        return os_error(errno, "cannot write", target);
#else
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        return os_error(errno, "cannot write", target);
#endif
    return ok();
}

}  // namespace

Result<void> write_file_in_place(const fs::path& target, std::span<const std::uint8_t> bytes) {
    // Looked at before any open: a device is never opened at all.
    TARVIX_TRY_VOID(check_regular_file(target));
    const int fd = open_existing_regular(target);
    if (fd < 0) return os_error(errno, "cannot open", target);
    // Written over from its start and then cut to the new length, not cut
    // first: up to its old size the file needs no new room on the disk.
    Result<void> written = write_open_file(fd, target, bytes);
#ifdef _WIN32
    const bool closed = _close(fd) == 0;
#else
    const bool closed = ::close(fd) == 0;
#endif
    if (written && !closed) return os_error(errno, "cannot write", target);
    return written;
}

}  // namespace tarvix
