/*
 * Fills a combo box from a setting's options and keeps the two in step. A choice travels from the
 * entry's user data through from_variant into the settings object; a change of the setting comes
 * back through setValue, which looks up the text and selects it. The list optionToText is built
 * once in the constructor and serves the lookups after that.
 */
#include "ui/common/options_combo_box.h"

#include <QComboBox>
#include <QVariant>

#include <stdexcept>

namespace tarvix {

namespace {

QVariant to_variant(const ConfigValue& v) {
    switch (v.kind()) {
        case ConfigValue::Kind::boolean: return v.as_bool();
        case ConfigValue::Kind::integer: return QVariant::fromValue<qlonglong>(v.as_int());
        case ConfigValue::Kind::real: return v.as_real();
        case ConfigValue::Kind::text: return QString::fromStdString(v.text());
        default: return {};
    }
}

// Reverses to_variant by the stored type, so both switches must change together: an integer comes
// back because it went in as qlonglong, while a QVariant holding a plain int would fall to the
// default and give an empty value.
ConfigValue from_variant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool: return v.toBool();
        case QMetaType::LongLong: return static_cast<std::int64_t>(v.toLongLong());
        case QMetaType::Double: return v.toDouble();
        case QMetaType::QString: return v.toString().toStdString();
        default: return {};
    }
}

}  // namespace

ComboBoxSet::ComboBoxSet(OptionsConfigItem& item, QComboBox* box, const QStringList& texts, TarvConfig& settings)
    : QObject(box), configItem(item), comboBox(box), settings_(settings) {
    const ConfigValue::List& options = configItem.options();
    // The shorter list decides: three options with two texts give two entries.
    const std::size_t pairs = std::min(options.size(), static_cast<std::size_t>(texts.size()));
    for (std::size_t i = 0; i < pairs; ++i) {
        optionToText.emplace_back(options[i], texts[static_cast<qsizetype>(i)]);
        comboBox->addItem(texts[static_cast<qsizetype>(i)], to_variant(options[i]));
    }
    const QString* current = text_of(settings_.get(configItem));
    if (!current) throw std::out_of_range("ComboBoxSet: the current value " + settings_.get(configItem).repr() + " has no text");
    comboBox->setCurrentText(*current);
    connect(comboBox, &QComboBox::currentIndexChanged, this, &ComboBoxSet::_onCurrentIndexChanged);
    connect(&configItem, &ConfigItem::valueChanged, this, &ComboBoxSet::setValue);
}

const QString* ComboBoxSet::text_of(const ConfigValue& value) const {
    for (const auto& [option, text] : optionToText) {
        if (option == value) return &text;
    }
    return nullptr;
}

void ComboBoxSet::_onCurrentIndexChanged(int index) {
    // Qt reports index -1 when nothing is selected, which stands for no option.
    if (!comboBox || index < 0) return;
    (void)settings_.set(configItem, from_variant(comboBox->itemData(index)));
}

void ComboBoxSet::setValue(const ConfigValue& value) {
    const QString* text = text_of(value);
    if (!text || !comboBox) return;
    comboBox->setCurrentText(*text);
    (void)settings_.set(configItem, value);
}

}  // namespace tarvix
