// Reads arbitrary bytes as a VMD motion file; whatever loads must save again.
#include "formats/importer/vmd.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        tarvix::vmd::set_log_sink([](tarvix::vmd::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    tarvix::vmd::MemoryInStream in({data, size});
    tarvix::vmd::File file;
    if (!file.load(in)) return 0;
    // Every loaded key is complete and every loaded real has a binary32 form.
    tarvix::vmd::MemoryOutStream out;
    if (!file.save(out)) std::abort();
    return 0;
}
