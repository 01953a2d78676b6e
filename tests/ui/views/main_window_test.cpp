#include "ui/views/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>

#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "support/artefacts.h"
#include "support/wait_limit.h"
#include "ui/common/contrast_test_util.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/frameless/frameless_window.h"
#include "ui/common/frameless/title_bar.h"
#include "ui/common/resource.h"
#include "ui/common/theme.h"
#include "ui/screenshot_test_util.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "ui/views/hardware_panel/my_list_item_widget.h"
#include "ui/common/fake_media_check.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

// A window over its own settings in a fresh working folder.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_resources();
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        old_cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
    }
    void TearDown() override {
        window.reset();
        trans.reset();
        QDir::setCurrent(old_cwd);
        qunsetenv("TARVIX_REGISTRY_FILE");
    }
    MainWindow& make(bool system_titlebar = true) {
        EXPECT_TRUE(cfg.set(cfg.use_system_titlebar, system_titlebar));
        // The window's tests do not start the 3D preview.
        EXPECT_TRUE(cfg.set(cfg.global_render_3d, false));
        window = make_main_window(qApp, trans.get(),
                                  {.use_system_titlebar = system_titlebar,
                                   .config = &cfg,
                                   .guide_player = [this] { return std::make_unique<testing::FakePlayer>(&player_calls); },
                                   .fit_clock = fit_clock});
        return *window;
    }
    Ui_MainFrame& form() { return *window->main_frame; }
    static QString text(const ConfigValue& v) { return QString::fromStdString(v.text()); }
    // Steam with SteamVR in the test's folder, where the registry stand-in points.
    void install_steamvr() {
        const QString steam = dir.filePath("Steam");
        ASSERT_TRUE(QDir().mkpath(steam + "/steamapps/common/SteamVR"));
        QFile registry(dir.filePath("registry.json"));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
        registry.write(QStringLiteral(R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {"values": {"InstallPath": "%1"}}}})")
                           .arg(steam)
                           .toUtf8());
        registry.close();
        qputenv("TARVIX_REGISTRY_FILE", registry.fileName().toUtf8());
    }

    testing::ScopedFakeHotkeys hotkeys;
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/main_window-XXXXXX"};
    QString old_cwd;
    Config cfg;
    std::unique_ptr<UserTranslator> trans;
    QStringList player_calls;
    WindowFitClock fit_clock;  // null: the steady clock
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, ConstructionWithTheSystemTitleBar) {
    MainWindow& w = make(true);
    QMainWindow* top = w.window();
    EXPECT_EQ(top->metaObject(), &QMainWindow::staticMetaObject);
    EXPECT_EQ(top->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the window can still grow";
    EXPECT_FALSE(top->isMaximized());
    EXPECT_EQ(top->centralWidget(), w.main_widget);
    EXPECT_EQ(top->windowTitle(), QCoreApplication::translate("code", "Tarvix惯性动捕"));
    EXPECT_TRUE(form().frame_52->isHidden());
    EXPECT_EQ(w.titleBar, nullptr);

    ASSERT_EQ(w.split_left->count(), 2);
    EXPECT_EQ(w.split_left->widget(0), form().frame_2);
    EXPECT_EQ(w.split_left->widget(1), form().frame_3);
    EXPECT_EQ(w.split_left->orientation(), Qt::Vertical);
    EXPECT_TRUE(w.split_left->opaqueResize());
    EXPECT_EQ(w.split_left->handleWidth(), 4);
    EXPECT_TRUE(w.split_left->handle(1)->testAttribute(Qt::WA_Hover));
    EXPECT_EQ(w.split_left->parentWidget(), form().left_side);
    EXPECT_EQ(w.split_right->widget(0), static_cast<QWidget*>(w.view_panel));
    EXPECT_EQ(w.split_right->widget(1), form().control_panel);
    EXPECT_EQ(w.view_panel->parentWidget(), w.split_right);
    EXPECT_FALSE(w.split_right->opaqueResize());
    EXPECT_EQ(w.split_right->handleWidth(), 4);

    // The hub's table holds the form's objects, layouts and groups included.
    EXPECT_EQ(w.form_objects.value("label_45"), form().label_45);
    EXPECT_EQ(w.form_objects.value("verticalLayout_9"), form().verticalLayout_9);
    EXPECT_EQ(w.form_objects.value("mode_select"), form().mode_select);

    top->resize(900, 700);
    top->show();
    const QList<int> sizes = w.split_left->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes[0], sizes[1]);  // 454 over 407, scaled to the space there is
}

// On a screen lower than the start size and its frame (the test's), the
// window's frame is fitted into the available area at the first expose,
// however long after the build the window is shown, wherever it was put
// before, and kept there while the window manager places it: a resize
// within the second after is fitted again. The user's move is never undone,
// and once the second is over nothing is fitted any more.
TEST_F(MainWindowTest, TheSmallScreenFitHoldsFromTheFirstExposeAndLeavesTheUsersMove) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.height(), 850 + 48) << "the test's screen holds the start size";
    std::chrono::steady_clock::time_point now{};
    fit_clock = [&now] { return now; };
    using std::chrono::milliseconds;
    // Inside the area; the test's screen is narrower than the window can be,
    // so there its frame starts at the area's left edge.
    const auto fits = [&area](const QWidget* top) {
        const QRect frame = top->frameGeometry();
        return frame.top() >= area.top() && frame.bottom() <= area.bottom() && frame.left() >= area.left() &&
               (frame.right() <= area.right() || frame.left() == area.left()) && top->height() <= 850;
    };
    struct Case {
        const char* name;
        std::function<void(QWidget&)> then;  // after the first expose
        bool fitted;                         // whether the frame is inside the area after it
    };
    const QPoint users(area.left() - 300, area.top() + 100);
    const Case cases[] = {
        {"a resize within the second", [&](QWidget& top) { now += milliseconds(900); top.resize(1280, 850); }, true},
        {"a resize once the second is over", [&](QWidget& top) { now += milliseconds(1000); top.resize(1280, 850); }, false},
        {"the user's move, then a resize",
         [&](QWidget& top) {
             now += milliseconds(100);
             top.move(users);
             // Still off the area's left edge where the user put it (the
             // test's platform shifts it by its 2 px frame at each report);
             // the fit would have moved it to the edge.
             const auto where_the_user_put_it = [&] { return std::abs(top.x() - users.x()) <= 8 && top.y() == users.y(); };
             testing::settle();
             EXPECT_TRUE(where_the_user_put_it()) << "the user's move undone: " << top.x() << "," << top.y();
             top.resize(1280, 850);
             testing::settle();
             EXPECT_TRUE(where_the_user_put_it()) << "moved back at a resize: " << top.x() << "," << top.y();
         },
         false},
    };
    for (const bool system : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(system ? "the system's title bar, " : "its own title bar, ") + c.name);
            QWidget& top = *make(system).window();
            now += milliseconds(1500);
            // Put off the screen's foot, as a window manager may place it.
            top.move(area.left(), area.top() + area.height() / 2);
            top.show();
            ASSERT_TRUE(testing::wait_exposed(top));
            testing::settle();
            EXPECT_TRUE(fits(&top)) << "at the first expose";
            c.then(top);
            testing::settle();
            EXPECT_EQ(fits(&top), c.fitted);
        }
    }
}

