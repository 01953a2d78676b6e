// The factory-default settings map `default_tarv_config`, which restoring the
// defaults applies through load_tarv_setting: {group: {stored key: stored
// form}} for all 121 settings. It equals the catalogue's defaults except for
// six_axis_output_nodes (10 before 9) and final_height (175.61925794700002,
// the height the default measures give); both differences are declared with
// their items in config.h.
#pragma once

#include "formats/config_value.h"

namespace tarvix {

// Built once from the catalogue (any thread).
const ConfigValue& default_tarv_config();

}  // namespace tarvix
