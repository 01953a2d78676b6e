// The PMX reading and writing streams and their text codecs.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/importer/pmx/pmx.h"
#include "formats/utf8.h"
#include "formats/importer/pmx/pmx_log.h"
#include "formats/importer/pmx/pmx_text.h"
#include "formats/regular_file.h"

namespace tarvix::pmx {
namespace {

// Also the limit inside take(): a run up to this size can be handed out straight from the buffer,
// a longer one is gathered in scratch_.
constexpr std::size_t kBufferSize = 1 << 16;

// `at` is the offset where the failed read began, not the place where the data ran out.
Error truncation(std::size_t wanted, std::size_t got, std::uint64_t at) {
    return Error(ErrorKind::truncated, fmt::format("unpack requires a buffer of {} bytes, {} left", wanted, got), at);
}

Error invalid_size(int size) { return Error(ErrorKind::malformed, fmt::format("invalid data size {}", size)); }

// ENOTDIR, a path that runs through something other than a folder, counts as not found too. Codes
// outside the four tested here stay a plain io error.
Error open_failure(const std::string& path, int err) {
    ErrorKind kind = ErrorKind::io;
    if (err == ENOENT || err == ENOTDIR) kind = ErrorKind::not_found;
    if (err == EACCES || err == EPERM) kind = ErrorKind::access_denied;
    return Error(kind, fmt::format("[Errno {}] {}: '{}'", err, std::strerror(err), utf8::printable(path))).at_path(path);
}

template <typename T>
T load_le(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);  // the targets we build for are little-endian
    return v;
}

}  // namespace

// ------------------------------------------------------------- FileStream

Result<Header*> FileStream::header() const {
    // Text and index calls depend on the header for the encoding and the index widths, so a stream
    // built without one fails here instead of following a null pointer.
    if (!header_) return Error(ErrorKind::internal, "");
    return header_.get();
}

void FileStream::log_close() const { log(LogLevel::debug, "close the file(\"{}\")", path_); }

// --------------------------------------------------------- FileReadStream

Result<FileReadStream> FileReadStream::open(const std::string& path, std::shared_ptr<Header> pmx_header) {
    // A FIFO or a device is never opened (a FIFO would wait for a writer).
    if (auto regular = refuse_special_file(path); !regular)
        return Error(ErrorKind::not_found, regular.error().message);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return open_failure(path, errno);
    FileReadStream s(path, std::move(pmx_header));
    s.fin_ = f;
    s.buffer_.resize(kBufferSize);
    struct stat st {};
    // st_size is a byte count only for a regular file; otherwise size_ keeps its default.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) s.size_ = static_cast<std::uint64_t>(st.st_size);
    return s;
}

// The stream borrows `bytes` without a copy, so they must outlive it. With no file behind it
// refill() gives false at once, and the end of `bytes` is the end of the data.
FileReadStream FileReadStream::from_bytes(std::span<const std::uint8_t> bytes, std::string path,
                                          std::shared_ptr<Header> pmx_header) {
    FileReadStream s(std::move(path), std::move(pmx_header));
    s.data_ = bytes.data();
    s.end_ = bytes.size();
    s.size_ = bytes.size();
    return s;
}

// fin_ is taken out of `o`, so the destructor of `o` finds no file and does not close the one that
// now belongs here.
FileReadStream::FileReadStream(FileReadStream&& o) noexcept
    : FileStream(std::move(o.path_), std::move(o.header_)),
      fin_(std::exchange(o.fin_, nullptr)),
      buffer_(std::move(o.buffer_)),
      data_(o.data_),
      pos_(o.pos_),
      end_(o.end_),
      consumed_(o.consumed_),
      size_(o.size_) {
    // A file stream must read from the buffer it now owns; a memory stream goes on pointing at the
    // caller's bytes.
    if (fin_ != nullptr) data_ = buffer_.data();
}

FileReadStream::~FileReadStream() { close(); }

