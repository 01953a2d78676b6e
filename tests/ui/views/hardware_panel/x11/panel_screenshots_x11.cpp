// Screenshots of the hardware panel taken from the X server (a widget grab
// would not draw the foreign preview window): 15 live trackers with a
// replaced one and the embedded preview, then a calibration step, in a dark
// and a light theme. Written to build/screenshots/ for a person to look at.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QSplitter>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "core/common/config.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/common/theme.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/ui/ui_main_frame.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "support/wait_limit.h"

namespace tarvix::ui {
namespace {

// The theme's sheet as the main window sets it on its root widget.
QString theme_sheet(const QString& name) {
    const QString base = theme::read_text(QString::fromLatin1(theme::base_sheet_path));
    const theme::ColorMap colours = theme::extract_background_colors(theme::read_text(theme::table_path(name)));
    return colours.empty() ? base : theme::themed_sheet(base, colours, name);
}

void screenshot(const QString& name) {
    const QString dir = QStringLiteral(TARVIX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(import.isEmpty()) << "ImageMagick's import (scripts/install) takes the screenshots";
    QProcess p;
    p.start(import, {QStringLiteral("-window"), QStringLiteral("root"), dir + '/' + name});
    ASSERT_TRUE(p.waitForFinished(tarvix::testing::wait_limit_ms(30000)));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir + '/' + name));
}

void settle() {
    // Let the window and the foreign preview paint before the picture.
    QTest::qWait(tarvix::testing::quiet_window(600));
}

class PanelScreenshots : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelScreenshots, LiveReplacedCalibratingAndEmbedded) {
    const QString name = QString::fromLatin1(GetParam());
    QFontDatabase::addApplicationFont(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
    Config config;
    (void)config.set(config.user_them, name.toStdString());
    (void)config.set(config.global_render_3d, true);
    ConfigMap replaced;
    replaced.set(13, 7);   // the left hand stands in for the chest
    replaced.set(11, 15);  // the left lower arm is worn on the left shoulder
    (void)config.set(config.node_replace_config, ConfigValue(replaced));

    // The main window's form, with the view panel above the control pages
    // as the main window lays them out.
    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    auto* split = new QSplitter(Qt::Vertical, ui.right_side);
    ui.verticalLayout->insertWidget(0, split);
    auto* view_panel = new ViewPanel(ui.right_side, config);
    split->addWidget(view_panel);
    split->addWidget(ui.control_panel);
    HardwarePanelDeps deps;
    deps.config = &config;
    HardwarePanel panel(ui, view_panel, nullptr, std::move(deps));
    panel.skeleton_view()->change_them(name);
    root.setStyleSheet(theme_sheet(name));
    root.setGeometry(0, 0, 1280, 1000);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root, tarvix::testing::wait_limit_ms(5000)));
    panel.reTranslateUi();

    std::vector<int> alive;
    std::vector<double> quality, battery, field;
    for (int i = 0; i < 15; ++i) {
        alive.push_back(i);
        quality.push_back(i == 4 ? 81 : 97 - i % 3);
        battery.push_back(i == 6 ? 15 : 95 - 3 * i);
        field.push_back(i == 5 ? 62 : 47 + (i % 4));
    }
    panel.list()->setCurrentItem(panel.list_item()[8]);
    panel.on_list_item_click(panel.list_item()[8]);
    for (int pass = 0; pass < 10; ++pass) {
        hardware_view::PanelInfo info{8, true, 71, 97, -58, -61, 48.213, 0.994, {0.012, -9.806, 0.143}, {0.01, -0.02, 0.0}};
        panel.update_ui(alive, quality, battery, field, info);
    }
    ThirdPartyView& host = *panel.third_party_view();
    QSignalSpy finished(&host, &ThirdPartyView::attach_finished);
    for (int round = 0; round < 5 && host.windowcontainer.isNull(); ++round) {
        if (finished.wait(tarvix::testing::wait_limit_ms(15000)) && !finished.last().front().toBool()) host.attach();
    }
    EXPECT_FALSE(host.windowcontainer.isNull()) << "the preview is embedded";
    settle();
    screenshot(name + QStringLiteral("_live_replaced_embedded.png"));

    CalibrateInfoFrame* guide = view_panel->cali_info;
    guide->change_step_img(0);
    guide->change_step_img(1);
    guide->update_cali_info(QStringLiteral("[T-Pose]Please pose as shown and hold, recording starts after countdown [3]S"));
    guide->update_progress_bar(0.45);
    settle();
    screenshot(name + QStringLiteral("_calibration_step.png"));
    host.process().close();
}

INSTANTIATE_TEST_SUITE_P(Themes, PanelScreenshots, ::testing::Values("dark", "light", "dark_bluegreen", "light_pink"));

}  // namespace
}  // namespace tarvix::ui
