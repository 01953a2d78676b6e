// The frequency-trim table: whatever reads must write and read back to the
// same table.
#include <cstdint>
#include <cstdlib>

#include "formats/freq_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvix;
    const auto table = freq_table::read({data, size});
    if (!table) return 0;
    const auto bytes = freq_table::write(table->table);
    if (!bytes) std::abort();
    const auto again = freq_table::read(*bytes);
    if (!again || again->table != table->table || !again->skipped.empty()) std::abort();
    return 0;
}
