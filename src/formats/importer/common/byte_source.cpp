/*
 * Serves byte ranges from memory or from an open file through one interface. read() is strict and
 * fails unless the whole range fits, while read_range first shortens the length to what the source
 * holds and then calls read(). A FileSource is made only by open(), which checks the file type and
 * size before opening the stream; the size taken there bounds later reads. Reads of a file share
 * one stream and its position, so a lock covers each seek and read together.
 */
#include "formats/importer/common/byte_source.h"
#include "formats/utf8.h"

#include <algorithm>
#include <cstring>

#include "formats/regular_file.h"

namespace tarvix::importer {

Result<std::vector<std::uint8_t>> ByteSource::read_range(std::uint64_t offset, std::uint64_t length) const {
    if (offset > size()) return Error(ErrorKind::out_of_range, fmt::format("byte {} lies past the end", offset), offset);
    // Clamping before allocating keeps a huge claimed length from reserving more than the source
    // holds. With 100 bytes, offset 90 and length 50 give 10 bytes; offset 100 gives an empty
    // buffer.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min(length, size() - offset)));
    TARVIX_TRY_VOID(read(offset, out));
    return out;
}

// bytes_ must view owned_, not the emptied parameter. This relies on owned_ being declared before
// bytes_, as members are initialised in declaration order.
MemorySource::MemorySource(std::vector<std::uint8_t> owned) : owned_(std::move(owned)), bytes_(owned_) {}

Result<void> MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Comparing with the space left avoids offset + size, which could wrap around and pass the
    // test. The first condition keeps the subtraction from going below zero.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        return Error(ErrorKind::out_of_range,
                     fmt::format("{} bytes from byte {} run past the {} bytes there are", out.size(), offset,
                                 bytes_.size()),
                     offset);
    }
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return ok();
}

Result<std::shared_ptr<FileSource>> FileSource::open(const std::filesystem::path& path, std::uintmax_t limit) {
    // A FIFO or a device is never opened (a FIFO would wait for a writer).
    if (auto regular = refuse_special_file(path); !regular)
        return Error(ErrorKind::not_found, regular.error().message);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Error(ErrorKind::not_found, fmt::format("cannot read {}: {}", utf8::printable(path.string()), ec.message()));
    // The limit is inclusive: a file of exactly `limit` bytes is accepted.
    if (size > limit) {
        return Error(ErrorKind::limit_exceeded,
                     fmt::format("{} is {} bytes, more than the {} bytes an avatar file may have", utf8::printable(path.string()),
                                 size, limit));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error(ErrorKind::io, fmt::format("cannot open {}", utf8::printable(path.string())));
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<FileSource>(new FileSource(path, std::move(in), size));
}

Result<void> FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > size_ || out.size() > size_ - offset) {
        return Error(ErrorKind::out_of_range,
                     fmt::format("{} bytes from byte {} run past the {} bytes of {}", out.size(), offset, size_,
                                 utf8::printable(path_.string())),
                     offset);
    }
    if (out.empty()) return ok();
    std::lock_guard lock(lock_);
    // An earlier failed read leaves its error flags set, and seekg would then fail; clearing them
    // lets one failed range be followed by a good one.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The range was checked against the size at opening, so a short count here means that the file
    // shrank or the read failed. `out` may then be partly overwritten.
    if (!in_ || static_cast<std::size_t>(in_.gcount()) != out.size()) {
        return Error(ErrorKind::io,
                     fmt::format("cannot read {} bytes from byte {} of {}: the file changed while it was read",
                                 out.size(), offset, utf8::printable(path_.string())),
                     offset);
    }
    return ok();
}

}  // namespace tarvix::importer
