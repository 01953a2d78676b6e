// The six system-wide hot keys of the pose manager: their names (the keys of
// the setting shortcut_config and the signal's argument), the editor fields
// and reset buttons of the settings page, and the pass that brings the
// hot-key service's bindings in line with the setting.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "formats/config_value.h"

namespace tarvix {

struct ShortcutRow {
    const char* name;          // "pose_cal"
    const char* editor_field;  // QShortCutWidget on the settings page
    const char* reset_button;
};
extern const std::array<ShortcutRow, 6> key_bind_rows;

// One change of the registered bindings, in the order of key_bind_rows.
struct ShortcutChange {
    QString name;
    std::optional<QStringList> remove;    // the keys the name was registered with
    std::optional<QStringList> register_; // the keys to register now
};

// The pass register_shortcuts: what to remove and register so that the
// bindings `bound` (name -> registered keys) follow `shortcut_config` (name
// -> list of key names). A name whose key set is unchanged (order and
// repetitions aside, letter case ignored) keeps its registration.
std::vector<ShortcutChange> shortcut_changes(const ConfigValue& shortcut_config, const std::map<QString, QStringList>& bound);

}  // namespace tarvix
