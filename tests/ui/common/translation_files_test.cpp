// The .ts catalogues against the code: lupdate over the sources must not
// change them, and the pending texts fold as they say.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "i18n/ts_fold.h"

namespace tarvix::i18n {
namespace {

const QString catalogue_dir = QStringLiteral(TARVIX_SOURCE_DIR "/resources/i18n");

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TranslationFilesTest, CataloguesAreUpToDateWithTheCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = QDir(catalogue_dir).entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 12);
    QStringList copies;
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(catalogue_dir + QLatin1Char('/') + name, dir.filePath(name)));
        copies << dir.filePath(name);
    }
    QProcess lupdate;
    lupdate.start(QStringLiteral("sh"), QStringList{QStringLiteral(TARVIX_BINARY_DIR "/i18n/run_lupdate.sh")} + copies);
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    for (const QString& name : names) {
        EXPECT_EQ(read_all(dir.filePath(name)), read_all(catalogue_dir + QLatin1Char('/') + name))
            << name.toStdString() << " is stale: run the build targets lupdate and i18n_fold";
    }
}

TEST(TranslationFilesTest, EnglishAndChineseHoldEveryTextFinished) {
    for (const char* code : {"en_US", "zh_CN"}) {
        const QByteArray ts = read_all(catalogue_dir + QLatin1Char('/') + QLatin1String(code) + QStringLiteral(".ts"));
        ASSERT_FALSE(ts.isEmpty());
        EXPECT_FALSE(ts.contains("type=\"unfinished\"")) << code;
    }
}

TEST(TranslationFilesTest, PendingLinesParseWithTheirEscapes) {
    QStringList errors;
    const auto texts = parse_pending(
        QStringLiteral("# comment\nlog\t第一\\t行\\n二\tFirst\\tline\\ntwo\r\n\nMainFrame\t连接中\tConnecting\nbroken line\n"),
        QStringLiteral("x.tsv"), &errors);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].context, QStringLiteral("log"));
    EXPECT_EQ(texts[0].source, QStringLiteral("第一\t行\n二"));
    EXPECT_EQ(texts[0].english, QStringLiteral("First\tline\ntwo"));
    EXPECT_EQ(texts[1].english, QStringLiteral("Connecting"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("x.tsv:5: not context, Chinese and English separated by tabs")});
}

TEST(TranslationFilesTest, FoldFillsMatchingMessagesOnly) {
    const QByteArray ts = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                          "<TS version=\"2.1\" language=\"en_US\" sourcelanguage=\"zh_CN\">\n"
                          "<context><name>log</name>"
                          "<message><source>帮助</source><translation type=\"unfinished\"></translation></message>"
                          "<message><source>其他</source><translation type=\"unfinished\"></translation></message>"
                          "</context>\n<context><name>sk</name>"
                          "<message><source>帮助</source><translation type=\"unfinished\"></translation></message>"
                          "</context>\n</TS>\n";
    const std::vector<PendingText> texts = {{"log", "帮助", "Help"}, {"MainFrame", "连接中", "Connecting"}};
    QString error;
    const auto english = fold(ts, texts, Side::english, &error);
    ASSERT_TRUE(english) << error.toStdString();
    EXPECT_EQ(english->filled, 1);
    EXPECT_EQ(english->not_found, QStringList{QStringLiteral("MainFrame / 连接中")});
    const QString out = QString::fromUtf8(english->ts);
    EXPECT_TRUE(out.contains(QStringLiteral("<source>帮助</source>\n            <translation>Help</translation>")));
    EXPECT_EQ(out.count(QStringLiteral("type=\"unfinished\"")), 2) << "other contexts and texts keep theirs";

    const auto chinese = fold(ts, texts, Side::chinese, &error);
    ASSERT_TRUE(chinese);
    EXPECT_TRUE(QString::fromUtf8(chinese->ts).contains(QStringLiteral("<translation>帮助</translation>")));

    const auto again = fold(english->ts, texts, Side::english, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->filled, 0) << "folding twice changes nothing";
    EXPECT_FALSE(fold("not xml", texts, Side::english, &error));
}

}  // namespace
}  // namespace tarvix::i18n
