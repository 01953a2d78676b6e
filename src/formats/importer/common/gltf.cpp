#include "formats/importer/common/gltf.h"

#include <optional>

#include "formats/importer/common/binary_reader.h"

namespace tarvix::importer {

Result<GlbContent> parse_glb(std::span<const std::uint8_t> data, const GlbOptions& options) {
    BinaryReader reader(data);
    TARVIX_TRY(const std::string magic, reader.read_str(4));
    if (magic != "glTF") return Error(ErrorKind::malformed, "glTF header signature not found: #" + magic, 0);
    TARVIX_TRY(const std::uint32_t version, reader.read_unsigned_int());
    if (version != 2) {
        return Error(ErrorKind::unsupported,
                     fmt::format("version #{} found. This plugin only supports version 2", version), 4);
    }
    TARVIX_TRY(const std::uint32_t declared_length, reader.read_unsigned_int());
    std::int64_t budget = static_cast<std::int64_t>(declared_length) - 12;

    std::optional<std::span<const std::uint8_t>> json_bytes;
    std::optional<std::span<const std::uint8_t>> body;
    while (budget > 0) {
        if (json_bytes && body) {
            return Error(ErrorKind::malformed, "This VRM has multiple chunks, this plugin reads one chunk only.",
                         reader.pos);
        }
        const std::uint64_t chunk_at = reader.pos;
        TARVIX_TRY(const std::uint32_t length, reader.read_unsigned_int());
        budget -= 4;
        TARVIX_TRY(const std::string type, reader.read_str(4));
        budget -= 4;
        const std::span<const std::uint8_t> content = reader.read_view(length);
        budget -= length;
        if (type == std::string_view("BIN\0", 4)) {
            body = content;
        } else if (type == "JSON") {
            if (!is_valid_utf8(content)) {
                return Error(ErrorKind::malformed, "JSON chunk is not valid UTF-8", chunk_at + 8);
            }
            json_bytes = content;
        } else {
            return Error(ErrorKind::malformed, "unknown chunk_type: " + type, chunk_at + 4);
        }
    }
    if (!json_bytes || json_bytes->empty()) return Error(ErrorKind::not_found, "failed to read json chunk");

    if (json_bytes->size() > options.max_json_bytes) {
        return Error(ErrorKind::limit_exceeded, fmt::format("JSON chunk of {} bytes is larger than {} bytes",
                                                            json_bytes->size(), options.max_json_bytes));
    }
    const std::string_view text(reinterpret_cast<const char*>(json_bytes->data()), json_bytes->size());
    auto parsed = parse_json(text, JsonParseOptions{options.max_json_depth});
    if (!parsed) return std::move(parsed).error().at_path("JSON chunk");
    if (!parsed->is_object()) {
        std::string rendering = to_json_text(*parsed);
        if (rendering.size() > 200) rendering = rendering.substr(0, 200) + "...";
        return Error(ErrorKind::malformed, "VRM has invalid json: " + rendering);
    }
    GlbContent out;
    out.json = std::move(parsed).value();
    if (body) out.body = *body;
    return out;
}

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> pack_glb(const Json& json_dict, std::span<const std::uint8_t> binary_chunk) {
    std::string json = to_json_text(json_dict);
    while (json.size() % 4 != 0) json += ' ';
    std::vector<std::uint8_t> bin(binary_chunk.begin(), binary_chunk.end());
    while (bin.size() % 4 != 0) bin.push_back(0);

    std::vector<std::uint8_t> out;
    out.reserve(28 + json.size() + bin.size());
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(28 + json.size() + bin.size()));
    put_u32(out, static_cast<std::uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    put_u32(out, static_cast<std::uint32_t>(bin.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace tarvix::importer
