// ByteSource: random access to the bytes of an avatar file, read range by
// range as the readers need them.
//
// A file is read with ordinary bounded reads, never mapped: when another
// program cuts the file short during an import, a read fails with an error
// instead of the process receiving a signal. Reads go through one open
// handle, so a file replaced meanwhile is still read as it was opened. One
// source may be shared by the objects of one import; reads are serialised.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "formats/result.h"

namespace tarvix::importer {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size when the source was opened.
    virtual std::uint64_t size() const = 0;
    // Exactly `out.size()` bytes from `offset`. ErrorKind::io when fewer can
    // be read (the file became shorter, or the read failed); out_of_range
    // when the range lies beyond size().
    virtual Result<void> read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
    // `size` bytes from `offset` (size() - offset at most) into a new buffer.
    Result<std::vector<std::uint8_t>> read_range(std::uint64_t offset, std::uint64_t size) const;
};

// Bytes in memory: a copy of its own, or bytes that outlive it.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> owned);
    explicit MemorySource(std::span<const std::uint8_t> borrowed) : bytes_(borrowed) {}

    std::uint64_t size() const override { return bytes_.size(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
};

// A file opened for reading, refused when above `limit` bytes.
class FileSource final : public ByteSource {
public:
    static Result<std::shared_ptr<FileSource>> open(const std::filesystem::path& path, std::uintmax_t limit);

    std::uint64_t size() const override { return size_; }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    FileSource(std::filesystem::path path, std::ifstream in, std::uint64_t size)
        : path_(std::move(path)), in_(std::move(in)), size_(size) {}

    std::filesystem::path path_;
    mutable std::mutex lock_;
    mutable std::ifstream in_;
    std::uint64_t size_;
};

}  // namespace tarvix::importer
