// A window manager's close sent as Qt's GLib loop takes the X reader's
// wake-up with its posted-event source's: the close waits for the next
// wake-up there, and is handled at once in the loop start-up chooses. The
// moment is made by tarvix_close_wake_probe (close_wake_probe.cpp).
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>
#include <string>

#include "support/wait_limit.h"

namespace {

struct CloseWakeCase {
    const char* loop;
    const char* told;
};

class CloseWake : public ::testing::TestWithParam<CloseWakeCase> {};

TEST_P(CloseWake, ACloseQueuedAsThePostedEventSourceTakesTheWakeUpIsHandledWhereTheLoopHandlesXEventsEveryPass) {
    QProcess probe;
    probe.setProgram(QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_close_wake_probe"));
    probe.setArguments({QString::fromLatin1(GetParam().loop)});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start();
    ASSERT_TRUE(probe.waitForFinished(tarvix::testing::wait_limit_ms(60000)));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    const QString told = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    ASSERT_EQ(probe.exitCode(), 0) << told.toStdString();
    EXPECT_EQ(told, QString::fromLatin1(GetParam().told));
}

INSTANTIATE_TEST_SUITE_P(Loops, CloseWake,
                         ::testing::Values(
                             // Qt's own choice here: the close waits in Qt's queue
                             // however many passes the loop makes.
                             CloseWakeCase{"glib", "handled after the nested loop"},
                             // The same loop, the close queued after the pass's
                             // posted events went: the next pass handles it.
                             CloseWakeCase{"glib-timer", "handled in the nested loop"},
                             // The program's: the pass after the close handles it.
                             CloseWakeCase{"program", "handled in the nested loop"}),
                         [](const ::testing::TestParamInfo<CloseWakeCase>& info) {
                             const std::string loop = info.param.loop;
                             if (loop == "glib") return std::string("QtsGlibLoop");
                             if (loop == "glib-timer") return std::string("QtsGlibLoopAfterThePassesPostedEvents");
                             return std::string("TheProgramsLoop");
                         });

}  // namespace
