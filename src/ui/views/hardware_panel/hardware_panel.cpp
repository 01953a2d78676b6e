/*
 * Feeds the tracker rows, the body diagram's dots and the detail panel from one record per
 * refresh, and supervises the 3D preview. Readings enter through update_ui, travel as one
 * TrackerRefresh through sig_update_values and end in _update_value on the panel's own thread. A
 * selection can start in the list or in the diagram; either path updates the other side, stores
 * the slot in current_select_item_ and then calls the registered callback. The watchdog's passes
 * end in watch_on_gui_thread, which decides from ended_, the 3D setting and last_start_. The
 * constructor must create the list items before the rows, and the rows before anything refreshes
 * or measures them.
 */
#include "ui/views/hardware_panel/hardware_panel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include "core/common/config.h"
#include "ui/views/ui/ui_main_frame.h"
#include "ui/views/hardware_panel/custom_ellipse_item.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "ui/views/hardware_panel/my_list_item_widget.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"

namespace tarvix::ui {

namespace hv = hardware_view;

namespace {

double system_now() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// The watchdog leaves a new or restarted preview this long before it may
// start it again.
constexpr double restart_gap_s = 8.0;
// The first start is followed by a grace of this much on top.
constexpr double first_start_grace_s = 5.0;

// Measures the text in the label's own font, as one unwrapped line, whatever width the label has
// at the moment.
int text_width(const QLabel* label) { return label->fontMetrics().boundingRect(label->text()).width(); }

// Lays the list's rows out again each time its view changes size, so the
// rows' widgets take the view's width. The list by itself does not always
// move them: restored from maximised, the rows kept the maximised width (the
// Magnet values under the scroll bar), and after a language switch they
// were wider than the list's new view.
class RowsFollowTheView : public QObject {
public:
    // The list is the parent, so the filter lives exactly as long as the view it watches and
    // nobody has to delete it.
    explicit RowsFollowTheView(QListWidget* list) : QObject(list), list_(list) { list->viewport()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == list_->viewport()) list_->doItemsLayout();
        // False passes the event on, so the viewport still handles its own resize.
        return false;
    }

private:
    QListWidget* list_;
};

}  // namespace

#ifdef Q_OS_WIN
const QString HardwarePanel::default_preview_program = QStringLiteral("./data/tarv3d/Tarvix3D.exe");
#else
const QString HardwarePanel::default_preview_program = QStringLiteral("./data/tarv3d/Tarvix3D");
#endif

// The position in the array is the slot number, so reordering the entries would put names on the
// wrong trackers. QT_TRANSLATE_NOOP only marks the texts for the translation files; the lookup
// happens where a name is shown.
const std::array<const char*, hv::slot_count>& HardwarePanel::slot_names() {
    static const std::array<const char*, hv::slot_count> names{
        QT_TRANSLATE_NOOP("har", "腰部"),   QT_TRANSLATE_NOOP("har", "左上腿"), QT_TRANSLATE_NOOP("har", "右上腿"),
        QT_TRANSLATE_NOOP("har", "左下腿"), QT_TRANSLATE_NOOP("har", "右下腿"), QT_TRANSLATE_NOOP("har", "左脚"),
        QT_TRANSLATE_NOOP("har", "右脚"),   QT_TRANSLATE_NOOP("har", "胸部"),   QT_TRANSLATE_NOOP("har", "头部"),
        QT_TRANSLATE_NOOP("har", "左上臂"), QT_TRANSLATE_NOOP("har", "右上臂"), QT_TRANSLATE_NOOP("har", "左下臂"),
        QT_TRANSLATE_NOOP("har", "右下臂"), QT_TRANSLATE_NOOP("har", "左手"),   QT_TRANSLATE_NOOP("har", "右手"),
    };
    return names;
}

HardwarePanelForm HardwarePanelForm::of(Ui_MainFrame& ui) {
    HardwarePanelForm f;
    f.hardware_list = ui.hardware_list;
    f.frame_2 = ui.frame_2;
    f.verticalLayout_10 = ui.verticalLayout_10;
    // The order is that of the list's columns: name, id, battery, signal, magnet.
    // resize_list_on_language_change relies on these positions.
    f.list_header = {ui.label, ui.label_2, ui.label_3, ui.label_4, ui.label_5};
    f.frame_3 = ui.frame_3;
    f.hardware_info_head = ui.hardware_info_head;
    return f;
}

