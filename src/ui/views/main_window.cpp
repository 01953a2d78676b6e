#include "ui/views/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIntValidator>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "core/common/job_stop.h"
#include "core/common/hardware_view.h"
#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/common/my_logger.h"
#include "core/drive/steam_vr_helper.h"
#include "core/platform/global_hotkeys.h"
#include "ui/common/first_expose.h"
#include "ui/common/frameless/frameless_window.h"
#include "ui/common/frameless/title_bar.h"
#include "ui/common/icon_font.h"
#include "ui/common/number_field.h"
#include "ui/common/options_combo_box.h"
#include "ui/common/theme.h"
#include "ui/views/common_ui/page_stack.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/finishing_window.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

QString window_title() { return QCoreApplication::translate("code", "Tarvix惯性动捕"); }

QString text_of(const ConfigValue& v) { return v.is_text() ? QString::fromStdString(v.text()) : QString(); }

// The page buttons and the index of their page; any other name shows page 0.
int page_of(const QString& button_name) {
    static const QHash<QString, int> button_page{
        {QStringLiteral("pushButton"), 0},
        {QStringLiteral("pushButton_3"), 1},
        {QStringLiteral("pushButton_4"), 2},
        {QStringLiteral("pushButton_5"), 3},
    };
    return button_page.value(button_name, 0);
}

// The window body on one of the two bases.
template <class Base>
class MainWindowOn final : public Base, public MainWindow {
public:
    MainWindowOn(QApplication* app, UserTranslator* trans, const MainWindowOptions& options)
        : Base(nullptr), MainWindow(this, app, trans, options) {
        if constexpr (std::is_same_v<Base, WindowsFramelessWindow>) titleBar = Base::titleBar;
        build();
    }

protected:
    void resizeEvent(QResizeEvent* event) override { Base::resizeEvent(event); }
    void closeEvent(QCloseEvent* event) override { on_close(event); }
};

}  // namespace

QString scaled_label_text(int position, double scale) {
    return QStringLiteral("%1").arg(position * scale, 4, 'f', 2);
}

void show_first(QWidget& window) {
    // The requests of every object: a widget not built with the window (a
    // dialog, a menu) is styled as it is shown, as the window's are.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    window.show();
    window.raise();
    window.activateWindow();
    style_hidden_pages_when_idle(window);
}

std::unique_ptr<MainWindow> make_main_window(QApplication* app, UserTranslator* trans,
                                             const MainWindowOptions& options) {
    Config& cfg = options.config != nullptr ? *options.config : setting();
    const bool system = options.use_system_titlebar.value_or(cfg.get(cfg.use_system_titlebar).to_bool());
    MainWindowOptions chosen = options;
    chosen.use_system_titlebar = system;
    if (system) return std::make_unique<MainWindowOn<QMainWindow>>(app, trans, chosen);
    return std::make_unique<MainWindowOn<WindowsFramelessWindow>>(app, trans, chosen);
}

MainWindow::MainWindow(QMainWindow* self, QApplication* app_, UserTranslator* trans_,
                       const MainWindowOptions& options)
    : app(app_),
      trans(trans_),
      self_(self),
      cfg_(options.config != nullptr ? *options.config : setting()),
      guide_player_(options.guide_player),
      fit_clock_(options.fit_clock),
      system_titlebar_(options.use_system_titlebar.value_or(true)) {}

MainWindow::~MainWindow() = default;

