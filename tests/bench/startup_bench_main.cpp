// startup_bench: what a user waits for at a start, against a bare Qt Widgets
// program of ours (this program with --bare) in the same runs: from the
// process's start to the main window's first expose, and to the window
// ready for input (the splash gone and the GUI thread's 16 ms timer on time
// for 200 ms, tests/support/ready_for_input.h). Reported, never asserted;
// it prints both goals, met or missed: ready for input within 3 times the
// bare program's first expose, and the first expose no later than that of
// the build it replaces (the first --probe).
//
// The program starts in a copy of the working folder its build ships
// (splash and guide pictures, the 3D preview program, the voice prompts),
// kept for all its runs: the warm-up run leaves the settings file, so every
// timed start is a later start. Runs on the X server of DISPLAY when there
// is one (xvfb-run), else on the offscreen platform.
//
//   startup_bench [--runs N] [--probe NAME=PATH]...
//
// --probe adds another build's tarvix_startup_probe (its working folder the
// build's work/ beside its bin/), timed in turn with this build's in every
// run, for a side-by-side comparison of two commits.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/ready_for_input.h"
#include "support/test_folders.h"
#include "support/wait_limit.h"

namespace {

// The bare program: one shown widget, "exposed <ns>" at its first expose and
// "ready <ns>" when it is ready for input, as the probe writes them.
class Bare : public QObject {
public:
    explicit Bare(QWidget* w)
        : w_(w), ready_(w, nullptr, [](long long ready_ns) {
              std::printf("ready %lld\n", ready_ns);
              std::fflush(stdout);
              QTimer::singleShot(0, qApp, &QCoreApplication::quit);
          }) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose && w_->windowHandle()->isExposed() && !exposed_) {
            exposed_ = true;
            std::printf("exposed %lld\n", tarvix::testing::steady_ns());
            std::fflush(stdout);
            ready_.start();
        }
        return false;
    }

private:
    QWidget* w_;
    tarvix::testing::ReadyForInput ready_;
    bool exposed_ = false;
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

// A copy of `from` (files and folders, permissions kept) in `to`.
bool copy_tree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) return false;
    }
    return true;
}

struct Program {
    QString name;
    QString path;
    QStringList args;
    std::unique_ptr<QTemporaryDir> folder;  // its working folder, kept for all its runs
    std::vector<double> exposed, ready;     // ms from the process's start
};

// Starts `program` once in its folder and notes its times; false on failure.
bool time_start(Program& program, bool keep) {
    QProcess p;
    p.setWorkingDirectory(program.folder->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const long long started = tarvix::testing::steady_ns();
    p.start(program.path, program.args);
    long long exposed = -1, ready = -1;
    QByteArray out;
    while (ready < 0 && p.waitForReadyRead(tarvix::testing::wait_limit_ms(60000))) {
        out += p.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("exposed ")) exposed = line.mid(8).toLongLong();
            if (line.startsWith("ready ")) ready = line.mid(6).toLongLong();
        }
    }
    p.waitForFinished(tarvix::testing::wait_limit_ms(60000));
    if (exposed < 0 || ready < 0) {
        std::fprintf(stderr, "startup_bench: %s gave no times: %s\n", program.name.toLocal8Bit().constData(),
                     p.readAllStandardError().constData());
        return false;
    }
    if (keep) {
        program.exposed.push_back(static_cast<double>(exposed - started) / 1e6);
        program.ready.push_back(static_cast<double>(ready - started) / 1e6);
    }
    return true;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The median over the runs of a[i] / b[i].
double median_ratio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return quantile(r, 0.5);
}

