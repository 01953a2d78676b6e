// Fuzz target: a PMX model loaded from arbitrary bytes, both from memory and
// from a file through the file stream's 64 KiB window (the program's path),
// which must agree; its skeleton extracted and the model written back; what
// is written must load again and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "formats/importer/parse_pmx.h"
#include "formats/importer/pmx/pmx.h"
#include "formats/importer/pmx/pmx_log.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Damaged inputs are the rule here: keep their log lines off the output.
    static const bool quiet = (tarvix::pmx::set_log_sink([](tarvix::pmx::LogLevel, std::string_view) {}), true);
    (void)quiet;
    static const std::string path = tarvix::fuzzing::scratch_path("pmx_fuzz", "model.pmx");
    tarvix::fuzzing::write_file(path, data, size);
    auto model = tarvix::pmx::load_bytes({data, size}, path);
    auto from_file = tarvix::pmx::load(path);
    if (model.has_value() != from_file.has_value()) std::abort();
    if (!model) {
        if (model.error().kind != from_file.error().kind) std::abort();
        return 0;
    }
    (void)tarvix::importer::extract_pmx_skeleton(*model);
    // Written as pmx::save writes a file: the header with the index widths the
    // model needs, then the model; the additional UVs are kept.
    auto write = [](const tarvix::pmx::Model& m, int additional_uvs) {
        auto header = std::make_shared<tarvix::pmx::Header>(m);
        header->additional_uvs = additional_uvs;
        auto fs = tarvix::pmx::FileWriteStream::to_memory("/fuzz/out.pmx", header);
        const bool written = header->save(fs) && m.save(fs);
        return written ? std::optional(fs.bytes()) : std::nullopt;
    };
    const int uvs = model->header ? model->header->additional_uvs : 0;
    const auto bytes = write(*model, uvs);
    if (bytes != write(*from_file, uvs)) std::abort();
    if (!bytes) return 0;
    auto again = tarvix::pmx::load_bytes(*bytes, "/fuzz/out.pmx");
    if (!again) std::abort();
    const auto bytes_again = write(*again, uvs);
    if (!bytes_again || *bytes_again != *bytes) std::abort();
    return 0;
}