// Does nothing for a memory stream or on a second call, so a memory stream stays readable and a
// file's close is logged once. Emptying the window and setting closed_ makes a later exact read
// report a closed file rather than truncated data.
void FileReadStream::close() {
    if (fin_ == nullptr) return;
    log_close();
    std::fclose(fin_);
    fin_ = nullptr;
    closed_ = true;
    data_ = nullptr;
    pos_ = end_ = 0;
}

// Gives false when no new byte arrived: at the end of the file, on a read error or without a file.
// With pos_ 65530 and end_ 65536, the six unread bytes move to the front and up to 65530 new ones
// follow. This overwrites the buffer, so pointers from earlier take() calls are no longer good.
bool FileReadStream::refill() {
    if (fin_ == nullptr) return false;
    // Keep the unread tail at the front of the buffer.
    std::size_t left = end_ - pos_;
    if (left > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, left);
    pos_ = 0;
    end_ = left;
    std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, fin_);
    end_ += n;
    data_ = buffer_.data();
    return n > 0;
}

// Hands out up to `n` bytes and puts the real number in `got`; fewer than `n` means that the data
// ended. The bytes come from the current window, from the refilled buffer or from scratch_, so the
// pointer holds only until the next read. Callers decide whether a short result is an error.
const std::uint8_t* FileReadStream::take(std::size_t n, std::size_t& got) {
    if (end_ - pos_ >= n) {
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        consumed_ += n;
        got = n;
        return p;
    }
    if (fin_ != nullptr && n <= buffer_.size()) {
        while (end_ - pos_ < n && refill()) {
        }
        // At the end of the file the rest is handed out and consumed, although it is less than was
        // asked for.
        std::size_t have = std::min(n, end_ - pos_);
        const std::uint8_t* p = data_ + pos_;
        pos_ += have;
        consumed_ += have;
        got = have;
        return p;
    }
    // A run longer than the buffer (a long text): gather it piece by piece, so
    // memory grows only with the bytes that really arrive.
    scratch_.clear();
    while (scratch_.size() < n) {
        if (pos_ == end_ && !refill()) break;
        std::size_t chunk = std::min(n - scratch_.size(), end_ - pos_);
        scratch_.insert(scratch_.end(), data_ + pos_, data_ + pos_ + chunk);
        pos_ += chunk;
        consumed_ += chunk;
    }
    got = scratch_.size();
    return scratch_.data();
}

Result<const std::uint8_t*> FileReadStream::take_exact_slow(std::size_t n) {
    if (closed_) return Error(ErrorKind::io, "read of a closed file").at_path(path_);
    // Saved before take() moves consumed_, so that the error names the start of the field.
    std::uint64_t at = consumed_;
    std::size_t got = 0;
    const std::uint8_t* p = take(n, got);
    if (got < n) return truncation(n, got, at);
    return p;
}

// A short read is no error here: the result holds just the bytes that were left, and the caller
// has to compare its size with `length`.
std::vector<std::uint8_t> FileReadStream::readBytes(std::size_t length) {
    std::size_t got = 0;
    const std::uint8_t* p = take(length, got);
    return {p, p + got};
}

// A text is a signed four-byte length followed by that many bytes. The length counts bytes, not
// characters, and the header decides how they are decoded, so its encoding must be set before the
// first text is read.
Result<std::string> FileReadStream::readStr() {
    std::uint64_t at = consumed_;
    TARVIX_TRY(std::int64_t count, readInt());
    if (count < 0) return Error(ErrorKind::truncated, fmt::format("negative text length {}", count), at);
    auto n = static_cast<std::size_t>(count);
    std::size_t got = 0;
    const std::uint8_t* p = take(n, got);
    // The body starts after the four length bytes: a length of 10 read at offset 100 with 3 bytes
    // left is reported at offset 104.
    if (got < n) return truncation(n, got, at + 4);
    TARVIX_TRY(Header * h, header());
    std::span<const std::uint8_t> bytes(p, n);
    return h->encoding.is_utf8() ? decode_utf8_replace(bytes) : decode_utf16le_replace(bytes);
}

