// The firmware container (drive.ddm): how firmware images for the trackers
// ("data/data/firm_*") and the receiver ("data/data/host_firm_*") ship.
//
// Layout, every integer unsigned 32-bit little-endian:
//   0        bin_version
//   4        n, the number of pieces
//   8        n encoded piece lengths
//   8 + 4n   the encoded pieces, back to back (bytes after the last are ignored)
// Each piece is Zstandard-compressed and AES-256-CBC-encrypted, in an order
// chosen from its label; its key is SHA-256 of "<password>_<n>_<label>". The
// label is computed, never stored: output_dir, a backslash and 20 hex digits
// of SHA-256("<prefix>_<i>.DATA").
//
// The password is always a parameter: the program keeps it in its settings
// (see core/drive/firmware_key.h) and never logs it.
//
// Reading is bounded: the length table is checked against the bytes present,
// decompressed output is capped at kMaxImageBytes, and padding is checked on
// decryption, so a wrong password fails rather than decoding into garbage.
// All operations run on the caller's thread and share nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/result.h"

namespace tarvix {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

class DDM {
public:
    static constexpr std::size_t BLOCK_SIZE = 16;
    // Upper bound of a decoded image (and of any one decompressed piece).
    static constexpr std::size_t kMaxImageBytes = 16u << 20;

    DDM(std::string origin_sec, int split_size, std::string origin_filename, std::string output_file_prefix,
        std::string output_dir);

    struct Decoded {
        Bytes image;
        std::uint32_t bin_version = 0;
    };
    // Reads a whole container written under `password`. Fails cleanly on
    // anything else: a short header, a cut length table, a piece count above
    // INT_MAX, a piece that does not decompress or decrypt, an empty piece, an
    // oversized image. Each piece's label is made just before the piece is
    // read, so the work done follows the pieces present, not the count the
    // header claims; `pieces_tried`, when given, receives how many were
    // started.
    static Result<Decoded> decode_file_from_bytes(ByteView raw_bytes, std::string_view password,
                                                  std::size_t* pieces_tried = nullptr);

    std::vector<std::string> get_seq_filenames() const;
    // The label of piece `index` alone.
    std::string get_seq_filename(std::size_t index) const;
    // Byte ranges [start, end) of each piece of an image of data_len bytes.
    std::vector<std::pair<std::size_t, std::size_t>> get_splits_by_seqname(
        const std::vector<std::string>& seq_file_names, std::size_t data_len) const;

    // IV (16 random bytes) followed by the ciphertext of the padded input.
    static Result<Bytes> encrypt_aes256(ByteView raw, std::string_view password);
    // Fails on a short IV, a ragged ciphertext or padding that does not check.
    static Result<Bytes> decrypt_aes256(ByteView enc, std::string_view password);

    Result<Bytes> encode_file_split(ByteView data, const std::string& seq_file_name) const;
    Result<Bytes> decode_file_split(ByteView data, const std::string& seq_file_name) const;

    // The container of an image (raw_bytes, or the content of origin_filename).
    Result<Bytes> encode_file_to_one(std::uint32_t bin_version, std::optional<ByteView> raw_bytes = std::nullopt) const;
    // The header-less file-per-piece form: one file per piece, named by its
    // label with the backslash read as a folder separator.
    Result<void> encode_file(std::optional<ByteView> raw_bytes = std::nullopt) const;
    Result<Bytes> decode_file_tobytes() const;

    // The older single-blob encoding under the older password.
    static Result<Bytes> encode_bytes_v0(ByteView data, std::string_view password);
    static std::optional<Bytes> decode_bytes_v0(ByteView data, std::string_view password);

    // Padding to whole 16-byte blocks (1 to 16 bytes of the pad length).
    static Bytes pad(ByteView data);
    static Result<Bytes> unpad(ByteView data);

    const std::string& output_dir() const { return output_dir_; }

private:
    std::string piece_password(const std::string& seq_file_name) const;
    static bool compress_first(const std::string& seq_file_name);
    static std::string label_path(const std::string& seq_file_name);

    std::string origin_sec_;
    int split_size_;
    std::string origin_filename_;
    std::string output_file_prefix_;
    std::string output_dir_;
};

}  // namespace tarvix