void MainWindow::build() {
    place_window();
    main_widget = new QWidget(self_);
    self_->setCentralWidget(main_widget);
    main_frame = std::make_unique<Ui_MainFrame>();
    // The sheet the theme switch below ends with is in force before the first
    // widget exists: each widget is styled once, under its final sheet. The
    // left column's two panels and the right column's control panel are made
    // in their columns' splitters.
    main_frame->setupUi(main_widget, theme_sheet(text_of(cfg_.get(cfg_.user_them))).value_or(theme::main_style_sheet()));
    split_left = main_frame->split_left;
    split_right = main_frame->split_right;
    // Before any panel adds a widget: only the form's own objects are named here.
    form_objects = collect_form_objects(main_widget);
    if (system_titlebar_) {
        main_frame->frame_52->hide();
        main_frame->verticalLayout_58->setContentsMargins(-1, -1, -1, -1);
    }
    setup_splitters();
    HardwarePanelDeps hardware;
    hardware.config = &cfg_;
    hardware_panel = std::make_unique<HardwarePanel>(*main_frame, view_panel, nullptr, std::move(hardware));
    params_panel = std::make_unique<SkeletonParenPanel>(*main_frame, ParamsPanelOptions{.config = &cfg_});
    setup_menu();
    setup_first_panel();
    reTranslateUi(true);
    setup_drop_down();
    changeTheme(text_of(cfg_.get(cfg_.user_them)));
    if (cfg_.get(cfg_.use_system_titlebar).to_bool()) {
        self_->setWindowTitle(window_title());
    } else if (titleBar != nullptr) {
        titleBar->raise();
    }
    destroyed_watch_ = std::make_unique<ForeignDestroyWatch>(*self_, [this] { request_stop(); });
}

namespace {

// The frame of the system title bar before the window manager has drawn it
// (Qt knows it only once the window is mapped): a generous guess, so the
// first placing already keeps the title bar on the screen.
constexpr QMargins kGuessedSystemFrame{8, 40, 8, 8};

// The client area of `window` whose frame (`margins` around the client
// area) is `frame` fitted into `area`: shrunk to it where it is larger, as
// far as the window's minimum size lets it, then moved inside it; a frame
// still larger than the area starts at its left or top edge.
QRect fitted_client(const QWidget& window, QRect frame, const QMargins& margins, const QRect& area) {
    const QSize least = window.minimumSize().grownBy(margins);
    frame.setWidth(std::max(std::min(frame.width(), area.width()), least.width()));
    frame.setHeight(std::max(std::min(frame.height(), area.height()), least.height()));
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame - margins;
}

// Keeps a window's frame inside the screen's available area while the
// window manager places it, on a screen too small for the start size. It
// starts at the window's first expose, fitting the frame as Qt knows it
// then (a window manager places a window before it is exposed), and ends
// one second after that first placing (the first move or resize the window
// system reports once the window is shown, or else the expose), or at the
// first move of the window that is not its own fit: the user's, which it
// leaves where the user put it.
class KeepOnScreen final : public QObject {
public:
    KeepOnScreen(QWidget* window, QRect area, WindowFitClock clock)
        : QObject(window), window_(window), area_(area), clock_(std::move(clock)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !waiting_for_expose_ && !exposed_ && window_->windowHandle() != nullptr) {
            waiting_for_expose_ = true;
            on_first_expose(*window_->windowHandle(), *this, [this] { on_exposed(); });
        }
        if (type != QEvent::Move && type != QEvent::Resize) return false;
        if (!exposed_) {
            if (!placed_at_ && window_->isVisible() && event->spontaneous()) placed_at_ = clock_();
            return false;
        }
        if (clock_() >= *placed_at_ + std::chrono::seconds(1) ||
            (type == QEvent::Move && window_->geometry().topLeft() != own_position_)) {
            end();
            return false;
        }
        fit();
        return false;
    }

private:
    void on_exposed() {
        exposed_ = true;
        if (!placed_at_) placed_at_ = clock_();
        // Where the window manager placed it: not the user's move.
        own_position_ = window_->geometry().topLeft();
        fit();
        if (clock_() >= *placed_at_ + std::chrono::seconds(1)) end();
    }
    void fit() {
        const QRect frame = window_->frameGeometry();
        const QRect client = window_->geometry();
        if (window_->isMaximized()) return;
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom());
        const QRect fitted = fitted_client(*window_, frame, margins, area_);
        if (fitted == client) return;
        // Noted first: the move it makes comes back as events, some at once.
        own_position_ = fitted.topLeft();
        window_->setGeometry(fitted);
    }
    void end() {
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QRect area_;
    WindowFitClock clock_;
    QPoint own_position_;  // where the first placing or its own fit put the client area
    std::optional<std::chrono::steady_clock::time_point> placed_at_;
    bool waiting_for_expose_ = false;
    bool exposed_ = false;
};

}  // namespace

