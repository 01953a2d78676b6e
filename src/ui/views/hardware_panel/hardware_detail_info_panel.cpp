/*
 * Builds and fills a details panel for one tracker: a name row with status dot and shutdown
 * button, a card of signal readings and a card of sensor readings. The constructor assembles the
 * rows through a few layout helpers and leaves the captions without text; reTranslateUi() supplies
 * them and gives them one shared width. Readings enter through update_value(), which formats them
 * into the value labels. The signal rows switch between side by side and stacked in
 * arrange_pairs(), which runs when the parent is resized and when the captions change.
 */
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "ui/views/hardware_panel/hardware_panel.h"

namespace tarvix::ui {

namespace hv = hardware_view;

namespace {
// Both are set as accessible names: kBold on the captions, kCard on the framed groups.
const QString kBold = QStringLiteral("l_bold");
const QString kCard = QStringLiteral("setting_frame");

// An empty filler that takes up spare width through its stretch factor. It has no parent until a
// layout adds it.
QFrame* gap() { return new QFrame; }

}  // namespace

// Makes a frame with a box layout installed on it and returns both. The frame is a child of `p`
// but is in no layout yet, so the caller has to add it to one. A null `acc_name`, which {} gives,
// leaves the frame unnamed.
std::pair<QBoxLayout*, QFrame*> HardwareDetailInfoPanel::gen_Box(QWidget* p, bool h_box, const QString& acc_name,
                                                                 int space, int margin_left_right, int margin_top,
                                                                 int margin_bottom) {
    auto* frame = new QFrame(p);
    if (!acc_name.isNull()) frame->setAccessibleName(acc_name);
    QBoxLayout* lay = h_box ? static_cast<QBoxLayout*>(new QHBoxLayout(frame)) : new QVBoxLayout(frame);
    lay->setSpacing(space);
    lay->setContentsMargins(margin_left_right, margin_top, margin_left_right, margin_bottom);
    return {lay, frame};
}

void HardwareDetailInfoPanel::hBox_add_widgets(QBoxLayout* lay, const QList<QWidget*>& widgets_list,
                                               const QList<int>& factor_list) {
    for (QWidget* w : widgets_list) lay->addWidget(w);
    // Factors are applied by position from the layout's first item, not from the first widget
    // added here, so the layout should be empty when this is called.
    for (int i = 0; i < factor_list.size(); ++i) lay->setStretch(i, factor_list[i]);
}

void HardwareDetailInfoPanel::add_row_with_one_attr(QBoxLayout* lay, QWidget* q, QLabel* name, QLabel* value) {
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setAccessibleName(kBold);
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto [row, frame] = gen_Box(q, true, {}, 6, 0);
    // Only the filler stretches, so caption and value stay together at the left however wide the
    // row gets.
    hBox_add_widgets(row, {name, value, gap()}, {0, 0, 1});
    lay->addWidget(frame);
}

// Fills the given `row` with two halves of equal stretch, each in a frame of its own. The kind of
// `right_v` decides the right half: a label is laid out like the left pair, while another widget,
// such as the shutdown button, gets a card.
void HardwareDetailInfoPanel::add_row_with_two_attr(QBoxLayout* row, QWidget* p, QLabel* left_n, QLabel* left_v,
                                                    QLabel* right_n, QWidget* right_v) {
    auto [left, left_frame] = gen_Box(p, true, {}, 6, 0);
    auto [right, right_frame] = gen_Box(p, true, {}, 6, 0);
    for (QLabel* caption : {left_n, right_n}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setWordWrap(true);
        caption->setAccessibleName(kBold);
    }
    left_v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left_v->setWordWrap(true);
    hBox_add_widgets(left, {left_n, left_v, gap()}, {0, 0, 1});
    if (auto* label = qobject_cast<QLabel*>(right_v)) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        hBox_add_widgets(right, {right_n, right_v, gap()}, {0, 0, 1});
    } else {
        right_frame->setAccessibleName(kCard);
        right->setContentsMargins(0, 2, 6, 2);
        // Three fillers of equal stretch share the spare width, so the caption and the widget
        // stand evenly spaced inside the card.
        hBox_add_widgets(right, {gap(), right_n, gap(), right_v, gap()}, {1, 0, 1, 0, 1});
    }
    hBox_add_widgets(row, {left_frame, right_frame}, {1, 1});
}

