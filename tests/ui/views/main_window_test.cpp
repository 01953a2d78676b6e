#include "ui/views/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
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
#include <QWindow>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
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
                                   .guide_player = [this] { return std::make_unique<testing::FakePlayer>(&player_calls); }});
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
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, ConstructionWithTheSystemTitleBar) {
    MainWindow& w = make(true);
    QMainWindow* top = w.window();
    EXPECT_EQ(top->metaObject(), &QMainWindow::staticMetaObject);
    EXPECT_EQ(top->size(), QSize(1280, 850));
    EXPECT_EQ(top->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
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

// The widgets of `root` (itself included) not polished yet.
QStringList unpolished(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList out;
    for (QWidget* w : widgets) {
        if (!w->testAttribute(Qt::WA_WState_Polished)) out << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    }
    return out;
}

// Whether all four pages are in the stack, their widgets polished and their
// scroll areas filled within the limit of a wait of 10 s (support/wait_limit.h); the widgets left, when not.
::testing::AssertionResult pages_polished(QStackedWidget* pages) {
    const auto limit = testing::wait_limit(std::chrono::seconds(10));
    QElapsedTimer clock;
    clock.start();
    QStringList left;
    for (;;) {
        left.clear();
        for (int i = 0; i < pages->count(); ++i) {
            left << unpolished(pages->widget(i));
            // And every scroll area with its contents: they go in last.
            for (const QScrollArea* area : pages->widget(i)->findChildren<QScrollArea*>())
                if (area->widget() == nullptr) left << QStringLiteral("%1 without its contents").arg(area->objectName());
        }
        if (pages->count() < 4) left << QStringLiteral("%1 pages out of the stack").arg(4 - pages->count());
        if (left.isEmpty()) return ::testing::AssertionSuccess();
        if (std::chrono::milliseconds(clock.elapsed()) > limit) break;
        QTest::qWait(tarvix::testing::poll_step(100));
    }
    testing::report_wait_limit("the hidden pages' polish", limit);
    return ::testing::AssertionFailure() << left.size() << " widgets unpolished, the first " << left.first().toStdString();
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

// The stack's hidden pages go in after the window's first expose, in the
// form's order, each polished there, and that moves nothing the first
// picture showed.
TEST_F(MainWindowTest, HiddenPagesGoInAfterTheFirstExposeAndMoveNothingShown) {
    MainWindow& w = make();
    QStackedWidget* pages = form().all_control_pages;
    QWidget* const held[] = {form().page_1, form().page_2, form().page_3};
    for (QWidget* page : held) EXPECT_EQ(page->parentWidget(), nullptr) << page->objectName().toStdString();
    // The signal hub finds their objects by name all the same.
    EXPECT_EQ(w.form_objects.value(QStringLiteral("page_3")), form().page_3);
    EXPECT_EQ(w.form_objects.value(QStringLiteral("controlScrollArea_7")), form().controlScrollArea_7);
    // Their scroll areas' contents wait on their page, out of their areas,
    // where no sheet reaches them: the parameter rows made in them are made
    // unstyled and are styled once, when the page is in.
    const Ui_MainFrame& f = form();
    QWidget* const held_contents[] = {f.scrollAreaWidgetContents, f.scrollAreaWidgetContents_2, f.scrollAreaWidgetContents_3,
                                      f.scrollAreaWidgetContents_4, f.scrollAreaWidgetContents_5, f.scrollAreaWidgetContents_6,
                                      f.scrollAreaWidgetContents_7, f.scrollAreaWidgetContents_8, f.scrollAreaWidgetContents_9,
                                      f.controlScrollArea_7};
    // Of the widgets in `root` under no sheet of their own or of a widget
    // between them and `root`: how many have no sheet's style, and how many
    // there are.
    const auto styled = [](QWidget* root) {
        int unstyled = 0;
        int all = 0;
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets << root;
        for (QWidget* widget : widgets) {
            bool own_sheet = false;
            for (QWidget* w = widget; w != nullptr && !own_sheet; w = w == root ? nullptr : w->parentWidget())
                own_sheet = !w->styleSheet().isEmpty();
            if (own_sheet) continue;
            ++all;
            unstyled += widget->style() == QApplication::style();
        }
        return std::pair{unstyled, all};
    };
    int waiting_widgets = 0;
    for (QWidget* contents : held_contents) {
        const std::string name = contents->objectName().toStdString();
        EXPECT_FALSE(contents->isWindow()) << name;
        EXPECT_TRUE(std::find(std::begin(held), std::end(held), contents->parentWidget()) != std::end(held)) << name;
        const auto [unstyled, all] = styled(contents);
        EXPECT_EQ(unstyled, all) << name << " was styled while its page was out";
        waiting_widgets += all;
    }
    EXPECT_GT(waiting_widgets, 500) << "the parameter rows are made in the contents";
    QHash<QWidget*, QRect> shown;
    int count_at_expose = -1;
    bool contents_hidden_at_expose = true;
    QStringList polished_while_out;
    // The tracker rows in the list's view are placed by the first expose.
    HardwarePanel& panel = *w.hardware_panel;
    QStringList rows_wrong_at_expose;
    FirstExpose watch(w.window(), [&] {
        count_at_expose = pages->count();
        QListWidget* list = panel.list();
        for (std::size_t i = 0; i < panel.node_views().size(); ++i) {
            MyListItemWidget* row = panel.node_views()[i];
            const QRect place = list->visualItemRect(panel.list_item()[i]);
            if (place.intersects(list->viewport()->rect()) && (!row->isVisible() || !place.contains(row->geometry())))
                rows_wrong_at_expose << QStringLiteral("%1 not in its place").arg(i);
        }
        for (QWidget* contents : held_contents) contents_hidden_at_expose &= !contents->isVisible();
        // Their making posted polish requests; none was served while they were out.
        for (QWidget* page : held) {
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                if (!widget->objectName().isEmpty() && widget->testAttribute(Qt::WA_WState_Polished))
                    polished_while_out << widget->objectName();
            }
        }
        for (QWidget* widget : w.window()->findChildren<QWidget*>()) {
            if (widget->isVisible()) shown.insert(widget, QRect(widget->mapTo(w.window(), QPoint()), widget->size()));
        }
    });
    w.window()->show();
    ASSERT_TRUE(testing::wait_exposed(*w.window()));
    EXPECT_EQ(count_at_expose, 1) << "a hidden page went in before the first expose";
    EXPECT_TRUE(polished_while_out.isEmpty()) << polished_while_out.join(u',').toStdString();
    EXPECT_TRUE(rows_wrong_at_expose.isEmpty()) << rows_wrong_at_expose.join(u',').toStdString();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(unpolished(pages->widget(0)).isEmpty()) << unpolished(pages->widget(0)).join(u',').toStdString();

    ASSERT_TRUE(pages_polished(pages));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages->indexOf(held[i]), i + 1);
    ASSERT_TRUE(pages_polished(pages));
    EXPECT_EQ(pages->currentIndex(), 0) << "polished without being shown";
    EXPECT_TRUE(contents_hidden_at_expose);
    for (QWidget* contents : held_contents) {
        const std::string name = contents->objectName().toStdString();
        auto* area = qobject_cast<QScrollArea*>(contents->parentWidget() ? contents->parentWidget()->parentWidget() : nullptr);
        ASSERT_NE(area, nullptr) << name << " is not in a scroll area";
        EXPECT_EQ(area->widget(), contents) << name;
        EXPECT_EQ(styled(contents).first, 0) << name << " is not styled in its page";
    }
    testing::settle();
    for (std::size_t i = 0; i < panel.node_views().size(); ++i) {
        MyListItemWidget* row = panel.node_views()[i];
        EXPECT_EQ(panel.list()->itemWidget(panel.list_item()[i]), row);
        // In its item's place as the first row is in the first item's.
        const QRect first = panel.list()->visualItemRect(panel.list_item()[0]);
        const QRect place = panel.list()->visualItemRect(panel.list_item()[i]);
        EXPECT_EQ(row->geometry().translated(-place.topLeft()), panel.node_views()[0]->geometry().translated(-first.topLeft()))
            << "tracker row " << i;
        EXPECT_EQ(row->name_frame->minimumWidth(), panel.node_views()[0]->name_frame->minimumWidth()) << "tracker row " << i;
        EXPECT_NE(row->style(), QApplication::style()) << "tracker row " << i << " is not styled";
    }
    ASSERT_GT(shown.size(), 300);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QWidget* widget = it.key();
        EXPECT_EQ(QRect(widget->mapTo(w.window(), QPoint()), widget->size()), it.value())
            << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
    }
}

