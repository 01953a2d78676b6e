// The media host: a process of the program's own, whose start decides
// whether this run has the guide's video and the voice prompts at all, and
// whose later loss ends them.
#include "ui/common/media_library.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "core/common/job_stop.h"
#include "core/common/my_logger.h"
#include "media/media_module.h"
#include "support/wait_limit.h"
#include "ui/common/fake_media_check.h"

namespace tarvix::ui {
namespace {

using namespace std::chrono_literals;
using testing::FakeMediaCheck;

// A table that is never called: the module is only handed out.
class IdleModule : public media::MediaModule {
public:
    bool has_audio_output() const override { return false; }
    std::unique_ptr<media::GuideVideoPlayer> make_guide_player() const override { return nullptr; }
    QWidget* make_video_widget(QWidget*) const override { return nullptr; }
    std::unique_ptr<media::VoiceOutput> make_voice_output(std::function<void()>) const override { return nullptr; }
    void prepare_backend() const override {}
};

struct LogLines {
    QStringList lines;
    QObject context;
    LogLines() {
        QObject::connect(&logger(), &MyLogger::console_line, &context, [this](const QString& line) { lines << line; });
    }
    QStringList about_the_module() const { return lines.filter(QStringLiteral("could not be loaded (no guide video, no voice prompts)")); }
};

bool ended_or_gone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray fields = stat.readAll();
    const qsizetype name_end = fields.lastIndexOf(')');
    return name_end >= 0 && fields.mid(name_end + 2, 1) == "Z";
}

// Every way a check may end: its end decides, the log says why once (the
// check's own last words included), and nothing of it is left running.
TEST(MediaLibrary, TheChecksEndDecidesWhetherTheModuleIsUsedAndAFailureIsLoggedOnce) {
    struct Case {
        const char* name;
        QString body;
        bool usable;
        QStringList said;  // in the one log line of a failure
        bool hangs = false;  // given a short limit; the others the program's
    };
    const Case cases[] = {
        {"ready", "echo 'PulseAudioService: pa_context_connect() failed' >&2\n" + FakeMediaCheck::ready(), true, {}},
        {"the module could not be loaded", "echo 'Cannot load library x: no such file' >&2\nexit 2", false,
         {"its host media_check could not load it", "Cannot load library x: no such file"}},
        {"failed otherwise", "exit 5", false, {"its host media_check ended with exit code 5"}},
        {"ended well but never said it was ready", "exit 0", false, {"its host media_check ended before it was ready"}},
        {"crashed, as GStreamer without its plugins does",
         "for i in 1 2 3 4 5 6; do echo \"GStreamer-CRITICAL: gst_bin_add: assertion $i failed\" >&2; done\nkill -SEGV $$", false,
         {"its host media_check was ended by signal 11", "assertion 6 failed", "assertion 3 failed"}},
        {"aborted, as Qt without a backend does", "echo 'could not load multimedia backend' >&2\nkill -ABRT $$", false,
         {"was ended by signal 6", "could not load multimedia backend"}},
        {"said what no log line may hold", "printf 'bad \\033[31m\\377 end\\n' >&2\nexit 1", false, {"bad \\x1b[31m\\xff end"}},
        {"hung, as with a plugin scanner that never answers", "sleep 1000 &\necho $! > \"$DIR/child\"\nwait", false,
         {"its host media_check gave no answer within 0.5 s"}, true},
    };
    IdleModule module;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        FakeMediaCheck check(c.body);
        // The others keep the program's limit: a loaded machine may take its time to start a shell.
        MediaLibrary media(&module, check.path(), c.hangs ? 500ms : MediaLibrary::default_check_limit);
        EXPECT_FALSE(media.ready()) << "not before the check has run";
        EXPECT_EQ(media.module(), nullptr);
        media.check_in_background();
        media.check_in_background();  // once
        ASSERT_TRUE(QTest::qWaitFor([&] { return media.ready(); }, testing::wait_limit_ms(30000)));
        EXPECT_EQ(media.usable(), c.usable);
        EXPECT_EQ(media.module(), c.usable ? &module : nullptr);
        QCoreApplication::processEvents();
        const QStringList said = log.about_the_module();
        ASSERT_EQ(said.size(), c.usable ? 0 : 1) << log.lines.join('\n').toStdString();
        for (const QString& words : c.said) EXPECT_TRUE(said.front().contains(words.toHtmlEscaped())) << said.front().toStdString();
        if (!c.usable) {
            EXPECT_FALSE(said.front().contains(QLatin1Char('\x1b')));
        }
        QFile child(check.file(QStringLiteral("child")));
        if (child.open(QIODevice::ReadOnly)) {
            const qint64 pid = child.readAll().trimmed().toLongLong();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended_or_gone(pid); }, testing::wait_limit_ms(5000)))
                << "what the check started went with it";
        }
    }
}

