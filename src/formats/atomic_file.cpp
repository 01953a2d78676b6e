#include "formats/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include <fmt/format.h>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvix {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t buffer_capacity = std::size_t{1} << 20;
// Links to links are followed this far; a longer chain (or a loop) replaces
// the link itself, as QSaveFile does.
constexpr int max_link_depth = 40;

Error os_error(int error_number, const std::string& what, const fs::path& path) {
    const ErrorKind kind = error_number == ENOENT || error_number == ENOTDIR ? ErrorKind::not_found
                           : error_number == EACCES || error_number == EPERM ? ErrorKind::access_denied
                                                                              : ErrorKind::io;
    return Error(kind, fmt::format("{} {}: {}", what, path.string(), std::strerror(error_number))).at_path(path.string());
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

}  // namespace

Result<AtomicFile> AtomicFile::create(const fs::path& requested) {
    static std::atomic<unsigned> counter{0};
    const fs::path target = link_target(requested);
    std::random_device random;
    int last_error = EEXIST;
    for (int attempt = 0; attempt < 16 && last_error == EEXIST; ++attempt) {
        const std::string name = fmt::format(".{}.{:08x}{:04x}.tmp", target.filename().string(), random(),
                                             counter.fetch_add(1) & 0xFFFF);
        const fs::path temp = target.parent_path() / name;
        if (std::FILE* file = open_new(temp)) {
            AtomicFile out(file, temp, target);
#ifndef _WIN32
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
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      buffer_(std::move(other.buffer_)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::move(other.file_);
        temp_ = std::move(other.temp_);
        target_ = std::move(other.target_);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (!file_) return;
    file_.reset();
    std::error_code ignored;
    fs::remove(temp_, ignored);
}

Result<void> AtomicFile::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        return os_error(errno, "cannot write", temp_);
    buffer_.clear();
    return ok();
}

Result<void> AtomicFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_) return Error(ErrorKind::io, fmt::format("{} is already closed", temp_.string())).at_path(temp_.string());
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
    if (!file_) return Error(ErrorKind::io, fmt::format("{} is already closed", temp_.string())).at_path(temp_.string());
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
        return os_error(error_number, "cannot write", temp_);
    }
    if (before_rename && !before_rename()) return fail(ErrorKind::cancelled, "stopped before the rename");
    std::error_code error;
    fs::rename(temp_, target_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temp_, ignored);
        return Error(ErrorKind::io, fmt::format("cannot replace {}: {}", target_.string(), error.message()))
            .at_path(target_.string());
    }
    return ok();
}

Result<void> write_file_atomic(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const std::function<bool()>& before_rename) {
    TARVIX_TRY(AtomicFile out, AtomicFile::create(target));
    TARVIX_TRY_VOID(out.write(bytes));
    return out.commit(before_rename);
}

}  // namespace tarvix
