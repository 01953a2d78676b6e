// The pickle reader on arbitrary bytes; whatever it accepts must write back
// to bytes that read again to the same serialisation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/pickle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = tarvix::pickle::read(std::span(data, size));
    if (!value) return 0;
    auto written = tarvix::pickle::write(*value);
    if (!written) return 0;
    auto again = tarvix::pickle::read(*written);
    if (!again) std::abort();
    auto rewritten = tarvix::pickle::write(*again);
    if (!rewritten || *rewritten != *written) std::abort();
    return 0;
}