void MainWindow::place_window() {
    self_->setGeometry(0, 0, 1280, 850);
    QRect frame = self_->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The window's own title bar is its frame; the system's is not known yet.
    const QMargins margins = system_titlebar_ ? kGuessedSystemFrame : QMargins();
    QRect whole = frame.marginsAdded(margins);
    whole.moveCenter(area.center());
    // Side borders a little wider than the screen leave the title bar and
    // the page bar in reach: only the height decides, and the start width.
    if (whole.height() <= area.height() && frame.width() <= area.width()) {
        // Centred on the screen as ever: the frame Qt knows now, centred.
        frame.moveCenter(area.center());
        self_->move(frame.topLeft());
        return;
    }
    frame = whole;
    // A screen smaller than the window (a laptop's 1366 x 768): the frame is
    // fitted into the available area, so its title bar and page bar stay
    // reachable, and kept there while the window manager places it.
    self_->setGeometry(fitted_client(*self_, frame, margins, area));
    new KeepOnScreen(self_, area, fit_clock_ ? fit_clock_ : [] { return std::chrono::steady_clock::now(); });
}

void MainWindow::setup_splitters() {
    // split_left holds the two panels already (made there by the form).
    split_left->setOpaqueResize(true);
    split_left->setSizes({454, 407});
    split_left->handle(1)->setAttribute(Qt::WA_Hover);
    split_left->setHandleWidth(4);

    // split_right holds the control panel already (made there by the form).
    view_panel = new ViewPanel(split_right, cfg_, guide_player_ ? guide_player_() : nullptr);
    split_right->insertWidget(0, view_panel);
    split_right->setOpaqueResize(false);
    split_right->setHandleWidth(4);
    split_right->setSizes({630, 400});
}

// ---- pages -----------------------------------------------------------------

void MainWindow::setup_menu() {
    Ui_MainFrame& f = *main_frame;
    current_page_index = 0;
    f.all_control_pages->setCurrentIndex(0);
    QObject::connect(f.buttonGroup, &QButtonGroup::buttonClicked, self_,
                     [this](QAbstractButton* b) { change_page(b); });
    set_page_icon(false);
    f.pushButton_5->setIconSize(QSize(26, 26));
}

void MainWindow::set_page_icon(bool light_theme) {
    // The checked page's white gear vanished on the light themes' white menu
    // bar: there it is drawn dark, the unchecked one in the page buttons' own
    // text colour; on the dark bars the unchecked grey is the nearest that
    // reads as text does.
    main_frame->pushButton_5->setIcon(light_theme
                                          ? icon_font::icon("ri.settings-4-line", QColor("#6c6c6c"), QColor("#2b2b2b"))
                                          : icon_font::icon("ri.settings-4-line", QColor("#949494"), QColor("#ffffff")));
}

void MainWindow::change_page(QAbstractButton* button) {
    const int index = page_of(button != nullptr ? button->objectName() : QString());
    if (index == current_page_index) return;
    current_page_index = index;
    main_frame->all_control_pages->setCurrentIndex(index);
}

// ---- bindings --------------------------------------------------------------

void MainWindow::set_value(ConfigItem& item, const ConfigValue& value) {
    if (auto r = cfg_.set(item, value); !r) {
        logger().error(QStringLiteral("setting %1: %2").arg(item.name(), QString::fromStdString(r.error().message)));
    }
}

// Changes of a setting may come from any thread (an import runs on a pool);
// the control's own context queues them to the GUI thread.
void MainWindow::set_check_box(QCheckBox* c, ConfigItem& item) {
    c->setChecked(item.value().to_bool());
    QObject::connect(c, &QCheckBox::stateChanged, c, [this, &item](int state) { set_value(item, state == Qt::Checked); });
    QObject::connect(&item, &ConfigItem::valueChanged, c, [c](const ConfigValue& v) { c->setChecked(v.to_bool()); });
}

