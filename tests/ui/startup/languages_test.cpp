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

#include "ui/common/ts_catalogue_test_util.h"

namespace tarvix::i18n {
namespace {

const QString probe = QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe");
const QString artefacts = QStringLiteral(TARVIX_BINARY_DIR "/artefacts/languages");

struct Shown {
    QString kind;  // "window label", "toast2 button", ...
    QString object;
    QString text;
};

struct Run {
    bool ok = false;
    QString why;  // when not ok
    QString folder;
};

// Starts the probe in the working folder `dir` with `args`, on the offscreen
// platform, or on an X server of its own when `xvfb_run` names xvfb-run.
Run start(QTemporaryDir& dir, const QStringList& args, const QString& xvfb_run = {}) {
    Run run;
    run.folder = dir.path();
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVIX_ENGINE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), xvfb_run.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    const QStringList probe_args = QStringList{QStringLiteral("--no-redirect"), QStringLiteral("--record"), record} + args;
    if (xvfb_run.isEmpty()) {
        p.start(probe, probe_args);
    } else {
        p.start(xvfb_run, QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), probe} +
                              probe_args);
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        run.why = QStringLiteral("the probe did not end");
        return run;
    }
    QFile f(record);
    const QString records = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !records.contains(QLatin1String("probe failed"));
    if (!run.ok) run.why = records + QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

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
// names, and the one caption the parameter panel writes untranslated.
bool kept_as_is(const Shown& s) {
    if (s.object == u"ComboBox_2" && s.kind == u"window item") return true;
    return s.text == QStringLiteral("VR自动身高");
}

TEST(LanguagesTest, EachLanguageStartsWithTheWindowPagesAndToastsTranslated) {
    const QStringList han_written = {"zh_CN", "zh_TW", "ja_JP"};
    for (const QString& code : languages) {
        SCOPED_TRACE(code.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString texts = dir.filePath(QStringLiteral("texts.txt"));
        const Run run = start(dir, {QStringLiteral("--language"), code, QStringLiteral("--texts"), texts});
        ASSERT_TRUE(run.ok) << run.why.toStdString();
        const std::vector<Shown> shown = read_shown(texts);
        ASSERT_GT(shown.size(), 300u) << "the probe wrote the window's texts";

        // Source texts this language writes otherwise: none of them may show.
        const auto catalogue = catalogue_of(code);
        QSet<QString> sources_translated;
        for (const auto& [key, t] : catalogue) {
            if (t.finished && t.text != key.second) sources_translated.insert(key.second);
        }
        const auto title = catalogue.find({QStringLiteral("code"), QStringLiteral("Tarvix惯性动捕")});
        ASSERT_NE(title, catalogue.end());
        bool title_seen = false;
        QSet<QString> toasts;
        QStringList faults;
        for (const Shown& s : shown) {
            if (s.kind == u"window title" && s.text == title->second.text) title_seen = true;
            if (s.kind.startsWith(QLatin1String("toast"))) toasts.insert(s.kind.section(QLatin1Char(' '), 0, 0));
            if (kept_as_is(s)) continue;
            bool source_shown = sources_translated.contains(s.text);
            for (const QString& line : s.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                source_shown = source_shown || sources_translated.contains(line.trimmed());
            if (source_shown || (!han_written.contains(code) && has_han(s.text)))
                faults << s.kind + QStringLiteral(" ") + s.object + QStringLiteral(": ") + s.text;
        }
        EXPECT_TRUE(title_seen) << "window title " << title->second.text.toStdString();
        EXPECT_EQ(toasts.size(), 4) << "a toast of each level";
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts not in " << code.toStdString() << ":\n" << summary(faults);
    }
}

// Captions clipped in the source language itself are the form's, not a
// translation's; the rest must fit. The pictures stay in artefacts/languages
// of the build tree for a look.
TEST(LanguagesTest, ConnectAndCaptureParameterPagesFitTheirCaptionsUnderXvfb) {
    const QString xvfb_run = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb_run.isEmpty()) GTEST_SKIP() << "no xvfb-run";
    ASSERT_TRUE(QDir().mkpath(artefacts));
    std::map<QString, QSet<QString>> clipped;  // language -> "page<TAB>object"
    for (const QString& code : {"zh_CN", "de_DE", "ru_RU", "ja_JP", "ar_SA"}) {
        SCOPED_TRACE(code.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString prefix = artefacts + QLatin1Char('/') + code;
        QFile::remove(prefix + QStringLiteral("_clipped.txt"));
        const Run run = start(dir, {QStringLiteral("--language"), code, QStringLiteral("--page-shots"), prefix}, xvfb_run);
        ASSERT_TRUE(run.ok) << run.why.toStdString();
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