TEST_F(MainWindowTest, ConstructionOnTheFramelessBase) {
    MainWindow& w = make(false);
    ASSERT_NE(w.titleBar, nullptr);
    EXPECT_NE(qobject_cast<WindowsFramelessWindow*>(w.window()), nullptr);
    EXPECT_FALSE(form().frame_52->isHidden());
    EXPECT_TRUE(w.window()->windowTitle().isEmpty());
    // The title bar lies on top of the form.
    EXPECT_EQ(w.window()->children().last(), w.titleBar);
    w.window()->show();
    EXPECT_EQ(w.titleBar->width(), w.window()->width());
}

// The own title bar's glyphs and the detail panel's live dot take the
// shades of a light theme as the theme changes, and go back.
TEST_F(MainWindowTest, TheTitleBarAndTheLiveDotFollowTheTheme) {
    MainWindow& w = make(false);
    ASSERT_NE(w.titleBar, nullptr);
    HardwareDetailInfoPanel& detail = *w.hardware_panel->detail_view();
    detail.update_value(hardware_view::PanelInfo{3, true, 85, 97, -65, -70, 45, 1, {0, 0, 1}, {0, 0, 0}});
    struct Case {
        const char* theme;
        QColor glyph;
        const char* dot;
    };
    for (const Case& c : {Case{"light", QColor(97, 97, 97), "border-radius:7px;background:#007e13"},
                          Case{"dark_bluegreen", QColor(150, 150, 150), "border-radius:7px;background:rgb(0,255,38)"},
                          Case{"light_pink", QColor(97, 97, 97), "border-radius:7px;background:#007e13"}}) {
        ASSERT_TRUE(cfg.set(cfg.user_them, c.theme));
        w.titleBar->maxBtn->ensurePolished();
        EXPECT_EQ(w.titleBar->minBtn->getNormalColor(), c.glyph) << c.theme;
        EXPECT_EQ(w.titleBar->maxBtn->getNormalColor(), c.glyph) << c.theme;
        EXPECT_EQ(w.titleBar->closeBtn->getNormalColor(), c.glyph) << c.theme;
        EXPECT_EQ(detail.l_node_status->styleSheet(), c.dot) << c.theme;
    }
}

TEST_F(MainWindowTest, PageSwitching) {
    MainWindow& w = make();
    EXPECT_EQ(w.current_page_index, 0);
    EXPECT_FALSE(form().pushButton_5->icon().isNull());
    EXPECT_EQ(form().pushButton_5->iconSize(), QSize(26, 26));
    const std::pair<QAbstractButton*, int> clicks[] = {
        {form().pushButton_5, 3}, {form().pushButton_5, 3}, {form().pushButton_3, 1},
        {form().pushButton_4, 2}, {form().pushButton, 0},
    };
    for (const auto& [button, page] : clicks) {
        button->click();
        EXPECT_EQ(w.current_page_index, page);
        EXPECT_EQ(form().all_control_pages->currentIndex(), page);
    }
}

TEST_F(MainWindowTest, SwitchesFollowTheirSettingsBothWays) {
    make();
    Ui_MainFrame& f = form();
    const std::pair<QCheckBox*, ConfigItem*> rows[] = {
        {f.SwitchButton, &cfg.cal_six_axis_mode},        {f.SwitchButton_2, &cfg.cal_equal_mode},
        {f.SwitchButton_3, &cfg.cal_use_filter},         {f.SwitchButton_9, &cfg.cal_vr_anti_slip},
        {f.SwitchButton_6, &cfg.use_vr_auto_reset},      {f.SwitchButton_7, &cfg.cal_vr_debug_tracker},
        {f.SwitchButton_5, &cfg.cal_vr_fast_align},      {f.SwitchButton_15, &cfg.cal_vr_output_clear_vrc},
        {f.SwitchButton_28, &cfg.vr_head_calibrate_with_arm},
        {f.SwitchButton_29, &cfg.vr_chest_double_click_function},
        {f.SwitchButton_33, &cfg.vr_root_double_click_function},
        {f.SwitchButton_31, &cfg.pc_chest_double_click_function},
        {f.SwitchButton_34, &cfg.pc_root_double_click_function},
        {f.SwitchButton_39, &cfg.chest_follow_hmd},      {f.SwitchButton_38, &cfg.wip_switch},
        {f.SwitchButton_40, &cfg.wip_output_as_treadmill}, {f.SwitchButton_41, &cfg.wip_constant_speed},
        {f.SwitchButton_42, &cfg.wip_joystick_control},  {f.SwitchButton_43, &cfg.vr_replace_hand},
        {f.SwitchButton_45, &cfg.vr_function_enable_wip_replace},
        {f.SwitchButton_10, &cfg.cal_pc_use_cache},      {f.SwitchButton_11, &cfg.cal_pc_vmc_output},
        {f.SwitchButton_12, &cfg.cal_pc_use_mirror},
    };
    for (const auto& [c, item] : rows) {
        SCOPED_TRACE(c->objectName().toStdString());
        const bool stored = item->value().to_bool();
        EXPECT_EQ(c->isChecked(), stored);
        c->click();
        EXPECT_EQ(item->value().to_bool(), !stored);
        ASSERT_TRUE(cfg.set(*item, stored));
        EXPECT_EQ(c->isChecked(), stored);
    }
    // A reset of a group moves every switch of it back.
    f.SwitchButton_38->click();
    f.SwitchButton_40->click();
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("vr")));
    EXPECT_FALSE(f.SwitchButton_38->isChecked());
    EXPECT_FALSE(f.SwitchButton_40->isChecked());
}

