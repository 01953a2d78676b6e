/*
 * Lays out a row of one or two captioned switches and ties each switch to its setting in both
 * directions. The constructor creates the widgets and calls bind for each pair, which copies the
 * setting's state to the switch before connecting anything. The captions stay empty until
 * reTranslateUi is called.
 */
#include "ui/views/param_widget/switch_setting_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "core/common/config_source.h"
#include "core/common/my_logger.h"
#include "ui/common/switch_check_box.h"

namespace tarvix::ui {

namespace {

// The item supplies both the translation context and the source text; Qt returns the source text
// when it finds no translation.
QString caption_of(const ConfigItem& item) {
    return QCoreApplication::translate(item.tr_c().toUtf8().constData(), item.show_name().toUtf8().constData());
}

}  // namespace

SwitchSettingWidget::SwitchSettingWidget(ConfigItem& left, ConfigItem* right, TarvConfig& store, QWidget* parent)
    : QFrame(parent), lay(new QHBoxLayout(this)), config_left(left), config_right(right), store_(store) {
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(5);
    label_left = new QLabel(this);
    label_left->setWordWrap(true);
    switch_left = new MySwitchButton(this);
    bind(switch_left, config_left);
    lay->addWidget(new QFrame(this));
    lay->addWidget(label_left);
    lay->addWidget(switch_left);
    lay->addWidget(new QFrame(this));
    // Two placeholders stand in for the caption and the switch, so both kinds of row have seven
    // layout entries and the stretches below fit either.
    if (config_right == nullptr) {
        lay->addWidget(new QFrame(this));
        lay->addWidget(new QFrame(this));
    } else {
        label_right = new QLabel(this);
        label_right->setWordWrap(true);
        switch_right = new MySwitchButton(this);
        bind(switch_right, *config_right);
        lay->addWidget(label_right);
        lay->addWidget(switch_right);
    }
    lay->addWidget(new QFrame(this));
    const int stretch[] = {1, 0, 1, 2, 0, 1, 1};
    for (int i = 0; i < 7; ++i) lay->setStretch(i, stretch[i]);
}

void SwitchSettingWidget::bind(MySwitchButton* button, ConfigItem& item) {
    // The state is read before the connection exists: building never writes.
    button->setChecked(item.value().to_bool());
    // The item is captured by reference and must outlive the row.
    connect(button, &QCheckBox::stateChanged, this, [this, &item](int state) {
        if (auto r = store_.set(item, state); !r) {
            logger().error(QStringLiteral("setting %1: %2").arg(item.key(), QString::fromStdString(r.error().message)));
        }
    });
    // A store made by the switch itself comes back here too, but setChecked with an unchanged
    // state emits nothing, so the round trip ends.
    connect(&item, &ConfigItem::valueChanged, button, [button](const ConfigValue& v) { button->setChecked(v.to_bool()); });
}

void SwitchSettingWidget::reTranslateUi() {
    label_left->setText(caption_of(config_left));
    // label_right is null in a one-setting row.
    if (config_right == nullptr) return;
    label_right->setText(caption_of(*config_right));
}

}  // namespace tarvix::ui