// The colour each help link's text is drawn in: a label lays its text out as
// a document, whose anchors take their colour from the link itself or else
// from the palette's link colour.
QList<QColor> link_colours(const QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    QList<QColor> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) out << it.fragment().charFormat().foreground().color();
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

// A page asked for before its pass goes in then, with the pages before it
// and in their order; the pages that never went in go with the window.
TEST_F(MainWindowTest, HeldPagesGoInWhenAskedForAndGoWithTheWindow) {
    MainWindow& w = make();
    QStackedWidget* pages = form().all_control_pages;
    const QPointer<QWidget> page_1 = form().page_1;
    const QPointer<QWidget> page_2 = form().page_2;
    const QPointer<QWidget> page_3 = form().page_3;
    const QPointer<QWidget> contents_3 = form().controlScrollArea_7;
    w.change_page(form().pushButton_4);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->widget(1), page_1.data());
    EXPECT_EQ(pages->widget(2), page_2.data());
    EXPECT_EQ(pages->currentWidget(), page_2.data());
    EXPECT_TRUE(unpolished(page_2).isEmpty()) << unpolished(page_2).join(u',').toStdString();
    EXPECT_NE(form().scrollArea_8->widget(), nullptr) << "a scroll area of the page shown is empty";
    EXPECT_EQ(page_3->parentWidget(), nullptr);
    window.reset();
    EXPECT_TRUE(page_1.isNull());
    EXPECT_TRUE(page_3.isNull()) << "a page that never went in outlived the window";
    EXPECT_TRUE(contents_3.isNull()) << "the contents of its scroll area outlived the window";
}

