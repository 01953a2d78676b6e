// The GLB container and the whole VRM skeleton extraction over arbitrary
// bytes. A first byte of 0 makes the rest a JSON text and, after its first
// NUL byte, the binary chunk, packed here into a GLB with the right chunk
// lengths: the fuzzer then changes the document (with the dictionary's JSON
// tokens and glTF names) without breaking its container.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "formats/importer/common/logging.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

using namespace tarvix::importer;

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> packed(std::span<const std::uint8_t> rest) {
    const std::uint8_t* nul = static_cast<const std::uint8_t*>(std::memchr(rest.data(), 0, rest.size()));
    const std::size_t json = nul ? static_cast<std::size_t>(nul - rest.data()) : rest.size();
    const std::span<const std::uint8_t> bin = nul ? rest.subspan(json + 1) : std::span<const std::uint8_t>();
    std::vector<std::uint8_t> out{'g', 'l', 'T', 'F'};
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(12 + 8 + json + 8 + bin.size()));
    put_u32(out, static_cast<std::uint32_t>(json));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(json));
    put_u32(out, static_cast<std::uint32_t>(bin.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The importer log writes every warning to the standard output; quiet it.
    for (const Logger* l : {&deep_logger(), &vrm_parser_logger(), &abstract_base_vrm_importer_logger(),
                            &gltf2_addon_vrm_importer_logger(), &parse_glb_data_logger()}) {
        l->logger->set_level(LogLevel::off);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> glb;
    std::span<const std::uint8_t> bytes(data, size);
    if (size > 0 && data[0] == 0) {
        glb = packed(bytes.subspan(1));
        bytes = glb;
    }
    // The import reads the container with parse_glb first; calling it here
    // as well only ran the same code twice (a quarter of each input's time).
    (void)import_vrm_skeleton_bytes(bytes, [](const tarvix::Error&) {});
    return 0;
}
