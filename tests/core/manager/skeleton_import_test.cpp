/*
 * Tests importing a body skeleton from JSON skeleton files, VRM and PMX avatars and websocket
 * records into the settings store. A typical test writes a file to a temporary directory, hands
 * its path to the importer, and checks the stored skeleton, summary and use switch, the reports,
 * and the widget changes. A refused import must leave the stored values as they were, and a
 * finished file import must give both widgets back. JSON cases are put together from shared
 * fragments, so a case can add or override a field of a valid body.
 */
#include "core/manager/skeleton_import.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "avatar_gen/avatar_gen.h"
#include "core/common/config.h"
#include "core/common/log_file_test_util.h"
#include "core/manager/controller_report_test_util.h"
#include "formats/skeleton_json.h"
#include "formats/utf8.h"
#include "humanoid.h"

namespace tarvix {
namespace {

using testing::RecordingReport;
using testing::Said;

// A plain body: 1 m pelvis, 40 cm leg segments, 25 cm arm segments, no feet.
const char* const kBody = R"("root": [0, 1.0, 0], "spine": [0, 1.1, 0], "chest": [[0, 1.25, 0], [0, 1.35, 0]],
  "neck": [0, 1.5, 0], "head": [0, 1.6, 0],
  "left_legs": [[0.1, 0.9, 0], [0.1, 0.5, 0], [0.1, 0.1, 0]],
  "right_legs": [[-0.1, 0.9, 0], [-0.1, 0.5, 0], [-0.1, 0.1, 0]],
  "left_arms": [[0.05, 1.45, 0], [0.2, 1.45, 0], [0.45, 1.45, 0], [0.7, 1.45, 0]],
  "right_arms": [[-0.05, 1.45, 0], [-0.2, 1.45, 0], [-0.45, 1.45, 0], [-0.7, 1.45, 0]])";
// Three points at the heel and three at the toes for each foot. The left runs from -0.05 to 0.2,
// which is 25 cm; the right has one toe point at 0.3, which makes 35 cm. The lengths differ so
// that swapped sides would show.
const char* const kFeet = R"("foot_vertex_left": [[0.08, 0, -0.05], [0.1, 0, -0.05], [0.12, 0, -0.05], [0.08, 0, 0.2], [0.1, 0, 0.2], [0.12, 0, 0.2]],
  "foot_vertex_right": [[-0.08, 0, -0.05], [-0.1, 0, -0.05], [-0.12, 0, -0.05], [-0.08, 0, 0.2], [-0.1, 0, 0.3], [-0.12, 0, 0.2]])";

// Joins fragments into one JSON object. The size is above 1 once something follows the brace, so
// the first fragment gets no comma: parts a and b give "{a, b}". A fragment may repeat a key of an
// earlier one, and the cases below rely on the later value being used.
std::string object(std::initializer_list<std::string> parts) {
    std::string s = "{";
    for (const std::string& p : parts) s += (s.size() > 1 ? ", " : "") + p;
    return s + "}";
}

// Reports as the controller's does: recorded, and each message logged.
class LoggingReport : public RecordingReport {
public:
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link, bool show_toast) override {
        RecordingReport::show_toast_and_log(title, msg, level, duration, help_link, show_toast);
        // Logged whatever show_toast says, so a success whose toast is switched off still reaches
        // the log.
        log_at_level(level, msg, help_link);
    }
};