TEST_F(MainWindowTest, SlidersFieldsAndHandFollowResetsAndImports) {
    make();
    Ui_MainFrame& f = form();
    // Limits from the settings, labels written at binding.
    EXPECT_EQ(f.horizontalSlider_3->minimum(), 15);
    EXPECT_EQ(f.horizontalSlider_3->maximum(), 65);
    EXPECT_EQ(f.label_45->text(), "40");
    EXPECT_EQ(f.horizontalSlider->minimum(), 10);
    EXPECT_EQ(f.horizontalSlider->maximum(), 300);
    EXPECT_EQ(f.label_70->text(), "100");
    EXPECT_EQ(f.horizontalSlider_4->minimum(), 30);
    EXPECT_EQ(f.horizontalSlider_4->maximum(), 300);
    EXPECT_EQ(f.horizontalSlider_4->value(), 100);
    EXPECT_EQ(f.label_150->text(), "1.00");
    EXPECT_EQ(f.lineEdit->text(), "7690");
    EXPECT_TRUE(f.radio_left_controller->isChecked());

    // The user's side.
    f.horizontalSlider_3->setValue(57);
    EXPECT_EQ(cfg.get(cfg.vr_auto_reset_detect_threshold).to_int(), 57);
    EXPECT_EQ(f.label_45->text(), "57");
    f.horizontalSlider_4->setValue(30);
    EXPECT_DOUBLE_EQ(cfg.get(cfg.wip_speed_ratio).to_double(), 0.3);
    EXPECT_EQ(f.label_150->text(), "0.30");
    f.lineEdit->setText("7691");
    Q_EMIT f.lineEdit->editingFinished();
    EXPECT_EQ(cfg.get(cfg.ws_port).to_int(), 7691);
    // Typed with a group mark of any locale: the mark is refused as it is
    // typed, so the number is read whole, never as 0.
    for (const char* typed : {"8,081", "8.082"}) {
        f.lineEdit->clear();
        QTest::keyClicks(f.lineEdit, QString::fromLatin1(typed));
        QTest::keyClick(f.lineEdit, Qt::Key_Return);
        QString digits = QString::fromLatin1(typed).remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        EXPECT_EQ(f.lineEdit->text(), digits) << typed;
        EXPECT_EQ(cfg.get(cfg.ws_port).to_int(), digits.toInt()) << typed;
    }
    f.radio_right_controller->click();
    EXPECT_FALSE(cfg.get(cfg.wip_use_left_hand).to_bool());

    // A reset shows the defaults again, in the text fields and the hand pair too.
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("vr")));
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("ws")));
    EXPECT_EQ(f.horizontalSlider_3->value(), 40);
    EXPECT_EQ(f.label_45->text(), "40");
    EXPECT_EQ(f.label_150->text(), "1.00");
    EXPECT_EQ(f.lineEdit->text(), "7690");
    EXPECT_TRUE(f.radio_left_controller->isChecked());
    // Return in the field now commits the value in force, not the stale one.
    Q_EMIT f.lineEdit->editingFinished();
    EXPECT_EQ(cfg.get(cfg.ws_port).to_int(), 7690);

    // An import moves them as well.
    auto map = cfg.toDict();
    ASSERT_TRUE(map);
    ConfigMap top = map->map();
    auto put = [&top](const char* group, const char* key, ConfigValue v) {
        ConfigMap g = top.find(group)->map();
        g.set(key, std::move(v));
        top.set(group, ConfigValue(std::move(g)));
    };
    put("ws", "ws_port", 8000);
    put("pc", "vmc_port", 40000);
    put("vr", "wip_use_left_hand", false);
    put("vr", "cal_vr_debug_position", 250);
    put("vr", "wip_speed_ratio", 2.5);
    put("pc", "export_format", "bvh");
    put("pc", "pc_ai_engine_mode", "no_foot");
    put("com", "user_them0", "light");
    put("MainWindow", "mode", "VR");
    const ConfigValue imported(std::move(top));
    ASSERT_TRUE(load_tarv_setting(std::nullopt, &imported, cfg));
    EXPECT_EQ(f.lineEdit->text(), "8000");
    EXPECT_EQ(f.lineEdit_2->text(), "40000");
    EXPECT_TRUE(f.radio_right_controller->isChecked());
    EXPECT_EQ(f.horizontalSlider->value(), 250);
    EXPECT_EQ(f.label_70->text(), "250");
    EXPECT_EQ(f.label_150->text(), "2.50");
    EXPECT_EQ(f.ComboBox_4->currentText(), "bvh");
    EXPECT_EQ(f.ComboBox_6->currentText(), "no_foot");
    EXPECT_EQ(f.ComboBox_3->currentText(), "light");
    EXPECT_TRUE(f.radio_VR->isChecked());
    EXPECT_TRUE(window->is_vr_mode());
    EXPECT_FALSE(f.frame_VR->isHidden());
    EXPECT_TRUE(f.frame_PC->isHidden());
}

TEST_F(MainWindowTest, DropDownListsFillWithoutWriting) {
    make();
    Ui_MainFrame& f = form();
    EXPECT_EQ(f.ComboBox_2->count(), 13);
    EXPECT_EQ(f.ComboBox_2->itemData(1).toString(), "en_US");
    EXPECT_EQ(f.ComboBox_4->count(), 6);
    EXPECT_EQ(f.ComboBox_4->currentText(), "fbx");
    EXPECT_EQ(f.ComboBox_8->currentText(), "1x");
    EXPECT_EQ(f.ComboBox_6->currentText(), "with_foot");
    EXPECT_EQ(f.ComboBox_3->currentText(), "dark");
    EXPECT_EQ(text(cfg.get(cfg.export_format)), "fbx");
    f.ComboBox_4->setCurrentText("vmd");
    EXPECT_EQ(text(cfg.get(cfg.export_format)), "vmd");
}

TEST_F(MainWindowTest, ThemeFollowsTheSetting) {
    make();
    const QString base = theme::read_text(QString::fromLatin1(theme::base_sheet_path));
    EXPECT_EQ(window->main_widget->styleSheet(), base);
    ASSERT_TRUE(cfg.set(cfg.user_them, "light_pink"));
    const QString pink = window->main_widget->styleSheet();
    EXPECT_TRUE(pink.contains("#fd7399"));
    EXPECT_TRUE(pink.contains("rgba(253,115,153,0.5)"));
    EXPECT_TRUE(pink.contains("logo_w_white.svg"));
    EXPECT_EQ(form().ComboBox_3->currentText(), "light_pink");
    form().ComboBox_3->setCurrentText("dark");
    EXPECT_EQ(window->main_widget->styleSheet(), base);
    window->changeTheme("no_such_theme");
    EXPECT_EQ(window->main_widget->styleSheet(), base);
}

