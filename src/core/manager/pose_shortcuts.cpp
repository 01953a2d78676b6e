/*
 * Compares the configured hot keys with the registered ones and returns the differences. For each
 * row of a fixed table, the wanted combination is read from the setting and compared with the
 * bound one as a lower-cased set. The result is a replacement, an addition, a removal or no entry;
 * carrying it out is left to the caller.
 */
#include "core/manager/pose_shortcuts.h"

#include <set>

#include "core/manager/form_names.h"

namespace tarvix {

const std::array<ShortcutRow, 6> key_bind_rows = {{
    {"head_angle_cal", form::head_angle_cal_keys, form::head_angle_cal_keys_reset},
    {"pose_cal", form::pose_cal_keys, form::pose_cal_keys_reset},
    {"advanced_pose_cal", form::advanced_pose_cal_keys, form::advanced_pose_cal_keys_reset},
    {"reset_position", form::reset_position_keys, form::reset_position_keys_reset},
    {"fbx_record", form::fbx_record_keys, form::fbx_record_keys_reset},
    {"wip_switch", form::wip_switch_keys, form::wip_switch_keys_reset},
}};

namespace {

std::set<QString> key_set(const QStringList& keys) {
    std::set<QString> out;
    for (const QString& k : keys) out.insert(k.toLower());
    return out;
}

// None means that no hot key is wanted: the name is missing or its value is not a list. An empty
// list still counts as wanted, with no keys. Entries that are not text are dropped.
std::optional<QStringList> combination(const ConfigValue& config, const char* name) {
    if (!config.is_map()) return std::nullopt;
    const ConfigValue* keys = config.map().find(name);
    if (!keys || !keys->is_list()) return std::nullopt;
    QStringList out;
    for (const ConfigValue& k : keys->list())
        if (k.is_text()) out << QString::fromStdString(k.text());
    return out;
}

}  // namespace

std::vector<ShortcutChange> shortcut_changes(const ConfigValue& shortcut_config, const std::map<QString, QStringList>& bound) {
    std::vector<ShortcutChange> out;
    for (const ShortcutRow& row : key_bind_rows) {
        const QString name = QString::fromLatin1(row.name);
        const std::optional<QStringList> wanted = combination(shortcut_config, row.name);
        const auto it = bound.find(name);
        const bool has = it != bound.end();
        if (wanted && has) {
            // ["Ctrl", "A"] and ["a", "ctrl", "ctrl"] both become {a, ctrl}, so the registration
            // stays.
            if (key_set(*wanted) == key_set(it->second)) continue;
            out.push_back({name, it->second, *wanted});
        } else if (wanted) {
            out.push_back({name, std::nullopt, *wanted});
        } else if (has) {
            out.push_back({name, it->second, std::nullopt});
        }
    }
    return out;
}

}  // namespace tarvix
