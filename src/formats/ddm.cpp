/*
 * Seals a firmware image into pieces and opens them again, each piece AES-256-CBC encrypted and
 * Zstandard compressed. The image travels either as one container (version, piece count, length
 * table, pieces) or as one file per piece. Everything hangs on a piece's label, which is hashed
 * from the file prefix and the index: it sets where the image is cut, is part of the piece's key
 * and decides whether compression or encryption came first. None of that is stored, so a reader
 * must be built with the writer's secret, piece count, prefix and output directory, or the pieces
 * do not open.
 */
#include "formats/ddm.h"
#include "formats/utf8.h"

#include "formats/atomic_file.h"
#include "formats/byte_order.h"
#include "formats/regular_file.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace tarvix {

namespace {

// Matters to encoding alone: a Zstandard frame decodes without knowing its level, so changing this
// keeps existing pieces readable.
constexpr int kPieceLevel = 6;

// N must be the output length of `md` (32 for SHA-256, 20 for SHA-1), since EVP_Digest writes that
// many bytes into `out` whatever its size.
template <std::size_t N>
std::array<std::uint8_t, N> digest(const EVP_MD* md, std::string_view text) {
    std::array<std::uint8_t, N> out{};
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), out.data(), &len, md, nullptr);
    return out;
}

// Lower case is part of the format: these digits end up in the labels, whose character codes drive
// the cuts and whose text goes into the keys.
std::string hex(const std::uint8_t* data, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

// Little-endian read, so the bytes 01 02 00 00 give 513. The caller must have checked that four
// bytes exist at `at`. Each byte is widened before its shift because a byte of 128 or more moved
// up by 24 would not fit an int.
std::uint32_t get_u32(ByteView b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Runs both directions, chosen by `encrypt`. `iv` must point at 16 readable bytes, and `in` must
// be whole blocks because OpenSSL's own padding is off; otherwise the final step fails.
Result<Bytes> aes_cbc(bool encrypt, const std::array<std::uint8_t, 32>& key, const std::uint8_t* iv, ByteView in) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return fail(ErrorKind::internal, "no cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1)
        return fail(ErrorKind::internal, "cipher set-up failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);  // padding is ours (pad/unpad)
    // One spare block, as the OpenSSL update call may write more than its input length; the resize
    // below trims to what was really produced.
    Bytes out(in.size() + DDM::BLOCK_SIZE);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
        return fail(ErrorKind::malformed, "AES-256-CBC failed");
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// Produces a single frame, which is what zstd_decompress insists on.
Result<Bytes> zstd_compress(ByteView data, int level) {
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) return fail(ErrorKind::internal, "no compression context");
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);  // damaged pieces fail instead of decoding
    Bytes out(ZSTD_compressBound(data.size()));
    const std::size_t n = ZSTD_compress2(cctx.get(), out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(n)) return fail(ErrorKind::internal, "compression failed: {}", ZSTD_getErrorName(n));
    out.resize(n);
    return out;
}

// Exactly one frame, its output capped; frames with or without a content size.
Result<Bytes> zstd_decompress(ByteView data, std::size_t cap) {
    // Measures the frame without decoding it, so a cut-off frame or trailing bytes are refused
    // before any output is made.
    const std::size_t frame = ZSTD_findFrameCompressedSize(data.data(), data.size());
    if (ZSTD_isError(frame)) return fail(ErrorKind::malformed, "not a Zstandard frame");
    if (frame != data.size()) return fail(ErrorKind::malformed, "bytes after the Zstandard frame");
    const unsigned long long declared = ZSTD_getFrameContentSize(data.data(), data.size());
    if (declared == ZSTD_CONTENTSIZE_ERROR) return fail(ErrorKind::malformed, "bad Zstandard frame header");
    // The unknown marker is itself a huge number, so it has to be ruled out before comparing with
    // the cap. A declared size is only a first filter; the loop below also counts the real output.
    if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared > cap)
        return fail(ErrorKind::limit_exceeded, "piece would decompress to {} bytes, more than allowed", declared);
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!dctx) return fail(ErrorKind::internal, "no decompression context");
    ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, 24);  // bounds the decoder's own memory
    Bytes out;
    std::array<std::uint8_t, 1 << 15> chunk{};
    ZSTD_inBuffer in{data.data(), data.size(), 0};
    std::size_t status = 1;
    // A status of 0 means the frame is complete and fully flushed. Output goes through a fixed
    // chunk and is counted before it is appended, so `out` never grows past `cap`.
    while (status != 0) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        status = ZSTD_decompressStream(dctx.get(), &o, &in);
        if (ZSTD_isError(status)) return fail(ErrorKind::malformed, "damaged piece: {}", ZSTD_getErrorName(status));
        if (out.size() + o.pos > cap) return fail(ErrorKind::limit_exceeded, "piece decompresses past the size limit");
        out.insert(out.end(), chunk.data(), chunk.data() + o.pos);
        // With the input used up and room left in the chunk, the decoder has nothing more to give
        // yet still wants data. A full chunk is different: more output may be waiting inside the
        // decoder, so the loop goes round again.
        if (status != 0 && in.pos == in.size && o.pos < o.size)
            return fail(ErrorKind::truncated, "Zstandard frame ends early");
    }
    return out;
}

