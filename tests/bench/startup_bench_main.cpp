// startup_bench: launch to the main window's first expose, against a bare
// Qt Widgets program of ours (this program with --bare), warm, in the same
// run. Goal: under 1 s and within 3 times the bare program; reported, never
// asserted. Runs on the X server of DISPLAY when there is one (xvfb-run), else
// on the offscreen platform.
//
//   startup_bench [--runs N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/wait_limit.h"
#include "support/test_folders.h"

namespace {

const QString probe = QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe");

// The bare program: one shown widget, "exposed" at its first expose.
class Bare : public QObject {
public:
    explicit Bare(QWidget* w) : w_(w) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose && w_->windowHandle()->isExposed()) {
            std::fputs("exposed\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget* w_;
};

int run_bare(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(1280, 850);
    w.show();
    Bare bare(&w);
    w.windowHandle()->installEventFilter(&bare);
    return QApplication::exec();
}

// Milliseconds from the start of the process to its "exposed" line; -1 on failure.
double time_to_expose(const QString& program, const QStringList& args) {
    QTemporaryDir work;
    // The body model's template, which the program reads at start-up.
    QDir(work.path()).mkpath(QStringLiteral("data/data"));
    QFile::copy(QStringLiteral(TARVIX_BINARY_DIR "/work/data/data/data_hh"), work.filePath(QStringLiteral("data/data/data_hh")));
    QProcess p;
    p.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    double exposed = -1;
    while (p.waitForReadyRead(tarvix::testing::wait_limit_ms(60000))) {
        if (p.readAllStandardOutput().contains("exposed")) {
            exposed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    p.waitForFinished(tarvix::testing::wait_limit_ms(60000));
    return exposed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    if (argc > 1 && !std::strcmp(argv[1], "--bare")) return run_bare(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList program_args{QStringLiteral("--no-redirect"), QStringLiteral("--exit-at-expose")};
    // One warm-up each, so both start from warm caches.
    time_to_expose(self, {QStringLiteral("--bare")});
    time_to_expose(probe, program_args);
    std::vector<double> bare, program;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(time_to_expose(self, {QStringLiteral("--bare")}));
        program.push_back(time_to_expose(probe, program_args));
    }
    const double b = median(bare);
    const double t = median(program);
    std::printf("startup_bench (%s, %d runs, median)\n", qEnvironmentVariableIsSet("DISPLAY") ? "X server" : "offscreen", runs);
    std::printf("  bare Qt Widgets program: %8.1f ms to first expose\n", b);
    std::printf("  tarvix main window:      %8.1f ms to first expose\n", t);
    std::printf("  ratio %.2f (goal: under 1000 ms and within 3x)\n", b > 0 ? t / b : 0.0);
    return 0;
}