// The Configuration page button's gear, checked or not, reads as text does
// (4.5:1) on the menu bar (the panel colour) in every theme.
TEST_F(MainWindowTest, ThePageButtonsGearCanBeSeenInEveryTheme) {
    make();
    // The glyph's colour: the most opaque pixel of the icon's picture.
    const auto glyph = [](const QIcon& icon, QIcon::State state) {
        const QImage image = icon.pixmap(QSize(26, 26), QIcon::Normal, state).toImage();
        QColor best(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
        return best;
    };
    for (const char* name : {"dark", "dark_bluegreen", "light", "light_pink"}) {
        ASSERT_TRUE(cfg.set(cfg.user_them, name));
        QColor panel("#2b2b2b");
        for (const auto& [from, to] : theme::extract_background_colors(theme::read_text(theme::table_path(name))))
            if (from == QLatin1String("#2b2b2b")) panel = QColor(to);
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            const QColor c = glyph(form().pushButton_5->icon(), state);
            ASSERT_GT(c.alpha(), 200) << name;
            EXPECT_GE(testing::contrast_ratio(c, panel), 4.5)
                << name << (state == QIcon::On ? " checked " : " unchecked ") << c.name().toStdString() << " on "
                << panel.name().toStdString();
        }
    }
}

TEST_F(MainWindowTest, CaptureModeClicks) {
    make();
    Ui_MainFrame& f = form();
    EXPECT_TRUE(f.radio_PC->isChecked());
    EXPECT_FALSE(window->is_vr_mode());
    EXPECT_TRUE(f.frame_VR->isHidden());
    EXPECT_FALSE(f.frame_191->isHidden());
    f.radio_VR->click();
    EXPECT_EQ(text(cfg.get(cfg.mode)), "VR");
    EXPECT_TRUE(window->is_vr_mode());
    EXPECT_FALSE(f.frame_VR->isHidden());
    EXPECT_TRUE(f.frame_PC->isHidden());
    EXPECT_TRUE(f.frame_191->isHidden());
    f.radio_PC->click();
    EXPECT_EQ(text(cfg.get(cfg.mode)), "PC");
    EXPECT_TRUE(f.frame_VR->isHidden());
}

TEST_F(MainWindowTest, FirstRunMakesTheDataFolderAndTheMarker) {
    ASSERT_FALSE(QDir("data").exists());
    make();
    EXPECT_TRUE(QFile::exists("data/__inited__"));
    EXPECT_EQ(QFile("data/__inited__").size(), 0);
    EXPECT_EQ(text(cfg.get(cfg.mode)), "PC");
}

TEST_F(MainWindowTest, FirstRunWithSteamVRStartsInVR) {
    install_steamvr();
    make();
    EXPECT_EQ(text(cfg.get(cfg.mode)), "VR");
    EXPECT_TRUE(form().radio_VR->isChecked());
    EXPECT_FALSE(form().frame_VR->isHidden());
    EXPECT_TRUE(form().frame_PC->isHidden());

    // A later start with the marker present does not look for Steam again.
    window.reset();
    ASSERT_TRUE(cfg.set(cfg.mode, "PC"));
    make();
    EXPECT_EQ(text(cfg.get(cfg.mode)), "PC");
}

TEST_F(MainWindowTest, FirstRunGoesOnWhenTheMarkerCannotBeWritten) {
    QFile blocker("data");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainWindow& w = make();
    EXPECT_FALSE(QFile::exists("data/__inited__"));
    EXPECT_NE(w.main_widget, nullptr);
    EXPECT_EQ(w.current_page_index, 0);
}