Result<Bytes> read_whole_file(const std::string& path) {
    // As a missing file: a FIFO or a device in its place is never opened.
    if (auto regular = refuse_special_file(path); !regular)
        return fail(ErrorKind::not_found, "cannot open {}", regular.error().message);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(ErrorKind::not_found, "cannot open {}", utf8::printable(path));
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail(ErrorKind::io, "cannot read {}", utf8::printable(path));
    return data;
}

}  // namespace

DDM::DDM(std::string origin_sec, int split_size, std::string origin_filename, std::string output_file_prefix,
         std::string output_dir)
    : origin_sec_(std::move(origin_sec)), split_size_(split_size), origin_filename_(std::move(origin_filename)),
      output_file_prefix_(std::move(output_file_prefix)), output_dir_(std::move(output_dir)) {}

std::vector<std::string> DDM::get_seq_filenames() const {
    std::vector<std::string> labels;
    // A negative count is raised to 0 first, as the cast would otherwise turn it into an enormous
    // reservation.
    labels.reserve(static_cast<std::size_t>(std::max(split_size_, 0)));
    for (int i = 0; i < split_size_; ++i) labels.push_back(get_seq_filename(static_cast<std::size_t>(i)));
    return labels;
}

// The name is hex digits 10 to 29 of the SHA-256 of "<prefix>_<index>.DATA", put after the output
// directory. The backslash separator is used on every platform because the whole label, directory
// included, goes into the key; label_path adapts it when a real file is needed.
std::string DDM::get_seq_filename(std::size_t index) const {
    const bool join = !output_dir_.empty() && output_dir_.back() != '/' && output_dir_.back() != '\\';
    const auto d = digest<32>(EVP_sha256(), output_file_prefix_ + "_" + std::to_string(index) + ".DATA");
    return output_dir_ + (join ? "\\" : "") + hex(d.data(), d.size()).substr(10, 20);
}