// The machine's load average over the last minute, as the system gives it.
std::string load_average() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return "unknown";
    return f.readAll().split(' ').value(0).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    if (argc > 1 && !std::strcmp(argv[1], "--bare")) return run_bare(argc, argv);
    int runs = 5;
    std::vector<std::pair<QString, QString>> probes{{QStringLiteral("tarvix"), QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe")}};
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--probe")) {
            const QString named = QString::fromLocal8Bit(argv[++i]);
            probes.emplace_back(named.section(QLatin1Char('='), 0, 0), named.section(QLatin1Char('='), 1));
        }
    }
    QCoreApplication app(argc, argv);
    std::vector<Program> programs;
    programs.push_back({QStringLiteral("bare Qt"), QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, nullptr, {}, {}});
    for (const auto& [name, path] : probes)
        programs.push_back({name, path, {QStringLiteral("--no-redirect"), QStringLiteral("--exit-at-ready")}, nullptr, {}, {}});
    for (Program& program : programs) {
        program.folder = std::make_unique<QTemporaryDir>();
        if (program.args.front() == QLatin1String("--bare")) continue;
        const QString shipped = QFileInfo(program.path).absolutePath() + QStringLiteral("/../work");
        if (!copy_tree(shipped, program.folder->path())) {
            std::fprintf(stderr, "startup_bench: cannot copy %s\n", shipped.toLocal8Bit().constData());
            return 1;
        }
    }
    const std::string load_at_start = load_average();
    // The warm-up: warm caches, and the settings file of a first start.
    for (Program& program : programs) {
        if (!time_start(program, false)) return 1;
        if (program.args.front() != QLatin1String("--bare") && !QFile::exists(program.folder->filePath(QStringLiteral("data/config.data"))))
            std::fprintf(stderr, "startup_bench: %s left no settings file\n", program.name.toLocal8Bit().constData());
    }
    // Each run's load beside its ratios: a figure is read against the load it was taken under.
    std::vector<std::string> run_loads;
    for (int i = 0; i < runs; ++i) {
        run_loads.push_back(load_average());
        for (Program& program : programs) {
            if (!time_start(program, true)) return 1;
        }
    }
    const Program& bare = programs.front();
    std::printf("startup_bench (%s, %d runs, load average %s at the start and %s at the end; ms from the process's start: median "
                "[quartiles])\n",
                qEnvironmentVariableIsSet("DISPLAY") ? "X server" : "offscreen", runs, load_at_start.c_str(), load_average().c_str());
    for (const Program& p : programs) {
        const double e = quantile(p.exposed, 0.5), r = quantile(p.ready, 0.5);
        std::printf("  %-12s first expose %7.1f [%7.1f %7.1f]   ready for input %7.1f [%7.1f %7.1f] (%.2fx its expose)\n",
                    p.name.toLocal8Bit().constData(), e, quantile(p.exposed, 0.25), quantile(p.exposed, 0.75), r,
                    quantile(p.ready, 0.25), quantile(p.ready, 0.75), r / e);
    }
    std::printf("  run by run (load average before the run; first expose and ready for input against the bare "
                "program's first expose):\n");
    for (std::size_t i = 0; i < run_loads.size(); ++i) {
        std::printf("    run %2zu, load %s:", i + 1, run_loads[i].c_str());
        for (std::size_t k = 1; k < programs.size(); ++k) {
            const Program& p = programs[k];
            if (i < p.exposed.size() && i < p.ready.size() && i < bare.exposed.size() && bare.exposed[i] > 0)
                std::printf("  %s %.2fx %.2fx", p.name.toLocal8Bit().constData(), p.exposed[i] / bare.exposed[i],
                            p.ready[i] / bare.exposed[i]);
        }
        std::printf("\n");
    }
    // Every ratio is taken run by run (the programs of one run share the
    // machine's load), and the median of the runs' ratios is reported.
    std::printf("  against the bare program's first expose, median of the runs' ratios:\n");
    for (std::size_t k = 1; k < programs.size(); ++k) {
        const Program& p = programs[k];
        std::printf("  %-12s first expose %.2fx, ready for input %.2fx\n", p.name.toLocal8Bit().constData(),
                    median_ratio(p.exposed, bare.exposed), median_ratio(p.ready, bare.exposed));
    }
    const Program& own = programs[1];
    for (std::size_t k = 2; k < programs.size(); ++k) {
        std::printf("  %s against %s, median of the runs' ratios: first expose %.3f, ready for input %.3f\n",
                    own.name.toLocal8Bit().constData(), programs[k].name.toLocal8Bit().constData(),
                    median_ratio(own.exposed, programs[k].exposed), median_ratio(own.ready, programs[k].ready));
    }
    const auto verdict = [](bool met) { return met ? "met" : "missed"; };
    const double ready_x = median_ratio(own.ready, bare.exposed);
    std::printf("  goal: ready for input within 3x the bare program's first expose: %.2fx, %s\n", ready_x, verdict(ready_x <= 3.0));
    if (programs.size() > 2) {
        const double exposed_x = median_ratio(own.exposed, programs[2].exposed);
        std::printf("  goal: first expose no later than %s's: %.3f of its time, %s\n", programs[2].name.toLocal8Bit().constData(),
                    exposed_x, verdict(exposed_x <= 1.0));
    } else {
        std::printf("  goal: first expose no later than the build it replaces: give that build's probe with --probe\n");
    }
    return 0;
}