// Loads no settings file and starts no settings thread, so the tests look at the values the store
// holds in memory.
class SkeletonImportTest : public ::testing::Test {
protected:
    // Opening for writing truncates, so the cases of a loop can reuse one file name. The size is
    // passed explicitly, which keeps zero bytes in binary content.
    QString write(const QString& name, const std::string& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
        return path;
    }
    // What the store holds of the imported skeleton.
    struct Stored {
        ConfigValue data, info, on;
        // The defaulted comparison covers all three values, so a single EXPECT_EQ shows that none
        // of them changed.
        friend bool operator==(const Stored&, const Stored&) = default;
    };
    Stored stored() { return {cfg.get(cfg.import_skeleton_data), cfg.get(cfg.import_skeleton_info), cfg.get(cfg.switch_use_skeleton_data)}; }
    // Both widgets were enabled again, as the last two widget changes.
    bool widgets_enabled_last() {
        // Keeps the order of the calls: the drop widget has to come second to last and the switch
        // last. A call carries its state in msg, with "1" for enabled, so a closing call that
        // disables a widget fails the check. The size is tested first because the indexing needs
        // two entries.
        std::vector<Said> enables;
        for (const Said& s : report.all())
            if (s.kind == Said::enable) enables.push_back(s);
        return enables.size() >= 2 && enables[enables.size() - 2].title_or_name == "DropSingleFileWidget" &&
               enables.back().title_or_name == "SwitchButton_8" && enables[enables.size() - 2].msg == "1" &&
               enables.back().msg == "1";
    }

    QTemporaryDir dir;
    Config cfg;
    LoggingReport report;
    // Declared last because it is built from cfg and report, which are then destroyed after it.
    SkeletonImporter importer{cfg, report};
};

TEST_F(SkeletonImportTest, TheSummaryGivesEverySegmentInCentimetres) {
    const QString path = write("body.tarv_skeleton", object({kBody}));
    importer.handle_skeleton(path);
    // The figures follow from kBody. Hip to thigh root is the height difference alone, 1.0 - 0.9 =
    // 10 cm; the straight line would be 14.1 cm. The shoulder width runs between the second arm
    // points, 0.2 - (-0.2) = 40 cm. The upper chest is neck minus last chest point, 1.5 - 1.35 =
    // 15 cm, and an upper arm 0.45 - 0.2 = 25 cm.
    const QString expected = QStringLiteral(
        "导入骨架信息:\n"
        "腰胯到大腿根部: 10.0cm\n"
        "第一段脊柱: 10.0cm\n"
        "第二段脊柱: 15.0cm\n"
        "第三段脊柱: 10.0cm\n"
        "上胸长度: 15.0cm\n"
        "颈部长度: 10.0cm\n"
        "肩宽: 40.0cm\n"
        "左上腿: 40.0cm  右上腿: 40.0cm\n"
        "左下腿: 40.0cm  右下腿: 40.0cm\n"
        "脚部数据未配置，将采用标准模型脚部信息\n"
        "\n"
        "左上臂: 25.0cm  右上臂: 25.0cm\n"
        "左下臂: 25.0cm  右下臂: 25.0cm\n"
        "估算模型总高度:175.9cm");
    EXPECT_EQ(QString::fromStdString(cfg.get(cfg.import_skeleton_info).text()), expected);
    const auto reports = report.reports();
    ASSERT_EQ(reports.size(), 1u) << "a skeleton file reports the success only";
    EXPECT_EQ(reports[0].msg, "导入骨架成功，自动应用骨架数据");
    EXPECT_EQ(reports[0].level, MsgLevel::Suc);
    EXPECT_TRUE(reports[0].toast_shown);
    EXPECT_TRUE(cfg.get(cfg.switch_use_skeleton_data).to_bool());
    ASSERT_TRUE(cfg.get(cfg.import_skeleton_data).is_skeleton());
    // kBody names 20 points: 6 in the trunk and head, 3 in each leg and 4 in each arm. The stored
    // skeleton has 24 all the same, so points that a file leaves out are filled in by the import.
    EXPECT_EQ(cfg.get(cfg.import_skeleton_data).skeleton().skeleton_positions.size(), 24u);
    EXPECT_TRUE(widgets_enabled_last());

    // With both foot lists the foot line gives the heel-to-toe lengths.
    importer.handle_skeleton(write("feet.tarv_skeleton", object({kBody, kFeet})));
    const QString with_feet = QString::fromStdString(cfg.get(cfg.import_skeleton_info).text());
    EXPECT_TRUE(with_feet.contains(QStringLiteral("\n左脚长: 25.0cm  右脚长: 35.0cm\n\n左上臂"))) << with_feet.toStdString();
}