void MainWindow::set_range_item_int(QSlider* c, RangeConfigItem& item, QLabel* text_label) {
    c->setMinimum(static_cast<int>(item.range().min().to_int()));
    c->setMaximum(static_cast<int>(item.range().max().to_int()));
    QObject::connect(c, &QSlider::valueChanged, c, [this, &item](int p) { set_value(item, p); });
    if (text_label != nullptr) {
        QObject::connect(c, &QSlider::valueChanged, text_label, [text_label](int p) { text_label->setText(QString::number(p)); });
    }
    QObject::connect(&item, &ConfigItem::valueChanged, c, [c](const ConfigValue& v) { c->setValue(static_cast<int>(v.to_int())); });
    c->setValue(static_cast<int>(item.value().to_int()));
    // Qt emits nothing when the slider already stood there.
    if (text_label != nullptr) text_label->setText(QString::number(c->value()));
}

void MainWindow::set_range_item_float(QSlider* c, RangeConfigItem& item, QLabel* text_label, double scale) {
    const auto to_position = [scale](const ConfigValue& v) { return static_cast<int>(std::lround(v.to_double() / scale)); };
    c->setMinimum(to_position(item.range().min()));
    c->setMaximum(to_position(item.range().max()));
    QObject::connect(c, &QSlider::valueChanged, c, [this, &item, scale](int p) { set_value(item, p * scale); });
    if (text_label != nullptr) {
        QObject::connect(c, &QSlider::valueChanged, text_label,
                         [text_label, scale](int p) { text_label->setText(scaled_label_text(p, scale)); });
    }
    QObject::connect(&item, &ConfigItem::valueChanged, c, [c, to_position](const ConfigValue& v) { c->setValue(to_position(v)); });
    c->setValue(to_position(item.value()));
    if (text_label != nullptr) text_label->setText(scaled_label_text(c->value(), scale));
}

void MainWindow::set_range_input_int(QLineEdit* c, RangeConfigItem& item) {
    ui::set_number_validator(c, new QIntValidator(static_cast<int>(item.range().min().to_int()),
                                                  static_cast<int>(item.range().max().to_int()), c));
    c->setText(QString::number(item.value().to_int()));
    QObject::connect(c, &QLineEdit::editingFinished, c, [this, c, &item] {
        if (const auto v = ui::field_int(c)) set_value(item, *v);
    });
    // A reset or an import shows at once, so Return in the field commits the value in force.
    QObject::connect(&item, &ConfigItem::valueChanged, c,
                     [c](const ConfigValue& v) { c->setText(QString::number(v.to_int())); });
}