TEST(MediaLibrary, ACheckThatCannotBeStartedCountsAsFailed) {
    LogLines log;
    IdleModule module;
    MediaLibrary media(&module, QStringLiteral("/nonexistent/tarvix_media_host"));
    media.check_in_background();
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.ready(); }, testing::wait_limit_ms(5000)));
    EXPECT_FALSE(media.usable());
    EXPECT_EQ(media.module(), nullptr);
    ASSERT_EQ(log.about_the_module().size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.about_the_module().front().contains("its host tarvix_media_host could not be started"));
}

// The close ends a check under way at once, with all it started, and says
// nothing of it; a job waiting for the check is ended by its own stop.
TEST(MediaLibrary, TheCloseEndsTheCheckAndAStopEndsAWaitForIt) {
    LogLines log;
    IdleModule module;
    FakeMediaCheck check("echo $$ > \"$DIR/check\"\nsleep 1000 &\necho $! > \"$DIR/child\"\nwait");
    MediaLibrary media(&module, check.path());
    media.check_in_background();
    QFile child(check.file(QStringLiteral("child")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.size() > 0; }, testing::wait_limit_ms(5000)));

    for (const StopCause cause : {StopCause::receiver_lost, StopCause::closing}) {
        JobStop stop;
        std::atomic<bool> waited{false}, ready{true};
        std::thread job([&] {
            ready = media.wait_until_ready(stop);
            waited = true;
        });
        QTest::qWait(testing::quiet_window(50));
        EXPECT_FALSE(waited.load()) << "the job waits while the check runs";
        stop.request(cause);
        job.join();
        EXPECT_FALSE(ready.load()) << "ended as a stop";
    }

    media.end_check();
    EXPECT_TRUE(media.ready());
    EXPECT_FALSE(media.usable());
    ASSERT_TRUE(child.open(QIODevice::ReadOnly));
    const qint64 child_pid = child.readAll().trimmed().toLongLong();
    QFile checked(check.file(QStringLiteral("check")));
    ASSERT_TRUE(checked.open(QIODevice::ReadOnly));
    const qint64 check_pid = checked.readAll().trimmed().toLongLong();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended_or_gone(check_pid) && ended_or_gone(child_pid); }, testing::wait_limit_ms(5000)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.about_the_module().isEmpty()) << "a close is no failure to tell";
}

// The program's own host and module, beside the test binary, on this
// machine's working GStreamer: it gets ready, plays a prompt to its end, and
// the program's process never maps Qt Multimedia.
TEST(MediaLibrary, TheProgramsHostPlaysWhereQtMultimediaWorksAndQtMultimediaStaysInIt) {
    MediaLibrary& media = media_library();
    media.check_in_background();
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.ready(); }, testing::wait_limit_ms(30000)));
    ASSERT_TRUE(media.usable());
    const media::MediaModule* module = media.module();
    ASSERT_NE(module, nullptr);
    int stops = 0;
    const auto voice = module->make_voice_output([&stops] { ++stops; });
    voice->set_volume(0.0f);
    voice->set_source(QFileInfo(QStringLiteral("data/voice/pose_cal_stage.mp3")).absoluteFilePath());
    voice->play();
    EXPECT_FALSE(voice->stopped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice->stopped(); }, testing::wait_limit_ms(30000)));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(media.usable()) << "a host that answers is kept";
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libQt6Multimedia")) << "Qt Multimedia stays in the host";
}

