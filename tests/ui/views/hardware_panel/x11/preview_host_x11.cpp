// The 3D preview host against the stand-in preview on a real X server.
#include <QApplication>
#include <QMediaPlayer>
#include <QMediaMetaData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>
#include <signal.h>

#include "core/common/config.h"
#include "core/platform/window_finder.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::ui {
namespace {

const std::string title = "Tarvix3D_instance";

// Waits for the host's search after a start. The search's 0.8 s budget is
// the program's; on a loaded machine the stand-in may need longer to show
// its window, so a miss is searched again a few times before it counts.
bool embedded_after_start(ThirdPartyView& host, const QWidget* before = nullptr) {
    QSignalSpy finished(&host, &ThirdPartyView::attach_finished);
    // The stand-in can show its window, and be embedded, before the spy
    // exists (while the fixture's window is shown).
    if (host.windowcontainer && host.windowcontainer.data() != before) return true;
    for (int round = 0; round < 5; ++round) {
        if (!finished.wait(15000)) return false;
        if (finished.last().front().toBool()) return true;
        host.attach();
    }
    return false;
}


class PreviewHostX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), "xcb"); }
};

TEST_F(PreviewHostX11, FinderMatchesTitleAndOwner) {
    const platform::WindowFinder& finder = platform::window_finder(QGuiApplication::platformName().toStdString());
    QWidget mine;
    mine.setWindowTitle(QString::fromStdString(title));
    mine.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mine));
    const auto own = static_cast<std::int64_t>(QCoreApplication::applicationPid());
    EXPECT_EQ(finder.find_window(title, own), static_cast<platform::NativeWindow>(mine.winId()));
    EXPECT_EQ(finder.find_window("Tarvix3D", own), 0u) << "the whole title must match";
    EXPECT_EQ(finder.find_window(title, own + 100000), 0u) << "another process's window is not taken";
    EXPECT_EQ(platform::window_finder("offscreen").find_window(title, own), 0u);
    EXPECT_TRUE(platform::process_exists(own));
}

TEST_F(PreviewHostX11, StandInIsStartedFoundAndEmbeddedNotADecoyWithTheSameTitle) {
    // A decoy: the same program started by someone else, with the same title.
    QProcess decoy;
    decoy.setWorkingDirectory(QStringLiteral("data/tarv3d"));
    decoy.start(QFileInfo(QStringLiteral("data/tarv3d/Tarvix3D")).absoluteFilePath(), {});
    ASSERT_TRUE(decoy.waitForStarted(tarvix::testing::wait_limit_ms(10000)));
    const platform::WindowFinder& finder = platform::window_finder(QGuiApplication::platformName().toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder.find_window(title, decoy.processId()) != 0; }, tarvix::testing::wait_limit_ms(15000)));

    Config config;
    (void)config.set(config.user_them, "dark");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(640, 480);
    window.show();
    ThirdPartyView host(HardwarePanel::default_preview_program, QString::fromStdString(title), layout, &window, config);
    host.start();
    ASSERT_TRUE(embedded_after_start(host));
    EXPECT_NE(host.hwnd, finder.find_window(title, decoy.processId()));
    EXPECT_EQ(host.hwnd, finder.find_window(title, host.process().processId()));
    ASSERT_EQ(host.lay->count(), 1);
    EXPECT_EQ(host.lay->itemAt(0)->widget(), host.windowcontainer.data());
    EXPECT_FALSE(host.is_dead());

    decoy.kill();
    decoy.waitForFinished(5000);
    host.process().close();
    EXPECT_TRUE(host.is_dead());
}

TEST_F(PreviewHostX11, WatchdogRestartsAKilledPreviewAndReplacesTheContainer) {
    testing::PanelFixture f(true, {}, true);  // the real process and finder, the fixture's clock
    f.show();
    ThirdPartyView& host = *f.panel->third_party_view();
    ASSERT_TRUE(embedded_after_start(host));
    QPointer<QWidget> first_container = host.windowcontainer;
    const qint64 first_pid = host.process().processId();

    ::kill(static_cast<pid_t>(first_pid), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.is_dead(); }, tarvix::testing::wait_limit_ms(10000)));
    f.clock += 8.0;  // not more than 8 s after the first start's grace
    f.panel->watch_and_start_3d();
    EXPECT_EQ(host.process().state(), QProcess::NotRunning);
    f.clock += 6.0;
    f.panel->watch_and_start_3d();
    ASSERT_TRUE(embedded_after_start(host, first_container.data()));
    EXPECT_NE(host.process().processId(), first_pid);
    ASSERT_EQ(host.lay->count(), 1);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first_container.isNull()) << "the old container is deleted, not only taken out";
    host.process().close();
}

TEST_F(PreviewHostX11, GuideVideoDecodesAs16By9WithTheBoxTurningPart) {
    QMediaPlayer player;
    QSignalSpy status(&player, &QMediaPlayer::mediaStatusChanged);
    player.setSource(QUrl::fromLocalFile(QFileInfo(QStringLiteral("data/image/mag_calibrate.mp4")).absoluteFilePath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.mediaStatus() == QMediaPlayer::LoadedMedia || player.error() != QMediaPlayer::NoError; }, tarvix::testing::wait_limit_ms(20000)));
    ASSERT_EQ(player.error(), QMediaPlayer::NoError) << player.errorString().toStdString();
    EXPECT_GE(player.duration(), 11000 + 6 * 7000);
    const QSize size = player.metaData().value(QMediaMetaData::Resolution).toSize();
    ASSERT_TRUE(size.isValid());
    EXPECT_EQ(size.height() * 16, size.width() * 9);
}

}  // namespace
}  // namespace tarvix::ui