void MainWindow::setup_first_panel() {
    Ui_MainFrame& f = *main_frame;
    Config& s = cfg_;
    const std::pair<QCheckBox*, ConfigItem*> switches_before[] = {
        {f.SwitchButton, &s.cal_six_axis_mode},
        {f.SwitchButton_2, &s.cal_equal_mode},
        {f.SwitchButton_3, &s.cal_use_filter},
        {params_panel->vr_auto_scale_btn, &s.cal_vr_auto_height},
        {f.SwitchButton_9, &s.cal_vr_anti_slip},
        {f.SwitchButton_6, &s.use_vr_auto_reset},
        {f.SwitchButton_7, &s.cal_vr_debug_tracker},
        {f.SwitchButton_5, &s.cal_vr_fast_align},
        {f.SwitchButton_15, &s.cal_vr_output_clear_vrc},
        {f.SwitchButton_28, &s.vr_head_calibrate_with_arm},
        {f.SwitchButton_29, &s.vr_chest_double_click_function},
        {f.SwitchButton_33, &s.vr_root_double_click_function},
        {f.SwitchButton_31, &s.pc_chest_double_click_function},
        {f.SwitchButton_34, &s.pc_root_double_click_function},
        {f.SwitchButton_39, &s.chest_follow_hmd},
        {f.SwitchButton_38, &s.wip_switch},
        {f.SwitchButton_40, &s.wip_output_as_treadmill},
        {f.SwitchButton_41, &s.wip_constant_speed},
        {f.SwitchButton_42, &s.wip_joystick_control},
        {f.SwitchButton_43, &s.vr_replace_hand},
        {f.SwitchButton_45, &s.vr_function_enable_wip_replace},
    };
    for (const auto& [c, item] : switches_before) set_check_box(c, *item);

    const std::pair<QLineEdit*, RangeConfigItem*> fields[] = {
        {f.lineEdit_3, &s.cal_pc_auto_reset_interval},
        {f.lineEdit_2, &s.vmc_port},
        {f.lineEdit, &s.ws_port},
        {f.lineEdit_4, &s.rgb_r},
        {f.lineEdit_6, &s.rgb_g},
        {f.lineEdit_5, &s.rgb_b},
    };
    for (const auto& [c, item] : fields) set_range_input_int(c, *item);

    f.label_150->setFont(QFont(QStringLiteral("JetBrains Mono"), 14));
    set_range_item_int(f.horizontalSlider_3, s.vr_auto_reset_detect_threshold, f.label_45);
    set_range_item_int(f.horizontalSlider, s.cal_vr_debug_position, f.label_70);
    set_range_item_float(f.horizontalSlider_4, s.wip_speed_ratio, f.label_150, 0.01);
    for (QSlider* slider : {f.horizontalSlider_3, f.horizontalSlider, f.horizontalSlider_4}) {
        slider->installEventFilter(no_wheel_filter());
    }

    set_check_box(f.SwitchButton_10, s.cal_pc_use_cache);
    set_check_box(f.SwitchButton_11, s.cal_pc_vmc_output);
    set_check_box(f.SwitchButton_12, s.cal_pc_use_mirror);
    combo_box = set_node_list(f.frame_127, f.horizontalLayout_68, s.vr_output_nodes);
    combo_box_six_axis = set_node_list(f.frame_259, f.horizontalLayout_152, s.six_axis_output_nodes);

    first_run();

    // The capture mode.
    const QString mode = text_of(s.get(s.mode));
    if (mode == QLatin1String("VR")) f.radio_VR->setChecked(true);
    radio_vr_checked_ = f.radio_VR->isChecked();
    QObject::connect(f.radio_VR, &QRadioButton::toggled, self_, [this](bool on) { radio_vr_checked_ = on; });
    change_mode(mode == QLatin1String("VR") ? static_cast<QAbstractButton*>(f.radio_VR) : f.radio_PC);
    QObject::connect(f.mode_select, &QButtonGroup::buttonClicked, self_, [this](QAbstractButton* b) { change_mode(b); });
    // An import or a reset moves the radio pair and the panels too.
    QObject::connect(&s.mode, &ConfigItem::valueChanged, self_, [this](const ConfigValue& v) {
        const QString m = text_of(v);
        (m == QLatin1String("VR") ? main_frame->radio_VR : main_frame->radio_PC)->setChecked(true);
        lay_out_mode(m);
    });

    // The controller-hand pair.
    const auto show_hand = [this](bool left) {
        (left ? main_frame->radio_left_controller : main_frame->radio_right_controller)->setChecked(true);
    };
    show_hand(s.get(s.wip_use_left_hand).to_bool());
    QObject::connect(f.wip_hand, &QButtonGroup::buttonClicked, self_, [this](QAbstractButton* b) {
        set_value(cfg_.wip_use_left_hand, b == main_frame->radio_left_controller);
    });
    QObject::connect(&s.wip_use_left_hand, &ConfigItem::valueChanged, self_,
                     [show_hand](const ConfigValue& v) { show_hand(v.to_bool()); });
}

namespace {

QList<int> node_indexes(const ConfigValue& value) {
    QList<int> idx;
    if (!value.is_list()) return idx;
    for (const ConfigValue& v : value.list()) {
        if (v.is_int()) idx << static_cast<int>(v.to_int());
    }
    return idx;
}

}  // namespace

MultiSelectionComboBox* MainWindow::set_node_list(QWidget* row, QBoxLayout* layout, ConfigItem& item) {
    auto* list = new MultiSelectionComboBox(QCoreApplication::translate("MainFrame", "点击展开查看"), row);
    layout->insertWidget(1, list);
    for (const QString& name : hardware_panel->origin_node_names()) list->addItem(name);
    list->setSelectedIndexes(node_indexes(cfg_.get(item)));
    QObject::connect(&item, &ConfigItem::valueChanged, list,
                     [list](const ConfigValue& v) { list->setSelectedIndexes(node_indexes(v)); });
    QObject::connect(list, &MultiSelectionComboBox::valueChanged, list, [this, &item](const QList<int>& checked) {
        ConfigValue::List nodes;
        for (int i : checked) nodes.emplace_back(static_cast<std::int64_t>(i));
        set_value(item, ConfigValue(std::move(nodes)));
    });
    return list;
}