// Each label but the last takes a share of what is still left, from its last two character codes.
// For a label ending in "3a", 97 * 51 = 4947 gives 47 and a rate of 0.47, so 1000 bytes under two
// labels are cut into 0-470 and 470-1000. The last label takes the rest, whatever its characters.
std::vector<std::pair<std::size_t, std::size_t>> DDM::get_splits_by_seqname(
    const std::vector<std::string>& seq_file_names, std::size_t data_len) const {
    std::vector<double> shares{0.0};
    for (std::size_t i = 0; i + 1 < seq_file_names.size(); ++i) {
        const std::string& s = seq_file_names[i];
        double rate = 0.0;
        if (s.size() >= 2) {
            const int a = static_cast<unsigned char>(s[s.size() - 1]);
            const int b = static_cast<unsigned char>(s[s.size() - 2]);
            rate = static_cast<double>((a * b) % 100) / 100.0;
        }
        // Keeps the cuts from being lopsided: a product ending in 00 would otherwise give an empty
        // piece, and a label under two characters counts as 0.3.
        rate = std::clamp(rate, 0.3, 0.7);
        shares.push_back(shares.back() + (1.0 - shares.back()) * rate);
    }
    shares.push_back(1.0);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const auto at = [&](double share) {
        // nearest integer, halves to the even neighbour (the default rounding mode)
        return static_cast<std::size_t>(std::nearbyint(share * static_cast<double>(data_len)));
    };
    // Neighbours round the same share, so the ranges meet without gap or overlap. Very short data
    // can still give an empty range, which is encoded like any other piece.
    for (std::size_t i = 0; i < seq_file_names.size(); ++i) ranges.emplace_back(at(shares[i]), at(shares[i + 1]));
    return ranges;
}

// Adds 1 to 16 bytes, each holding the number added: 5 bytes of data get eleven bytes of value 11,
// and 16 bytes get a full extra block. There is always at least one, so unpad can rely on the last
// byte.
Bytes DDM::pad(ByteView data) {
    const std::size_t p = BLOCK_SIZE - data.size() % BLOCK_SIZE;
    Bytes out(data.begin(), data.end());
    out.insert(out.end(), p, static_cast<std::uint8_t>(p));
    return out;
}

Result<Bytes> DDM::unpad(ByteView data) {
    if (data.empty()) return fail(ErrorKind::malformed, "nothing to unpad");
    const std::size_t v = data.back();
    // Checking every pad byte is what makes a wrong password fail here.
    if (v == 0 || v > BLOCK_SIZE || v > data.size()) return fail(ErrorKind::malformed, "bad padding");
    for (std::size_t i = data.size() - v; i < data.size(); ++i)
        if (data[i] != v) return fail(ErrorKind::malformed, "bad padding");
    return Bytes(data.begin(), data.end() - static_cast<std::ptrdiff_t>(v));
}

// The key is the SHA-256 of the password. The random IV goes in front of the ciphertext for
// decrypt_aes256 to find, so 5 bytes of input become 32, and encoding the same data twice gives
// different bytes.
Result<Bytes> DDM::encrypt_aes256(ByteView raw, std::string_view password) {
    const auto key = digest<32>(EVP_sha256(), password);
    std::array<std::uint8_t, BLOCK_SIZE> iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) return fail(ErrorKind::internal, "no random IV");
    const Bytes padded = pad(raw);
    TARVIX_TRY(Bytes cipher, aes_cbc(true, key, iv.data(), padded));
    Bytes out(iv.begin(), iv.end());
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

Result<Bytes> DDM::decrypt_aes256(ByteView enc, std::string_view password) {
    if (enc.size() < BLOCK_SIZE) return fail(ErrorKind::truncated, "encrypted piece shorter than its IV");
    const ByteView body = enc.subspan(BLOCK_SIZE);
    // Checked here so that a damaged length gets its own message instead of a general cipher
    // failure.
    if (body.size() % BLOCK_SIZE != 0) return fail(ErrorKind::malformed, "ciphertext is not whole AES blocks");
    const auto key = digest<32>(EVP_sha256(), password);
    TARVIX_TRY(Bytes plain, aes_cbc(false, key, enc.data(), body));
    return unpad(plain);
}

// With secret "s" and three pieces the password is "s_3_<label>". The count is included, so
// splitting the same image differently changes the key of every piece.
std::string DDM::piece_password(const std::string& seq_file_name) const {
    return origin_sec_ + "_" + std::to_string(split_size_) + "_" + seq_file_name;
}

