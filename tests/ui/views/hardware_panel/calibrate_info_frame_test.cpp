/*
 * Drives the calibration guide through its step pictures, video states, texts and progress, and
 * checks what its widgets show and which calls reach its player. The fixture puts the guide on a
 * shown parent with a fake player that writes its calls into a string list; a test clears that
 * list, asks for a state and compares the list exactly, so order and repeats count. Video also
 * depends on a media library whose check runs in the background, so the states are tried with the
 * check passed, failed and still running. Requests from another thread wait for the GUI thread's
 * event loop.
 */
#include "ui/views/hardware_panel/calibrate_info_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QTest>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "core/common/my_logger.h"
#include "hardware_panel_test_util.h"
#include "media/media_module.h"
#include "support/wait_limit.h"
#include "ui/common/fake_media_check.h"
#include "ui/common/media_library.h"

namespace tarvix::ui {
namespace {

using testing::FakePlayer;

// The guide is a child of `parent`, which deletes it, so a plain pointer is enough here. The fake
// player is handed the address of `calls`, through which a test sees what the guide asked of it.
struct Guide {
    QWidget parent;
    QStringList calls;
    CalibrateInfoFrame* guide;
    // `media`: where the video widget (and, with `real_player`, the player)
    // come from; null: the program's module, beside the test binary, once checked.
    explicit Guide(QSize size = QSize(800, 600), MediaLibrary* media = nullptr, bool real_player = false) {
        parent.resize(size);
        guide = new CalibrateInfoFrame(&parent, real_player ? nullptr : std::make_unique<FakePlayer>(&calls),
                                       media ? media : &testing::checked_media_library());
        // isVisible() needs the ancestors on screen too, so without this the visibility checks
        // below could not pass. The guide stays hidden through it until a step or a video state
        // shows it.
        parent.show();
    }
    // Reads the picture back as the style sheet text, so a test compares which file was asked for,
    // not pixels.
    QString picture() const { return guide->pic_frame->styleSheet(); }
};

QString picture_style(int step) {
    return QStringLiteral("border-image: url(data/image/human_bg_%1.png) 0 0 0 0 stretch stretch;").arg(step);
}

// Step 0 is what brings the hidden guide up; step 2 before it changes the picture alone. Step -1
// hides the guide and empties its text.
TEST(CalibrationGuide, StepsShowHideAndChangeThePicture) {
    Guide g;
    EXPECT_TRUE(g.guide->isHidden());
    EXPECT_EQ(g.picture(), picture_style(0));
    EXPECT_EQ(g.guide->cali_info->text(), QString::fromUtf8("请摆出A-Pose，如图所示！！！！！！！！！"));

    g.guide->change_step_img(2);  // while hidden: the picture only
    EXPECT_TRUE(g.guide->isHidden());
    EXPECT_EQ(g.picture(), picture_style(2));

    g.guide->change_step_img(0);
    EXPECT_TRUE(g.guide->isVisible());
    // A margin of 30 on each side of the 800 x 600 parent: 800 - 60 = 740 and 600 - 60 = 540.
    EXPECT_EQ(g.guide->geometry(), QRect(30, 30, 740, 540));
    EXPECT_EQ(g.guide->pic_frame->minimumWidth(), 374);
    // Far above the parent's 600 pixels, so the picture's height is in effect not capped, unlike
    // the video's.
    EXPECT_EQ(g.guide->pic_frame->maximumHeight(), 65555);
    EXPECT_EQ(g.picture(), picture_style(0));

    for (int step : {1, 3}) {
        g.guide->change_step_img(step);
        EXPECT_EQ(g.picture(), picture_style(step));
    }
    g.guide->update_cali_info(QStringLiteral("[T-Pose] hold [3]S"));
    EXPECT_EQ(g.guide->cali_info->text(), "[T-Pose] hold [3]S");

    // Gives the bar a width first, so that the last check can tell a bar left alone from one set
    // back to zero.
    g.guide->update_progress_bar(0.5);
    g.guide->change_step_img(-1);
    EXPECT_TRUE(g.guide->isHidden());
    EXPECT_TRUE(g.guide->cali_info->text().isEmpty());
    EXPECT_EQ(g.picture(), picture_style(3)) << "step -1 leaves the picture";
    EXPECT_GT(g.guide->progress_bar->maximumWidth(), 0) << "and the bar";
}

TEST(CalibrationGuide, ProgressIsAFractionOfTheTrack) {
    Guide g;
    g.guide->change_step_img(0);
    // A fixed track makes the expected widths exact: 0.5 of 300 is 150, and 0.333 of 300 is 99.9,
    // which is cut to 99 and not rounded to 100.
    g.guide->progress_container->setFixedWidth(300);
    // Infinity counts as no number and gives 0, while 1e300 is finite and stops at the full 300.
    // The value has to be bounded before it becomes an int, since converting a double that does
    // not fit is undefined.
    const double inf = std::numeric_limits<double>::infinity();
    // A fraction that is no finite number shows an empty bar; one outside 0..1 stays on the track.
    for (auto [value, width] : {std::pair{0.5, 150}, {0.333, 99}, {0.0, 0}, {1.0, 300}, {std::nan(""), 0}, {inf, 0},
                                {-inf, 0}, {1e300, 300}, {-0.5, 0}, {2.0, 300}}) {
        g.guide->update_progress_bar(value);
        // Minimum and maximum are both checked because the bar's width is fixed: with one of them
        // left behind, the layout could stretch or squeeze it.
        EXPECT_EQ(g.guide->progress_bar->minimumWidth(), width) << value;
        EXPECT_EQ(g.guide->progress_bar->maximumWidth(), width) << value;
    }
}

// State 0 loads the video and plays it, 1 pauses, 2 jumps to 11000 and plays, 10 stops and hides
// the guide, and -1 hides it too. States 3 and 5 reach the player with nothing.
TEST(CalibrationGuide, VideoStatesDriveThePlayer) {
    Guide g(QSize(600, 600));
    g.calls.clear();
    g.guide->change_video_state(2);  // before any source: seek and play, nothing shown
    EXPECT_EQ(g.guide->_video_widget, nullptr) << "the video widget waits for the first video";
    EXPECT_EQ(g.calls, (QStringList{"position 11000", "play"}));

    g.calls.clear();
    g.guide->change_video_state(0);
    // The first video makes the widget and hands it to the player.
    EXPECT_EQ(g.calls, (QStringList{"output", "source mag_calibrate.mp4", "play"}));
    EXPECT_TRUE(g.guide->isVisible());
    ASSERT_NE(g.guide->_video_widget, nullptr);
    EXPECT_FALSE(g.guide->_video_widget->inherits("QVideoWidget")) << "the host's frames, drawn by the program";
    EXPECT_EQ(g.guide->_video_widget->parentWidget(), g.guide->pic_frame);
    EXPECT_FALSE(g.guide->_video_widget->isHidden());
    // Video ratio on a 600 x 600 parent: the picture area is bounded by the width.
    EXPECT_EQ(g.guide->pic_frame->minimumWidth(), 489);
    EXPECT_EQ(g.guide->pic_frame->maximumHeight(), 276);

    g.calls.clear();
    g.guide->change_video_state(1);
    g.guide->change_video_state(2);
    g.guide->change_video_state(3);
    g.guide->change_video_state(5);
    // Four states but three calls: the pause of state 1, then the jump and the play of state 2.
    EXPECT_EQ(g.calls, (QStringList{"pause", "position 11000", "play"}));

    g.calls.clear();
    // Asked for twice to show that state 10 passes its stop on even when the player has already
    // stopped.
    g.guide->change_video_state(10);
    g.guide->change_video_state(10);
    EXPECT_EQ(g.calls, (QStringList{"stop", "stop"}));
    EXPECT_TRUE(g.guide->isHidden());
    EXPECT_TRUE(g.guide->_video_widget->isHidden());

    g.guide->change_video_state(0);
    g.guide->change_video_state(-1);
    EXPECT_TRUE(g.guide->isHidden());
}

// A media module that cannot be loaded: the guide goes through its video
// states with the step picture and no video, and says why once in the log.
TEST(CalibrationGuide, WithoutTheMediaModuleTheVideoStatesShowThePicture) {
    const QString missing_path = QStringLiteral("/nonexistent/libtarvix_media.so");
    // Loading the same missing path here yields the platform's own error text, which the log line
    // is later compared with.
    QLibrary attempt(missing_path);
    ASSERT_FALSE(attempt.load());
    QStringList log;
    // Declared after `log`, so it is destroyed first and takes the connection with it before the
    // list that the lambda writes to is gone.
    QObject log_context;
    QObject::connect(&logger(), &MyLogger::console_line, &log_context, [&log](const QString& line) { log << line; });
    for (bool real_player : {true, false}) {
        log.clear();
        MediaLibrary missing(missing_path, testing::media_host_path());
        missing.check_in_background();
        // ready() means that the check has ended, not that it passed: it turns true here for a
        // module that cannot load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return missing.ready(); }, testing::wait_limit_ms(30000)));
        Guide g(QSize(800, 600), &missing, real_player);
        g.guide->change_step_img(0);
        // Leaves picture 2 set on a guide that step -1 then hides, so the video states must bring
        // the guide back without changing the picture.
        g.guide->change_step_img(2);
        g.guide->change_step_img(-1);
        for (int state : {2, 0, 1, 2, 0}) g.guide->change_video_state(state);
        EXPECT_EQ(g.guide->_video_widget, nullptr) << real_player;
        EXPECT_TRUE(g.guide->isVisible()) << real_player;
        EXPECT_EQ(g.picture(), picture_style(2)) << real_player;
        EXPECT_EQ(g.guide->pic_frame->minimumWidth(), 374) << "sized for the picture, as with no video shown";
        if (real_player) {
            EXPECT_EQ(g.guide->player().playback_state(), GuideVideoPlayer::State::stopped);
        } else {
            EXPECT_FALSE(g.calls.contains(QStringLiteral("output"))) << g.calls.join(' ').toStdString();
        }
        // Closing and stopping must also work when no video was ever loaded.
        g.guide->close_player();
        g.guide->change_video_state(10);
        EXPECT_TRUE(g.guide->isHidden()) << real_player;
        QCoreApplication::processEvents();
        const QStringList said = log.filter(QStringLiteral("media module ") + missing_path);
        // The list is emptied for each round, and each round has a new library, so several video
        // states together may add one line and no more.
        ASSERT_EQ(said.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(said.front().contains(attempt.errorString().toHtmlEscaped())) << said.front().toStdString();
    }
}

// A paused player counts as running: after state 0 (playing) and after state 1 (paused) the close
// sends one stop, but before the first video it sends nothing.
TEST(CalibrationGuide, ClosePlayerStopsOnlyARunningPlayer) {
    Guide g;
    g.calls.clear();
    g.guide->close_player();
    EXPECT_TRUE(g.calls.isEmpty());
    for (int state : {0, 1}) {
        g.guide->change_video_state(0);
        if (state == 1) g.guide->change_video_state(1);
        g.calls.clear();
        g.guide->close_player();
        EXPECT_EQ(g.calls, QStringList{"stop"}) << state;
    }
}

// The calls return in the worker without waiting for the GUI thread. If they did wait, join()
// would never return, as the GUI thread handles no events while it is blocked there.
TEST(CalibrationGuide, RequestsFromAnotherThreadArriveInOrderOnTheGuiThread) {
    Guide g;
    std::thread worker([&] {
        g.guide->change_step_img(0);
        g.guide->change_step_img(2);
        g.guide->update_cali_info(QStringLiteral("first"));
        g.guide->update_cali_info(QStringLiteral("second"));
        g.guide->update_progress_bar(1);
    });
    worker.join();
    EXPECT_TRUE(g.guide->isHidden()) << "nothing is applied off the GUI thread";
    // Delivers what the worker queued. Later requests win, picture 2 over 0 and "second" over
    // "first", which shows that the order was kept.
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.guide->isVisible());
    EXPECT_EQ(g.picture(), picture_style(2));
    EXPECT_EQ(g.guide->cali_info->text(), "second");
    EXPECT_EQ(g.guide->progress_bar->maximumWidth(), g.guide->progress_container->width());
}

// A module whose guide video widget is a plain widget, its player the guide's fake.
class WidgetModule : public media::MediaModule {
public:
    bool has_audio_output() const override { return false; }
    std::unique_ptr<GuideVideoPlayer> make_guide_player() const override { return nullptr; }
    // A plain widget is enough to check parent, visibility and size without a media backend.
    QWidget* make_video_widget(QWidget* parent) const override { return new QWidget(parent); }
    std::unique_ptr<media::VoiceOutput> make_voice_output(std::function<void()>) const override { return nullptr; }
    void prepare_backend() const override {}
};

// While the media module's check runs the guide shows its step picture and
// touches neither the module nor the player; once the check has passed, the
// video comes in the states asked for meanwhile, in their order. A failed
// check keeps the picture for good, and a close while the check runs drops
// what waits.
TEST(CalibrationGuide, WhileTheMediaModulesCheckRunsTheGuideShowsItsPictureAndTheVideoFollows) {
    struct Case {
        const char* name;
        std::vector<int> states;  // asked for while the check runs
        int check_code;           // how the check ends
        bool closed;              // the window closed before it ends (close_player)
        QStringList played;       // the player's calls once it has ended
        bool video;               // the video widget on screen then
    };
    const Case cases[] = {
        {"started, paused, turned to the box", {0, 1, 2}, 0, false,
         {"output", "source mag_calibrate.mp4", "play", "pause", "position 11000", "play"}, true},
        {"started and ended", {0, 10}, 0, false, {"output", "source mag_calibrate.mp4", "play", "stop"}, false},
        {"the check fails", {0, 1, 2}, 1, false, {}, false},
        {"the window closes first", {0, 1, 2}, 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check is held until let_go(), so everything before that call surely happens while it
        // runs; it then ends with the case's code. The locals are destroyed in reverse order: the
        // guide first, then the library, then the module whose address the library was given.
        testing::FakeMediaCheck check(testing::FakeMediaCheck::gated(c.check_code));
        WidgetModule module;
        MediaLibrary media(&module, check.path());
        Guide g(QSize(600, 600), &media);
        g.calls.clear();
        for (const int state : c.states) g.guide->change_video_state(state);
        EXPECT_FALSE(media.ready()) << "the first video state started the check";
        // The last state decides: {0, 1, 2} leaves the guide up, {0, 10} leaves it hidden.
        EXPECT_EQ(g.guide->isVisible(), c.states.back() != 10) << "the guide comes and goes as asked meanwhile";
        EXPECT_EQ(g.guide->_video_widget, nullptr) << "no video widget while the check runs";
        EXPECT_TRUE(g.calls.isEmpty()) << g.calls.join(' ').toStdString();
        EXPECT_EQ(g.picture(), picture_style(0));
        if (c.states.back() != 10) {
            EXPECT_EQ(g.guide->pic_frame->minimumWidth(), 374) << "sized for the picture";
        }
        if (c.closed) g.guide->close_player();

        check.let_go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return media.ready(); }, tarvix::testing::wait_limit_ms(5000)));
        // An empty list cannot be waited for, since it is right from the start, so the test gives
        // a late call time to show up. Otherwise it waits for the number of calls, and the
        // comparison below checks their order.
        if (c.played.isEmpty()) QTest::qWait(tarvix::testing::quiet_window(100));  // what the guide's timer would do meanwhile
        else EXPECT_TRUE(QTest::qWaitFor([&] { return g.calls.size() == c.played.size(); }, tarvix::testing::wait_limit_ms(5000)));
        EXPECT_EQ(g.calls, c.played);
        if (c.played.isEmpty()) {
            EXPECT_EQ(g.guide->_video_widget, nullptr);
            EXPECT_EQ(g.picture(), picture_style(0)) << "the picture stays";
            if (c.check_code != 0) {
                // After a failed check a new start is not kept for later either; the player's list
                // stays empty.
                g.guide->change_video_state(0);
                EXPECT_TRUE(g.calls.isEmpty()) << "no video this run: " << g.calls.join(' ').toStdString();
            }
            continue;
        }
        ASSERT_NE(g.guide->_video_widget, nullptr);
        EXPECT_EQ(g.guide->_video_widget->isHidden(), !c.video);
        if (c.video) {
            EXPECT_EQ(g.guide->pic_frame->minimumWidth(), 489) << "sized for the video";
        }
        // With the waiting states played, state 1 must reach the player inside the call itself, so
        // no event loop runs before the comparison.
        g.calls.clear();
        g.guide->change_video_state(1);
        EXPECT_EQ(g.calls, QStringList{"pause"}) << "states go to the player at once after the check";
    }
}

}  // namespace
}  // namespace tarvix::ui