TEST_F(SkeletonImportTest, AvatarsMadeByTheProjectsToolsImport) {
    const avatar_gen::GeneratedAvatar avatar = avatar_gen::make_humanoid();
    // The string is built from an iterator range, so zero bytes in the binary model do not cut it
    // short.
    const QString vrm = write("avatar.vrm", std::string(avatar.glb.begin(), avatar.glb.end()));
    const QString pmx = dir.filePath("model.pmx");
    ASSERT_TRUE(pmx_tools::write_model(pmx.toStdString(), pmx_tools::build_humanoid(), {}));

    for (const QString& path : {vrm, pmx}) {
        report.clear();
        // Without a reset, values left by the VRM round could pass for results of the PMX round.
        ASSERT_TRUE(cfg.reset_setting(QStringLiteral("usk")));
        importer.handle_skeleton(path);
        const auto reports = report.reports();
        // An avatar gives two reports, an Info naming the path before the parsing and then the
        // result; a skeleton file gives the result alone.
        ASSERT_EQ(reports.size(), 2u) << path.toStdString();
        EXPECT_EQ(reports[0].msg, QStringLiteral("开始解析 ") + path);
        EXPECT_EQ(reports[0].level, MsgLevel::Info);
        EXPECT_EQ(reports[1].level, MsgLevel::Suc) << reports[1].msg.toStdString();
        const ConfigValue data = cfg.get(cfg.import_skeleton_data);
        ASSERT_TRUE(data.is_skeleton());
        // Six points for each of the two feet.
        EXPECT_EQ(data.skeleton().foot_vertex_positions.size(), 12u) << "both tools give feet";
        // A range and not an exact figure, as the two tools build different bodies. A height left
        // in centimetres would fall far outside it.
        EXPECT_GT(data.skeleton().calculate_height, 1.0);
        EXPECT_LT(data.skeleton().calculate_height, 2.5);
        const QString info = QString::fromStdString(cfg.get(cfg.import_skeleton_info).text());
        EXPECT_TRUE(info.startsWith(QStringLiteral("导入骨架信息:\n")));
        EXPECT_TRUE(info.contains(QStringLiteral("左脚长:")));
        EXPECT_TRUE(cfg.get(cfg.switch_use_skeleton_data).to_bool());
        EXPECT_TRUE(widgets_enabled_last());
    }
}