// Encoder and decoder both ask this, so the order of the two steps needs no flag in the piece. A
// last SHA-1 byte of 12 means compress first, 13 means encrypt first.
bool DDM::compress_first(const std::string& seq_file_name) {
    return digest<20>(EVP_sha1(), seq_file_name)[19] % 3 == 0;
}

Result<Bytes> DDM::encode_file_split(ByteView data, const std::string& seq_file_name) const {
    const std::string password = piece_password(seq_file_name);
    if (compress_first(seq_file_name)) {
        TARVIX_TRY(Bytes packed, zstd_compress(data, kPieceLevel));
        return encrypt_aes256(packed, password);
    }
    TARVIX_TRY(Bytes sealed, encrypt_aes256(data, password));
    return zstd_compress(sealed, kPieceLevel);
}

// Undoes encode_file_split in reverse order, so the two must change together.
Result<Bytes> DDM::decode_file_split(ByteView data, const std::string& seq_file_name) const {
    if (data.empty()) return fail(ErrorKind::truncated, "empty piece");
    const std::string password = piece_password(seq_file_name);
    if (compress_first(seq_file_name)) {
        TARVIX_TRY(Bytes packed, decrypt_aes256(data, password));
        return zstd_decompress(packed, kMaxImageBytes);
    }
    // Here the frame holds ciphertext, so the cap leaves room for the 16-byte IV and up to 16
    // bytes of padding around an image of the largest size.
    TARVIX_TRY(Bytes sealed, zstd_decompress(data, kMaxImageBytes + 2 * BLOCK_SIZE));
    return decrypt_aes256(sealed, password);
}

// Reads the layout encode_file_to_one writes: version, count, one length per piece, then the
// pieces back to back. An error carries the offset where the trouble lies, for a bad piece its
// first byte. A count of 0 gives an empty image.
Result<DDM::Decoded> DDM::decode_file_from_bytes(ByteView raw, std::string_view password, std::size_t* pieces_tried) {
    if (pieces_tried) *pieces_tried = 0;
    if (raw.size() < 8) return fail(ErrorKind::truncated, "firmware container shorter than its header").at_offset(0);
    Decoded out;
    out.bin_version = get_u32(raw, 0);
    // Held in 64 bits and compared by division below, so a huge count cannot overflow the check. A
    // 20-byte input has room for at most three lengths.
    const std::uint64_t n = get_u32(raw, 4);
    // The length table must be there in full before anything is sized by n.
    if (n > (raw.size() - 8) / 4)
        return fail(ErrorKind::truncated, "length table of {} pieces runs past the end", n).at_offset(8);
    // The piece count is part of every piece's key as an int.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return fail(ErrorKind::limit_exceeded, "{} pieces are more than a container may have", n).at_offset(4);
    // Prefix and directory are fixed here and feed the labels, so a container opens only if its
    // writer used "firmware" and "data/data" too. No file is touched.
    DDM reader(std::string(password), static_cast<int>(n), "", "firmware", "data/data");
    std::size_t pos = 8 + 4 * static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t len = get_u32(raw, 8 + 4 * i);
        // `pos` never passes the end of `raw`, so the subtraction cannot wrap. If nothing is left,
        // the piece is empty and decode_file_split reports it as truncated.
        const std::size_t take = std::min(len, raw.size() - pos);  // a long length takes what is there
        // Counted before decoding, so a piece that fails is included.
        if (pieces_tried) ++*pieces_tried;
        auto piece = reader.decode_file_split(raw.subspan(pos, take), reader.get_seq_filename(i));
        if (!piece) return std::move(piece).error().at_offset(pos);
        if (out.image.size() + piece->size() > kMaxImageBytes)
            return fail(ErrorKind::limit_exceeded, "firmware image larger than {} bytes", kMaxImageBytes).at_offset(pos);
        out.image.insert(out.image.end(), piece->begin(), piece->end());
        pos += take;
    }
    return out;
}