TEST_F(MainWindowTest, ALaterStartKeepsTheChosenModeWhateverBecameOfTheMarker) {
    install_steamvr();
    // An earlier run of a PC user saved its settings.
    ASSERT_TRUE(QDir().mkpath("data"));
    {
        Config earlier;
        ASSERT_TRUE(earlier.set(earlier.mode, "PC"));
        ASSERT_TRUE(earlier.save());
    }
    const struct {
        const char* marker;
        std::function<void()> arrange;
    } cases[] = {
        {"deleted", [] { QFile::remove("data/__inited__"); }},
        // A link into a folder that does not exist: the marker can never be written.
        {"unwritable", [] {
             QFile::remove("data/__inited__");
             ASSERT_TRUE(QFile::link("missing/folder/__inited__", "data/__inited__"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        window.reset();
        c.arrange();
        cfg.load(QStringLiteral("data/config.json"));
        ASSERT_TRUE(cfg.loaded_from_file());
        make();
        EXPECT_EQ(text(cfg.get(cfg.mode)), "PC");
        EXPECT_TRUE(form().radio_PC->isChecked());
        EXPECT_TRUE(form().frame_VR->isHidden());
    }
}

TEST_F(MainWindowTest, ReTranslationSetsEveryTextAgain) {
    MainWindow& w = make();
    Ui_MainFrame& f = form();
    f.horizontalSlider_3->setValue(57);
    ASSERT_TRUE(cfg.set(cfg.import_skeleton_info, "model.vrm, 1.70 m"));
    f.pushButton->setText("stale");
    w.window()->setWindowTitle("stale");
    // What the refresh pass wrote, which it writes again only on a change.
    f.label_15->setText("V12 / V13");
    f.label_133->setText("V7");
    // ... a finished update's progress, the VMC scale.
    f.label_10->setText(" 100%");
    f.label_136->setText(" 37%");
    f.label_76->setText(" 2.500");
    // A changed frame setting takes effect at the next start only.
    ASSERT_TRUE(cfg.set(cfg.use_system_titlebar, false));
    ASSERT_TRUE(cfg.set(cfg.language, "en_US"));
    EXPECT_EQ(f.ComboBox_2->currentData().toString(), "en_US");
    // The form set its captions again, in the new language.
    EXPECT_EQ(f.pushButton->text(), QCoreApplication::translate("MainFrame", "连接"));
    EXPECT_NE(f.pushButton->text(), "stale");
    EXPECT_EQ(w.window()->windowTitle(), QCoreApplication::translate("code", "Tarvix惯性动捕"));
    EXPECT_EQ(f.label_45->text(), "57");
    EXPECT_EQ(f.label_70->text(), "100");
    EXPECT_EQ(f.label_150->text(), "1.00");
    EXPECT_EQ(f.label_11->text(), "model.vrm, 1.70 m");
    EXPECT_EQ(f.label_155->text(), QCoreApplication::translate("MainFrame", "点击设置快捷键"));
    EXPECT_EQ(f.label_15->text(), "V12 / V13");
    EXPECT_EQ(f.label_133->text(), "V7");
    EXPECT_EQ(f.label_10->text(), " 100%");
    EXPECT_EQ(f.label_136->text(), " 37%");
    EXPECT_EQ(f.label_76->text(), " 2.500");

    // Frameless: no title is set, also once the setting asks for the system frame.
    window.reset();
    MainWindow& frameless = make(false);
    ASSERT_TRUE(cfg.set(cfg.use_system_titlebar, true));
    ASSERT_TRUE(cfg.set(cfg.language, "zh_CN"));
    EXPECT_TRUE(frameless.window()->windowTitle().isEmpty());
}

TEST_F(MainWindowTest, NodeListsFollowTheirSettingsBothWays) {
    ASSERT_TRUE(cfg.set(cfg.vr_output_nodes, ConfigValue(ConfigValue::List{0, 8})));
    MainWindow& w = make();
    Ui_MainFrame& f = form();
    struct Row {
        MultiSelectionComboBox* list;
        QWidget* frame;
        ConfigItem* item;
    };
    const Row rows[] = {{w.combo_box, f.frame_127, &cfg.vr_output_nodes},
                        {w.combo_box_six_axis, f.frame_259, &cfg.six_axis_output_nodes}};
    for (const Row& r : rows) {
        ASSERT_NE(r.list, nullptr);
        SCOPED_TRACE(r.item->key().toStdString());
        // Right of the row's caption, with the fifteen place names.
        EXPECT_EQ(r.list->parentWidget(), r.frame);
        EXPECT_EQ(r.frame->layout()->indexOf(r.list), 1);
        ASSERT_EQ(r.list->count(), 15);
        EXPECT_EQ(r.list->itemText(8), w.hardware_panel->get_node_name(8));
        EXPECT_EQ(r.list->placeholderText(), QCoreApplication::translate("MainFrame", "点击展开查看"));
    }
    EXPECT_EQ(w.combo_box->checked_indexes(), (QList<int>{0, 8}));
    EXPECT_EQ(w.combo_box_six_axis->checked_indexes().size(), 15);

    // A tick in the list reaches the setting; a change of the setting ticks the rows.
    w.combo_box->handleItemPressed(w.combo_box->model()->index(3, 0));
    EXPECT_EQ(cfg.get(cfg.vr_output_nodes), ConfigValue(ConfigValue::List{0, 8, 3}));
    w.combo_box->handleItemPressed(w.combo_box->model()->index(0, 0));
    EXPECT_EQ(cfg.get(cfg.vr_output_nodes), ConfigValue(ConfigValue::List{8, 3}));
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("vr")));
    EXPECT_EQ(w.combo_box->checked_indexes(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10}));
    ASSERT_TRUE(cfg.set(cfg.six_axis_output_nodes, ConfigValue(ConfigValue::List{2, 1})));
    EXPECT_EQ(w.combo_box_six_axis->checked_indexes(), (QList<int>{1, 2}));

    // A language switch changes the texts, never the ticks.
    ASSERT_TRUE(cfg.set(cfg.language, "en_US"));
    EXPECT_EQ(w.combo_box->itemText(0), QCoreApplication::translate("har", "腰部"));
    EXPECT_EQ(w.combo_box->placeholderText(), QCoreApplication::translate("MainFrame", "点击展开查看"));
    EXPECT_EQ(w.combo_box_six_axis->checked_indexes(), (QList<int>{1, 2}));
}

TEST_F(MainWindowTest, ClosingIsTheShutDownSignal) {
    MainWindow& w = make();
    ASSERT_TRUE(hotkeys.fake.add_hotkey({"control", "A"}, [] {}));
    hotkeys.fake.start_checking();
    app_status.app_running = true;
    w.window()->show();
    // The media module's check passed, so that the video state reaches the player.
    ASSERT_TRUE(testing::checked_media_library().usable());
    w.view_panel->cali_info->change_video_state(0);
    player_calls.clear();
    EXPECT_TRUE(w.window()->close());
    EXPECT_FALSE(app_status.app_running.load());
    EXPECT_EQ(player_calls, QStringList{"stop"}) << "the calibration guide's video stops";
    EXPECT_TRUE(hotkeys.fake.registered().empty());
    EXPECT_FALSE(hotkeys.fake.is_checking());
    EXPECT_TRUE(hotkeys.fake.shut_down());
    app_status.app_running = true;
}

TEST_F(MainWindowTest, HardwarePanelFillsTheFormAndFollowsThemeAndLanguage) {
    MainWindow& w = make();
    w.window()->show();
    QApplication::processEvents();
    HardwarePanel& panel = *w.hardware_panel;
    EXPECT_EQ(form().hardware_list->count(), 15);
    EXPECT_EQ(form().verticalLayout_10->indexOf(panel.detail_view()), 0);
    EXPECT_EQ(form().verticalLayout_10->indexOf(panel.skeleton_view()), 1);
    EXPECT_EQ(panel.view_panel(), w.view_panel);
    EXPECT_EQ(w.view_panel->verticalLayout_8->count(), 1) << "the preview host's area";
    ASSERT_TRUE(panel.skeleton_view()->init_paint());

    ASSERT_TRUE(cfg.set(cfg.user_them, "light"));
    EXPECT_EQ(panel.skeleton_view()->backgroundBrush().color(), QColor(252, 252, 252));
    ASSERT_TRUE(cfg.set(cfg.user_them, "dark"));
    EXPECT_EQ(panel.skeleton_view()->backgroundBrush().color(), QColor(43, 43, 43));

    ASSERT_TRUE(cfg.set(cfg.language, "en_US"));
    EXPECT_EQ(panel.node_views()[0]->name->text(), "Waist");
    EXPECT_EQ(panel.detail_view()->l_gyro->text(), "Gyroscope");
    EXPECT_EQ(panel.get_node_name(14), "Right Hand");
    ASSERT_TRUE(cfg.set(cfg.language, "zh_CN"));
    EXPECT_EQ(panel.node_views()[0]->name->text(), QString::fromUtf8("腰部"));
}

// Runs `at_expose` once, at the first expose of the window `top`.
class FirstExpose : public QObject {
public:
    FirstExpose(QWidget* top, std::function<void()> at_expose) : top_(top), at_expose_(std::move(at_expose)) {
        (void)top->winId();  // the window handle, before the window is shown
        top->windowHandle()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && at_expose_ && top_->windowHandle()->isExposed()) std::exchange(at_expose_, nullptr)();
        return false;
    }

private:
    QWidget* top_;
    std::function<void()> at_expose_;
};

