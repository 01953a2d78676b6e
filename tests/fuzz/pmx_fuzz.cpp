// Fuzz target: a PMX model loaded from arbitrary bytes, its skeleton
// extracted and the model written back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/importer/parse_pmx.h"
#include "formats/importer/pmx/pmx.h"
#include "formats/importer/pmx/pmx_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Damaged inputs are the rule here: keep their log lines off the output.
    static const bool quiet = (tarvix::pmx::set_log_sink([](tarvix::pmx::LogLevel, std::string_view) {}), true);
    (void)quiet;
    auto model = tarvix::pmx::load_bytes({data, size}, "/fuzz/model.pmx");
    if (!model) return 0;
    (void)tarvix::importer::extract_pmx_skeleton(*model);
    auto fs = tarvix::pmx::FileWriteStream::to_memory("/fuzz/out.pmx", std::make_shared<tarvix::pmx::Header>(*model));
    (void)model->save(fs);
    return 0;
}
