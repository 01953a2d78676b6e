#include "core/manager/pose_shortcuts.h"

#include <set>

namespace tarvix {

const std::array<ShortcutRow, 6> key_bind_rows = {{
    {"head_angle_cal", "label_12", "toolButton_23"},
    {"pose_cal", "label_32", "toolButton_24"},
    {"advanced_pose_cal", "label_33", "toolButton_25"},
    {"reset_position", "label_115", "toolButton_26"},
    {"fbx_record", "label_119", "toolButton_28"},
    {"wip_switch", "label_155", "toolButton_29"},
}};

namespace {

std::set<QString> key_set(const QStringList& keys) {
    std::set<QString> out;
    for (const QString& k : keys) out.insert(k.toLower());
    return out;
}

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