HardwarePanel::HardwarePanel(Ui_MainFrame& main_frame, ViewPanel* view_panel, QWidget* parent, HardwarePanelDeps deps)
    : HardwarePanel(HardwarePanelForm::of(main_frame), view_panel, parent, std::move(deps)) {}

HardwarePanel::HardwarePanel(const HardwarePanelForm& main_frame, ViewPanel* view_panel, QWidget* parent,
                             HardwarePanelDeps deps)
    : QWidget(parent),
      main_frame_(main_frame),
      config_(deps.config != nullptr ? *deps.config : setting()),
      now_(deps.now ? std::move(deps.now) : std::function<double()>(system_now)) {
    // A queued connection copies its argument by its registered type; without this, a refresh
    // emitted on another thread could not be delivered.
    qRegisterMetaType<hv::TrackerRefresh>();
    list_ = main_frame_.hardware_list;
    new RowsFollowTheView(list_);
    connect(list_, &QListWidget::itemClicked, this, &HardwarePanel::on_list_item_click);
    // These are the names in the language installed at construction. reTranslateUi leaves them
    // alone; get_node_name gives the current ones.
    for (const char* name : slot_names()) origin_node_names_.push_back(QCoreApplication::translate("har", name));

    detail_view_ = new HardwareDetailInfoPanel(main_frame_.frame_2, main_frame_.verticalLayout_10, this);
    skeleton_view_ = new SkeletonView(
        main_frame_.verticalLayout_10, main_frame_.frame_2,
        [this](int idx, bool selected) { change_list_item_select(idx, selected); }, config_);

    // The items go into the list first, because setItemWidget needs an item that already belongs
    // to it. Each item carries its slot as data, which on_list_item_click reads back.
    for (int i = 0; i < hv::slot_count; ++i) {
        auto* item = new QListWidgetItem;
        item->setData(slot_role, i);
        list_->addItem(item);
        list_item_.push_back(item);
    }
    // make_row writes by index, so the vector needs its full length before the first row is made.
    node_views_.assign(list_item_.size(), nullptr);
    for (int i = 0; i < hv::slot_count; ++i) make_row(i);
    view_panel_ = view_panel;
    // Setting the start time in the future stretches the first wait. Built at 100 s, last_start_
    // is 105, and the watchdog may not start the preview until the clock has passed 113.
    last_start_ = now_() + first_start_grace_s;
    third_party_view_ = new ThirdPartyView(
        deps.preview_program.isEmpty() ? default_preview_program : deps.preview_program, preview_title,
        view_panel_->verticalLayout_8, view_panel_, config_, std::move(deps.preview_process), deps.finder);
    if (config_.get(config_.global_render_3d).to_bool()) third_party_view_->start();
    info_panel_ = view_panel_->info_panel;
    // Raised once the preview's view exists, so that the console lies on top of its siblings in
    // the view panel.
    info_panel_->raise();
    // The connection type is automatic: an emit from another thread is queued to this object's
    // thread, while one from the GUI thread runs _update_value before update_ui returns.
    connect(this, &HardwarePanel::sig_update_values, this, &HardwarePanel::_update_value);
}

HardwarePanel::~HardwarePanel() = default;

// An index outside 0 to 14 throws std::out_of_range; a negative one becomes a huge unsigned number
// and throws as well.
QString HardwarePanel::get_node_name(int i) const {
    return QCoreApplication::translate("har", slot_names().at(static_cast<std::size_t>(i)));
}

// Only one callback is held, and a new one replaces it. It receives the slot after each change of
// selection, or -1 when the selection was cleared.
void HardwarePanel::register_change_show_id(std::function<void(int)> func) {
    change_cube_box_show_id_callback_ = std::move(func);
}

