/*
 * Builds the factory settings map from a temporary catalogue on first call and keeps it.
 */
#include "core/common/default_config.h"

#include "core/common/config.h"

namespace tarvix {

const ConfigValue& default_tarv_config() {
    static const ConfigValue map = [] {
        const Config catalogue;
        return std::move(catalogue.factory_map().value());
    }();
    return map;
}

}  // namespace tarvix