// The colour each help link's text is drawn in: a label lays its text out as
// a document, whose anchors take their colour from the link itself or else
// from the palette's link colour.
QList<QColor> link_colours(const QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    QList<QColor> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) {
                // An anchor without a colour of its own: an invalid colour.
                const QBrush brush = it.fragment().charFormat().foreground();
                out << (brush.style() == Qt::NoBrush ? QColor() : brush.color());
            }
    return out;
}

// "Help documentation" reads on the panels of every theme: the sheet's
// lightblue on the dark ones, on the light ones a colour of the program's
// own that reaches 4.5:1 on both panel surfaces.
TEST_F(MainWindowTest, TheHelpLinksReadInEveryTheme) {
    MainWindow& w = make();
    QList<QLabel*> links;
    for (QWidget* root : {static_cast<QWidget*>(w.window()), form().page_1, form().page_2, form().page_3})
        for (QLabel* l : root->findChildren<QLabel*>())
            if (l->accessibleName() == QLatin1String("helpLink") && !links.contains(l)) links << l;
    ASSERT_GE(links.size(), 8);
    // The Status panel's link pictured in each theme, for people to look at.
    const QString pictures = testing::artefact_dir(QStringLiteral("test-artifacts/help_links"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    w.window()->show();
    for (const char* name : {"dark", "dark_bluegreen", "light", "light_pink"}) {
        SCOPED_TRACE(name);
        w.changeTheme(QLatin1String(name));
        const theme::ColorMap colours =
            theme::extract_background_colors(theme::read_text(theme::table_path(QLatin1String(name))));
        const auto themed = [&](const char* base) {
            for (const auto& [from, to] : colours)
                if (from == QLatin1String(base)) return QColor(to);
            return QColor(QLatin1String(base));
        };
        const bool light = QLatin1String(name).startsWith(QLatin1String("light"));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(form().frame_22->grab().save(pictures + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
        for (QLabel* l : links) {
            const QList<QColor> drawn = link_colours(l);
            ASSERT_EQ(drawn.size(), 1) << l->objectName().toStdString() << ": " << l->text().toStdString();
            if (!light) {
                EXPECT_EQ(drawn[0], QColor(QStringLiteral("lightblue"))) << l->objectName().toStdString();
            }
            for (const char* surface : {"#2b2b2b", "#3a3a3a"}) {
                EXPECT_GE(testing::contrast_ratio(drawn[0], themed(surface)), 4.5)
                    << l->objectName().toStdString() << " " << drawn[0].name().toStdString() << " on "
                    << themed(surface).name().toStdString();
            }
        }
    }
}

// Counts the style changes of the widgets it is given.
class StyleChanges : public QObject {
public:
    explicit StyleChanges(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets) counts_.insert(w, 0);
        qApp->installEventFilter(this);
    }
    ~StyleChanges() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) {
            if (auto it = counts_.find(watched); it != counts_.end()) ++*it;
        }
        return false;
    }
    // The widgets styled again, with their counts.
    QStringList changed() const {
        QStringList out;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
            if (*it > 0) out << QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(it.key()->metaObject()->className()),
                                                                  it.key()->objectName()).arg(*it);
        }
        return out;
    }

private:
    QHash<QObject*, int> counts_;
};

// The widgets under `root` (itself included) that are shown and not polished.
QStringList shown_unpolished(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList out;
    for (QWidget* w : widgets)
        if (w->isVisible() && !w->testAttribute(Qt::WA_WState_Polished))
            out << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    return out;
}

// The scroll areas under `root` whose contents the area has not sized: a
// resizable area's contents are as wide as its view (or as their least width
// where that is more) and never under their least size.
QStringList unsized_contents(QWidget* root) {
    QStringList out;
    for (QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || !area->widgetResizable() || area->widget() == nullptr) continue;
        const QWidget* contents = area->widget();
        const QSize least = contents->minimumSizeHint().expandedTo(contents->minimumSize());
        const int wide = std::min(std::max(area->viewport()->width(), least.width()), contents->maximumWidth());
        if (contents->width() != wide || contents->height() < least.height())
            out << QStringLiteral("%1 %2x%3 (view %4, least %5x%6)")
                       .arg(area->objectName())
                       .arg(contents->width())
                       .arg(contents->height())
                       .arg(area->viewport()->width())
                       .arg(least.width())
                       .arg(least.height());
    }
    return out;
}

// The widgets of the pages `stack` does not show that are not polished.
qsizetype hidden_unpolished(const QStackedWidget& stack) {
    qsizetype n = 0;
    for (int i = 0; i < stack.count(); ++i) {
        if (stack.widget(i) == stack.currentWidget()) continue;
        QList<QWidget*> inside = stack.widget(i)->findChildren<QWidget*>();
        inside << stack.widget(i);
        n += std::count_if(inside.begin(), inside.end(),
                           [](const QWidget* x) { return !x->testAttribute(Qt::WA_WState_Polished); });
    }
    return n;
}