void HardwarePanel::update_ui(std::vector<int> alive_nodes, std::vector<double> sig_quality,
                              std::vector<double> battery, std::vector<double> magnet,
                              std::optional<hv::PanelInfo> panel_info) {
    Q_EMIT sig_update_values(hv::TrackerRefresh{std::move(alive_nodes), std::move(sig_quality), std::move(battery),
                                                std::move(magnet), std::move(panel_info)});
}

// Works in two passes: rows whose slot has dropped out of alive_nodes are switched off first, then
// the reported values are written. The four lists are parallel, entry k of each belonging to the
// tracker alive_nodes[k].
void HardwarePanel::_update_value(const hv::TrackerRefresh& data) {
    const auto& dots = skeleton_view_->tracker_items();
    auto dot = [&](int slot) -> CustomEllipseItem* {
        return slot >= 0 && slot < static_cast<int>(dots.size()) ? dots[static_cast<std::size_t>(slot)] : nullptr;
    };
    for (int i = 0; i < hv::slot_count; ++i) {
        MyListItemWidget* row = node_views_[static_cast<std::size_t>(i)];
        // A row that is already off is left alone, so its reset and its dot's change happen only
        // once per loss.
        if (row == nullptr || !row->enabled()) continue;
        if (std::find(data.alive_nodes.begin(), data.alive_nodes.end(), i) != data.alive_nodes.end()) continue;
        row->set_enable(false);
        if (CustomEllipseItem* d = dot(i)) d->change_enable(false);
    }
    // The shortest list sets the count, which keeps every index in range. With three nodes but two
    // battery values, the first two rows are updated and the third keeps what it shows.
    const std::size_t n =
        std::min({data.alive_nodes.size(), data.sig_quality.size(), data.battery.size(), data.magnet.size()});
    if (n > 0) {
        // One reference is worked out for the whole pass, so all rows' magnet readings are judged
        // against the same field.
        const double mean_mag = hv::reference_field(data.alive_nodes, data.magnet);
        for (std::size_t k = 0; k < n; ++k) {
            const int node = data.alive_nodes[k];
            // node_view would throw on a slot outside the table, so such an entry is skipped and
            // the rest of the pass goes on.
            if (node < 0 || node >= hv::slot_count) continue;
            node_view(node)->update_info_sync(data.sig_quality[k], data.battery[k], data.magnet[k], mean_mag);
            if (CustomEllipseItem* d = dot(node)) d->change_enable(true);
        }
    }
    // Also with nobody alive: the refresh sends the selected slot's record
    // (offline once it is stale), and the panel must not keep stale values.
    if (data.panel_info) detail_view_->update_value(*data.panel_info);
}

// A click toggles. With nothing selected, a click on slot 3 stores 3 and shows the detail panel; a
// second click on it stores -1 and hides the panel. A click on another slot moves the selection
// without passing through -1.
void HardwarePanel::on_list_item_click(QListWidgetItem* item) {
    const int idx = item->data(slot_role).toInt();
    if (current_select_item_.load() == idx) {
        list_->clearSelection();
        current_select_item_ = -1;
        skeleton_view_->change_select_item(idx, false);
        detail_view_->setVisible(false);
    } else {
        current_select_item_ = idx;
        skeleton_view_->change_select_item(idx, true);
        detail_view_->setVisible(true);
    }
    if (change_cube_box_show_id_callback_) change_cube_box_show_id_callback_(current_select_item_.load());
}

// The diagram's way in, called by the function given to SkeletonView. It does not call back into
// the diagram, and setCurrentItem raises no itemClicked, so the two selection paths cannot set
// each other off.
void HardwarePanel::change_list_item_select(int idx, bool selected) {
    if (selected) {
        current_select_item_ = idx;
        if (idx >= 0 && idx < static_cast<int>(list_item_.size()))
            list_->setCurrentItem(list_item_[static_cast<std::size_t>(idx)]);
        detail_view_->setVisible(true);
    } else {
        list_->clearSelection();
        current_select_item_ = -1;
        detail_view_->setVisible(false);
    }
    if (change_cube_box_show_id_callback_) change_cube_box_show_id_callback_(current_select_item_.load());
}

