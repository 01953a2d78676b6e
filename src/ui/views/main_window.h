// MainWindow: the program's one top-level window around the form
// (Ui_MainFrame): the two splitters, page switching, the widget-to-setting
// bindings, capture mode and first run, re-translation, the drop-down lists
// and the colour theme. Closing it is the shut-down signal.
//
// The window's base is chosen once, at start-up, from use_system_titlebar:
// QMainWindow with the system title bar, or the frameless window with its own
// title bar. MainWindow is the body both share; make_main_window builds it on
// the chosen base and window() is the top-level widget.
//
//   auto main = make_main_window(app, trans);
//   MySignals hub(main->window(), main->form_objects);
//   show_first(*main->window());
//
// Every binding follows its setting both ways, so the window never shows a
// value that is not in force (a reset or an import moves the controls). The
// capture mode's radio button is copied into an atomic for other threads.
//
// GUI thread only, except is_vr_mode().
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "formats/config_value.h"
#include "ui/common/foreign_destroy_watch.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/views/finishing_window.h"
#include "ui/views/hardware_panel/guide_video_player.h"

class QAbstractButton;
class QBoxLayout;
class QApplication;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QSlider;
class QSplitter;
class QWidget;
class Ui_MainFrame;

namespace tarvix {
class ConfigItem;
class Config;
class RangeConfigItem;
}  // namespace tarvix

namespace tarvix::ui {

class CustomTitleBar;
class HardwarePanel;
class MultiSelectionComboBox;
class ViewPanel;
class SkeletonParenPanel;

// The clock the small-screen fit measures its second by.
using WindowFitClock = std::function<std::chrono::steady_clock::time_point()>;

struct MainWindowOptions {
    // The base; unset: the setting use_system_titlebar as it stands now.
    std::optional<bool> use_system_titlebar;
    // The settings the window binds; null: the process-wide setting().
    Config* config = nullptr;
    // The calibration guide's video player; unset: Qt Multimedia's.
    std::function<std::unique_ptr<GuideVideoPlayer>()> guide_player = nullptr;
    // The small-screen fit's clock (place_window); unset: the steady clock.
    WindowFitClock fit_clock = nullptr;
};

class MainWindow : public RetranslatableWindow {
public:
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The top-level widget (a QMainWindow on either base).
    QMainWindow* window() const { return self_; }
    // Whether radio_VR is selected, as last seen on the GUI thread (any thread).
    bool is_vr_mode() const { return radio_vr_checked_.load(); }
    bool uses_system_titlebar() const { return system_titlebar_; }

    void setup_menu();
    // The Configuration page button's gear in the colours of a dark or a light theme.
    void set_page_icon(bool light_theme);
    void change_page(QAbstractButton* button);
    void setup_first_panel();
    void change_mode(QAbstractButton* item);
    void setup_drop_down();
    void change_lang(const QString& v);
    void reTranslateUi() override { reTranslateUi(false); }
    void reTranslateUi(bool init);
    void changeTheme(const QString& theme_color);
    // The sheet changeTheme puts on the window; none for a theme whose table
    // is switched off or missing (the window keeps the sheet it has).
    std::optional<QString> theme_sheet(const QString& theme_color);

    QApplication* app;
    UserTranslator* trans;
    std::optional<QString> origin_dark_qss;
    QWidget* main_widget = nullptr;
    std::unique_ptr<Ui_MainFrame> main_frame;
    // The form's objects by name, taken right after setupUi (for the hub).
    FormObjects form_objects;
    QSplitter* split_left = nullptr;
    QSplitter* split_right = nullptr;
    int current_page_index = 0;
    // The frameless base's title bar; null with the system title bar.
    CustomTitleBar* titleBar = nullptr;
    // The upper pane of the right column: 3D preview, log console, calibration guide.
    ViewPanel* view_panel = nullptr;
    // The tracker views of the left column and the preview host.
    std::unique_ptr<HardwarePanel> hardware_panel;
    // The capture-parameter and manual skeleton pages.
    std::unique_ptr<SkeletonParenPanel> params_panel;
    // The node multi-selection lists: SteamVR output nodes (vr_output_nodes)
    // and six-axis nodes (six_axis_output_nodes); owned by their form rows.
    MultiSelectionComboBox* combo_box = nullptr;
    MultiSelectionComboBox* combo_box_six_axis = nullptr;
    // What a close must let finish: the percentage done of a firmware update
    // still running, none when nothing runs (unset: nothing ever does). Asked
    // on the GUI thread by the close and, while it answers, by the window that
    // then stands in for this one.
    std::function<std::optional<FinishingWindow::Running>()> still_running;
    // Once that update has ended: none when nothing is left to tell, else what
    // the finishing window tells the user; and the update's Cancel.
    std::function<std::optional<QString>()> update_failure;
    std::function<void()> cancel_update;

    // A stop request from outside (SIGTERM, SIGINT): the window's close, or,
    // once the window has given way to the finishing window, that window's.
    void request_stop();

protected:
    MainWindow(QMainWindow* self, QApplication* app, UserTranslator* trans, const MainWindowOptions& options);
    // The construction steps, run by the base's constructor once it exists.
    void build();
    void on_close(QCloseEvent* event);

private:
    template <class Base>
    friend class MainWindowOn;

    void place_window();
    void setup_splitters();
    void first_run();
    void lay_out_mode(const QString& mode);
    void set_check_box(QCheckBox* c, ConfigItem& item);
    void set_range_item_int(QSlider* c, RangeConfigItem& item, QLabel* text_label);
    void set_range_item_float(QSlider* c, RangeConfigItem& item, QLabel* text_label, double scale);
    void set_range_input_int(QLineEdit* c, RangeConfigItem& item);
    MultiSelectionComboBox* set_node_list(QWidget* row, QBoxLayout* layout, ConfigItem& item);
    QStringList node_names() const;
    void set_value(ConfigItem& item, const ConfigValue& value);
    static void show_items_whole(QComboBox* box);

    QMainWindow* self_;
    Config& cfg_;
    std::function<std::unique_ptr<GuideVideoPlayer>()> guide_player_;
    WindowFitClock fit_clock_;
    bool system_titlebar_;
    std::atomic<bool> radio_vr_checked_{false};
    QPointer<FinishingWindow> finishing_;  // once the close gave way to it
    // Another client's destroy of the window is its close.
    std::unique_ptr<ForeignDestroyWatch> destroyed_watch_;
};

// Builds the main window on the base use_system_titlebar chooses.
std::unique_ptr<MainWindow> make_main_window(QApplication* app, UserTranslator* trans,
                                             const MainWindowOptions& options = {});

// Shows the window built whole (raised and activated) with only what it
// shows styled. Qt asks every new widget to style itself at the event
// loop's next pass, which would style the pages not shown (about 900
// widgets) before the window answers; without those requests each widget
// takes its style once: when it is first shown or measured, or while the
// GUI thread is idle once the window is up (style_hidden_pages_when_idle).
// Run once, when the window and its controller are built.
void show_first(QWidget& window);

// The slider value label of a scaled slider: p x scale, two decimals, at
// least four characters ("1.00", "0.30").
QString scaled_label_text(int position, double scale);

}  // namespace tarvix::ui
