// The .ts catalogues against the code: lupdate over the sources must not
// change them, the pending folder holds only texts not yet folded and the
// fold empties what it folded, and every language
// translates every text the code holds, keeping its format codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <set>

#include "i18n/ts_fold.h"
#include "ui/common/ts_catalogue_test_util.h"
#include "ui/qstring_printer_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::i18n {
namespace {

// The (context, source) pairs lupdate extracts from the code now, into a
// catalogue of its own.
std::vector<Key> extracted_texts() {
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral("sh"), {QStringLiteral(TARVIX_BINARY_DIR "/i18n/run_lupdate.sh"), ts});
    if (!lupdate.waitForFinished(tarvix::testing::wait_limit_ms(30000)) || lupdate.exitCode() != 0) return {};
    std::vector<Key> keys;
    for (const auto& [key, translation] : read_catalogue(read_all(ts))) keys.push_back(key);
    return keys;
}

// What a translation must keep of its source: printf and {fmt} codes, markup,
// square brackets and line breaks, in any order.
QStringList format_marks(const QString& text) {
    static const QRegularExpression marks(
        QStringLiteral("%(?:\\d+\\$)?[-+0#]*\\d*(?:\\.\\d+)?[sdfiuxXc]|%\\d+|\\{[^{}]*\\}|<[^<>]+>|\\[|\\]|\n"));
    QStringList out;
    for (auto it = marks.globalMatch(text); it.hasNext();) out << it.next().captured();
    out.sort();
    return out;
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
    ASSERT_TRUE(lupdate.waitForFinished(tarvix::testing::wait_limit_ms(30000)));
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

// Every language holds every text the code has, finished and not empty; in
// the languages not written in Han characters no text is left in Chinese.
// One failure per language, naming the texts.
TEST(TranslationFilesTest, EveryLanguageTranslatesEveryTextOfTheCode) {
    const std::vector<Key> texts = extracted_texts();
    ASSERT_GT(texts.size(), 400u) << "lupdate found no texts";
    const QStringList han_written = {"zh_CN", "zh_TW", "ja_JP"};
    QStringList incomplete;
    for (const QString& code : languages) {
        const auto catalogue = catalogue_of(code);
        QStringList faults;
        for (const auto& key : texts) {
            const QString where = key.first + QStringLiteral(" / ") + key.second;
            const auto it = catalogue.find(key);
            if (it == catalogue.end()) {
                faults << QStringLiteral("missing: ") + where;
            } else if (!it->second.finished) {
                faults << QStringLiteral("unfinished: ") + where;
            } else if (it->second.text.trimmed().isEmpty()) {
                faults << QStringLiteral("empty: ") + where;
            } else if (!han_written.contains(code) && has_han(it->second.text)) {
                faults << QStringLiteral("Chinese left in: ") + where + QStringLiteral(" -> ") + it->second.text;
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ": " << faults.size() << " texts\n" << summary(faults);
        if (!faults.isEmpty()) incomplete << code;
    }
    EXPECT_TRUE(incomplete.isEmpty()) << "incomplete: " << incomplete.join(QStringLiteral(", ")).toStdString();
}

TEST(TranslationFilesTest, TranslationsKeepFormatCodesMarkupAndLineBreaks) {
    EXPECT_EQ(format_marks(QStringLiteral("%s: %5.1f%% {} <b>x</b> [%1]\n")),
              (QStringList{"\n", "%1", "%5.1f", "%s", "</b>", "<b>", "[", "]", "{}"}));
    EXPECT_TRUE(format_marks(QStringLiteral("0% 100%")).isEmpty()) << "a bare percent sign is no format code";
    for (const QString& code : languages) {
        QStringList faults;
        for (const auto& [key, translation] : catalogue_of(code)) {
            if (translation.finished && format_marks(translation.text) != format_marks(key.second))
                faults << key.first + QStringLiteral(" / ") + key.second + QStringLiteral(" -> ") + translation.text;
        }
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ":\n" << summary(faults);
    }
}

// Simplified Chinese is the source itself, but for the two texts whose source
// is English, the two whose source writes 得 for 的 and one the code completes
// with a colon, which leaves its final 。; traditional Chinese is
// that, converted by opencc with the configuration s2twp (Taiwan's characters
// and words), then corrected where a reading found the conversion wrong.
TEST(TranslationFilesTest, ChineseCataloguesAreTheSourceAndItsOpenccConversion) {
    const QMap<Key, QString> not_the_source = {
        {{"MainFrame", "Drag and Drop File Here"}, "将文件拖放到此处"},
        {{"MainFrame", "Browse File"}, "浏览文件"},
        {{"log", "请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个"},
         "请如图所示将所有连接的跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个"},
        {{"log", "部分开启得节点方向不一致，请检查！"}, "部分开启的节点方向不一致，请检查！"},
        // completed with ":" and the node list by the code
        {{"log", "以下节点已更新完成，跟踪器将在10秒后自动重启。"}, "以下节点已更新完成，跟踪器将在10秒后自动重启"}};
    const auto zh_cn = catalogue_of(QStringLiteral("zh_CN"));
    for (const auto& [key, translation] : zh_cn) {
        EXPECT_EQ(translation.text, not_the_source.value(key, key.second)) << key.first.toStdString() << " / " << key.second.toStdString();
    }

    const QString opencc = QStandardPaths::findExecutable(QStringLiteral("opencc"));
    if (opencc.isEmpty()) GTEST_SKIP() << "opencc is not installed (scripts/install brings it)";
    std::vector<Key> keys;
    QStringList simplified;
    for (const auto& [key, translation] : zh_cn) {
        keys.push_back(key);
        simplified << translation.text;
    }
    const QString separator = QStringLiteral("\n@@@@\n");
    QProcess convert;
    convert.start(opencc, {QStringLiteral("-c"), QStringLiteral("s2twp")});
    ASSERT_TRUE(convert.waitForStarted(tarvix::testing::wait_limit_ms(30000)));
    convert.write(simplified.join(separator).toUtf8());
    convert.closeWriteChannel();
    ASSERT_TRUE(convert.waitForFinished(tarvix::testing::wait_limit_ms(60000)));
    const QStringList converted = QString::fromUtf8(convert.readAllStandardOutput()).split(separator);
    ASSERT_EQ(converted.size(), simplified.size());

    // Where s2twp goes wrong for these texts: 參數 read as a function's
    // argument, 循環 as a program loop, 鏡像 as a disk image; 錄製 and 只
    // given the wrong character; the words Taiwan uses for notebook,
    // tracker, quality, save, headset, driver and help; and 帮助, which s2twp
    // leaves simplified.
    const std::pair<const char*, const char*> corrections[] = {
        {"引數", "參數"}, {"迴圈", "循環"}, {"映象", "鏡像"}, {"錄制", "錄製"}, {"最多隻", "最多只"},
        {"膝上型電腦", "筆記型電腦"}, {"跟蹤器", "追蹤器"}, {"質量", "品質"}, {"保存", "儲存"},
        {"頭顯", "頭戴裝置"}, {"驅動器", "驅動"}, {"驅動", "驅動程式"}, {"幫助", "說明"}, {"帮助", "說明"}};
    const auto zh_tw = catalogue_of(QStringLiteral("zh_TW"));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QString expected = converted[static_cast<qsizetype>(i)];
        for (const auto& [wrong, right] : corrections) expected.replace(QString::fromUtf8(wrong), QString::fromUtf8(right));
        const auto it = zh_tw.find(keys[i]);
        ASSERT_NE(it, zh_tw.end()) << keys[i].second.toStdString();
        EXPECT_EQ(it->second.text, expected) << keys[i].first.toStdString() << " / " << keys[i].second.toStdString();
    }
}

// A translated text the code completes with a colon, found in the sources: a
// translation call (translate, tr_log, tr_log_text of a literal, of a `text::`
// constant or of a `const char*` parameter, resolved through the calls of its
// function or lambda), or a QString made from one, followed by `+` and a
// literal that starts with ":" or "：".
struct Joined {
    QString where;  // file:line
    Key key;
};

std::vector<Joined> joined_texts(QStringList* unresolved) {
    static const QString literal = QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"");
    static const QRegularExpression constant(
        QStringLiteral("(?:constexpr |static )*(?:const )?char(?:\\* const|\\*)? (\\w+)(?:\\[\\])? = QT_TRANSLATE_NOOP\\(\\s*\"(\\w+)\",\\s*") +
        literal + QStringLiteral("\\)"));
    static const QRegularExpression join(
        QStringLiteral("(?:(?:QCoreApplication::translate|tr_log(?:_text)?)\\((?:\"(\\w+)\",\\s*)?(?:QT_TRANSLATE_NOOP\\(\"(\\w+)\",\\s*") +
        literal + QStringLiteral("\\)|") + literal + QStringLiteral("|text::(\\w+)|(\\w+))\\)|\\b(\\w+))") +
        QStringLiteral("\\s*\\+\\s*(?:QLatin1Char\\('|QStringLiteral\\(\"|u\")[:：]"));
    struct Source {
        QString path;
        QString code;
        std::map<QString, Key> constants;  // text::NAME
    };
    std::vector<Source> sources;
    QDirIterator files(QStringLiteral(TARVIX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        Source s{files.next(), {}, {}};
        s.code = QString::fromUtf8(read_all(s.path));
        for (auto it = constant.globalMatch(s.code); it.hasNext();) {
            const auto m = it.next();
            s.constants[m.captured(1)] = {m.captured(2), m.captured(3)};
        }
        sources.push_back(std::move(s));
    }
    // The texts the calls of `function` pass.
    const auto passed_to = [&](const QString& function) {
        std::vector<Key> keys;
        const QRegularExpression call(QStringLiteral("\\b") + function + QStringLiteral("\\(([^;]*)"));
        const QRegularExpression noop(QStringLiteral("QT_TRANSLATE_NOOP\\(\"(\\w+)\",\\s*") + literal + QStringLiteral("\\)|text::(\\w+)"));
        for (const Source& s : sources) {
            for (auto it = call.globalMatch(s.code); it.hasNext();) {
                for (auto n = noop.globalMatch(it.next().captured(1)); n.hasNext();) {
                    const auto m = n.next();
                    if (!m.captured(2).isNull()) keys.push_back({m.captured(1), m.captured(2)});
                    else if (s.constants.count(m.captured(3))) keys.push_back(s.constants.at(m.captured(3)));
                }
            }
        }
        return keys;
    };
    std::vector<Joined> out;
    for (const Source& s : sources) {
        // `const QString name = tr_log(text::NAME);`
        std::map<QString, Key> strings;
        for (const auto& [name, key] : s.constants) {
            const QRegularExpression made(QStringLiteral("const QString (\\w+) = tr_log\\(text::") + name + QStringLiteral("\\);"));
            for (auto it = made.globalMatch(s.code); it.hasNext();) strings[it.next().captured(1)] = key;
        }
        for (auto it = join.globalMatch(s.code); it.hasNext();) {
            const auto m = it.next();
            std::vector<Key> keys;
            if (!m.captured(3).isNull()) {
                keys.push_back({m.captured(2), m.captured(3)});
            } else if (!m.captured(4).isNull()) {
                keys.push_back({m.captured(1).isEmpty() ? QStringLiteral("log") : m.captured(1), m.captured(4)});
            } else if (s.constants.count(m.captured(5))) {
                keys.push_back(s.constants.at(m.captured(5)));
            } else if (s.constants.count(m.captured(6))) {
                keys.push_back(s.constants.at(m.captured(6)));
            } else if (!m.captured(7).isEmpty()) {
                if (!strings.count(m.captured(7))) continue;  // a variable not made from a text
                keys.push_back(strings[m.captured(7)]);
            } else if (!m.captured(6).isEmpty()) {
                const QRegularExpression owner(QStringLiteral("(?:QString (\\w+)\\(|auto (\\w+) = \\[[^\\]]*\\]\\()[^)]*const char\\* ") +
                                               m.captured(6) + QStringLiteral("\\b"));
                for (auto o = owner.globalMatch(s.code); o.hasNext();) {
                    const auto f = o.next();
                    const std::vector<Key> passed = passed_to(f.captured(1).isEmpty() ? f.captured(2) : f.captured(1));
                    keys.insert(keys.end(), passed.begin(), passed.end());
                }
            }
            const QString where = QDir(QStringLiteral(TARVIX_SOURCE_DIR)).relativeFilePath(s.path) + u':' +
                                  QString::number(s.code.left(m.capturedStart()).count(u'\n') + 1);
            if (keys.empty()) *unresolved << where + QStringLiteral(": ") + m.captured();
            for (const Key& key : keys) out.push_back({where, key});
        }
    }
    return out;
}

// "hauteur :" + ": " reads "hauteur :: 12.3cm", and "recalibrate." + ":"
// "recalibrate.:Left Hand": a text the code completes with a colon ends
// without one, and without a period before it.
TEST(TranslationFilesTest, TextsTheCodeCompletesWithAColonEndWithoutPunctuation) {
    QStringList unresolved;
    const std::vector<Joined> joined = joined_texts(&unresolved);
    EXPECT_TRUE(unresolved.isEmpty()) << "joins of a text the test cannot name:\n" << summary(unresolved);
    // The joins the reports of the calibrations and the firmware update make.
    const auto found = [&](const char* source) {
        return std::any_of(joined.begin(), joined.end(), [&](const Joined& j) { return j.key.second == QString::fromUtf8(source); });
    };
    for (const char* source : {"头显当前高度获取异常，获取高度是", "以下节点发送校准数据失败, 请重新校准", "以下节点检测到绑带侧歪，已完成纠正",
                               "设置身高", "校准完成", "上半身磁场差异较大", "以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法"})
        EXPECT_TRUE(found(source)) << "not found as joined: " << source;
    static const QString ending = QStringLiteral(":：.。");
    for (const QString& code : languages) {
        const auto catalogue = catalogue_of(code);
        QStringList faults;
        for (const Joined& j : joined) {
            const auto it = catalogue.find(j.key);
            if (it == catalogue.end()) continue;  // EveryLanguageTranslatesEveryTextOfTheCode tells
            const QString text = it->second.text.trimmed();
            if (!text.isEmpty() && ending.contains(text.back()))
                faults << j.where + QStringLiteral(": ") + it->second.text;
        }
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ":\n" << summary(faults);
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

// The pending folder holds only what is not yet folded: i18n_fold takes out
// every text both catalogues hold, so a text they hold still listed there is
// one the fold was not run for (or a file kept back by hand).
TEST(TranslationFilesTest, PendingTextsAreOnlyThoseNotYetFolded) {
    std::vector<PendingText> texts;
    QStringList errors;
    QDirIterator it(catalogue_dir + QStringLiteral("/pending"), {QStringLiteral("*.tsv")}, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        const auto more = parse_pending(QString::fromUtf8(read_all(file)), QFileInfo(file).fileName(), &errors);
        texts.insert(texts.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    QString error;
    const auto english = fold(read_all(catalogue_dir + QStringLiteral("/en_US.ts")), texts, Side::english, &error);
    ASSERT_TRUE(english) << error.toStdString();
    const auto chinese = fold(read_all(catalogue_dir + QStringLiteral("/zh_CN.ts")), texts, Side::chinese, &error);
    ASSERT_TRUE(chinese) << error.toStdString();
    QStringList folded;
    for (const TextKey& key : english->held)
        if (chinese->held.count(key)) folded << key.first + QStringLiteral(" / ") + key.second;
    EXPECT_TRUE(folded.isEmpty()) << "in the catalogues, still pending (run i18n_fold):\n"
                                  << folded.join(QLatin1Char('\n')).toStdString();
}

// What a fold leaves of a pending file: the texts it did not fold and, with
// them, the comments; nothing once no text is left.
TEST(TranslationFilesTest, FoldedTextsLeaveTheirFiles) {
    const std::set<TextKey> folded = {{"log", "帮助"}, {"MainFrame", "连接中"}};
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> rest;
    };
    const Case cases[] = {
        {"every text folded", QStringLiteral("# the branch's texts\nlog\t帮助\tHelp\r\n\nMainFrame\t连接中\tConnecting\n"),
         std::nullopt},
        {"one text left", QStringLiteral("# the branch's texts\nlog\t帮助\tHelp\nlog\t其他\tOther\n"),
         QStringLiteral("# the branch's texts\nlog\t其他\tOther\n")},
        {"the same source in another context stays", QStringLiteral("sk\t帮助\tHelp\n"), QStringLiteral("sk\t帮助\tHelp\n")},
        {"a malformed line stays for its author", QStringLiteral("log\t帮助\tHelp\nbroken\n"), QStringLiteral("broken\n")},
        {"comments alone go", QStringLiteral("# nothing yet\n"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unfolded_rest(c.text, folded), c.rest) << c.name;
}

// The tool: both catalogues get the texts, and each file loses what was folded.
TEST(TranslationFilesTest, TheFoldToolEmptiesWhatItFolded) {
    const QByteArray ts = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                          "<TS version=\"2.1\" sourcelanguage=\"zh_CN\">\n"
                          "<context><name>log</name>"
                          "<message><source>帮助</source><translation type=\"unfinished\"></translation></message>"
                          "<message><source>其他</source><translation type=\"unfinished\"></translation></message>"
                          "</context>\n</TS>\n";
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("en_US.ts"), ts) && write(QStringLiteral("zh_CN.ts"), ts));
    ASSERT_TRUE(write(QStringLiteral("a.tsv"), "# a branch\nlog\t帮助\tHelp\n"));
    ASSERT_TRUE(write(QStringLiteral("b.tsv"), "log\t其他\tOther\nMainFrame\t连接中\tConnecting\n"));
    const auto run = [&](const QStringList& files) {
        QProcess tool;
        QStringList args{dir.path()};
        for (const QString& f : files) args << dir.filePath(f);
        tool.start(QStringLiteral(TARVIX_FOLD_PENDING), args);
        if (!tool.waitForFinished(tarvix::testing::wait_limit_ms(30000))) return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };
    ASSERT_EQ(run({QStringLiteral("a.tsv"), QStringLiteral("b.tsv")}), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.tsv"))));
    EXPECT_EQ(read_all(dir.filePath(QStringLiteral("b.tsv"))), QByteArray("MainFrame\t连接中\tConnecting\n"))
        << "the text the catalogues lack stays for a later fold";
    const QString english = QString::fromUtf8(read_all(dir.filePath(QStringLiteral("en_US.ts"))));
    EXPECT_TRUE(english.contains(QStringLiteral("<translation>Help</translation>")));
    EXPECT_TRUE(english.contains(QStringLiteral("<translation>Other</translation>")));
    EXPECT_TRUE(QString::fromUtf8(read_all(dir.filePath(QStringLiteral("zh_CN.ts")))).contains(QStringLiteral("<translation>其他</translation>")));

    // With a line to mend, no file is touched.
    const QByteArray broken = "log\t帮助\tHelp\nbroken\n";
    ASSERT_TRUE(write(QStringLiteral("c.tsv"), broken));
    EXPECT_EQ(run({QStringLiteral("c.tsv")}), 1);
    EXPECT_EQ(read_all(dir.filePath(QStringLiteral("c.tsv"))), broken);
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

    // A Chinese text already written in the catalogue stays; English follows the pending text.
    const QByteArray written = QByteArray(ts).replace(
        "<source>其他</source><translation type=\"unfinished\"></translation>",
        "<source>其他</source><translation>别的</translation>");
    const std::vector<PendingText> other = {{"log", "其他", "Other"}};
    const auto kept = fold(written, other, Side::chinese, &error);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->filled, 0);
    EXPECT_TRUE(QString::fromUtf8(kept->ts).contains(QStringLiteral("<translation>别的</translation>")));
    const auto replaced = fold(written, other, Side::english, &error);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->filled, 1);

    const auto again = fold(english->ts, texts, Side::english, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->filled, 0) << "folding twice changes nothing";
    EXPECT_FALSE(fold("not xml", texts, Side::english, &error));
}

}  // namespace
}  // namespace tarvix::i18n