// The headings are measured from the text they show at that moment, so the form must already carry
// the new language when this is called.
void HardwarePanel::reTranslateUi() {
    for (MyListItemWidget* row : node_views_) row->translateUi();
    resize_list_on_language_change();
    detail_view_->reTranslateUi();
}

void HardwarePanel::resize_list_on_language_change() {
    const auto& header = main_frame_.list_header;
    int widest_name = text_width(header[0]);
    // Every row is styled alike: each name is measured in the first row's name font.
    const QFontMetrics name_metrics = node_views_.front()->name->fontMetrics();
    // The names are translated afresh here rather than read from the rows, so the column fits the
    // longest of all slots even where a row wraps its name.
    for (int i = 0; i < static_cast<int>(node_views_.size()); ++i)
        widest_name = std::max(widest_name, name_metrics.boundingRect(get_node_name(i)).width());
    const hv::ListColumns c =
        hv::list_columns(widest_name, text_width(header[2]), text_width(header[3]), text_width(header[4]));
    // Same order as list_header, since the loop below pairs the two by index.
    const std::array<int, 5> widths{c.name, c.id, c.battery, c.signal, c.magnet};
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (QWidget* frame = header[i]->parentWidget()) frame->setMinimumWidth(widths[i]);
        header[i]->setMinimumWidth(widths[i]);
    }
    // Rows and headings get the same minimum widths, which keeps the columns under their headings.
    for (MyListItemWidget* row : node_views_) row->set_min_sizes(c.name, c.id, c.battery, c.signal, c.magnet);
    const int total = c.total();
    // If the columns fit, the list stays 10 pixels short of the frame: columns of 400 in a frame
    // of 500 cap it at 490. Otherwise the cap is lifted, or a limit from an earlier language would
    // remain.
    if (total < main_frame_.frame_3->width())
        list_->setMaximumWidth(main_frame_.frame_3->width() - 10);
    else
        list_->setMaximumWidth(QWIDGETSIZE_MAX);
    list_->setMinimumWidth(total);
    main_frame_.hardware_info_head->setMinimumWidth(total + 15);
}

// The slot's item must already be in the list and node_views_ at its full length. setItemWidget
// hands the row to the list, so node_views_ only refers to it.
MyListItemWidget* HardwarePanel::make_row(int slot) {
    const auto i = static_cast<std::size_t>(slot);
    // Made in the list's viewport, where setItemWidget puts it, so that it is not styled twice.
    auto* row = new MyListItemWidget(QString::fromUtf8(slot_names()[i]), slot, list_->viewport(), this);
    node_views_[i] = row;
    list_->setItemWidget(list_item_[i], row);
    return row;
}

MyListItemWidget* HardwarePanel::node_view(int slot) { return node_views_.at(static_cast<std::size_t>(slot)); }

void HardwarePanel::watch_and_start_3d() {
    if (QThread::currentThread() != thread()) {
        // The preview's process belongs to the GUI thread.
        QMetaObject::invokeMethod(this, &HardwarePanel::watch_on_gui_thread, Qt::QueuedConnection);
        return;
    }
    watch_on_gui_thread();
}

// The flag is set before the program is ended, so a watchdog pass still waiting in the event queue
// finds it set and does not bring the preview back.
void HardwarePanel::end_3d() {
    ended_ = true;
    third_party_view_->end();
}

void HardwarePanel::watch_on_gui_thread() {
    if (ended_ || !config_.get(config_.global_render_3d).to_bool()) return;
    // While the program lives, the pass only sees to its embedding; the restart gap below matters
    // for a dead one alone.
    if (!third_party_view_->is_dead()) {
        (void)third_party_view_->keep_embedded();
        return;
    }
    // The gap must be exceeded, not just reached: after a start at 200 s, a pass at 208 returns
    // and one at 208.5 restarts. This keeps a program that dies at once from being started on
    // every pass.
    if (!(now_() - last_start_ > restart_gap_s)) return;
    std::fputs("Tarv3d exist, restart 3d preview now!\n", stdout);
    std::fflush(stdout);
    third_party_view_->start();
    // Taken after start returns, so the time spent starting does not use up the gap.
    last_start_ = now_();
}

}  // namespace tarvix::ui