// Avatars named with what could forge or colour a log line: each message
// that quotes the name is one line of log/tarvix.log, the name escaped as the
// files' contents are ("\x0a", "\x1b"); the program's own line breaks stay.
// A raw byte of no UTF-8 reaches the program already replaced (Qt decodes
// file names so), and such a name opens no file: told in the log as such.
TEST_F(SkeletonImportTest, NamesThatCouldForgeALogLineAreEscapedInTheLog) {
    const avatar_gen::GeneratedAvatar avatar = avatar_gen::make_humanoid();
    const std::string vrm(avatar.glb.begin(), avatar.glb.end());
    const QString pmx_made = dir.filePath("made.pmx");
    ASSERT_TRUE(pmx_tools::write_model(pmx_made.toStdString(), pmx_tools::build_humanoid(), {}));
    QFile made(pmx_made);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // The tool writes to a path, so the model is made under a plain name and its bytes are read
    // back, to be stored again under each row's name.
    const QByteArray pmx = made.readAll();
    struct Row {
        const char* name;
        QByteArray file_name;  // the bytes in the folder
        const char* shown;     // the name as the log shows it
        bool opened;
    };
    // The literal is split after \x9b because a hex escape takes in all hex digits that follow it;
    // unsplit, the 2 of "2J" would become part of the escape.
    const Row rows[] = {
        {"a newline in a VRM's name", "take\nforged line.vrm", "take\\x0aforged line.vrm", true},
        {"an escape sequence in a PMX's name", "take\x1b[31m.pmx", "take\\x1b[31m.pmx", true},
        {"a carriage return and a C1 control", "take\r\xc2\x9b" "2J.vrm", "take\\x0d\\xc2\\x9b2J.vrm", true},
        {"ill-formed UTF-8", "take\xff.vrm", "take\xef\xbf\xbd.vrm", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Put together from bytes and not from a QString, so an ill-formed name reaches the disk
        // unchanged.
        const QByteArray native = QFile::encodeName(dir.path()) + '/' + r.file_name;
        {
            QFile f;
            // The file is opened through stdio with the raw name, and Qt takes over closing the
            // handle. The enclosing block ends before the import, so the content is flushed by the
            // time it is read.
            ASSERT_TRUE(f.open(std::fopen(native.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            // One branch yields a temporary, so the conditional yields one too; binding it to the
            // const reference keeps it alive to the end of the block.
            const QByteArray& bytes = r.file_name.endsWith("pmx") ? pmx : QByteArray::fromStdString(vrm);
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        report.clear();
        // Made anew for each row just before the import, so the lines counted below are those of
        // this import.
        const LogFileSpy log;
        // For the ill-formed row the decoded name holds a replacement character and no longer
        // matches the name on disk, which is why the open fails.
        importer.handle_skeleton(QFile::decodeName(native));
        std::remove(native.constData());  // a name Qt cannot remove
        const QString shown = dir.path() + QLatin1Char('/') + QString::fromUtf8(r.shown);
        const auto reports = report.reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].msg, QStringLiteral("开始解析 ") + shown);
        EXPECT_EQ(reports[1].level, r.opened ? MsgLevel::Suc : MsgLevel::Error) << reports[1].msg.toStdString();
        const QByteArray written = log.written();
        EXPECT_TRUE(utf8::is_valid(std::span(reinterpret_cast<const std::uint8_t*>(written.constData()),
                                             static_cast<std::size_t>(written.size()))));
        // A raw newline cannot be searched for here, since the log's own lines end in one; the
        // line count below catches it instead.
        for (const char control : {'\x1b', '\r'}) EXPECT_FALSE(written.contains(control)) << int(control);
        const QList<QByteArray> lines = log.lines();
        // Every line is a record of its own but the failure's second, its reader's text.
        ASSERT_EQ(lines.size(), r.opened ? 2 : 3) << written.toStdString();
        // Compared from the end of the line, so whatever the log puts before "] " does not matter.
        EXPECT_TRUE(lines[0].endsWith("] " + (QStringLiteral("开始解析 ") + shown).toUtf8())) << lines[0].toStdString();
        if (r.opened) continue;
        EXPECT_TRUE(lines[1].endsWith("] 导入骨骼出现异常")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith("cannot read " + shown.toUtf8() + ": ")) << lines[2].toStdString();
    }
}

TEST_F(SkeletonImportTest, RefusedRecordsAndUnreadableFilesChangeNothing) {
    // A valid import comes first, so an unwanted change is measured against a real stored skeleton
    // and not against an empty store.
    importer.handle_skeleton(write("good.tarv_skeleton", object({kBody})));
    const Stored before = stored();
    ASSERT_TRUE(before.data.is_skeleton());

    struct Case {
        const char* name;
        std::string json;
        QString message;  // the report, or its start
    };
    // The body is spelled out again without its head, because a fragment can add or override a
    // field but cannot take one away.
    const std::string no_head = R"("root": [0, 1.0, 0], "spine": [0, 1.1, 0], "chest": [[0, 1.25, 0], [0, 1.35, 0]],
      "neck": [0, 1.5, 0], "left_legs": [[0.1, 0.9, 0], [0.1, 0.5, 0], [0.1, 0.1, 0]],
      "right_legs": [[-0.1, 0.9, 0], [-0.1, 0.5, 0], [-0.1, 0.1, 0]],
      "left_arms": [[0.05, 1.45, 0], [0.2, 1.45, 0], [0.45, 1.45, 0], [0.7, 1.45, 0]],
      "right_arms": [[-0.05, 1.45, 0], [-0.2, 1.45, 0], [-0.45, 1.45, 0], [-0.7, 1.45, 0]])";
    // Two headings are expected. A record that could be read but breaks a rule is called invalid,
    // with the field named; input that yields no record is called an exception, with the reader's
    // text. A JSON list falls in the first group, as a record lacking root, while a bare number
    // falls in the second.
    const Case cases[] = {
        {"NaN", object({kBody, R"("left_toe": [0.1, NaN, 0.1])"}),
         "骨骼数据无效，未导入\nfield:left_toe holds a coordinate that is not a number within 10 m"},
        {"infinity", object({kBody, R"("left_hand": [Infinity, 1, 0])"}),
         "骨骼数据无效，未导入\nfield:left_hand holds a coordinate that is not a number within 10 m"},
        {"a coordinate of 50 m", object({kBody, R"("root": [0, 50, 0])"}),
         "骨骼数据无效，未导入\nfield:root holds a coordinate that is not a number within 10 m"},
        {"too few leg joints", object({kBody, R"("left_legs": [[0.1, 0.9, 0], [0.1, 0.5, 0]])"}),
         "骨骼数据无效，未导入\nfield:left_legs must hold at least 3 points"},
        {"head missing", object({no_head}), "骨骼数据无效，未导入\nfield:headnot in data"},
        {"a list", "[1, 2]", "骨骼数据无效，未导入\nfield:rootnot in data"},
        {"a number", "42", "导入骨骼出现异常\nskeleton data is not a JSON object"},
        {"a point that is text", object({kBody, R"("neck": "up")"}),
         "导入骨骼出现异常\nfield:neck is neither a point nor a list of points"},
        {"not JSON", "{\"root\": [0, 1", "导入骨骼出现异常\n"},
        {"not UTF-8", "{\"root\xff\": 1}", "导入骨骼出现异常\nskeleton file is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        report.clear();
        importer.handle_skeleton(write(QStringLiteral("bad.tarv_skeleton"), c.json));
        const auto reports = report.reports();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].level, MsgLevel::Error) << c.name;
        EXPECT_EQ(reports[0].title_or_name, "import") << c.name;
        EXPECT_TRUE(reports[0].msg.startsWith(c.message)) << c.name << ": " << reports[0].msg.toStdString();
        EXPECT_EQ(stored(), before) << c.name << " changed the stored skeleton";
        EXPECT_TRUE(widgets_enabled_last()) << c.name;
    }

    report.clear();
    // A .vrm path to a file that does not exist: the start is announced before the reader finds
    // that out, hence two reports.
    importer.handle_skeleton(dir.filePath("missing.vrm"));
    ASSERT_EQ(report.reports().size(), 2u) << "start, then the reader's failure";
    EXPECT_TRUE(report.reports()[1].msg.startsWith("导入骨骼出现异常\n"));
    EXPECT_EQ(stored(), before);
}

// An avatar the program cannot take says why in the user's terms, above the
// reader's own text.
TEST_F(SkeletonImportTest, AnAvatarThatIsNotTakenSaysWhy) {
    avatar_gen::AvatarOptions vrm1;
    // The same humanoid generator is used as for the accepted avatar, with only the version option
    // changed.
    vrm1.version = avatar_gen::AvatarOptions::Version::vrm1;
    const avatar_gen::GeneratedAvatar vrm1_avatar = avatar_gen::make_humanoid(vrm1);
    struct Case {
        const char* name;
        std::string bytes;
        QString message;
    };
    // The length is given because the text begins with a zero byte; without it the string would
    // come out empty.
    std::string noise("\x00\x9b\x1b\xff", 4);
    // Fills up to 5120 bytes with a linear congruential generator from a fixed seed, so each run
    // tests the same bytes. The unsigned product wraps, which is well defined, and the top 8 bits
    // of the state become the next byte.
    for (std::uint32_t x = 12345; noise.size() < 5 * 1024;) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    // After the '#' come at most the first four bytes of the file: "hello, world" gives "hell",
    // the picture gives "\x89PNG" with its first byte escaped, and the empty file gives nothing.
    const Case cases[] = {
        {"an empty file", "", "导入骨骼出现异常\n文件是空的，不是 glTF/VRM 文件\nglTF header signature not found: #"},
        {"a text file", "hello, world",
         "导入骨骼出现异常\n这不是 glTF/VRM 文件\nglTF header signature not found: #hell"},
        // Whatever it begins with; the bytes that are no text are quoted escaped.
        {"five kilobytes of bytes", noise,
         "导入骨骼出现异常\n这不是 glTF/VRM 文件\nglTF header signature not found: #\\x00\\x9b\\x1b\\xff"},
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n", 8) + noise,
         "导入骨骼出现异常\n这不是 glTF/VRM 文件\nglTF header signature not found: #\\x89PNG"},
        {"a VRM 1.0 avatar", std::string(vrm1_avatar.glb.begin(), vrm1_avatar.glb.end()),
         "导入骨骼出现异常\n不导入 VRM 1.0 模型，请使用 VRM 0.x 模型\nhumanoid bone not found: hips"},
    };
    // No import has run in this test yet, so these are the store's starting values, which the
    // refusals must leave in place.
    const Stored before = stored();
    for (const Case& c : cases) {
        report.clear();
        importer.handle_skeleton(write(QStringLiteral("avatar.vrm"), c.bytes));
        const auto reports = report.reports();
        ASSERT_EQ(reports.size(), 2u) << c.name << ": start, then the refusal";
        EXPECT_EQ(reports[1].level, MsgLevel::Error) << c.name;
        EXPECT_EQ(reports[1].msg, c.message) << c.name;
        // The newline is the one control character allowed, as the message separates its own parts
        // with it. Anything else below 0x20, or 0x7f, would be a file byte quoted without
        // escaping.
        for (const QChar ch : reports[1].msg)
            EXPECT_TRUE(ch == QLatin1Char('\n') || (ch.unicode() >= 0x20 && ch.unicode() != 0x7f)) << c.name << ": " << static_cast<int>(ch.unicode());
        EXPECT_EQ(stored(), before) << c.name;
        EXPECT_TRUE(widgets_enabled_last()) << c.name;
    }
}

