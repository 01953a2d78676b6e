// ValueSettingWidget: the row that edits one numeric setting (a
// RangeConfigItem): its caption, two buttons that step the value down (ten
// steps, one step), a slider over the item's range, two that step it up (one
// step, ten steps), the read-out and optional extra widgets at the right end.
//
//   auto* row = new ValueSettingWidget(cfg.ik_weight, cfg, 1, group, 4);
//   row->reTranslateUi();        // the caption, in the current language
//
// The row and its item are bound both ways, and the row always shows what
// the store holds: every value the row takes goes through the store first
// (which clamps it to the range and tells every listener of the item), and
// the read-out and knob then show the stored value; a change of the item
// made elsewhere (an import, a group reset, another thread) moves the row.
// The row ignores the echo of its own store, so its extra callback runs once
// per value it takes.
//
// The slider has 500 positions, or one per unit for a whole step of 1; the
// knob stands at the position of the stored value (param_rows.h), values are
// never moved onto the slider's grid.
//
// GUI thread only (async_update only defers the widgets' refresh to the
// signal update_value). A change of the item from another thread reaches
// the row queued, on the GUI thread.
#pragma once

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

#include "core/common/param_rows.h"
#include "formats/config_value.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tarvix {
class RangeConfigItem;
class TarvConfig;
}  // namespace tarvix

namespace tarvix::ui {

class MySlider;

class ValueSettingWidget : public QFrame {
    Q_OBJECT

public:
    // Runs after every value the row takes, once the store holds it.
    using ExtraCallback = std::function<void()>;

    // `dp` decimals of the read-out (0 for a whole step of 1 whatever is
    // given), `label_len` its least length in characters. `extra_widgets`,
    // when given (an empty list too), follow the read-out after a 5-pixel gap.
    ValueSettingWidget(RangeConfigItem& config, TarvConfig& store, int dp = 1, QWidget* parent = nullptr,
                       int label_len = 4, std::optional<QList<QWidget*>> extra_widgets = std::nullopt,
                       ExtraCallback extra_callback = {});

    // Stores `value` (the store clamps it), shows what the store holds
    // (through update_value when `async_update`, else at once) and runs the
    // extra callback.
    void set_value(const ConfigValue& value, bool async_update = false);
    // The row's value: what the store held when the row last took a value.
    const ConfigValue& value() const { return current_value; }
    // Puts the knob on slide_value (without the slider's signals) and writes the read-out.
    void update_value_for_ui();
    // The slider's slot: the value of the knob's position becomes the item's.
    void on_slide_value_update();
    // The caption: the item's show_name translated in its context tr_c.
    void reTranslateUi();
    // Fixes the caption's width.
    void set_width(int width);
    // Appends a 5-pixel gap and the widgets (nothing for an empty list) and
    // replaces the extra callback (an empty one removes it).
    void set_extra(const QList<QWidget*>& extra_widgets, ExtraCallback call_back = {});

    // The row's parts, for the page that lays it out and for tests.
    RangeConfigItem& config;
    QHBoxLayout* lay;
    int dp;
    int label_len;
    ExtraCallback extra_callback;
    QLabel* display_label;
    QToolButton* btn_reduce_ll;
    QToolButton* btn_reduce_ls;
    QToolButton* btn_reduce_rs;
    QToolButton* btn_reduce_rl;
    ConfigValue value_step;
    SliderScale scale;
    int slide_range;
    int slide_value = 0;
    ConfigValue current_value;
    MySlider* slider;
    QLabel* label;

Q_SIGNALS:
    void update_value();

private:
    ConfigValue stepped(int steps) const;
    void show_stored();

    TarvConfig& store_;
    bool storing_ = false;
};

}  // namespace tarvix::ui