// -------------------------------------------------------- FileWriteStream

Result<FileWriteStream> FileWriteStream::open(const std::string& path, std::shared_ptr<Header> pmx_header) {
    TARVIX_TRY(AtomicFile file, AtomicFile::create(path));
    FileWriteStream s(path, std::move(pmx_header));
    s.file_.emplace(std::move(file));
    return s;
}

FileWriteStream FileWriteStream::to_memory(std::string path, std::shared_ptr<Header> pmx_header) {
    FileWriteStream s(std::move(path), std::move(pmx_header));
    s.in_memory_ = true;
    return s;
}

// A plain move would leave o.file_ engaged with a moved-from file. The exchange empties it, so
// that closing `o` neither logs nor discards anything.
FileWriteStream::FileWriteStream(FileWriteStream&& o) noexcept
    : FileStream(std::move(o.path_), std::move(o.header_)),
      file_(std::exchange(o.file_, std::nullopt)),
      in_memory_(o.in_memory_),
      memory_(std::move(o.memory_)) {}

FileWriteStream::~FileWriteStream() { close(); }

void FileWriteStream::close() {
    if (!file_) return;
    log_close();
    // Not committed: the target stays as it was.
    file_.reset();
}

// Ends a file stream whether it works or not: file_ is emptied before the file's own commit runs,
// so a second commit() or a later write fails as a write to a closed file. In memory there is
// nothing to finish, and writing may go on.
Result<void> FileWriteStream::commit() {
    if (in_memory_) return ok();
    if (!file_) return Error(ErrorKind::io, "write to a closed file").at_path(path_);
    log_close();
    AtomicFile file = std::move(*file_);
    file_.reset();
    if (auto done = file.commit(); !done)
        return Error(done.error().kind, fmt::format("could not write '{}': {}", utf8::printable(path_), done.error().message)).at_path(path_);
    return ok();
}

// The one place where bytes leave the stream; the typed writers check their value first and then
// come here.
Result<void> FileWriteStream::put(const void* data, std::size_t n) {
    if (in_memory_) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        memory_.insert(memory_.end(), p, p + n);
        return ok();
    }
    if (!file_) return Error(ErrorKind::io, "write to a closed file").at_path(path_);
    return file_->write(std::span(static_cast<const std::uint8_t*>(data), n));
}

namespace {

Error packing(std::string_view what, std::int64_t v) {
    return Error(ErrorKind::out_of_range, fmt::format("{} format requires a value in range, got {}", what, v));
}

// The braces make the compiler refuse a T whose limits do not fit into 64 signed bits, so the
// comparison cannot mix signs.
template <typename T>
bool fits(std::int64_t v) {
    return v >= std::int64_t{std::numeric_limits<T>::min()} && v <= std::int64_t{std::numeric_limits<T>::max()};
}

}  // namespace

// The parameter is wider than the field so that an oversized value arrives whole and is refused:
// 2147483648 gives an error instead of wrapping to a negative number. The other integer writers
// follow the same pattern.
Result<void> FileWriteStream::writeInt(std::int64_t v) {
    if (!fits<std::int32_t>(v)) return packing("'i'", v);
    auto x = static_cast<std::int32_t>(v);
    // The bytes go out in memory order, which is little-endian on the supported targets.
    return put(&x, 4);
}

Result<void> FileWriteStream::writeShort(std::int64_t v) {
    if (!fits<std::int16_t>(v)) return packing("'h'", v);
    auto x = static_cast<std::int16_t>(v);
    return put(&x, 2);
}

Result<void> FileWriteStream::writeUnsignedShort(std::int64_t v) {
    if (!fits<std::uint16_t>(v)) return packing("'H'", v);
    auto x = static_cast<std::uint16_t>(v);
    return put(&x, 2);
}

