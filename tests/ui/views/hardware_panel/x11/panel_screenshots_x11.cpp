// Screenshots of the hardware panel taken from the X server (a widget grab
// would not draw the foreign preview window): 15 live trackers with a
// replaced one and the embedded preview, then a calibration step, in a dark
// and a light theme. Written to build/screenshots/ for a person to look at.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "core/common/config.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/third_party_view.h"

namespace tarvix::ui {
namespace {

// The rules of the theme sheet the panel's roles rely on, in two palettes
// (the program's own sheet replaces this once the window carries it).
QString theme_sheet(bool light) {
    const QString panel = light ? "#f0f0f0" : "#2b2b2b";
    const QString text = light ? "#303030" : "#d0d0d0";
    const QString off = light ? "#b0b0b0" : "#606060";
    const QString card = light ? "#e2e2e2" : "#3a3a3a";
    const QString ground = light ? "#fcfcfc" : "#1e1e1e";
    return QStringLiteral(
               "QWidget{background:%5;color:%2;}QFrame{background:transparent;}"
               "QFrame[accessibleName=\"top_frame_panel\"]{background:%1;border-radius:20px;}"
               "QLabel[accessibleName=\"hardware_label\"]{font-size:15px;color:%2;background:transparent;}"
               "QLabel[accessibleName=\"hardware_label\"]:disabled{color:%3;}"
               "QFrame[accessibleName=\"hardware_label\"]{background:transparent;}"
               "QFrame[accessibleName=\"battery_icon_outline\"]{background:transparent;border:1px solid %2;border-radius:2px;}"
               "QFrame[accessibleName=\"battery_icon_outline\"]:disabled{border:1px solid %3;}"
               "QFrame[accessibleName=\"battery_icon\"]{background:%2;border:none;}"
               "QFrame[accessibleName=\"battery_icon\"]:disabled{background:%3;}"
               "QLabel[accessibleName=\"l_bold\"]{font-weight:700;font-size:13px;background:transparent;}"
               "QLabel[accessibleName=\"w_number\"]{font-family:\"JetBrains Mono\";font-size:13px;background:transparent;}"
               "QFrame[accessibleName=\"setting_frame\"]{border:none;background:%4;border-radius:12px;}"
               "QPushButton[accessibleName=\"round_btn_small\"]{background:%1;border:none;border-radius:8px;padding:2px 13px;}"
               "QListWidget{background:%1;border:none;}QListWidget::item{height:30px;}")
        .arg(panel, text, off, card, ground);
}

void screenshot(const QString& name) {
    const QString dir = QStringLiteral(TARVIX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(import.isEmpty()) << "ImageMagick's import (scripts/install) takes the screenshots";
    QProcess p;
    p.start(import, {QStringLiteral("-window"), QStringLiteral("root"), dir + '/' + name});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir + '/' + name));
}

void settle() {
    // Let the window and the foreign preview paint before the picture.
    QTest::qWait(600);
}

class PanelScreenshots : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelScreenshots, LiveReplacedCalibratingAndEmbedded) {
    const QString theme = QString::fromLatin1(GetParam());
    const bool light = theme.startsWith("light");
    testing::PanelFixture f(
        true,
        [&](Config& c) {
            (void)c.set(c.user_them, theme.toStdString());
            ConfigMap replaced;
            replaced.set(13, 7);  // the left hand stands in for the chest
            replaced.set(11, 15);  // the left lower arm is worn on the left shoulder
            (void)c.set(c.node_replace_config, ConfigValue(replaced));
        },
        true);
    f.form.window.setStyleSheet(theme_sheet(light));
    f.form.window.setWindowTitle(QStringLiteral("Tarvix hardware panel"));
    f.form.window.setGeometry(0, 0, 1280, 1000);
    f.form.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form.window));
    f.panel->reTranslateUi();
    f.panel->skeleton_view()->change_them(theme);

    std::vector<int> alive;
    std::vector<double> quality, battery, field;
    for (int i = 0; i < 15; ++i) {
        alive.push_back(i);
        quality.push_back(i == 4 ? 81 : 97 - i % 3);
        battery.push_back(i == 6 ? 15 : 95 - 3 * i);
        field.push_back(i == 5 ? 62 : 47 + (i % 4));
    }
    f.panel->list()->setCurrentItem(f.panel->list_item()[8]);
    f.panel->on_list_item_click(f.panel->list_item()[8]);
    for (int pass = 0; pass < 10; ++pass) {
        hardware_view::PanelInfo info{8, true, 71, 97, -58, -61, 48.213, 0.994, {0.012, -9.806, 0.143}, {0.01, -0.02, 0.0}};
        f.panel->update_ui(alive, quality, battery, field, info);
    }
    ThirdPartyView& host = *f.panel->third_party_view();
    QSignalSpy finished(&host, &ThirdPartyView::attach_finished);
    for (int round = 0; round < 5 && host.windowcontainer.isNull(); ++round) {
        if (finished.wait(15000) && !finished.last().front().toBool()) host.attach();
    }
    EXPECT_FALSE(host.windowcontainer.isNull()) << "the preview is embedded";
    settle();
    screenshot(theme + QStringLiteral("_live_replaced_embedded.png"));

    CalibrateInfoFrame* guide = f.view_panel->cali_info;
    guide->change_step_img(0);
    guide->change_step_img(1);
    guide->update_cali_info(QStringLiteral("[T-Pose]Please pose as shown and hold, recording starts after countdown [3]S"));
    guide->update_progress_bar(0.45);
    settle();
    screenshot(theme + QStringLiteral("_calibration_step.png"));
    host.process().close();
}

INSTANTIATE_TEST_SUITE_P(Themes, PanelScreenshots, ::testing::Values("dark", "light"));

}  // namespace
}  // namespace tarvix::ui
