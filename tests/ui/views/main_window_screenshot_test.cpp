// Screenshots of the program's main window on a real X server, with either
// title bar and in a dark and a light theme: test artefacts under
// build/.../test-artifacts (not committed), looked at by people.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/platform/xvfb_test_util.h"
#include "support/artefacts.h"
#include "support/wait_limit.h"

namespace tarvix {
namespace {

const QString probe = QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe");
const QString artefacts = tarvix::testing::artefact_dir(QStringLiteral("test-artifacts"));

TEST(MainWindowScreenshots, BothTitleBarsInDarkAndLight) {
    testing::PrivateXServer server(QStringLiteral("1280x1024x24"));
    if (!server.available()) GTEST_SKIP() << "Xvfb is not available";
    QDir().mkpath(artefacts);
    struct Case {
        const char* titlebar;
        const char* theme;
    } cases[] = {{"system", "dark"}, {"system", "light"}, {"frameless", "dark"}, {"frameless", "light"}};
    QImage shots[4];
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.titlebar) + " " + c.theme);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        // The body model's template, which start-up reads (the pose manager).
        ASSERT_TRUE(QDir(work.path()).mkpath("data/data"));
        ASSERT_TRUE(QFile::copy(TARVIX_BINARY_DIR "/work/data/data/data_hh", work.filePath("data/data/data_hh")));
        const QString shot = artefacts + QStringLiteral("/main_window_%1_%2.png").arg(c.titlebar, c.theme);
        QFile::remove(shot);
        QProcess p;
        p.setWorkingDirectory(work.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", server.display());
        env.remove("TARVIX_ENGINE");
        p.setProcessEnvironment(env);
        p.start(probe, {"--no-redirect", "--titlebar", c.titlebar, "--theme", c.theme, "--window-shot", shot});
        ASSERT_TRUE(p.waitForFinished(tarvix::testing::wait_limit_ms(60000)));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        shots[i] = QImage(shot);
        ASSERT_EQ(shots[i].size(), QSize(1280, 850));
    }
    // The themes differ where the form's background shows; the frameless
    // window has its own title bar across the top (the system one has none
    // drawn by the window).
    EXPECT_NE(shots[0].pixelColor(640, 840), shots[1].pixelColor(640, 840));
    EXPECT_NE(shots[0].copy(0, 0, 1280, 32), shots[2].copy(0, 0, 1280, 32));
}

}  // namespace
}  // namespace tarvix