void MainWindow::first_run() {
    // A missing data folder is made; a marker that cannot be written is
    // logged, and start-up goes on.
    QDir().mkpath(QStringLiteral("data"));
    QFile marker(QStringLiteral("data/__inited__"));
    if (marker.exists()) return;
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logger().warning(QStringLiteral("first run: cannot write data/__inited__: %1").arg(marker.errorString()));
    }
    marker.close();
    // Settings an earlier run saved: not the first start, whatever became of
    // the marker, so the mode stays the one the user chose.
    if (cfg_.loaded_from_file()) return;
    const auto steam = get_steam_install_path();
    if (!steam) {
        logger().warning(QStringLiteral("first run: %1").arg(QString::fromStdString(steam.error().message)));
        return;
    }
    if (!*steam) return;
    const auto steamvr = find_steamvr_paths(fs::path(**steam));
    if (!steamvr) {
        logger().warning(QStringLiteral("first run: %1").arg(QString::fromStdString(steamvr.error().message)));
        return;
    }
    if (!*steamvr) return;
    set_value(cfg_.mode, ConfigValue("VR"));
}

void MainWindow::change_mode(QAbstractButton* item) {
    const QString text = item->text();
    set_value(cfg_.mode, ConfigValue(text.toStdString()));
    lay_out_mode(text);
}

void MainWindow::lay_out_mode(const QString& mode) {
    Ui_MainFrame& f = *main_frame;
    const bool pc = mode == QLatin1String("PC");
    f.frame_VR->setVisible(!pc);
    params_panel->auto_height_f->setVisible(!pc);
    f.frame_PC->setVisible(pc);
    f.frame_191->setVisible(pc);
}

// ---- texts, lists, theme ---------------------------------------------------

void MainWindow::reTranslateUi(bool init) {
    Ui_MainFrame& f = *main_frame;
    // The frame chosen at start, whatever the setting says now.
    if (system_titlebar_) self_->setWindowTitle(window_title());
    if (!init) {
        // Figures the program wrote, which it writes again only when they
        // change (the firmware versions, an update's progress, the VMC
        // scale): the form's placeholders must not replace what they show.
        QLabel* const figures[] = {f.label_15, f.label_133, f.label_10, f.label_136, f.label_76};
        QStringList shown;
        for (const QLabel* l : figures) shown << l->text();
        f.retranslateUi(main_widget);
        for (qsizetype i = 0; i < shown.size(); ++i) figures[i]->setText(shown[i]);
        f.label_45->setText(QString::number(f.horizontalSlider_3->value()));
        f.label_70->setText(QString::number(f.horizontalSlider->value()));
        f.label_150->setText(scaled_label_text(f.horizontalSlider_4->value(), 0.01));
        f.label_11->setText(text_of(cfg_.get(cfg_.import_skeleton_info)));
        for (QShortCutWidget* field : {f.label_12, f.label_32, f.label_33, f.label_115, f.label_119, f.label_155}) {
            field->reTranslateUi();
        }
    }
    hardware_panel->reTranslateUi();
    params_panel->reTranslateUi();
    const QString prompt = QCoreApplication::translate("MainFrame", "点击展开查看");
    for (MultiSelectionComboBox* list : {combo_box, combo_box_six_axis}) list->reTranslateUi(prompt, node_names());
}

QStringList MainWindow::node_names() const {
    QStringList names;
    for (int i = 0; i < 15; ++i) names << hardware_panel->get_node_name(i);
    return names;
}

