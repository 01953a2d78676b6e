// The GLB container of glTF 2.0: reading (parse_glb) and writing (pack_glb).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/importer/common/byte_source.h"
#include "formats/importer/common/json.h"
#include "formats/result.h"

namespace tarvix::importer {

// Slightly above the largest finite single; stands in for non-finite bounds.
inline constexpr double FLOAT_POSITIVE_MAX = 3.4028237e+38;
inline constexpr double FLOAT_NEGATIVE_MAX = -FLOAT_POSITIVE_MAX;

inline constexpr std::string_view TEXTURE_INPUT_NAMES[] = {"color_texture", "normal", "emissive_texture",
                                                            "occlusion_texture"};
inline constexpr std::string_view VAL_INPUT_NAMES[] = {"metallic", "roughness", "unlit"};
inline constexpr std::string_view RGBA_INPUT_NAMES[] = {"base_Color", "emissive_color"};

struct GlbContent {
    Json json;                             // the glTF document, always an object
    std::span<const std::uint8_t> body;    // the BIN chunk inside the caller's bytes; empty when none
};

// The same read from a source: the document, and where the BIN chunk's bytes
// lie in the source (they are not read).
struct GlbChunks {
    Json json;
    std::uint64_t body_offset = 0;
    std::uint64_t body_size = 0;  // 0 when there is none
};

struct GlbOptions {
    std::size_t max_json_depth = 128;
    // A glTF document of an avatar is a few megabytes; the parsed tree takes
    // up to about fifteen times its text, so larger JSON chunks are refused.
    std::uint64_t max_json_bytes = std::uint64_t{16} << 20;
};

// Reads a GLB file's bytes: the 12-byte header ("glTF", version 2, declared
// length), then chunks within the declared length, at most one JSON and one
// BIN chunk. Chunk contents are cut at the end of the data; nothing is
// allocated from a declared length. Errors carry the texts of the format:
// "glTF header signature not found: #...", "version #N found. This plugin
// only supports version 2", "unknown chunk_type: ...", "This VRM has multiple
// chunks, this plugin reads one chunk only.", "failed to read json chunk",
// "VRM has invalid json: ...", or the reader's and JSON parser's own.
// The BIN chunk is not copied: `body` points into `data`, which the caller
// keeps alive while it uses `body`.
Result<GlbContent> parse_glb(std::span<const std::uint8_t> data, const GlbOptions& options = {});
// The same over a source, reading only the header, the chunk headers and the
// JSON chunk (refused before it is read when above the size limit).
Result<GlbChunks> parse_glb(const ByteSource& source, const GlbOptions& options = {});

// Writes a GLB: JSON chunk padded with blanks, BIN chunk (always present)
// padded with zero bytes to multiples of four.
std::vector<std::uint8_t> pack_glb(const Json& json_dict, std::span<const std::uint8_t> binary_chunk);

}  // namespace tarvix::importer
