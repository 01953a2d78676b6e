// The hardware panel: builds and feeds the tracker views of the main window.
// It fills the form's tracker list with one row per slot, puts the node
// detail panel and the body diagram into the form's frame_2, hosts the 3D
// preview program in the view panel and restarts it when it dies, keeps the
// selected slot in step across list, diagram and detail panel, and re-fits
// the list's columns after a change of language.
//
// A QWidget that is never shown; every view it builds belongs to a form
// widget or to the view panel. GUI thread, except where a member says other.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/common/hardware_view.h"
#include "core/platform/window_finder.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class Ui_MainFrame;

namespace tarvix {
class Config;
}

namespace tarvix::ui {

class HardwareDetailInfoPanel;
class InfoFrame;
class MyListItemWidget;
class PreviewProcess;
class SkeletonView;
class ThirdPartyView;
class ViewPanel;

// The widgets of the main window's form that the panel fills and sizes.
struct HardwarePanelForm {
    QListWidget* hardware_list = nullptr;
    QFrame* frame_2 = nullptr;
    QBoxLayout* verticalLayout_10 = nullptr;
    std::array<QLabel*, 5> list_header{};  // label, label_2 ... label_5: the column headings
    QWidget* frame_3 = nullptr;
    QWidget* hardware_info_head = nullptr;

    // The main window form's widgets of these names.
    static HardwarePanelForm of(Ui_MainFrame& main_frame);
};

// What the panel uses besides the form; the defaults are the program's own.
struct HardwarePanelDeps {
    Config* config = nullptr;             // null: setting()
    std::function<double()> now;          // wall-clock seconds; null: the system clock
    std::unique_ptr<PreviewProcess> preview_process;  // null: a real process
    const platform::WindowFinder* finder = nullptr;   // null: the platform's
    QString preview_program;              // empty: the stand-in preview in data/tarv3d
};

class HardwarePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int slot_role = 100;  // item data role that carries the slot
    static inline const QString preview_title = QStringLiteral("Tarvix3D_instance");
    static const QString default_preview_program;

    // The main window's construction: the form must be set up, the view
    // panel built (with its console and guide).
    HardwarePanel(Ui_MainFrame& main_frame, ViewPanel* view_panel, QWidget* parent = nullptr,
                  HardwarePanelDeps deps = {});
    HardwarePanel(const HardwarePanelForm& main_frame, ViewPanel* view_panel, QWidget* parent = nullptr,
                  HardwarePanelDeps deps = {});
    ~HardwarePanel() override;

    // The 15 slot names, untranslated (context "har"), slot order.
    static const std::array<const char*, hardware_view::slot_count>& slot_names();

    // Any thread: the slot's name in the language installed now.
    QString get_node_name(int i) const;
    // Any thread: only emits sig_update_values with the pass's values.
    void update_ui(std::vector<int> alive_nodes, std::vector<double> sig_quality, std::vector<double> battery,
                   std::vector<double> magnet, std::optional<hardware_view::PanelInfo> panel_info = std::nullopt);
    // Any thread: the selected slot, -1 for none.
    int current_select_item() const { return current_select_item_.load(); }
    // Any thread: the preview watchdog; its work is carried out on the GUI thread.
    void watch_and_start_3d();
    // Shut-down (GUI thread): ends the preview program; the watchdog starts it no more.
    void end_3d();

    void register_change_show_id(std::function<void(int)> func);
    void change_list_item_select(int idx, bool selected);
    void on_list_item_click(QListWidgetItem* item);
    void reTranslateUi();
    void resize_list_on_language_change();

    const std::vector<QString>& origin_node_names() const { return origin_node_names_; }
    // Every row, in slot order.
    const std::vector<MyListItemWidget*>& node_views() const { return node_views_; }
    // The row of `slot` (0 to 14).
    MyListItemWidget* node_view(int slot);
    const std::vector<QListWidgetItem*>& list_item() const { return list_item_; }
    QListWidget* list() const { return list_; }
    HardwareDetailInfoPanel* detail_view() const { return detail_view_; }
    SkeletonView* skeleton_view() const { return skeleton_view_; }
    ThirdPartyView* third_party_view() const { return third_party_view_; }
    InfoFrame* info_panel() const { return info_panel_; }
    ViewPanel* view_panel() const { return view_panel_; }
    double last_start() const { return last_start_; }

Q_SIGNALS:
    void sig_update_values(const tarvix::hardware_view::TrackerRefresh& data);

private Q_SLOTS:
    void _update_value(const tarvix::hardware_view::TrackerRefresh& data);

private:
    void watch_on_gui_thread();
    MyListItemWidget* make_row(int slot);

    HardwarePanelForm main_frame_;
    Config& config_;
    std::function<double()> now_;
    std::atomic<int> current_select_item_{-1};
    QListWidget* list_ = nullptr;
    std::vector<QString> origin_node_names_;
    HardwareDetailInfoPanel* detail_view_ = nullptr;
    SkeletonView* skeleton_view_ = nullptr;
    std::vector<QListWidgetItem*> list_item_;
    std::vector<MyListItemWidget*> node_views_;
    ViewPanel* view_panel_ = nullptr;
    double last_start_ = 0;
    bool ended_ = false;
    ThirdPartyView* third_party_view_ = nullptr;
    InfoFrame* info_panel_ = nullptr;
    std::function<void(int)> change_cube_box_show_id_callback_;
};

}  // namespace tarvix::ui
