// is_com0com_installed: whether the com0com virtual null-modem driver is on
// the machine (with it the receiver may not connect or deliver its signal).
//
// Read-only: registry keys opened for reading (through platform::Registry)
// and two file paths below %SystemRoot%. Runs on the refresh loop's thread
// once per run; never fails to its caller: a failed probe prints "检测失败: "
// and the reason to the standard output and reports found = false with the
// checks made so far.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/platform/registry.h"

namespace tarvix {

struct Com0comProbe {
    bool found = false;
    // Exactly "uninstall_entry", "service_registry", "driver_file", in this order.
    std::vector<std::pair<std::string, bool>> checks;

    bool check(std::string_view name) const;
};

Com0comProbe is_com0com_installed(const platform::Registry& registry = platform::registry());

}  // namespace tarvix
