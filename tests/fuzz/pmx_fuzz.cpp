// Fuzz target: a PMX model loaded from arbitrary bytes, its skeleton
// extracted and the model written back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/importer/parse_pmx.h"
#include "formats/importer/pmx/pmx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto model = tarvix::pmx::load_bytes({data, size}, "/fuzz/model.pmx");
    if (!model) return 0;
    (void)tarvix::importer::extract_pmx_skeleton(*model);
    auto fs = tarvix::pmx::FileWriteStream::to_memory("/fuzz/out.pmx", std::make_shared<tarvix::pmx::Header>(*model));
    (void)model->save(fs);
    return 0;
}