// A host lost after it was ready, while it plays: the prompt under way ends,
// the guide's video stops and its widget hides, the log says why once, the
// host and what it started are gone, and the run goes on without media. A
// host that answers, or a hung one that plays nothing, is kept, until the
// close ends it without a word.
TEST(MediaLibrary, AHostLostWhileItPlaysEndsTheMediaAndIsToldOnce) {
    struct Case {
        const char* name;
        QString body;  // after its ready line
        bool played;
        QString said;  // empty: kept
    };
    const QString answers = "while read word n rest; do [ \"$word\" = ping ] && echo \"pong $n\"; done";
    const Case cases[] = {
        {"crashes", "read line\necho 'Segmentation fault in gst_pad_push_event' >&2\nkill -SEGV $$", true,
         "it was ended by signal 11: Segmentation fault in gst_pad_push_event"},
        {"ends", "read line\nexit 0", true, "it ended with exit code 0"},
        {"hangs, as a deadlocked player does", "sleep 1000 &\necho $! > \"$DIR/child\"\nwait", true,
         "it gave no answer within 0.5 s while it played"},
        {"sends what is no frame", "read line\necho 'guide 1 frame 99999 1'\nexec cat > /dev/null", false, "it sent a frame of no size it may have"},
        {"answers", answers, true, {}},
        {"hangs, playing nothing", "sleep 1000 &\necho $! > \"$DIR/child\"\nwait", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        FakeMediaCheck host("echo $$ > \"$DIR/host\"\necho 'ready 1'\n" + c.body);
        // Only the row that hangs while it plays takes a short time to answer:
        // a loaded machine's shell may take its time over the others.
        const bool hangs = QString::fromLatin1(c.name).startsWith(QLatin1String("hangs, as"));
        MediaLibrary media(QStringLiteral("libtarvix_media.so"), host.path(), MediaLibrary::default_check_limit, hangs ? 500ms : 2000ms);
        media.check_in_background();
        ASSERT_TRUE(QTest::qWaitFor([&] { return media.ready(); }, testing::wait_limit_ms(30000)));
        ASSERT_TRUE(media.usable());
        const media::MediaModule* module = media.module();
        ASSERT_NE(module, nullptr);
        int stops = 0;
        const auto voice = module->make_voice_output([&stops] { ++stops; });
        const auto guide = module->make_guide_player();
        QWidget window;
        QWidget* view = module->make_video_widget(&window);
        guide->set_video_output(view);
        if (c.played) {
            voice->set_source(QStringLiteral("/prompts/a b.mp3"));
            voice->play();
            guide->play();
        }
        if (c.said.isEmpty()) {
            QTest::qWait(testing::quiet_window(3000));  // longer than the time to answer
            EXPECT_TRUE(media.usable());
            EXPECT_EQ(media.module(), module);
            EXPECT_EQ(voice->stopped(), !c.played);
            EXPECT_TRUE(log.lines.filter(QStringLiteral("media host")).isEmpty()) << log.lines.join('\n').toStdString();
            // The close, while it plays: the prompt ends, quietly, and the host goes.
            media.end_check();
            EXPECT_TRUE(voice->stopped());
            EXPECT_EQ(stops, c.played ? 1 : 0);
            EXPECT_FALSE(media.usable());
            QFile started(host.file(QStringLiteral("host")));
            ASSERT_TRUE(started.open(QIODevice::ReadOnly));
            const qint64 pid = started.readAll().trimmed().toLongLong();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended_or_gone(pid); }, testing::wait_limit_ms(5000)));
            QCoreApplication::processEvents();
            EXPECT_TRUE(log.lines.filter(QStringLiteral("media host")).isEmpty()) << "a close is no loss to tell";
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !media.usable(); }, testing::wait_limit_ms(10000)));
        EXPECT_TRUE(media.ready());
        EXPECT_EQ(media.module(), nullptr) << "the rest of the run goes without media";
        EXPECT_TRUE(voice->stopped());
        EXPECT_EQ(stops, c.played ? 1 : 0);
        EXPECT_EQ(guide->playback_state(), media::GuideVideoPlayer::State::stopped);
        EXPECT_TRUE(view->isHidden());
        voice->play();
        EXPECT_TRUE(voice->stopped()) << "a prompt played later stops at once";
        QCoreApplication::processEvents();
        const QStringList said = log.lines.filter(QStringLiteral("media host media_check was lost (no guide video, no voice prompts from now on)"));
        ASSERT_EQ(said.size(), 1) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(said.front().contains(c.said.toHtmlEscaped())) << said.front().toStdString();
        QFile child(host.file(QStringLiteral("child")));
        if (child.open(QIODevice::ReadOnly)) {
            const qint64 pid = child.readAll().trimmed().toLongLong();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended_or_gone(pid); }, testing::wait_limit_ms(5000)))
                << "what the host started went with it";
        }
    }
}

}  // namespace
}  // namespace tarvix::ui
