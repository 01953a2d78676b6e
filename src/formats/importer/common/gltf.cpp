/*
 * Reads a GLB container front to back through a cursor and writes one back in a single pass. The
 * source-based reader checks the header, then walks the chunks while the declared length lasts,
 * loading the JSON text but noting only place and size of the binary chunk. The JSON is parsed
 * after the walk. The overload for bytes in memory wraps them as a source, runs the same reader
 * and turns the noted place into a view of the caller's bytes.
 */
#include "formats/importer/common/gltf.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "formats/byte_order.h"
#include "formats/importer/common/binary_reader.h"
#include "formats/utf8.h"

namespace tarvix::importer {

namespace {

// A position in a source that moves on by what is asked for, whatever the
// source still holds; reads near the end come back shorter.
class Cursor {
public:
    // The source is held by reference and must outlive the cursor.
    explicit Cursor(const ByteSource& source) : source_(source) {}

    // The position moves by the full `size` even when fewer bytes come back. At byte 10 of a
    // 12-byte source, take(4) gives two bytes and leaves the position at 14, where u32 then fails
    // as truncated.
    Result<std::vector<std::uint8_t>> take(std::uint64_t size) {
        std::vector<std::uint8_t> window;
        if (pos < source_.size()) {
            TARVIX_TRY(window, source_.read_range(pos, size));
        }
        pos += size;
        return window;
    }
    Result<std::uint32_t> u32() {
        // The first test must come first, since the unsigned subtraction would wrap with the
        // position past the end.
        if (pos > source_.size() || source_.size() - pos < 4) {
            return fail(ErrorKind::truncated, "unpack requires a buffer of 4 bytes at byte {}", pos);
        }
        std::uint8_t b[4];
        TARVIX_TRY_VOID(source_.read(pos, b));
        pos += 4;
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    // What of `size` bytes from here the source holds.
    std::uint64_t left_of(std::uint64_t size) const {
        return pos >= source_.size() ? 0 : std::min(size, source_.size() - pos);
    }

    std::uint64_t pos = 0;

private:
    const ByteSource& source_;
};

}  // namespace

Result<GlbChunks> parse_glb(const ByteSource& source, const GlbOptions& options) {
    Cursor cursor(source);
    // Compared as bytes: whatever a file that is no glTF begins with, it is
    // told as one without a header, its first bytes quoted as text.
    TARVIX_TRY(const std::vector<std::uint8_t> magic, cursor.take(4));
    // A source shorter than four bytes gives a shorter text here and so ends in the signature
    // error, not in a truncation error.
    const std::string_view magic_bytes(reinterpret_cast<const char*>(magic.data()), magic.size());
    if (magic_bytes != "glTF")
        return Error(ErrorKind::malformed, "glTF header signature not found: #" + utf8::printable(magic_bytes), 0);
    TARVIX_TRY(const std::uint32_t version, cursor.u32());
    if (version != 2) {
        return Error(ErrorKind::unsupported,
                     fmt::format("version #{} found. This plugin only supports version 2", version), 4);
    }
    TARVIX_TRY(const std::uint32_t declared_length, cursor.u32());
    // Signed and wider than the field, so it can go below zero. A declared length of 8 gives -4,
    // the loop never runs, and the result is the missing JSON error.
    std::int64_t budget = static_cast<std::int64_t>(declared_length) - 12;

    std::optional<std::vector<std::uint8_t>> json_bytes;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> body;  // offset, size
    while (budget > 0) {
        // Once both chunks are in hand, a further one of whatever type is refused before its
        // header is read.
        if (json_bytes && body) {
            return Error(ErrorKind::malformed, "This VRM has multiple chunks, this plugin reads one chunk only.",
                         cursor.pos);
        }
        // Errors count from here: the type lies 4 bytes on, the contents 8.
        const std::uint64_t chunk_at = cursor.pos;
        TARVIX_TRY(const std::uint32_t length, cursor.u32());
        budget -= 4;
        TARVIX_TRY(const std::vector<std::uint8_t> type_bytes, cursor.take(4));
        const std::string type(type_bytes.begin(), type_bytes.end());
        budget -= 4;
        // For a declared length of 40 with 8 bytes of JSON and 4 of binary data, the budget goes
        // from 28 to 12 and then to 0.
        budget -= length;
        // The length is given because a view made from the literal alone would end before the zero
        // byte.
        if (type == std::string_view("BIN\0", 4)) {
            // The size is cut to what the source holds, while the cursor moves by the declared
            // length. A full type was just read, so the offset cannot lie past the end; the
            // overload for memory relies on both.
            body.emplace(cursor.pos, cursor.left_of(length));
            cursor.pos += length;
        } else if (type == "JSON") {
            // Chunk contents are cut at the end of the data.
            if (cursor.left_of(length) > options.max_json_bytes) {
                return Error(ErrorKind::limit_exceeded, fmt::format("JSON chunk of {} bytes is larger than {} bytes",
                                                                    cursor.left_of(length), options.max_json_bytes));
            }
            TARVIX_TRY(std::vector<std::uint8_t> content, cursor.take(length));
            if (!is_valid_utf8(content)) {
                return Error(ErrorKind::malformed, "JSON chunk is not valid UTF-8", chunk_at + 8);
            }
            json_bytes = std::move(content);
        } else {
            return Error(ErrorKind::malformed, "unknown chunk_type: " + utf8::printable(type), chunk_at + 4);
        }
    }
    if (!json_bytes || json_bytes->empty()) return Error(ErrorKind::not_found, "failed to read json chunk");

    // The view borrows from `json_bytes`, which has to stay unchanged until parsing is done.
    const std::string_view text(reinterpret_cast<const char*>(json_bytes->data()), json_bytes->size());
    auto parsed = parse_json(text, JsonParseOptions{options.max_json_depth});
    if (!parsed) return std::move(parsed).error().at_path("JSON chunk");
    if (!parsed->is_object()) {
        std::string rendering = to_json_text(*parsed);
        if (rendering.size() > 200) rendering = rendering.substr(0, 200) + "...";
        return Error(ErrorKind::malformed, "VRM has invalid json: " + rendering);
    }
    GlbChunks out;
    out.json = std::move(parsed).value();
    if (body) std::tie(out.body_offset, out.body_size) = *body;
    return out;
}

Result<GlbContent> parse_glb(std::span<const std::uint8_t> data, const GlbOptions& options) {
    const MemorySource source(data);
    TARVIX_TRY(GlbChunks chunks, parse_glb(source, options));
    GlbContent out;
    out.json = std::move(chunks.json);
    // Without a binary chunk both numbers are 0, which gives an empty view.
    out.body = data.subspan(static_cast<std::size_t>(chunks.body_offset), static_cast<std::size_t>(chunks.body_size));
    return out;
}

std::vector<std::uint8_t> pack_glb(const Json& json_dict, std::span<const std::uint8_t> binary_chunk) {
    // Padding comes before the lengths are written, so they include it: 5 bytes of JSON and 3 of
    // binary data become 8 and 4, for a total of 40. Blanks after the document are valid JSON.
    std::string json = to_json_text(json_dict);
    while (json.size() % 4 != 0) json += ' ';
    std::vector<std::uint8_t> bin(binary_chunk.begin(), binary_chunk.end());
    while (bin.size() % 4 != 0) bin.push_back(0);

    std::vector<std::uint8_t> out;
    out.reserve(28 + json.size() + bin.size());
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    append_u32_le(out, 2);
    // The 28 bytes are the 12 of the file header and 8 for each of the two chunk headers. The
    // field has 32 bits, so the total must stay below 4 GiB.
    append_u32_le(out, static_cast<std::uint32_t>(28 + json.size() + bin.size()));
    append_u32_le(out, static_cast<std::uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    append_u32_le(out, static_cast<std::uint32_t>(bin.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace tarvix::importer
