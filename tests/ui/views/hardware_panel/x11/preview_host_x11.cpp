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
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "core/common/config.h"
#include "core/platform/window_finder.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "support/wait_limit.h"
#include "ui/common/fake_media_check.h"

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
        if (!finished.wait(tarvix::testing::wait_limit_ms(15000))) return false;
        if (finished.last().front().toBool()) return true;
        host.attach();
    }
    return false;
}


// Where the X server has `window` now: its parent and whether it is mapped.
struct Placement {
    bool found = false;
    xcb_window_t parent = 0;
    xcb_window_t root = 0;
    bool viewable = false;
};
Placement placement_of(platform::NativeWindow window) {
    Placement p;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        const auto w = static_cast<xcb_window_t>(window);
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
        if (tree && attributes) {
            p = {true, tree->parent, tree->root, attributes->map_state == XCB_MAP_STATE_VIEWABLE};
        }
    }
    xcb_disconnect(c);
    return p;
}

// Takes `window` out of whatever holds it, onto the root: mapped, where a new
// program's window is before it is embedded, or not, where a window manager
// leaves a window it withdrew.
void move_to_root(platform::NativeWindow window, bool mapped) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto w = static_cast<xcb_window_t>(window);
        if (!mapped) xcb_unmap_window(c, w);
        xcb_reparent_window(c, w, root, 0, 0);
        if (mapped) xcb_map_window(c, w);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip: done
    }
    xcb_disconnect(c);
}

// Starts the stand-in preview by itself and gives its window once it has one
// (0 if it never comes).
platform::NativeWindow start_stand_in(QProcess& stand_in) {
    stand_in.setWorkingDirectory(QStringLiteral("data/tarv3d"));
    stand_in.start(QFileInfo(QStringLiteral("data/tarv3d/Tarvix3D")).absoluteFilePath(), {});
    if (!stand_in.waitForStarted(tarvix::testing::wait_limit_ms(10000))) return 0;
    const platform::WindowFinder& finder = platform::window_finder(QGuiApplication::platformName().toStdString());
    platform::NativeWindow id = 0;
    (void)QTest::qWaitFor([&] { return (id = finder.find_window(title, stand_in.processId())) != 0; },
                          tarvix::testing::wait_limit_ms(15000));
    return id;
}

// Hides `window` where it is, as a window manager's withdrawal of a window
// another client has moved leaves it.
void unmap_in_place(platform::NativeWindow window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        xcb_unmap_window(c, static_cast<xcb_window_t>(window));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip: done
    }
    xcb_disconnect(c);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mine, tarvix::testing::wait_limit_ms(5000)));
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
    decoy.waitForFinished(tarvix::testing::wait_limit_ms(5000));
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
    // The new preview's window can have the old one's X id (the server hands
    // a freed client's ids out again); the old container going must not take
    // the new window back out.
    QApplication::processEvents();
    const Placement now = placement_of(host.hwnd);
    ASSERT_TRUE(now.found);
    EXPECT_NE(now.parent, now.root) << "the new window stays inside the program's window";
    EXPECT_TRUE(now.viewable);
    host.process().close();
}

// The X server hands a freed client's ids out again, so a restarted preview's
// window can have the killed one's id, and the program embeds that id a second
// time. The old container's going must not hide the window the new one
// holds. One window of the stand-in plays both: moved onto the root before
// the restart, it is where the new program's window would be.
TEST_F(PreviewHostX11, AWindowWithTheKilledOnesIdStaysEmbedded) {
    // Another client's window, as the preview's is: the stand-in preview,
    // running throughout, found for both starts.
    QProcess stand_in;
    const platform::NativeWindow id = start_stand_in(stand_in);
    ASSERT_NE(id, 0u);

    testing::PanelFixture f(true);
    f.finder.answer = [id](const QString&, std::int64_t) { return id; };
    f.show();
    ThirdPartyView& host = *f.panel->third_party_view();
    const auto embed_the_started = [&] {
        f.process->state = QProcess::Running;
        f.fake_process->report_started();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    ASSERT_EQ(f.process->starts, 1) << "the panel starts the preview";
    embed_the_started();
    ASSERT_TRUE(host.windowcontainer);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Placement p = placement_of(id);
            return p.viewable && p.parent != p.root;
        },
        tarvix::testing::wait_limit_ms(5000)));

    f.process->state = QProcess::NotRunning;  // killed
    move_to_root(id, true);
    f.clock += 14.0;
    f.panel->watch_and_start_3d();
    embed_the_started();
    ASSERT_EQ(f.process->starts, 2);
    ASSERT_EQ(host.lay->count(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Placement p = placement_of(id);
            return p.viewable && p.parent != p.root;
        },
        tarvix::testing::wait_limit_ms(5000)))
        << "the window is shown in the new container";
    QTest::qWait(tarvix::testing::quiet_window(200));  // the container settles: the placement read next must not move after
    const Placement now = placement_of(id);
    EXPECT_NE(now.parent, now.root);
    EXPECT_TRUE(now.viewable) << "and stays shown";

    host.end();
    stand_in.kill();
    stand_in.waitForFinished(tarvix::testing::wait_limit_ms(5000));
}

