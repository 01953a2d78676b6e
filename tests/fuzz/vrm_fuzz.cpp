// The GLB container and the whole VRM skeleton extraction over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/importer/common/gltf.h"
#include "formats/importer/common/logging.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

using namespace tarvix::importer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The importer log writes every warning to the standard output; quiet it.
    for (const Logger* l : {&deep_logger(), &vrm_parser_logger(), &abstract_base_vrm_importer_logger(),
                            &gltf2_addon_vrm_importer_logger(), &parse_glb_data_logger()}) {
        l->logger->set_level(LogLevel::off);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)parse_glb(bytes);
    (void)import_vrm_skeleton_bytes(bytes, [](const tarvix::Error&) {});
    return 0;
}
