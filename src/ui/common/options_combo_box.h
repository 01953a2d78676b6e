// ComboBoxSet: binds an existing QComboBox to one options setting both ways.
//
// Construction appends one entry per option (shown text from `texts`, paired
// by position; the option value as user data) after any entries already
// there, selects the entry of the current value and only then connects, so
// it writes nothing. A choice in the combo box is set through the settings
// object; a change of the setting from elsewhere selects its entry. The
// binding lives as long as the combo box (it is the combo box's child). It
// sets no size, style or other property of the combo box. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "core/common/config.h"

class QComboBox;

namespace tarvix {

class ComboBoxSet : public QObject {
    Q_OBJECT

public:
    // Throws std::out_of_range (after the entries were added, before any
    // connection) when the item's current value has no text.
    ComboBoxSet(OptionsConfigItem& configItem, QComboBox* comboBox, const QStringList& texts,
                TarvConfig& settings = setting());

public Q_SLOTS:
    void _onCurrentIndexChanged(int index);
    // A value without a text changes nothing and writes nothing.
    void setValue(const tarvix::ConfigValue& value);

private:
    const QString* text_of(const ConfigValue& value) const;

    OptionsConfigItem& configItem;
    QPointer<QComboBox> comboBox;
    TarvConfig& settings_;
    std::vector<std::pair<ConfigValue, QString>> optionToText;
};

}  // namespace tarvix
