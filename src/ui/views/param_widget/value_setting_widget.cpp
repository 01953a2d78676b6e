/*
 * Implements the row that edits one numeric setting. Step buttons, slider moves and outside
 * changes of the item all lead to set_value, which stores the value, reads back what the item then
 * holds, refreshes the widgets and runs the extra callback. Two guards keep this from looping:
 * storing_ mutes the item's signal during the row's own store, and the slider's signals are
 * blocked while the knob is moved by code.
 */
#include "ui/views/param_widget/value_setting_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/common/config_source.h"
#include "core/common/my_logger.h"
#include "ui/common/icon_font.h"
#include "ui/views/param_widget/frames.h"

namespace tarvix::ui {

namespace {

using icon_font::Glyph;
using icon_font::IconSet;

// The font has to come from the glyph's own icon set, because the button shows the glyph as plain
// text.
QToolButton* step_button(QWidget* parent, Glyph glyph) {
    auto* b = new QToolButton(parent);
    b->setFont(icon_font::font(IconSet::fa5s, 20));
    b->setText(glyph.text());
    b->setFixedWidth(16);
    return b;
}

}  // namespace

// Members are initialised in the order the class declares them, so `scale` must stay declared
// before `slide_range`, which is computed from it.
ValueSettingWidget::ValueSettingWidget(RangeConfigItem& config_, TarvConfig& store, int dp_, QWidget* parent,
                                       int label_len_, std::optional<QList<QWidget*>> extra_widgets,
                                       ExtraCallback extra_callback_)
    : QFrame(parent),
      config(config_),
      lay(new QHBoxLayout(this)),
      dp(dp_),
      label_len(label_len_),
      extra_callback(std::move(extra_callback_)),
      display_label(new QLabel(this)),
      btn_reduce_ll(step_button(this, Glyph(IconSet::fa5s, 0xF100))),
      btn_reduce_ls(step_button(this, Glyph(IconSet::fa5s, 0xF104))),
      btn_reduce_rs(step_button(this, Glyph(IconSet::fa5s, 0xF105))),
      btn_reduce_rl(step_button(this, Glyph(IconSet::fa5s, 0xF101))),
      value_step(config_.range().step_value()),
      scale(config_.range()),
      slide_range(scale.positions()),
      current_value(config_.value()),
      slider(new MySlider(this)),
      label(nullptr),
      store_(store) {
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    display_label->setWordWrap(true);
    display_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    for (QToolButton* b : {btn_reduce_ll, btn_reduce_ls, btn_reduce_rs, btn_reduce_rl})
        b->setAccessibleName(QStringLiteral("icon_fa5s"));
    // Overrides the caller's decimals, since a whole step has no fraction to show.
    if (scale.whole_step()) dp = 0;

    slider->setMinimumWidth(60);
    slider->setMinimumHeight(20);
    slider->setMaximum(slide_range);
    slider->setMinimum(0);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setAccessibleName(QStringLiteral("nosub"));
    // Made under this frame where each joins it: made without a parent and
    // moved in by the layout, each would be styled once more.
    lay->addWidget(display_label);
    lay->addWidget(new Span(5, this));
    lay->addWidget(btn_reduce_ll);
    lay->addWidget(btn_reduce_ls);
    lay->addWidget(new Span(6, this));
    lay->addWidget(slider);
    lay->addWidget(new Span(6, this));
    lay->addWidget(btn_reduce_rs);
    lay->addWidget(btn_reduce_rl);
    lay->addWidget(new Span(5, this));
    label = new QLabel(this);
    // Stands only until the set_value call below rewrites it with the row's decimals and least
    // length.
    label->setText(QString::fromStdString(current_value.repr()));
    label->setAccessibleName(QStringLiteral("w_number"));
    lay->addWidget(label);
    if (extra_widgets) {
        lay->addWidget(new Span(5, this));
        for (QWidget* w : *extra_widgets) lay->addWidget(w);
    }

    // Runs before the connections are made, so filling the row cannot come back through the slider
    // or the item. It does store the item's value once, and it runs a callback that was passed to
    // the constructor.
    set_value(config.value());

    connect(btn_reduce_ll, &QToolButton::clicked, this, [this] { set_value(stepped(-10)); });
    connect(btn_reduce_ls, &QToolButton::clicked, this, [this] { set_value(stepped(-1)); });
    connect(btn_reduce_rs, &QToolButton::clicked, this, [this] { set_value(stepped(1)); });
    connect(btn_reduce_rl, &QToolButton::clicked, this, [this] { set_value(stepped(10)); });
    // Fires for moves by the user; update_value_for_ui blocks the signal for its own.
    connect(slider, &QSlider::valueChanged, this, [this] { on_slide_value_update(); });
    // The row's own store comes back here at once (same thread): the row has
    // shown it already. A change made elsewhere arrives on the GUI thread.
    connect(&config, &ConfigItem::valueChanged, this, [this](const ConfigValue& v) {
        if (!storing_) set_value(v);
    });
    connect(this, &ValueSettingWidget::update_value, this, &ValueSettingWidget::update_value_for_ui);
}

// Counts from the exact current value, not from the knob's position, and does not check the range.
// With the integer value 5 and step 1, -10 steps give -5, and the store then clamps that to the
// item's range.
ConfigValue ValueSettingWidget::stepped(int steps) const {
    // Whole numbers stay whole, as the item declares them.
    if (current_value.is_int() && value_step.is_int())
        return ConfigValue(current_value.as_int() + steps * value_step.as_int());
    // Taken when either side is not an integer: 0.5 with a step of 0.1 and 10 steps gives about
    // 1.5.
    return ConfigValue(current_value.to_double() + steps * value_step.to_double());
}

void ValueSettingWidget::set_value(const ConfigValue& v, bool async_update) {
    // Raised only around the store. If it stayed set, the row would ignore later changes made
    // elsewhere.
    storing_ = true;
    const Result<void> stored = store_.set(config, v);
    storing_ = false;
    if (!stored) {
        logger().error(QStringLiteral("setting %1: %2").arg(config.key(), QString::fromStdString(stored.error().message)));
    }
    // Reads the item back instead of keeping `v`, since the store may have clamped it: 1.4 offered
    // to a range ending at 1.0 is shown as 1.0. After a failed store the row returns to what the
    // item still holds.
    show_stored();
    if (async_update) {
        Q_EMIT update_value();
    } else {
        update_value_for_ui();
    }
    // Comes last, so a callback that reads the settings or the row, such as the skeleton page's
    // recalculation, finds the new value in both.
    if (extra_callback) extra_callback();
}

// Updates the two fields only; the widgets change when a caller writes them.
void ValueSettingWidget::show_stored() {
    current_value = config.value();
    slide_value = scale.position_of(current_value.to_double());
}

void ValueSettingWidget::update_value_for_ui() {
    // Without the blocker setValue would call on_slide_value_update, which would store the value
    // of the knob's position over the exact one, so a typed or imported value between two
    // positions would be lost.
    const QSignalBlocker quiet(slider);
    slider->setValue(slide_value);
    label->setText(QString::fromStdString(value_text(current_value, dp, label_len)));
}

void ValueSettingWidget::on_slide_value_update() {
    const ConfigValue v = scale.value_of(slider->value());
    // Compares with the item itself, so a move that lands on the value already stored does not
    // notify its listeners again.
    if (config.value() == v) {
        // Nothing new for the store: no store, no callback.
        show_stored();
        label->setText(QString::fromStdString(value_text(current_value, dp, label_len)));
        return;
    }
    set_value(v);
}

void ValueSettingWidget::reTranslateUi() {
    display_label->setText(QCoreApplication::translate(config.tr_c().toUtf8().constData(),
                                                       config.show_name().toUtf8().constData()));
}

void ValueSettingWidget::set_width(int width) {
    display_label->setMaximumWidth(width);
    display_label->setMinimumWidth(width);
}

// Earlier extra widgets stay, so a second call adds to them, while the callback is replaced even
// when the list is empty. The callback is not run here; a caller that needs a first result
// computes it itself.
void ValueSettingWidget::set_extra(const QList<QWidget*>& extra_widgets, ExtraCallback call_back) {
    if (!extra_widgets.isEmpty()) {
        lay->addWidget(new Span(5, this));
        for (QWidget* w : extra_widgets) lay->addWidget(w);
    }
    extra_callback = std::move(call_back);
}

}  // namespace tarvix::ui