TEST_F(SkeletonImportTest, FootListsOfOtherShapesAreLeftOut) {
    // Five points on the left and six on the right: the well-formed right list must be dropped
    // along with the short left one.
    const std::string five_left = R"("foot_vertex_left": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]],
      "foot_vertex_right": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]])";
    for (const std::string& feet : {five_left, std::string(R"("foot_vertex_left": "none", "foot_vertex_right": 3)"),
                                    std::string(R"("foot_vertex_right": [])")}) {
        report.clear();
        // Odd foot lists do not refuse the record, unlike a neck given as text; the body is stored
        // without feet. The extra "tag" object shows that an unknown field does no harm either.
        importer.handle_skeleton(write("odd.tarv_skeleton", object({kBody, feet, R"("tag": {"any": "thing"})"})));
        ASSERT_EQ(report.reports().size(), 1u);
        EXPECT_EQ(report.reports()[0].level, MsgLevel::Suc) << feet;
        EXPECT_TRUE(cfg.get(cfg.import_skeleton_data).skeleton().foot_vertex_positions.empty());
        EXPECT_TRUE(QString::fromStdString(cfg.get(cfg.import_skeleton_info).text())
                        .contains(QStringLiteral("脚部数据未配置，将采用标准模型脚部信息\n\n")));
    }
}

