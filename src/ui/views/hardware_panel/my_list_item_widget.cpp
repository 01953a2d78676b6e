/*
 * Builds one tracker's row and turns its raw readings into a battery bar, coloured captions and an
 * on or off state. update_info_sync applies readings directly, while update_info sends them
 * through ui_update_signal; both end in slot_update_value, which chooses the widget by kind. The
 * last_ fields remember what was received or drawn, so unchanged readings and styles cost no
 * repaint. set_enable(false) clears that memory together with the display, so a returning tracker
 * starts afresh. Signal and magnet levels are stored apart from their colours, which lets a theme
 * change recolour them without new readings.
 */
#include "ui/views/hardware_panel/my_list_item_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

#include "core/common/hardware_view.h"

namespace tarvix::ui {

namespace hv = hardware_view;

namespace {
const QString kHardwareLabel = QStringLiteral("hardware_label");
}

MyListItemWidget::MyListItemWidget(QString name_text, int idx, QWidget* parent, HardwarePanel* h_instance)
    : QFrame(parent), h_instance_(h_instance), name_text_(std::move(name_text)), id_number_(idx) {
    const QString number = QString::number(idx);
    v_boxlayout_ = new QVBoxLayout(this);
    v_boxlayout_->setSpacing(0);
    v_boxlayout_->setContentsMargins(0, 0, 0, 0);

    container_panel = new QFrame(this);
    container_panel->setObjectName(QStringLiteral("hfr_cp_") + number);
    container_panel->setFrameShape(QFrame::StyledPanel);
    container_panel->setFrameShadow(QFrame::Raised);
    v_boxlayout_->addWidget(container_panel);

    h_boxlayout_ = new QHBoxLayout(container_panel);
    h_boxlayout_->setSpacing(3);
    h_boxlayout_->setObjectName(QStringLiteral("hbo_cp_") + number);
    h_boxlayout_->setContentsMargins(5, 0, 5, 0);

    name_frame = new QFrame(container_panel);
    name = new QLabel(name_frame);
    name->setWordWrap(true);
    gen_frame_label(name, name_frame, QStringLiteral("right"), 70);

    id_frame = new QFrame(container_panel);
    id = new QLabel(id_frame);
    id->setText(number);
    gen_frame_label(id, id_frame, QStringLiteral("center"), 60);

    battery_container = new QFrame(container_panel);
    auto* battery_center_layout = new QVBoxLayout(battery_container);
    battery_center_layout->setContentsMargins(0, 0, 0, 0);
    battery_outline = new QFrame(battery_container);
    battery_outline->setFixedWidth(21);
    battery_outline->setFixedHeight(10);
    battery_outline->setAccessibleName(QStringLiteral("battery_icon_outline"));
    battery_bar = new QFrame(battery_outline);
    // The bar sits inside the outline with 2 pixels free on each side: 2 + 17 + 2 = 21 across and
    // 2 + 6 + 2 = 10 down. Later only its width changes.
    battery_bar->setGeometry(2, 2, 17, 6);
    battery_bar->setAccessibleName(QStringLiteral("battery_icon"));
    battery_center_layout->addWidget(battery_outline, 0, Qt::AlignCenter);

    signal_frame = new QFrame(container_panel);
    signal = new QLabel(signal_frame);
    signal->setFixedWidth(62);
    signal->setFont(QFont(QStringLiteral("JetBrains Mono"), 14));
    signal->setAttribute(Qt::WA_OpaquePaintEvent);
    gen_frame_label(signal, signal_frame, QStringLiteral("center"), 60);

    magnet_frame = new QFrame(container_panel);
    magnet = new QLabel(magnet_frame);
    magnet->setFixedWidth(62);
    magnet->setFont(QFont(QStringLiteral("JetBrains Mono"), 14));
    gen_frame_label(magnet, magnet_frame, QStringLiteral("center"), 60);

    for (QWidget* w : {static_cast<QWidget*>(name_frame), static_cast<QWidget*>(id_frame),
                       static_cast<QWidget*>(battery_container), static_cast<QWidget*>(signal_frame),
                       static_cast<QWidget*>(magnet_frame)})
        h_boxlayout_->addWidget(w);

    // A new widget starts enabled, so this call runs the full reset and gives the row its
    // placeholder dashes. It needs all the child widgets above to exist.
    set_enable(false);
    translateUi();
    // The signal carries whole numbers, and an emit from another thread is queued, so the widgets
    // are touched only on the row's own thread.
    connect(this, &MyListItemWidget::ui_update_signal, this,
            [this](int kind, int value, int reference) { slot_update_value(kind, value, reference); });
}

// Puts the label in a layout of its own inside the frame, so that the frame's minimum width sets
// the column. An `align` other than center or right leaves the label's default alignment.
void MyListItemWidget::gen_frame_label(QLabel* label, QFrame* frame, const QString& align, int m_width) {
    frame->setMinimumSize(m_width, 0);
    frame->setAccessibleName(kHardwareLabel);
    label->setAccessibleName(kHardwareLabel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    if (align == QLatin1String("center"))
        label->setAlignment(Qt::AlignCenter);
    else if (align == QLatin1String("right"))
        label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
}

// The single place where a reading reaches the widgets. ref_value matters for the magnet kind
// only; the other kinds ignore it.
void MyListItemWidget::slot_update_value(int enum_type, double value, double ref_value) {
    switch (enum_type) {
    case battery_kind: {
        // Until the cache holds more than the warm-up count, neither the bar's width nor its
        // colour changes, so the first few readings cannot make it jump.
        if (battery_cache_.size() <= hv::battery_cache_warm_up) return;
        // The width comes from the cached readings rather than from `value`, which smooths out
        // jitter.
        const int width = hv::battery_bar_width(hv::steady_battery(battery_cache_));
        if (width != last_battery_width_) {
            battery_bar->setFixedWidth(width);
            last_battery_width_ = width;
        }
        // The state follows the latest reading, so a sudden drop shows at once.
        const int state = hv::battery_state(value);
        // Style sheets are costly to apply, so they are set only when the state changes. After a
        // reset the stored state is -1, which makes the first state count as a change.
        if (state != last_battery_st_) {
            last_battery_st_ = state;
            if (state == 0) {
                std::printf("battery got value:%s\n", qPrintable(QString::number(value)));
                std::fflush(stdout);
                battery_outline->setStyleSheet(QStringLiteral("border: 1px solid #6D0A0A;"));
                battery_bar->setStyleSheet(QStringLiteral("background: #6D0A0A;"));
            } else {
                // An empty sheet takes off the red and lets the theme's own battery style show
                // again.
                battery_outline->setStyleSheet(QString());
                battery_bar->setStyleSheet(QString());
            }
        }
        return;
    }
    case signal_kind: {
        signal_level_ = hv::signal_colour(value);
        show_level_colours();
        signal->setText(hv::signal_text(value));
        return;
    }
    case magnet_kind: {
        mag_level_ = hv::magnet_colour(value, ref_value);
        show_level_colours();
        magnet->setText(hv::magnet_text(value));
        return;
    }
    case enable_kind:
        setEnabled(value != 0);
        return;
    default:
        return;
    }
}

// Turns the stored levels into the shades the current theme can show, for both captions at once.
// It runs after a new reading and after a change of style.
void MyListItemWidget::show_level_colours() {
    const bool light = on_light_theme();
    const auto show = [light](QLabel* label, const QString& level, QString& last) {
        // No level means no reading since the last reset, so the caption keeps the theme's plain
        // colour.
        if (level.isEmpty()) return;
        // The comparison is made on the final shade, so a change of theme counts as a change even
        // when the level is the same.
        const QString colour = hv::readable_level_colour(level, light);
        if (colour != last) label->setStyleSheet(QStringLiteral("color:") + colour + ';');
        last = colour;
    };
    show(signal, signal_level_, last_color_signal_);
    show(magnet, mag_level_, last_color_mag_);
}

void MyListItemWidget::changeEvent(QEvent* event) {
    // The base class handles the change first, since the theme check depends on the new style
    // being in force.
    QFrame::changeEvent(event);
    // Queued: the captions take the new sheet after the row does.
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, [this] { show_level_colours(); }, Qt::QueuedConnection);
}

// Judges the theme by the name caption, because the signal and magnet captions carry level colours
// of their own. Lightness runs from 0 to 255: dark text at 40 means a light theme, pale text at
// 220 a dark one.
bool MyListItemWidget::on_light_theme() const {
    // The theme's caption colour is dark on the light themes' panels.
    name->ensurePolished();
    return name->palette().color(QPalette::WindowText).lightness() < 128;
}

// For the GUI thread, as it changes widgets directly. The readings stay doubles all the way,
// unlike in update_info.
void MyListItemWidget::update_info_sync(double signal_value, double battery, double magnet_value, double magnet_ref) {
    if (!enabled_) set_enable(true);
    if (signal_value != last_signal_value_) {
        last_signal_value_ = signal_value;
        slot_update_value(signal_kind, signal_value, 0);
    }
    // Every reading enters the cache, even one equal to the last, so the steady value reflects
    // time and not just changes. The oldest leaves once the limit is passed.
    battery_cache_.push_back(battery);
    if (battery_cache_.size() > hv::battery_cache_size) battery_cache_.pop_front();
    // While the cache fills every reading is applied, so the bar settles soon
    // after the row comes on.
    if (battery != last_battery_value_ || battery_cache_.size() < 10) {
        last_battery_value_ = battery;
        slot_update_value(battery_kind, battery, 0);
    }
    if (magnet_value != last_mag_value_) {
        last_mag_value_ = magnet_value;
        slot_update_value(magnet_kind, magnet_value, magnet_ref);
    }
}

// Compares the full values but sends whole numbers, so a signal of 87.9 arrives as 87. Only the
// remembered values change here; the widgets change in the slot.
void MyListItemWidget::update_info(double signal_value, double battery, double magnet_value, double magnet_ref) {
    if (!enabled_) {
        // Set at once rather than in the slot, so further calls do not send the enable message
        // again while the first is still queued.
        enabled_ = true;
        Q_EMIT ui_update_signal(enable_kind, 1, 0);
    }
    if (signal_value != last_signal_value_) {
        last_signal_value_ = signal_value;
        Q_EMIT ui_update_signal(signal_kind, static_cast<int>(signal_value), 0);
    }
    if (battery != last_battery_value_) {
        last_battery_value_ = battery;
        Q_EMIT ui_update_signal(battery_kind, static_cast<int>(battery), 0);
    }
    if (magnet_value != last_mag_value_) {
        last_mag_value_ = magnet_value;
        Q_EMIT ui_update_signal(magnet_kind, static_cast<int>(magnet_value), static_cast<int>(magnet_ref));
    }
}

// Switching off a row that is on wipes the display and all remembered values; repeating the call
// or switching on wipes nothing. The battery bar keeps its last width until a new one is worked
// out.
void MyListItemWidget::set_enable(bool enabled) {
    if (!enabled && enabled != isEnabled()) {
        battery_outline->setStyleSheet(QString());
        battery_bar->setStyleSheet(QString());
        signal->setStyleSheet(QString());
        magnet->setStyleSheet(QString());
        // Readings from before the loss must not weigh on the steady value after the tracker
        // returns, so the warm-up begins again.
        battery_cache_.clear();
        signal->setText(QStringLiteral("  -  "));
        magnet->setText(QStringLiteral("   -  "));
        last_battery_value_ = 0;
        last_mag_value_ = 0;
        last_signal_value_ = 0;
        last_color_mag_.clear();
        last_color_signal_.clear();
        signal_level_.clear();
        mag_level_.clear();
        // -1 stands for nothing drawn yet, for the state as for the width below.
        last_battery_st_ = -1;
        last_battery_width_ = -1;
    }
    enabled_ = enabled;
    // Must come after the check at the top, which compares with the widget's old state; set
    // earlier, the reset would never run.
    setEnabled(enabled);
}

// The widths come from the panel, which gives the same ones to the headings. They are minimums, so
// the layout may still widen a column.
void MyListItemWidget::set_min_sizes(int min_name_w, int min_id_w, int min_battery_w, int min_signale_w,
                                     int min_magnet_w) {
    name_frame->setMinimumWidth(min_name_w);
    id_frame->setMinimumWidth(min_id_w);
    battery_container->setMinimumWidth(min_battery_w);
    signal_frame->setMinimumWidth(min_signale_w);
    magnet_frame->setMinimumWidth(min_magnet_w);
}

void MyListItemWidget::translateUi() {
    // name_text_ keeps the untranslated source text, which is the lookup key. Each language change
    // therefore starts from the source and not from an earlier translation; a text with no
    // translation is shown as it is.
    name->setText(QCoreApplication::translate("har", name_text_.toUtf8().constData()));
}

}  // namespace tarvix::ui