HardwareDetailInfoPanel::HardwareDetailInfoPanel(QWidget* parent, QBoxLayout* parent_lay, HardwarePanel* hardware_panel)
    : QFrame(parent), hardware_panel_(hardware_panel) {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->setSpacing(8);

    auto [node_row, node_frame] = gen_Box(this, true, {}, 6, 0);
    l_node_name = new QLabel(this);
    l_node_id = new QLabel(this);
    l_node_status = new QLabel(this);
    l_node_status->setFixedSize(14, 14);
    l_node_status->setStyleSheet(QStringLiteral("border-radius:7px;background:gray;"));
    l_shutdown = new QPushButton(this);
    l_shutdown->setAccessibleName(QStringLiteral("round_btn_small"));
    // Disabled goes with the gray dot set above. update_value() restyles the dot only when the
    // button's state changes, so the two must agree from the start.
    l_shutdown->setEnabled(false);
    // The status dot stands in the place of the right caption.
    add_row_with_two_attr(node_row, node_frame, l_node_name, l_node_id, l_node_status, l_shutdown);
    main->addWidget(node_frame);

    auto [signal_lay, signal_card] = gen_Box(this, false, kCard, 6, 6, 6, 6);
    // Creates four labels into the members passed by reference and lays them out as one row. The
    // row is also kept in pair_rows_, which is how arrange_pairs() finds it; the frame is returned
    // for the caller to add to the card.
    auto make_sub_row = [&](QLabel*& left_n, QLabel*& left_v, QLabel*& right_n, QLabel*& right_v) {
        auto [row, frame] = gen_Box(signal_card, true, {}, 0, 0);
        pair_rows_.push_back(row);
        left_n = new QLabel(frame);
        left_v = new QLabel(frame);
        right_n = new QLabel(frame);
        right_v = new QLabel(frame);
        left_v->setFixedWidth(65);
        right_v->setFixedWidth(65);
        add_row_with_two_attr(row, frame, left_n, left_v, right_n, right_v);
        return frame;
    };
    QFrame* first = make_sub_row(l_battery, l_battery_v, l_signal, l_signal_v);
    QFrame* second = make_sub_row(l_sig_tracker, l_sig_tracker_v, l_sig_usb, l_sig_usb_v);
    signal_lay->addWidget(first);
    signal_lay->addWidget(second);
    main->addWidget(signal_card);

    auto [sensor_lay, sensor_card] = gen_Box(this, false, kCard, 6, 6, 6, 6);
    auto make_value = [&](QLabel*& caption, QLabel*& value) {
        caption = new QLabel(sensor_card);
        value = new QLabel(sensor_card);
        value->setAccessibleName(QStringLiteral("w_number"));
        value->setFixedWidth(180);
    };
    // The labels have to exist before the rows below are built, because these calls are what set
    // the member pointers.
    make_value(l_magnet, magnet_v);
    make_value(l_acc, acc_v);
    make_value(l_gyro, gyro_v);
    add_row_with_one_attr(sensor_lay, sensor_card, l_magnet, magnet_v);
    add_row_with_one_attr(sensor_lay, sensor_card, l_acc, acc_v);
    add_row_with_one_attr(sensor_lay, sensor_card, l_gyro, gyro_v);
    main->addWidget(sensor_card);

    // The captions that share one width. The status dot is left out, although it is passed as a
    // caption, because it must keep its fixed size of 14 by 14.
    ensure_same_w = {l_node_name, l_battery, l_signal, l_sig_tracker, l_sig_usb, l_magnet, l_acc, l_gyro};
    // Writes to all the value labels, so it can run only after they have been created.
    update_value(hv::PanelInfo::offline(-1));
    parent_lay->addWidget(this);
    // The parent is watched rather than this panel, because its width is what arrange_pairs()
    // compares with; a resize is noticed even while the panel is hidden.
    if (parent != nullptr) parent->installEventFilter(this);
    hide();
}

bool HardwareDetailInfoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) arrange_pairs();
    // The event is passed on, so the parent still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

// Two caption and value pairs side by side need the two captions' shared
// width and two fixed value widths; where the column is narrower than that
// (the left column may be 350 pixels, two pairs with 105-pixel captions need
// 384) a squeezed row would draw each caption over its value, so the pairs
// stand one above the other instead.
void HardwareDetailInfoPanel::arrange_pairs() {
    if (parentWidget() == nullptr) return;
    const QMargins panel = layout()->contentsMargins();
    for (QBoxLayout* row : pair_rows_) {
        // The row's layout sits on its own frame, and that frame's parent is the signal card,
        // whose margins also take up width.
        const QWidget* card = row->parentWidget()->parentWidget();
        const QMargins around = card->layout()->contentsMargins();
        // The part that does not depend on the text: 0 for the row's spacing, 10 + 10 for the
        // panel and 6 + 6 for the card, 32 in all. Two halves of 176 pixels bring it to 384, so a
        // column of 350 stacks them.
        int side_by_side = row->spacing() + panel.left() + panel.right() + around.left() + around.right();
        // Each half is measured by itself, so the sum is the same whether the row is stacked now
        // or not, and the result cannot flip back and forth.
        for (int i = 0; i < row->count(); ++i) side_by_side += row->itemAt(i)->widget()->minimumSizeHint().width();
        // An exact fit stays side by side; one pixel less stacks the pairs.
        const auto direction = side_by_side > parentWidget()->contentsRect().width() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (row->direction() != direction) row->setDirection(direction);
    }
}

