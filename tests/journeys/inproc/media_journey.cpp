// The media stacks a user's machine may have, against what the user does with
// the guide's video and the voice prompts: a magnetometer calibration with
// its guide, then a body calibration with its prompts (a PulseAudio null sink
// as the sound device), each to its end, then the close. Where Qt Multimedia
// works (GStreamer's registry kept, or a fresh home that has none yet) the
// video plays in the guide and the prompts sound; where it does not
// (GStreamer without its plugins crashes, Qt without a backend aborts, a
// plugin scanner never answers) the program, whose media host finds that
// out in a process of its own, keeps the guide's pictures, tells the missing
// audio as each calibration's audio failure, and runs both calibrations to
// their end. The program's own process never loads Qt Multimedia, and
// nothing of the host is left once the program has ended. (The closes at the window's first moments are
// media_close_journey_test.cpp's.)
#include <QDir>
#include <QFile>

#include <atomic>
#include <optional>

#include "journeys/inproc_journey_util.h"
#include "journeys/media_rows.h"
#include "ui/common/media_library.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"

namespace tarvix::journey {
namespace {

// Whether this process has Qt Multimedia mapped.
bool multimedia_mapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia.so");
}

class MediaJourney : public InProcJourney, public ::testing::WithParamInterface<MediaRow> {};

TEST_P(MediaJourney, BothCalibrationsRunToTheirEndAndTheProgramEnds) {
    const MediaRow row = GetParam();
    AudioSink audio;
    ASSERT_TRUE(audio.ok()) << "a PulseAudio server with a null sink";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Set before the program starts (its threads read the environment; the
    // media host inherits it).
    const auto media_env = media_environment(row, home);  // outlives the variables, which keep its names
    std::vector<std::unique_ptr<testing::ScopedVariable>> env;
    env.push_back(std::make_unique<testing::ScopedVariable>("PULSE_SERVER", audio.server().toLocal8Bit()));
    for (const auto& [name, value] : media_env) env.push_back(std::make_unique<testing::ScopedVariable>(name.constData(), value));
    options.trackers = 0xFF;  // the box takes eight

    bool video_played = false, video_widget_made = false, prompt_heard = false;
    QByteArray runtime;  // the journey's own runtime folder, which the host inherits
    const int code = run_program([&] {
        runtime = qgetenv("XDG_RUNTIME_DIR");
        auto* guide = window()->findChild<ui::CalibrateInfoFrame*>();
        ASSERT_NE(guide, nullptr);
        const auto watch = [&] {
            video_widget_made = video_widget_made || guide->_video_widget != nullptr;
            video_played = video_played || (guide->_video_widget != nullptr && guide->_video_widget->isVisible() &&
                                            guide->player().playback_state() == media::GuideVideoPlayer::State::playing);
            prompt_heard = prompt_heard || audio.playing();
        };
        ASSERT_TRUE(wait_connected(8, 30s));
        ASSERT_TRUE(click("pushButton_5")) << "the configuration page";

        // The magnetometer calibration: the box turned as its collection
        // starts (the guide turns its video to the box then), whatever the
        // prompts before it took. Its audio step waits for the media host in
        // real time: the host that never gets ready is given up after its limit.
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF, 1e9), ZELVO_SIM_OK) << "still in the box";
        std::atomic<bool> collecting{false};
        QObject::connect(guide, &ui::CalibrateInfoFrame::sig_update_movie, guide, [&collecting](int state) {
            if (state == 2) collecting = true;
        }, Qt::DirectConnection);  // on the calibration's thread, before its next wait
        world->hold_when([&collecting] { return collecting.load(); });
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_7")->isEnabled(); }, 20s));
        ASSERT_TRUE(click("pushButton_7"));
        if (row.hung_scanner) {
            EXPECT_FALSE(processes_of_run("tarvix_media_host", runtime).isEmpty()) << "the host waits for its scanner";
        }
        ASSERT_TRUE(wait_for([&] {
            watch();
            return world->held();
        }, 90s)) << toasts.join("\n").toStdString();
        ASSERT_TRUE(ui::media_library().ready());
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        world->release();
        bool shot = false;
        ASSERT_TRUE(wait_for([&] {
            watch();
            // The guide as the user sees it: its video, or its picture where there is none.
            if (!shot && guide->isVisible() && (video_played || !row.works)) {
                pump(500ms);
                screenshot(QStringLiteral("media_guide_%1").arg(QString::fromLatin1(row.name)));
                shot = true;
            }
            return toasted("磁场校准完成！") || toasted("磁场数据不足");
        }, 90s)) << toasts.join("\n").toStdString();
        ASSERT_TRUE(toasted("磁场校准完成！")) << toasts.join("\n").toStdString();
        EXPECT_EQ(toasted("音频设备初始化失败"), !row.works) << toasts.join("\n").toStdString();
        EXPECT_EQ(video_widget_made, row.works);
        EXPECT_EQ(video_played, row.works) << "the guide's video plays where Qt Multimedia works";

        // Back on the body, all fifteen: the body calibration with its prompts.
        ASSERT_TRUE(clear_toasts());
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_WORN, 0x7FFF, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
        ASSERT_TRUE(wait_connected(15));
        ASSERT_TRUE(click("pushButton")) << "the connect page";
        follow_guide();
        ASSERT_TRUE(wait_for([&] {
            if (!guide_steps().empty()) return true;
            click("pushButton_27");
            return poll_for([&] { return !guide_steps().empty(); }, 1s);
        }, 20s)) << "the calibration starts";
        ASSERT_TRUE(wait_for([&] {
            watch();
            return !guide_steps().empty() && guide_steps().back() == -1;
        }, 90s)) << "the guide closes";
        world->before_step(nullptr);
        EXPECT_TRUE(wait_for_log("校准完成", 5s));
        EXPECT_EQ(toasted("音频设备初始化失败"), !row.works) << toasts.join("\n").toStdString();
        EXPECT_EQ(prompt_heard, row.works) << "the prompts sound where Qt Multimedia works";
        EXPECT_FALSE(multimedia_mapped()) << "Qt Multimedia stays in the media host";
    });
    EXPECT_EQ(code, 0);
    const QString log = log_text();
    const qsizetype told = log.count(QStringLiteral("could not be loaded (no guide video, no voice prompts)"));
    EXPECT_EQ(told, row.works ? 0 : 1) << "said once, where media are missing";
    EXPECT_FALSE(log.contains(QStringLiteral("was lost (no guide video"))) << "a host that plays is kept";
    if (row.hung_scanner) {
        EXPECT_TRUE(log.contains(QStringLiteral("gave no answer within 30 s"))) << log.right(2000).toStdString();
    }
    // Nothing of the host outlives the program: the host, its plugin scanner.
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(wait_until([&] { return processes_of_run("tarvix_media_host", runtime).isEmpty(); }, 5s));
    EXPECT_TRUE(wait_until([&] { return processes_with(hung_scanner_path(home).toLocal8Bit()).isEmpty(); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(Stacks, MediaJourney, ::testing::ValuesIn(media_rows),
                         [](const ::testing::TestParamInfo<MediaRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::journey