// Handles events until the pages not shown are styled (false: not in 10 s).
bool wait_hidden_pages_styled(const QStackedWidget& stack) {
    QElapsedTimer clock;
    clock.start();
    while (hidden_unpolished(stack) > 0) {
        if (clock.elapsed() > testing::wait_limit_ms(10000)) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The window is built whole, every page in its stack in the form's order,
// every scroll area holding its contents; at its first expose what it shows
// is polished and the tracker rows in the list's view are in their places,
// while the pages not shown wait: they are styled once the window is up,
// while the GUI thread is idle. Each page shown is then polished and laid
// out whole, and neither the window's size nor its least size moves with
// the page.
TEST_F(MainWindowTest, EveryPageIsInTheWindowAndTheHiddenOnesStyledOnceItIsUp) {
    MainWindow& w = make();
    QStackedWidget* pages = form().all_control_pages;
    const Ui_MainFrame& f = form();
    ASSERT_EQ(pages->count(), 4);
    QWidget* const in_order[] = {f.page_0, f.page_1, f.page_2, f.page_3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pages->widget(i), in_order[i]) << i;
    HardwarePanel& panel = *w.hardware_panel;
    QStringList unpolished_at_expose;
    QStringList empty_areas_at_expose;
    QStringList rows_wrong_at_expose;
    qsizetype hidden_widgets = 0;
    qsizetype hidden_polished = 0;
    bool exposed = false;
    FirstExpose watch(w.window(), [&] {
        exposed = true;
        unpolished_at_expose << shown_unpolished(w.window());
        for (QWidget* page : in_order) {
            for (const QScrollArea* area : page->findChildren<QScrollArea*>())
                if (area->widget() == nullptr) empty_areas_at_expose << area->objectName();
            if (page == f.page_0) continue;
            const QList<QWidget*> inside = page->findChildren<QWidget*>();
            hidden_widgets += inside.size();
            hidden_polished += std::count_if(inside.begin(), inside.end(), [](const QWidget* x) {
                return x->testAttribute(Qt::WA_WState_Polished);
            });
        }
        QListWidget* list = panel.list();
        for (std::size_t i = 0; i < panel.node_views().size(); ++i) {
            MyListItemWidget* row = panel.node_views()[i];
            const QRect place = list->visualItemRect(panel.list_item()[i]);
            if (place.intersects(list->viewport()->rect()) && (!row->isVisible() || !place.contains(row->geometry())))
                rows_wrong_at_expose << QStringLiteral("%1 not in its place").arg(i);
        }
    });
    show_first(*w.window());
    ASSERT_TRUE(testing::wait_exposed(*w.window()));
    ASSERT_TRUE(exposed);
    EXPECT_TRUE(unpolished_at_expose.isEmpty()) << unpolished_at_expose.size() << ", as "
                                                << unpolished_at_expose.mid(0, 8).join(u',').toStdString();
    EXPECT_TRUE(empty_areas_at_expose.isEmpty()) << empty_areas_at_expose.join(u',').toStdString();
    EXPECT_TRUE(rows_wrong_at_expose.isEmpty()) << rows_wrong_at_expose.join(u',').toStdString();
    EXPECT_EQ(pages->currentIndex(), 0);
    // A few of them are measured as the window is built (their captions'
    // widths); the rest wait.
    ASSERT_GT(hidden_widgets, 800);
    EXPECT_LT(hidden_polished * 10, hidden_widgets) << hidden_polished << " of " << hidden_widgets;
    EXPECT_TRUE(wait_hidden_pages_styled(*pages)) << hidden_unpolished(*pages) << " not styled";

    testing::settle();
    const QSize size = w.window()->size();
    const QSize least = w.window()->minimumSize();
    for (const char* button : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton"}) {
        SCOPED_TRACE(button);
        w.change_page(w.window()->findChild<QAbstractButton*>(QLatin1String(button)));
        testing::settle();
        QWidget* page = pages->currentWidget();
        const QStringList unpolished_now = shown_unpolished(page);
        EXPECT_TRUE(unpolished_now.isEmpty()) << unpolished_now.mid(0, 8).join(u',').toStdString();
        const QStringList unsized = unsized_contents(page);
        EXPECT_TRUE(unsized.isEmpty()) << unsized.join(u',').toStdString();
        EXPECT_EQ(w.window()->size(), size);
        EXPECT_EQ(w.window()->minimumSize(), least);
    }
}

// Each widget takes its style once, as it is made under its final sheet:
// neither the window's show nor anything the event loop does after it
// styles a widget again (a subtree moved in after the show would be).
TEST_F(MainWindowTest, NoWidgetIsStyledAgainOnceTheWindowIsBuilt) {
    MainWindow& w = make();
    // Without the scroll areas' own bars, which their areas style themselves.
    const auto scroll_areas_own = [](const QWidget* widget) {
        for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
            const QString name = up->objectName();
            if (name == QLatin1String("qt_scrollarea_hcontainer") || name == QLatin1String("qt_scrollarea_vcontainer")) return true;
        }
        return false;
    };
    // The window's widgets and every page's, wherever a page may be.
    QSet<QWidget*> all;
    for (QWidget* root : {static_cast<QWidget*>(w.window()), form().page_1, form().page_2, form().page_3}) {
        all << root;
        for (QWidget* widget : root->findChildren<QWidget*>()) all << widget;
    }
    QList<QWidget*> widgets;
    for (QWidget* widget : all)
        if (!scroll_areas_own(widget)) widgets << widget;
    ASSERT_GT(widgets.size(), 1200);
    StyleChanges changes(widgets);
    show_first(*w.window());
    ASSERT_TRUE(testing::wait_exposed(*w.window()));
    for (const char* button : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton"}) {
        w.change_page(w.window()->findChild<QAbstractButton*>(QLatin1String(button)));
        testing::settle();
    }
    const QStringList again = changes.changed();
    EXPECT_TRUE(again.isEmpty()) << again.size() << " styled again, as " << again.mid(0, 8).join(u',').toStdString();
}

// The pages styled while the GUI thread is idle, deepest widgets first,
// draw as the same pages styled from the top down at the first pass of the
// event loop (as every widget's queued request has it), in two themes.
TEST_F(MainWindowTest, PagesStyledWhileIdleDrawAsPagesStyledFromTheTop) {
    const auto pictures = [&](bool idle, const char* theme) {
        MainWindow& w = make();
        w.changeTheme(QLatin1String(theme));
        w.window()->resize(1280, 850);
        if (idle) {
            show_first(*w.window());
            EXPECT_TRUE(testing::wait_exposed(*w.window()));
            EXPECT_TRUE(wait_hidden_pages_styled(*form().all_control_pages));
        } else {
            w.window()->show();
            EXPECT_TRUE(testing::wait_exposed(*w.window()));
            testing::settle();
        }
        QList<QImage> out;
        for (const char* button : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton"}) {
            w.change_page(w.window()->findChild<QAbstractButton*>(QLatin1String(button)));
            testing::settle();
            out << w.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        window.reset();
        return out;
    };
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        const QList<QImage> idle = pictures(true, theme);
        const QList<QImage> from_top = pictures(false, theme);
        ASSERT_EQ(idle.size(), from_top.size());
        for (qsizetype i = 0; i < idle.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(testing::drawn(idle[i]));
            ASSERT_EQ(idle[i].size(), from_top[i].size());
            EXPECT_TRUE(idle[i] == from_top[i]) << testing::pixel_difference(idle[i], from_top[i]).text();
        }
    }
}

// Every colour the window's sheet writes, in any notation: a pair of two of
// them is pinned by the theme, any other colour is the program's own (or Qt's).
QList<QColor> sheet_colours(const QString& sheet) {
    static const QRegularExpression written(QStringLiteral(
        "#[0-9a-fA-F]{3,8}\\b|rgba?\\([^)]*\\)|(?<=color:|background:|background-color:)\\s*[a-zA-Z]+\\b"));
    static const QRegularExpression rgb(QStringLiteral("rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    QList<QColor> out;
    for (auto it = written.globalMatch(sheet); it.hasNext();) {
        const QString text = it.next().captured(0).trimmed();
        QColor c;
        if (const auto m = rgb.match(text); m.hasMatch())
            c = QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        else
            c = QColor::fromString(text);
        if (c.isValid() && !out.contains(c)) out << c;
    }
    return out;
}

// What the palettes of the window's widgets draw text in, against the
// ground the same palette gives it, in every theme, as the window sets
// them (every page in): an entry's text and its selected text on their
// grounds, a button's text on its own fill, a text view's text and links on
// its base, and a label's links that carry no colour of their own (drawn in
// the palette's link colour) on the panel surfaces a caption stands on. A
// pair of two colours the sheet writes needs 3:1; one with a colour of the
// program's or Qt's own (a palette's link blue or selection, a colour the
// code sets) 4.5:1. The sheets' own text colours on their grounds are the
// sheet check's (Contrast.EveryTextOfTheStyleSheetsCanBeReadInEveryTheme).
TEST_F(MainWindowTest, EveryTextOfThePalettesReadsInEveryTheme) {
    MainWindow& w = make();
    // Every page in the window, as the user opens them.
    for (QAbstractButton* page : form().buttonGroup->buttons()) w.change_page(page);
    QList<QWidget*> widgets;
    for (QWidget* root : {static_cast<QWidget*>(w.window()), form().page_1, form().page_2, form().page_3})
        for (QWidget* c : root->findChildren<QWidget*>())
            if (!widgets.contains(c)) widgets << c;
    const QPalette plain = QApplication::palette();
    for (const char* name : {"dark", "dark_bluegreen", "light", "light_pink"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(cfg.set(cfg.user_them, name));
        QCoreApplication::sendPostedEvents();
        for (QWidget* c : widgets) c->ensurePolished();
        const QWidget* root = w.window()->findChild<QWidget*>(QStringLiteral("MainFrame"));
        ASSERT_NE(root, nullptr);
        const QList<QColor> pinned = sheet_colours(root->styleSheet());
        const theme::ColorMap colours =
            theme::extract_background_colors(theme::read_text(theme::table_path(QLatin1String(name))));
        QList<QColor> surfaces;
        for (const char* base : {"#2b2b2b", "#3a3a3a"}) {
            QColor c = QColor::fromString(QLatin1String(base));
            for (const auto& [from, to] : colours)
                if (from == QLatin1String(base)) c = QColor(to);
            surfaces << c;
        }
        std::set<std::string> failed;
        int pairs = 0;
        const auto expect = [&](const QWidget* c, const char* what, const QColor& fg, const QColor& bg) {
            ++pairs;
            const double least = pinned.contains(fg) && pinned.contains(bg) ? 3.0 : 4.5;
            const double ratio = testing::contrast_ratio(fg, bg);
            if (ratio < least)
                failed.insert(fmt::format("{} {} {} {} on {}: {:.2f}", c->metaObject()->className(), c->objectName().toStdString(),
                                          what, fg.name().toStdString(), bg.name().toStdString(), ratio));
        };
        for (QWidget* c : widgets) {
            if (!c->isEnabled() || c->isHidden()) continue;
            const QPalette p = c->palette();
            if (auto* label = qobject_cast<QLabel*>(c)) {
                for (const QColor& link : link_colours(label))
                    if (!link.isValid())
                        for (const QColor& surface : surfaces) expect(c, "link", p.color(QPalette::Link), surface);
            } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
                const QColor fill = p.color(QPalette::Button);
                if (button->text().trimmed().isEmpty() || fill.alpha() != 255 || fill == plain.color(QPalette::Button)) continue;
                expect(c, "text", p.color(QPalette::ButtonText), fill);
            } else if (qobject_cast<QLineEdit*>(c) != nullptr || qobject_cast<QAbstractSpinBox*>(c) != nullptr ||
                       qobject_cast<QComboBox*>(c) != nullptr) {
                expect(c, "selected text", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight));
            } else if (auto* view = qobject_cast<QTextEdit*>(c)) {
                expect(c, "text", p.color(QPalette::Text), p.color(QPalette::Base));
                static const QRegularExpression anchor(QStringLiteral("a\\s*\\{[^}]*color:\\s*([^;}]+)"));
                const auto m = anchor.match(view->document()->defaultStyleSheet());
                expect(c, "link", m.hasMatch() ? QColor::fromString(m.captured(1).trimmed()) : p.color(QPalette::Link),
                       p.color(QPalette::Base));
            }
        }
        EXPECT_GT(pairs, 50);
        for (const std::string& f : failed) ADD_FAILURE() << f;
    }
}

// The export format box gets less room in its row than "tarv_anim" needs:
// its list shows every format whole, and the closed box names its format
// in its tooltip.
TEST_F(MainWindowTest, TheFormatBoxShowsEachFormatWholeInItsListAndItsTooltip) {
    make(true);
    QComboBox* box = form().ComboBox_4;
    ASSERT_GT(box->count(), 0);
    const QFontMetrics metrics(box->view()->font());
    for (int i = 0; i < box->count(); ++i)
        EXPECT_GT(box->view()->minimumWidth(), metrics.horizontalAdvance(box->itemText(i))) << box->itemText(i).toStdString();
    const int anim = box->findText(QStringLiteral("tarv_anim"));
    ASSERT_GE(anim, 0);
    box->setCurrentIndex(anim);
    EXPECT_EQ(box->toolTip(), QStringLiteral("tarv_anim"));
}

}  // namespace
}  // namespace tarvix::ui
