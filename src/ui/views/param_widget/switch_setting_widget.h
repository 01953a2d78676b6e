// SwitchSettingWidget: one or two on/off settings side by side, each a
// word-wrapped caption and a switch, bound both ways to its item: flipping a
// switch stores its check state (0 unchecked, which the store holds as a
// value equal to false; 2 checked, which the item's validator makes true),
// and any change of the item moves the switch. A row with one setting keeps
// two empty placeholders where the right pair would stand, so its left pair
// lines up with those of two-setting rows.
//
//   auto* row = new SwitchSettingWidget(cfg.ik_vertical, &cfg.ik_horizon, cfg, group);
//   row->reTranslateUi();
//
// GUI thread only; a change of an item from another thread reaches its
// switch queued.
#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace tarvix {
class ConfigItem;
class MySwitchButton;
class TarvConfig;
}  // namespace tarvix

namespace tarvix::ui {

class SwitchSettingWidget : public QFrame {
    Q_OBJECT

public:
    // `config_right` may be null (a one-setting row).
    SwitchSettingWidget(ConfigItem& config_left, ConfigItem* config_right, TarvConfig& store, QWidget* parent = nullptr);

    // Each caption: its item's show_name translated in the item's context tr_c.
    void reTranslateUi();

    QHBoxLayout* lay;
    ConfigItem& config_left;
    ConfigItem* config_right;
    QLabel* label_left;
    MySwitchButton* switch_left;
    QLabel* label_right = nullptr;
    MySwitchButton* switch_right = nullptr;

private:
    void bind(MySwitchButton* button, ConfigItem& item);

    TarvConfig& store_;
};

}  // namespace tarvix::ui
