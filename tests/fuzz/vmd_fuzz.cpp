// Reads arbitrary bytes as a VMD motion file; whatever loads must save again,
// and what is saved must load again and keep every key. (Names that are not
// Shift_JIS save as '?', so two of them can merge into one bone and reorder
// the keys: the bytes need not repeat, their length must.)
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
    tarvix::vmd::MemoryInStream saved(out.bytes);
    tarvix::vmd::File again;
    if (!again.load(saved)) std::abort();
    tarvix::vmd::MemoryOutStream out_again;
    if (!again.save(out_again) || out_again.bytes.size() != out.bytes.size()) std::abort();
    return 0;
}
