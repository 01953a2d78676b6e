#include "formats/importer/common/deep.h"

namespace tarvix::importer {

const Json* get(const Json& json, std::initializer_list<JsonStep> attrs) {
    const Json* node = &json;
    for (const JsonStep& step : attrs) {
        if (node->is_null()) return nullptr;
        if (node->is_array() && std::holds_alternative<std::int64_t>(step)) {
            node = node->at(std::get<std::int64_t>(step));
        } else if (node->is_object() && std::holds_alternative<std::string_view>(step)) {
            node = node->find(std::get<std::string_view>(step));
        } else {
            return nullptr;
        }
        if (!node) return nullptr;
    }
    return node;
}

Json* get(Json& json, std::initializer_list<JsonStep> attrs) {
    return const_cast<Json*>(get(static_cast<const Json&>(json), attrs));
}

const Json& get_list(const Json& json, std::initializer_list<JsonStep> attrs, const Json& fallback) {
    const Json* found = get(json, attrs);
    return found && found->is_array() ? *found : fallback;
}

}  // namespace tarvix::importer