TEST_F(SkeletonImportTest, TheSwitchsListenersHearOfEveryImportOnce) {
    std::vector<ConfigValue> changed;
    // Connected without a context object, the lambda runs directly inside the emitting call, so
    // the count is complete when handle_skeleton returns.
    QObject::connect(&cfg.switch_use_skeleton_data, &ConfigItem::valueChanged,
                     [&](const ConfigValue& v) { changed.push_back(v); });
    const QString path = write("body.tarv_skeleton", object({kBody}));
    importer.handle_skeleton(path);
    ASSERT_EQ(changed.size(), 1u) << "off to on";
    // The switch already holds true, so this import changes nothing in its value, yet listeners
    // must still be told that a new skeleton has arrived.
    importer.handle_skeleton(path);
    ASSERT_EQ(changed.size(), 2u) << "already on: notified once more";
    EXPECT_TRUE(changed.at(1).to_bool());
}

// The drop is disabled while a file import is queued or running; a record
// from the websocket meanwhile is applied but leaves the widgets alone, so no
// second file import can start before the first has ended.
TEST_F(SkeletonImportTest, AWebsocketRecordDuringAFileImportLeavesTheWidgetsDisabled) {
    // Counts the recorded enable calls whatever state they carry, so zero means the widgets were
    // not touched at all. The bool adds 0 or 1.
    const auto enables = [&] {
        int n = 0;
        for (const Said& s : report.all()) n += s.kind == Said::enable;
        return n;
    };
    const auto record = skeleton_record_from_json_text(object({kBody}));
    // Two layers are checked: that the text was parsed, and that the parse holds a record. The
    // calls below dereference both.
    ASSERT_TRUE(record && *record);
    const QString path = write("body.tarv_skeleton", object({kBody}));

    // Marks a file import as under way before it runs, so the record that follows arrives in the
    // middle of it.
    importer.file_import_queued();
    const auto applied = importer.handle_import_from_dict(**record);
    ASSERT_TRUE(applied && *applied);
    EXPECT_TRUE(cfg.get(cfg.import_skeleton_data).is_skeleton()) << "the record itself is applied";
    EXPECT_EQ(enables(), 0);

    // Runs the import announced above. Its end clears the mark, which is why the next record
    // enables the widgets again.
    importer.handle_skeleton(path);
    EXPECT_TRUE(widgets_enabled_last()) << "the file import gives them back at its end";
    report.clear();
    ASSERT_TRUE(importer.handle_import_from_dict(**record));
    EXPECT_TRUE(widgets_enabled_last()) << "with no file import under way, a record enables them";
}

TEST_F(SkeletonImportTest, PathsThatMatchNoReaderAndNullRecordsSayNothing) {
    ASSERT_TRUE(cfg.set(cfg.switch_show_skeleton_pop, false));
    // The upper-case suffix matches no reader, so suffixes are compared with regard to case. The
    // last file does reach the skeleton reader, but its content is a JSON null, which counts as
    // nothing to import and not as an error.
    for (const QString& path : {write("AVATAR.VRM", "x"), write("body.json", "{}"), write("null.tarv_skeleton", "null")}) {
        report.clear();
        importer.handle_skeleton(path);
        EXPECT_TRUE(report.reports().empty()) << path.toStdString();
        EXPECT_TRUE(widgets_enabled_last()) << path.toStdString();
    }
    EXPECT_TRUE(cfg.get(cfg.import_skeleton_data).is_none());

    // The hint switch off: the success is logged without its toast.
    report.clear();
    importer.handle_skeleton(write("body.tarv_skeleton", object({kBody})));
    ASSERT_EQ(report.reports().size(), 1u);
    // The report is still recorded; only its flag says that no toast went with it.
    EXPECT_FALSE(report.reports()[0].toast_shown);
}

}  // namespace
}  // namespace tarvix