Result<Bytes> DDM::encode_file_to_one(std::uint32_t bin_version, std::optional<ByteView> raw_bytes) const {
    // Declared outside the branch because `raw_bytes` becomes a view into it and is used until the
    // end.
    Bytes from_file;
    if (!raw_bytes) {
        TARVIX_TRY(from_file, read_whole_file(origin_filename_));
        raw_bytes = ByteView(from_file);
    }
    // A negative count would yield no labels, yet be written to the header as a count in the
    // billions.
    if (split_size_ < 0) return fail(ErrorKind::invalid_argument, "negative piece count");
    const auto labels = get_seq_filenames();
    const auto ranges = get_splits_by_seqname(labels, raw_bytes->size());
    // Kept apart because the length table comes before all pieces, while each length is known only
    // once its piece is encoded.
    Bytes header, body;
    append_u32_le(header, bin_version);
    append_u32_le(header, static_cast<std::uint32_t>(split_size_));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto [start, end] = ranges[i];
        TARVIX_TRY(Bytes piece, encode_file_split(raw_bytes->subspan(start, end - start), labels[i]));
        append_u32_le(header, static_cast<std::uint32_t>(piece.size()));
        body.insert(body.end(), piece.begin(), piece.end());
    }
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

// For opening files only. Keys and step order must use the label as it stands, since swapping the
// separators would change both.
std::string DDM::label_path(const std::string& seq_file_name) {
    std::string path = seq_file_name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Writes one file per piece, with no header or length table. A failure stops the loop and leaves
// the pieces already written in place.
Result<void> DDM::encode_file(std::optional<ByteView> raw_bytes) const {
    Bytes from_file;
    if (!raw_bytes) {
        TARVIX_TRY(from_file, read_whole_file(origin_filename_));
        raw_bytes = ByteView(from_file);
    }
    const auto labels = get_seq_filenames();
    const auto ranges = get_splits_by_seqname(labels, raw_bytes->size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto [start, end] = ranges[i];
        TARVIX_TRY(Bytes piece, encode_file_split(raw_bytes->subspan(start, end - start), labels[i]));
        TARVIX_TRY_VOID(write_file_atomic(label_path(labels[i]), piece));
    }
    return ok();
}

// Needs the same settings as encode_file, as the piece count and names come from this object and
// not from the files. Pieces are joined in index order, and one that is missing or damaged fails
// the whole read.
Result<Bytes> DDM::decode_file_tobytes() const {
    Bytes image;
    for (const std::string& label : get_seq_filenames()) {
        TARVIX_TRY(Bytes piece, read_whole_file(label_path(label)));
        TARVIX_TRY(Bytes plain, decode_file_split(piece, label));
        if (image.size() + plain.size() > kMaxImageBytes)
            return fail(ErrorKind::limit_exceeded, "firmware image larger than {} bytes", kMaxImageBytes);
        image.insert(image.end(), plain.begin(), plain.end());
    }
    return image;
}

// One unsplit block: the password is used directly, without count or label, and encryption always
// comes first.
Result<Bytes> DDM::encode_bytes_v0(ByteView data, std::string_view password) {
    TARVIX_TRY(Bytes sealed, encrypt_aes256(data, password));
    return zstd_compress(sealed, ZSTD_CLEVEL_DEFAULT);
}

// Any failure becomes an empty optional, so the caller cannot tell a wrong password from damaged
// data. The cap allows for IV and padding as in decode_file_split.
std::optional<Bytes> DDM::decode_bytes_v0(ByteView data, std::string_view password) {
    auto sealed = zstd_decompress(data, kMaxImageBytes + 2 * BLOCK_SIZE);
    if (!sealed) return std::nullopt;
    auto plain = decrypt_aes256(*sealed, password);
    if (!plain) return std::nullopt;
    return std::move(*plain);
}

}  // namespace tarvix