void HardwareDetailInfoPanel::update_value(const hv::PanelInfo& i) {
    update_value(i.node_id, i.alive, i.battery, i.signal, i.sig_recv, i.sig_usb, i.magnet, i.magnet_ratio, i.acc,
                 i.gyro);
}

void HardwareDetailInfoPanel::update_value(int node_id, bool alive, double battery, double signal, int sig_recv,
                                           int sig_usb, double magnet, double magnet_ratio,
                                           const std::array<double, 3>& acc, const std::array<double, 3>& gyro) {
    // A negative id stands for no tracker and shows a dash; 0 is a real id. Without a hardware
    // panel to ask for a name, the bare number is shown.
    if (node_id < 0)
        l_node_id->setText(QStringLiteral("-"));
    else
        l_node_id->setText(hardware_panel_ != nullptr ? hardware_panel_->get_node_name(node_id)
                                                      : QString::number(node_id));
    // The dot and the button change only with the state, so a steady state
    // costs no restyle.
    if (l_shutdown->isEnabled() != alive) {
        // The button's enabled state doubles as the record of the last `alive` value, so changing
        // it elsewhere would leave the dot with the wrong colour.
        l_shutdown->setEnabled(alive);
        style_status_dot(alive);
    }
    l_battery_v->setText(hv::percent_text(battery));
    l_signal_v->setText(hv::percent_text(signal));
    l_sig_tracker_v->setText(hv::dbm_text(sig_recv));
    l_sig_usb_v->setText(hv::dbm_text(sig_usb));
    magnet_v->setText(hv::magnet_ratio_text(magnet, magnet_ratio));
    acc_v->setText(get_list_str({acc.begin(), acc.end()}, 3));
    gyro_v->setText(get_list_str({gyro.begin(), gyro.end()}));
}

// The whole style sheet is replaced, so the radius has to be given again: 7 is half of the dot's
// 14 pixels and makes it round.
void HardwareDetailInfoPanel::style_status_dot(bool alive) {
    l_node_status->setStyleSheet(QStringLiteral("border-radius:7px;background:") +
                                 (alive ? hv::live_dot_colour(light_theme_) : QStringLiteral("gray")));
}

void HardwareDetailInfoPanel::change_them(bool light_theme) {
    if (light_theme == light_theme_) return;
    // Stored before the restyle, which reads it. A gray dot looks the same in both themes and
    // picks up the new one when its tracker next reports.
    light_theme_ = light_theme;
    // The enabled button tells a reporting tracker, as in update_value.
    if (l_shutdown->isEnabled()) style_status_dot(true);
}

// Has to run once before the captions show any text, and again after a language change, since the
// shared width follows the longest translation.
void HardwareDetailInfoPanel::reTranslateUi() {
    l_shutdown->setText(QCoreApplication::translate("MainFrame", "关机"));
    l_node_name->setText(QCoreApplication::translate("MainFrame", "节点名称"));
    l_battery->setText(QCoreApplication::translate("MainFrame", "电池电量"));
    l_signal->setText(QCoreApplication::translate("MainFrame", "通信质量"));
    l_sig_tracker->setText(QCoreApplication::translate("MainFrame", "接受信号"));
    l_sig_usb->setText(QCoreApplication::translate("MainFrame", "被动信号"));
    l_magnet->setText(QCoreApplication::translate("MainFrame", "相对磁场"));
    l_acc->setText(QCoreApplication::translate("MainFrame", "加速度"));
    l_gyro->setText(QCoreApplication::translate("MainFrame", "陀螺仪"));
    // Measured in the font the captions are drawn in: the theme makes them
    // bold, which a label takes on only once it is polished.
    int widest = 0;
    for (QLabel* caption : ensure_same_w) {
        caption->ensurePolished();
        widest = std::max(widest, caption->fontMetrics().boundingRect(caption->text()).width());
    }
    const int width = hv::caption_width(widest);
    // Equal minimum and maximum fix the width, which lines the values up below each other.
    for (QLabel* caption : ensure_same_w) {
        caption->setMinimumWidth(width);
        caption->setMaximumWidth(width);
    }
    // New caption widths change what a pair needs although nothing was resized, so the rows are
    // checked again here.
    arrange_pairs();
}

}  // namespace tarvix::ui