// Every page draws as it does with every widget polished before the first
// expose (Qt's own way), the page shown before its pass included.
TEST_F(MainWindowTest, EveryPageDrawsAsWithItsWidgetsPolishedBeforeTheFirstExpose) {
    MainWindow& later = make();
    const std::unique_ptr<MainWindow> eager =
        make_main_window(qApp, trans.get(),
                         {.use_system_titlebar = true,
                          .config = &cfg,
                          .guide_player = [this] { return std::make_unique<testing::FakePlayer>(&player_calls); },
                          .polish_hidden_pages_later = false});
    // Shown first before the passes run: made current before the first show.
    later.change_page(form().pushButton_3);
    eager->change_page(eager->main_frame->pushButton_3);
    for (MainWindow* w : {&later, eager.get()}) {
        w->window()->show();
        ASSERT_TRUE(testing::wait_exposed(*w->window()));
    }
    ASSERT_TRUE(pages_polished(form().all_control_pages));
    for (const char* button : {"pushButton_3", "pushButton", "pushButton_4", "pushButton_5"}) {
        SCOPED_TRACE(button);
        QImage pictures[2];
        int i = 0;
        for (MainWindow* w : {&later, eager.get()}) {
            w->change_page(w->window()->findChild<QAbstractButton*>(QLatin1String(button)));
            testing::settle();
            pictures[i++] = w->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        ASSERT_TRUE(testing::drawn(pictures[1]));
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        const testing::PixelDifference differ = testing::pixel_difference(pictures[0], pictures[1]);
        EXPECT_EQ(differ.count, 0) << differ.text();
    }
}

}  // namespace
}  // namespace tarvix::ui
