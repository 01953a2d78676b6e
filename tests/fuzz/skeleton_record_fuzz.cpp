// Skeleton records from outside (skeleton files, websocket messages): any
// bytes through the JSON reader, the record reader and the importer's checks.
// A record the checks pass must hold only finite coordinates within the limit
// and give a summary.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/manager/skeleton_import.h"
#include "formats/skeleton_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = tarvix::skeleton_record_from_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record || !*record) return 0;
    auto checked = tarvix::checked_skeleton_data(**record);
    if (!checked) return 0;
    if (checked->skeleton_positions.size() != 24) std::abort();
    for (const auto& p : checked->skeleton_positions)
        for (const double c : p)
            if (!std::isfinite(c) || std::abs(c) > tarvix::skeleton_coordinate_limit_m) std::abort();
    if (tarvix::skeleton_summary(*checked).isEmpty()) std::abort();
    return 0;
}