void MainWindow::setup_drop_down() {
    Ui_MainFrame& f = *main_frame;
    Config& s = cfg_;
    if (trans != nullptr) {
        trans->set_switch_notice([](QWidget* parent, const QString& title, const QString& text, int duration_ms) {
            ToastRequest r;
            r.title = title;
            r.text = text;
            r.duration = duration_ms;
            present_toast(parent, r);
        });
    }
    new ComboBoxSet(s.language, f.ComboBox_2, QStringList{QStringLiteral("auto")} + UserTranslator::lang_name(), s);
    QObject::connect(&s.language, &ConfigItem::valueChanged, self_, [this](const ConfigValue& v) { change_lang(text_of(v)); });

    // Each list's entries are its setting's own option words; the binding
    // writes nothing while filling and follows the setting both ways.
    const auto option_words = [](const OptionsConfigItem& item) {
        QStringList words;
        for (const ConfigValue& o : item.options()) words << text_of(o);
        return words;
    };
    new ComboBoxSet(s.export_format, f.ComboBox_4, option_words(s.export_format), s);
    show_items_whole(f.ComboBox_4);
    f.ComboBox_8->addItems({"1x", "2x", "3x", "1/2", "1/4", "1/6", "1/10"});
    f.ComboBox_8->setCurrentText(QStringLiteral("1x"));
    new ComboBoxSet(s.pc_ai_engine_mode, f.ComboBox_6, option_words(s.pc_ai_engine_mode), s);
    new ComboBoxSet(s.user_them, f.ComboBox_3, option_words(s.user_them), s);
    QObject::connect(&s.user_them, &ConfigItem::valueChanged, self_, [this](const ConfigValue& v) { changeTheme(text_of(v)); });
}

// A box the row gives less room than its longest item: its list is as wide
// as that item, and the closed box names its current item in a tooltip.
void MainWindow::show_items_whole(QComboBox* box) {
    QAbstractItemView* list = box->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
    const auto tip = [box] { box->setToolTip(box->currentText()); };
    QObject::connect(box, &QComboBox::currentTextChanged, box, tip);
    tip();
}

void MainWindow::change_lang(const QString& v) {
    if (trans != nullptr) trans->install_trans(v, this);
}

void MainWindow::changeTheme(const QString& theme_color) {
    logger().info(QStringLiteral("start load new qss"));
    hardware_panel->skeleton_view()->change_them(theme_color);
    hardware_panel->detail_view()->change_them(hardware_view::is_light_theme(theme_color));
    if (InfoFrame* console = hardware_panel->info_panel()) console->change_them(hardware_view::is_light_theme(theme_color));
    params_panel->change_them(hardware_view::is_light_theme(theme_color));
    if (titleBar != nullptr) titleBar->changeTheme(theme_color);
    const std::optional<QString> sheet = theme_sheet(theme_color);
    if (!sheet) return;
    set_page_icon(hardware_view::is_light_theme(theme_color));
    // At start-up the window was built under this sheet already; setting it
    // again would style every widget anew.
    if (main_widget->styleSheet() != *sheet) main_widget->setStyleSheet(*sheet);
}

std::optional<QString> MainWindow::theme_sheet(const QString& theme_color) {
    const theme::ColorMap colors = theme::extract_background_colors(theme::read_text(theme::table_path(theme_color)));
    if (colors.empty()) return std::nullopt;
    if (!origin_dark_qss) origin_dark_qss = theme::read_text(QString::fromLatin1(theme::base_sheet_path));
    return theme::themed_sheet(*origin_dark_qss, colors, theme_color);
}

// ---- closing ---------------------------------------------------------------

void MainWindow::request_stop() {
    if (!finishing_) self_->close();
    // Also when this close gave way to it: nobody may be there for an OK.
    if (finishing_) finishing_->request_stop();
}

void MainWindow::on_close(QCloseEvent* event) {
    // Every running job but a firmware update is told to end now.
    begin_closing();
    view_panel->cali_info->close_player();
    platform::GlobalHotkeys& hotkeys = platform::global_hotkeys();
    hotkeys.clear_hotkeys();
    hotkeys.stop_checking();
    // The listener thread is joined now, before the event loop returns.
    hotkeys.shutdown();
    event->accept();
    // A firmware update runs to its end: until then a small window says why
    // the program has not ended yet, and ends it when the update is done.
    if (still_running && still_running()) {
        logger().info(QStringLiteral("the window is closed: finishing the firmware update before the program exits"));
        finishing_ = new FinishingWindow({still_running, update_failure, cancel_update, [] { QCoreApplication::quit(); }},
                                         main_widget->styleSheet());
        finishing_->show();
        return;
    }
    // The event loop ends with the main window, even while a toast (a window
    // of its own) is still up: Qt's last-window rule would wait for it.
    QCoreApplication::quit();
}

}  // namespace tarvix::ui
