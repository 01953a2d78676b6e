// Records what a setting item announces through valueChanged.
#pragma once

#include <QObject>

#include <vector>

#include "core/common/config_item.h"

namespace tarvix {

class ChangeLog {
public:
    explicit ChangeLog(ConfigItem& item) {
        QObject::connect(&item, &ConfigItem::valueChanged, &context_,
                         [this](const ConfigValue& v) { values.push_back(v); }, Qt::DirectConnection);
    }
    int count() const { return static_cast<int>(values.size()); }

    std::vector<ConfigValue> values;

private:
    // Declared after values and so destroyed before it: the connection ends first, and an item
    // that outlives the log can't write into a destroyed vector.
    QObject context_;
};

}  // namespace tarvix