Result<void> FileWriteStream::writeByte(std::int64_t v) {
    if (!fits<std::uint8_t>(v)) return packing("'B'", v);
    auto x = static_cast<std::uint8_t>(v);
    return put(&x, 1);
}

Result<void> FileWriteStream::writeSignedByte(std::int64_t v) {
    if (!fits<std::int8_t>(v)) return packing("'b'", v);
    auto x = static_cast<std::int8_t>(v);
    return put(&x, 1);
}

namespace {

// NaN is refused and so is a finite value that becomes infinite as a float, while a value that was
// already infinite passes.
Result<float> to_single(double v) {
    if (std::isnan(v)) return Error(ErrorKind::out_of_range, "cannot pack a value that is not a number as 'f'");
    auto f = static_cast<float>(v);
    if (std::isinf(f) && !std::isinf(v)) return Error(ErrorKind::out_of_range, "float too large to pack with f format");
    return f;
}

}  // namespace

Result<void> FileWriteStream::writeFloat(double v) {
    TARVIX_TRY(float f, to_single(v));
    return put(&f, 4);
}

// The whole vector is checked before the first byte is written, so a refused element leaves no
// partial vector in the stream.
Result<void> FileWriteStream::writeVector(std::span<const float> v) {
    for (float x : v) TARVIX_TRY_VOID(to_single(x));
    return put(v.data(), v.size() * 4);
}

Result<void> FileWriteStream::writeBytes(std::span<const std::uint8_t> v) { return put(v.data(), v.size()); }

// The text is encoded completely before its length goes out, so a text that cannot be encoded
// writes nothing. The length counts encoded bytes: "ab" is written with length 2 as UTF-8 and with
// length 4 as UTF-16.
Result<void> FileWriteStream::writeStr(std::string_view v) {
    TARVIX_TRY(Header * h, header());
    std::string encoded;
    if (h->encoding.is_utf8()) {
        TARVIX_TRY_VOID(check_utf8_strict(v));
        encoded.assign(v);
    } else {
        TARVIX_TRY(encoded, encode_utf16le_strict(v));
    }
    if (encoded.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return packing("'i'", static_cast<std::int64_t>(encoded.size()));
    TARVIX_TRY_VOID(writeInt(static_cast<std::int64_t>(encoded.size())));
    return put(encoded.data(), encoded.size());
}

// The signed and unsigned forms share the width but not the range: in one byte, -1 passes only as
// signed and 200 only as unsigned.
Result<void> FileWriteStream::writeIndex(std::int64_t index, int size, bool is_signed) {
    if (size != 1 && size != 2 && size != 4) return invalid_size(size);
    switch (size) {
        case 1: return is_signed ? writeSignedByte(index) : writeByte(index);
        case 2: return is_signed ? writeShort(index) : writeUnsignedShort(index);
        default: {
            if (is_signed) return writeInt(index);
            if (!fits<std::uint32_t>(index)) return packing("'I'", index);
            auto x = static_cast<std::uint32_t>(index);
            return put(&x, 4);
        }
    }
}

// Vertex indices are unsigned, unlike the other index kinds below: in one byte they reach 255,
// while a bone index ends at 127 but can be -1.
Result<void> FileWriteStream::writeVertexIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->vertex_index_size, false);
}
Result<void> FileWriteStream::writeBoneIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->bone_index_size, true);
}
Result<void> FileWriteStream::writeTextureIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->texture_index_size, true);
}
Result<void> FileWriteStream::writeMorphIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->morph_index_size, true);
}
Result<void> FileWriteStream::writeRigidIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->rigid_index_size, true);
}
Result<void> FileWriteStream::writeMaterialIndex(std::int64_t index) {
    TARVIX_TRY(Header * h, header());
    return writeIndex(index, h->material_index_size, true);
}

}  // namespace tarvix::pmx
