// The program started in each of its twelve languages (the setting
// `language` set before the translator is built, as a saved setting would
// be): what the window and its toasts show is that language's, and the
// Connect and capture-parameter pages keep every caption inside its widget.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "support/artefacts.h"
#include "support/wait_limit.h"
#include "ui/common/ts_catalogue_test_util.h"

namespace tarvix::i18n {
namespace {

const QString probe = QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe");
const QString artefacts = tarvix::testing::artefact_dir(QStringLiteral("artefacts/languages"));

struct Shown {
    QString kind;  // "window label", "toast2 button", ...
    QString object;
    QString text;
};

// A probe started in the working folder `dir` with `args`, on the offscreen
// platform, or on an X server of its own when `xvfb_run` names xvfb-run.
class Probe {
public:
    Probe(const QTemporaryDir& dir, const QStringList& args, const QString& xvfb_run = {})
        : record_(dir.filePath(QStringLiteral("record.txt"))) {
        // The controller's step needs the shipped body template.
        QDir().mkpath(dir.filePath(QStringLiteral("data/data")));
        QFile::copy(QStringLiteral(TARVIX_BINARY_DIR "/work/data/data/data_hh"), dir.filePath(QStringLiteral("data/data/data_hh")));
        process_.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TARVIX_ENGINE"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), xvfb_run.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        const QStringList probe_args = QStringList{QStringLiteral("--no-redirect"), QStringLiteral("--record"), record_} + args;
        if (xvfb_run.isEmpty()) {
            process_.start(probe, probe_args);
        } else {
            process_.start(xvfb_run, QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                                 probe} + probe_args);
        }
    }
    // Empty when the probe ran through; else what went wrong.
    QString finish() {
        if (!process_.waitForFinished(tarvix::testing::wait_limit_ms(60000))) {
            process_.kill();
            process_.waitForFinished(tarvix::testing::wait_limit_ms(30000));
            return QStringLiteral("the probe did not end");
        }
        const QString records = QString::fromUtf8(read_all(record_));
        if (process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
            records.contains(QLatin1String("exit 0")) && !records.contains(QLatin1String("probe failed")))
            return {};
        return records + QString::fromLocal8Bit(process_.readAllStandardError());
    }

private:
    QString record_;
    QProcess process_;
};

std::vector<Shown> read_shown(const QString& path) {
    std::vector<Shown> out;
    for (const QString& line : QString::fromUtf8(read_all(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3) continue;
        out.push_back({parts[0], parts[1], QString(parts[2]).replace(QStringLiteral("\\n"), QStringLiteral("\n"))});
    }
    return out;
}

// Texts that stay as they are in every language: the language list's own
// names, and the caption the calibration guide writes without the
// translator (the guide's first step replaces it before it is seen).
bool kept_as_is(const Shown& s) {
    if (s.object == u"ComboBox_2" && s.kind == u"window item") return true;
    return s.text == QStringLiteral("请摆出A-Pose，如图所示！！！！！！！！！");
}

// What the probe wrote for `code`: the faults found, empty when all is
// that language's.
QStringList faults_in(const QString& code, const std::vector<Shown>& shown) {
    const bool han_written = code == u"zh_CN" || code == u"zh_TW" || code == u"ja_JP";
    // Source texts this language writes otherwise: none of them may show.
    const auto catalogue = catalogue_of(code);
    QSet<QString> sources_translated;
    for (const auto& [key, t] : catalogue) {
        if (t.finished && t.text != key.second) sources_translated.insert(key.second);
    }
    QStringList faults;
    if (shown.size() < 300) faults << QStringLiteral("the probe wrote only %1 texts").arg(shown.size());
    const auto title = catalogue.find({QStringLiteral("code"), QStringLiteral("Tarvix惯性动捕")});
    bool title_seen = false;
    QSet<QString> toasts;
    for (const Shown& s : shown) {
        if (s.kind == u"window title" && title != catalogue.end() && s.text == title->second.text) title_seen = true;
        if (s.kind.startsWith(QLatin1String("toast"))) toasts.insert(s.kind.section(QLatin1Char(' '), 0, 0));
        if (kept_as_is(s)) continue;
        bool source_shown = sources_translated.contains(s.text);
        for (const QString& line : s.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            source_shown = source_shown || sources_translated.contains(line.trimmed());
        if (source_shown || (!han_written && has_han(s.text)))
            faults << s.kind + QStringLiteral(" ") + s.object + QStringLiteral(": ") + s.text;
    }
    if (!title_seen) faults << QStringLiteral("the window title is not the translated one");
    if (toasts.size() < 4) faults << QStringLiteral("%1 toasts, not one of each of the four levels").arg(toasts.size());
    return faults;
}

TEST(LanguagesTest, EachLanguageStartsWithTheWindowPagesAndToastsTranslated) {
    // Four starts at a time: most of a start is waiting.
    QStringList failing;
    for (qsizetype first = 0; first < languages.size(); first += 4) {
        const QStringList batch = languages.mid(first, 4);
        std::vector<std::unique_ptr<QTemporaryDir>> dirs;
        std::vector<std::unique_ptr<Probe>> probes;
        for (const QString& code : batch) {
            dirs.push_back(std::make_unique<QTemporaryDir>());
            const QString texts = dirs.back()->filePath(QStringLiteral("texts.txt"));
            probes.push_back(std::make_unique<Probe>(*dirs.back(), QStringList{QStringLiteral("--language"), code,
                                                                                QStringLiteral("--texts"), texts}));
        }
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const QString& code = batch[static_cast<qsizetype>(i)];
            const QString why = probes[i]->finish();
            const QStringList faults = why.isEmpty() ? faults_in(code, read_shown(dirs[i]->filePath(QStringLiteral("texts.txt"))))
                                                     : QStringList{why};
            EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ": " << faults.size() << " faults\n" << summary(faults);
            if (!faults.isEmpty()) failing << code;
        }
    }
    EXPECT_TRUE(failing.isEmpty()) << "not in their language: " << failing.join(QStringLiteral(", ")).toStdString();
}

// Captions clipped in the source language itself are the form's, not a
// translation's; the rest must fit. The pictures stay in artefacts/languages
// of the build tree for a look.
TEST(LanguagesTest, ConnectAndCaptureParameterPagesFitTheirCaptionsUnderXvfb) {
    const QString xvfb_run = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb_run.isEmpty()) GTEST_SKIP() << "no xvfb-run";
    ASSERT_TRUE(QDir().mkpath(artefacts));
    std::map<QString, QSet<QString>> clipped;  // language -> "page<TAB>object"
    for (const QString code : {"zh_CN", "de_DE", "ru_RU", "ja_JP", "ar_SA"}) {
        SCOPED_TRACE(code.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString prefix = artefacts + QLatin1Char('/') + code;
        QFile::remove(prefix + QStringLiteral("_clipped.txt"));
        const QString why = Probe(dir, {QStringLiteral("--language"), code, QStringLiteral("--page-shots"), prefix}, xvfb_run).finish();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        for (int page = 0; page < 2; ++page) {
            const QImage shot(prefix + QStringLiteral("_page%1.png").arg(page));
            EXPECT_EQ(shot.size(), QSize(1280, 850)) << "page " << page;
        }
        ASSERT_TRUE(QFile::exists(prefix + QStringLiteral("_clipped.txt")));
        for (const QString& line : QString::fromUtf8(read_all(prefix + QStringLiteral("_clipped.txt"))).split(u'\n', Qt::SkipEmptyParts))
            clipped[code].insert(line.section(QLatin1Char('\t'), 0, 1) + QLatin1Char('\t') + line.section(QLatin1Char('\t'), 2));
    }
    QSet<QString> form_own;
    for (const QString& entry : clipped["zh_CN"]) form_own.insert(entry.section(QLatin1Char('\t'), 0, 1));
    for (const auto& [code, entries] : clipped) {
        QStringList faults;
        for (const QString& entry : entries) {
            if (!form_own.contains(entry.section(QLatin1Char('\t'), 0, 1))) faults << entry;
        }
        faults.sort();
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ": " << faults.size() << " captions clipped (see "
                                      << artefacts.toStdString() << ")\n" << summary(faults);
    }
}

}  // namespace
}  // namespace tarvix::i18n