// An X window manager that was still handling the preview's own map when the
// window was embedded takes it back out and leaves it withdrawn on the root.
// The watchdog finds it there and embeds it again.
TEST_F(PreviewHostX11, AWindowTakenBackOutIsEmbeddedAgain) {
    QProcess stand_in;
    const platform::NativeWindow id = start_stand_in(stand_in);
    ASSERT_NE(id, 0u);
    const platform::WindowFinder& x11 = platform::window_finder(QGuiApplication::platformName().toStdString());

    testing::PanelFixture f(true);
    f.finder.answer = [id](const QString&, std::int64_t) { return id; };
    f.finder.holds_answer = [&x11](platform::NativeWindow outer, platform::NativeWindow inner) {
        return x11.holds(outer, inner);
    };
    f.show();
    ThirdPartyView& host = *f.panel->third_party_view();
    const auto inside = [&] {
        const Placement p = placement_of(id);
        return p.viewable && host.windowcontainer &&
               x11.holds(static_cast<platform::NativeWindow>(host.windowcontainer->winId()), id);
    };
    f.process->state = QProcess::Running;
    f.fake_process->report_started();
    ASSERT_TRUE(QTest::qWaitFor(inside, tarvix::testing::wait_limit_ms(5000)));
    f.clock += 14.0;
    f.panel->watch_and_start_3d();
    f.panel->watch_and_start_3d();
    EXPECT_EQ(f.finder.lookups, 1) << "a window in its place is left alone";

    move_to_root(id, false);
    ASSERT_FALSE(placement_of(id).viewable);
    f.panel->watch_and_start_3d();
    EXPECT_EQ(f.finder.lookups, 1) << "one check outside is not yet enough";
    f.panel->watch_and_start_3d();
    EXPECT_EQ(f.finder.lookups, 1) << "embedded again as it is, not searched for";
    EXPECT_TRUE(QTest::qWaitFor(inside, tarvix::testing::wait_limit_ms(5000))) << "and embedded again";
    EXPECT_EQ(f.process->starts, 1) << "the program was not started again";
    EXPECT_EQ(host.lay->count(), 1);

    f.panel->watch_and_start_3d();  // sees it in its place

    // Withdrawn where it is: hidden inside the container.
    unmap_in_place(id);
    ASSERT_FALSE(placement_of(id).viewable);
    f.panel->watch_and_start_3d();
    f.panel->watch_and_start_3d();
    EXPECT_EQ(f.finder.lookups, 1) << "embedded again as it is";
    EXPECT_TRUE(QTest::qWaitFor(inside, tarvix::testing::wait_limit_ms(5000)))
        << "shown again; the old container took the window along: " << placement_of(id).found;
    EXPECT_EQ(host.lay->count(), 1);
    host.end();
    stand_in.kill();
    stand_in.waitForFinished(tarvix::testing::wait_limit_ms(5000));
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

// The part of `image` that is not black: where a frame is drawn.
QRect drawn_part(const QImage& image) {
    QRect part;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0) part |= QRect(x, y, 1, 1);
    return part;
}

// The guide's own player and video widget with the program's media host: the
// video's frames, decoded in the host, reach the widget with their 16:9 kept,
// and the video states drive the host's player.
TEST_F(PreviewHostX11, TheGuidePlaysItsVideoIntoItsWidgetThroughTheMediaHost) {
    QWidget parent;
    parent.resize(800, 600);
    // The program's host, once it is ready (as at a start).
    auto* guide = new CalibrateInfoFrame(&parent, nullptr, &tarvix::testing::checked_media_library());
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, tarvix::testing::wait_limit_ms(5000)));
    guide->change_video_state(0);
    QWidget* video = guide->_video_widget;
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(guide->player().playback_state(), GuideVideoPlayer::State::playing);
    QRect part;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (part = drawn_part(video->grab().toImage())).width() > 100; },
                                tarvix::testing::wait_limit_ms(20000)))
        << "no frame reached the widget";
    EXPECT_NEAR(double(part.width()) / part.height(), 16.0 / 9.0, 0.05) << part.width() << "x" << part.height();
    guide->change_video_state(1);
    EXPECT_EQ(guide->player().playback_state(), GuideVideoPlayer::State::paused);
    guide->change_video_state(2);
    EXPECT_EQ(guide->player().playback_state(), GuideVideoPlayer::State::playing);
    guide->change_video_state(10);
    EXPECT_EQ(guide->player().playback_state(), GuideVideoPlayer::State::stopped);
    EXPECT_TRUE(video->isHidden());
}

}  // namespace
}  // namespace tarvix::ui
