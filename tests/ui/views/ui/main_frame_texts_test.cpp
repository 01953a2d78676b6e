// The form's captions: the text pass fills every caption in the installed
// language and leaves the texts the form sets itself; the catalogue entries
// are exactly the captions.
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>

#include "ui/common/resource.h"
#include "ui/qstring_printer_test_util.h"
#include "ui/views/ui/ui_main_frame.h"

namespace {

// Builds the form on a bare QWidget and reads its texts back through Qt's object names and
// properties, comparing them with two tables. `kCaptions` is the shared reference: the first test
// checks the shown texts against it in both languages, and the last compares its Chinese column
// with what lupdate extracted. `kFormTexts` holds the texts that must stay the same in either
// language. A caption added to or removed from the form therefore needs the same change in the
// table, or the comparison with the extracted entries fails.
enum Kind { Text, Tip };

// One row is one property of one object, so an object with both a caption and a tool tip has two
// rows, as `pushButton_9` and `label_31` do.
struct Caption {
    const char* object;
    Kind kind;
    // This is also the catalogue's source text, so it must match the form to the character: the
    // trailing space of "40 " counts.
    const char* chinese;  // empty: the pass sets the empty text
    const char* english;
};

// Every caption of the text pass, in its order.
constexpr Caption kCaptions[] = {
    {"label", Text, "名称", "Name"},
    {"label_3", Text, "电池", "Battery"},
    {"label_4", Text, "信号", "Signal"},
    {"label_5", Text, "磁场", "Magnet"},
    {"label_74", Text, "状态", "Status"},
    {"pushButton_25", Text, "连接", "Connect"},
    {"pushButton_26", Text, "关机", "Shutdown"},
    {"label_22", Text, "动捕模式", "Motion Capture Mode"},
    {"label_23", Text, "日志窗口", "Log Window"},
    {"label_140", Text, "高级设置", "Adv Settings"},
    {"pushButton_30", Text, "加载设置", "Load Config"},
    {"pushButton_34", Text, "导出设置", "Export Config"},
    {"pushButton_35", Text, "恢复默认", "Reset Defaults"},
    {"label_102", Text, "帮助文档", "Help documentation"},
    {"label_78", Text, "通用校准", "General Calibration"},
    {"pushButton_27", Text, "校准", "Calibration"},
    {"pushButton_28", Text, "进阶校准", "Advanced Calibration"},
    {"label_21", Text, "六轴模式", "Six-Axis Mode"},
    {"label_66", Text, "抗磁模式", "Anti-magnetic Mode"},
    {"label_54", Text, "运动平滑", "Motion Smooth"},
    {"label_65", Text, "对称校准", "Symmetric Calibration"},
    {"label_99", Text, "地面 IK", "Ground IK"},
    {"label_112", Text, "", ""},
    {"label_108", Text, "脚底", "Feet"},
    {"label_110", Text, "肩膀", "Shoulders"},
    {"label_111", Text, "", ""},
    {"label_141", Text, "配置六轴节点", "6-Axis Nodes"},
    {"label_103", Text, "帮助文档", "Help documentation"},
    {"pushButton_29", Text, "航向回正", "Reset Yaw"},
    {"label_26", Text, "跳过等待", "Skip Wait"},
    {"label_77", Text, "头显位置与角度", "Headset position and angle"},
    {"label_28", Text, "防止脚滑", "Anti Foot Slip"},
    {"label_24", Text, "地面碰撞IK", "Ground Collision IK"},
    {"label_46", Text, "自动回正", "Auto Reset"},
    {"label_68", Text, "回正阈值", "Reset Threshold"},
    {"horizontalSlider_3", Tip, "回正检测阈值", "Reset Detection Threshold"},
    {"label_45", Text, "40 ", "40"},
    {"label_146", Text, "胸|腰 跟随头显", "Chest|Waist Follow HMD"},
    {"label_71", Text, "配置`SteamVR`输出节点", "Set `SteamVR` Nodes"},
    {"label_137", Text, "关机自动隐藏", "Hide on Off"},
    {"label_139", Text, "腿部节点合并", "Merge Leg Nodes"},
    {"label_64", Text, "定位诊断", "Positioning Diagnostics"},
    {"label_69", Text, "距离", "Distance"},
    {"horizontalSlider", Tip, "复制骨架离自身距离", "Copy Skeleton Distance"},
    {"label_70", Text, "100", "100"},
    {"label_142", Text, "虚拟地面高度", "Virtual Ground Height"},
    {"label_145", Text, "", ""},
    {"label_144", Text, "cm", "cm"},
    {"label_90", Text, "AI引擎", "AI engine"},
    {"label_157", Text, "「原地行走 & 替换位置」功能", "「Walk-In-Place & Swap Pos」Feat"},
    {"label_143", Text, "原地行走", "Walk-In-Place"},
    {"label_147", Text, "虚拟跑步机", "Virtual Treadmill"},
    {"label_148", Text, "恒定速度", "Const Speed"},
    {"label_153", Text, "摇杆移动", "Stick Move"},
    {"label_149", Text, "行走倍率", "Walk Mult"},
    {"label_150", Text, "1.0", "1.0"},
    {"label_151", Text, "控制器替换", "Ctrl Swap"},
    {"radio_left_controller", Text, "左控制器", "Left Ctrl"},
    {"radio_right_controller", Text, "右控制器", "Right Ctrl"},
    {"label_34", Text, "手臂航向回正", "Reset Arm Yaw"},
    {"label_156", Text, "替换控制器位置", "Swap Ctrl Pos"},
    {"label_128", Text, "腰部拍打两次", "Double-tap Waist"},
    {"label_49", Text, "胸部拍打两次", "Double-tap Chest"},
    {"label_104", Text, "帮助文档", "Help documentation"},
    {"label_25", Text, "帧缓存", "Frame Buffer"},
    {"label_29", Text, "左右镜像", "Mirror L-R"},
    {"label_96", Text, "AI引擎", "AI engine"},
    {"pushButton_31", Text, "重置原点", "Reset Origin"},
    {"label_47", Text, "自动重置间隔", "Auto Reset Interval"},
    {"label_91", Text, "锁定位移", "Lock displacement"},
    {"label_95", Text, "锁定高度", "Lock height"},
    {"label_121", Text, "位置偏移(m)", "Pos Offset (m)"},
    {"label_138", Text, "", ""},
    {"label_117", Text, "航向角(°)", "Yaw (°)"},
    {"label_67", Text, "", ""},
    {"label_131", Text, "姿态冻结", "Pose Freeze"},
    {"label_56", Text, "VMC 输出", "VMC Output"},
    {"label_73", Text, "VMC 端口号", "VMC Port Number"},
    {"label_75", Text, "VMC 缩放", "VMC Scale"},
    {"label_76", Text, "1.000", "1.000"},
    {"label_116", Text, "VR 输出", "VR Out"},
    {"pushButton_32", Text, "动作录制", "Motion Recording"},
    {"pushButton_33", Text, "动作导出", "Motion Export"},
    {"label_97", Text, "根动画", "Root animation"},
    {"label_98", Text, "增加 TPose", "Add TPose"},
    {"pushButton_36", Text, "离线加载", "Offline Load"},
    {"label_124", Text, "总帧数", "Total Frames"},
    {"label_125", Text, ":", ":"},
    {"pushButton_37", Text, "开始播放", "Play"},
    {"label_122", Text, "跳转帧数", "Jump Frames"},
    {"label_120", Text, "循环播放", "Loop"},
    {"label_123", Text, "播放速度", "Play Speed"},
    {"label_127", Text, "胸部拍打两次", "Double-tap Chest"},
    {"label_129", Text, "腰部拍打两次", "Double-tap Waist"},
    {"label_106", Text, "帮助文档", "Help documentation"},
    {"label_82", Text, "大腿补偿", "Thigh Compensation"},
    {"label_83", Text, "小腿补偿", "Lower Leg Compensation"},
    {"label_84", Text, "肩部 & IK", "Shoulder & IK"},
    {"label_60", Text, "手动骨架调节", "Manual Skeleton Adjustment"},
    {"label_62", Text, "骨架导入", "Skeleton Import"},
    {"label_6", Text, "应用导入骨架", "Apply Imported Skeleton"},
    {"label_92", Text, "显示骨架提示窗", "Show skeleton hint window"},
    {"label_11", Text, "", ""},
    {"label_63", Text, "硬件设置", "Hardware Settings"},
    {"label_8", Text, "跟踪器固件更新", "Tracker Firmware Update"},
    {"label_13", Text, "当前版本", "Current"},
    {"label_15", Text, "--", "--"},
    {"label_16", Text, "可用版本", "Available"},
    {"pushButton_6", Text, "更新固件", "Update"},
    {"label_9", Text, "更新进度", "Update Progress"},
    {"label_10", Text, "0%", "0%"},
    {"pushButton_13", Text, "取消", "Cancel"},
    {"label_130", Text, "接收器固件更新", "Receiver FW Update"},
    {"label_132", Text, "当前版本", "Current"},
    {"label_133", Text, "--", "--"},
    {"label_134", Text, "可用版本", "Available"},
    {"pushButton_16", Text, "更新固件", "Update"},
    {"label_135", Text, "更新进度", "Update Progress"},
    {"label_136", Text, "0%", "0%"},
    {"pushButton_17", Text, "取消", "Cancel"},
    {"label_14", Text, "跟踪器校准", "Tracker Calibration"},
    {"pushButton_8", Text, "陀螺仪校准", "Gyroscope Calibrate"},
    {"pushButton_7", Text, "磁场校准", "Magnet Calibrate"},
    {"pushButton_15", Text, "简易磁场校准", "Simple Magnet Calib"},
    {"label_19", Text, "通信频道", "Communication channel"},
    {"pushButton_12", Text, "重置频道", "Reset channel"},
    {"pushButton_14", Text, "通信频道 1", "Communication channel 1"},
    {"label_17", Text, "跟踪器RGB", "Tracker RGB"},
    {"pushButton_9", Tip, "可能会导致续航降低", "May reduce battery life"},
    {"pushButton_9", Text, "更新RGB", "Update RGB"},
    {"label_27", Text, "抗磁强度", "Anti-magnetic"},
    {"label_31", Tip, "修改将减小通信距离", "Change reduces comm distance"},
    {"label_31", Text, "发射功率", "Transmit Power"},
    {"label_105", Text, "帮助文档", "Help documentation"},
    {"label_61", Text, "系统设置", "System Settings"},
    {"label_53", Text, "数据记录诊断", "Data Recording Diagnostics"},
    {"pushButton_11", Text, "开始记录", "Start Recording"},
    {"label_18", Text, "系统语言", "System Language"},
    {"label_30", Text, "选择语言", "Select Language"},
    {"label_36", Text, "主题色彩", "Theme Color"},
    {"label_37", Text, "选择主题", "Select Theme"},
    {"label_40", Text, "系统快捷键", "System Shortcuts"},
    {"label_43", Text, "VR航向校准", "VR Yaw Calibration"},
    {"label_57", Text, "动作校准", "Motion Calibration"},
    {"label_58", Text, "进阶动作校准", "Advanced Motion Calibration"},
    {"label_114", Text, "重置原点", "Reset Origin"},
    {"label_118", Text, "动作录制", "Motion Recording"},
    {"label_154", Text, "VR原地行走", "VR Walk-In-Place"},
    {"label_81", Text, "广播", "Broadcast"},
    {"label_72", Text, "端口", "Port"},
    {"label_44", Text, "3D渲染", "3D Rendering"},
    {"label_55", Text, "系统标题栏", "System Title Bar"},
    {"label_158", Text, "强制重新安装SteamVR驱动", "Force reinstallation of SteamVR driver"},
    {"pushButton_18", Text, "安装驱动", "Install drivers"},
    {"label_41", Text, "软件更新", "Software Update"},
    {"label_50", Text, "当前版本", "Current"},
    {"label_42", Text, "新版本", "New Version"},
    {"pushButton_10", Text, "检查新版本", "Check Update"},
    {"label_107", Text, "帮助文档", "Help documentation"},
    {"pushButton", Text, "连接", "Connect"},
    {"pushButton_3", Text, "动捕参数", "Motion Params"},
    {"pushButton_4", Text, "骨架设置", "Skeleton Settings"},
    {"pushButton_5", Text, "配置", "Configuration"},
};

// Texts the form sets itself: no language changes them.
constexpr std::pair<const char*, const char*> kFormTexts[] = {
    {"label_2", "ID"},       {"label_20", "连接中"}, {"radio_PC", "PC"},          {"radio_VR", "VR"},
    {"label_79", "SteamVR"}, {"label_80", "PC"},     {"label_109", "-->"},        {"label_86", "0.0"},
    {"label_93", "0"},       {"label_94", "°"},      {"label_88", "(CM)"},        {"label_152", ":"},
    {"label_48", "min"},     {"label_126", "--"},    {"label_59", "websocket"},   {"label_113", ":"},
    {"label_51", "Preview V04"}, {"lineEdit", "7690"}, {"SwitchButton_14", "OOOO"},
};

// Looks the object up by name and reads the property as a string, so one function serves labels,
// buttons and sliders without knowing their classes.
QString shown(QWidget& root, const Caption& c) {
    QObject* o = root.findChild<QObject*>(QString::fromLatin1(c.object));
    // A missing object gives a text that no row expects, so the comparison fails under the
    // object's name and the remaining rows are still checked.
    if (!o) return QStringLiteral("(missing)");
    return o->property(c.kind == Tip ? "toolTip" : "text").toString();
}

// Checks the whole form in one language. Caption mismatches don't stop the loop, so a single run
// lists all of them.
void expect_texts(QWidget& root, bool english) {
    for (const Caption& c : kCaptions)
        EXPECT_EQ(shown(root, c), QString::fromUtf8(english ? c.english : c.chinese))
            << c.object << (c.kind == Tip ? " tool tip" : "");
    // `english` plays no part here: the same text is expected before, during and after the
    // translation.
    for (const auto& [object, text] : kFormTexts) {
        QObject* o = root.findChild<QObject*>(QString::fromLatin1(object));
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test goes on with its next line.
        ASSERT_NE(o, nullptr) << object;
        // Read as a property because the table mixes classes: `lineEdit` holds its text in the
        // same-named property as the labels do.
        EXPECT_EQ(o->property("text").toString(), QString::fromUtf8(text)) << object;
    }
    EXPECT_EQ(root.windowTitle(), QStringLiteral("Tarvix"));
}

// The bundle's English catalogue, as the program loads it.
std::unique_ptr<QTranslator> english_translator() {
    // The catalogue is read from a `:/` path, which Qt's resource system serves, so the resources
    // are set up before the load.
    tarvix::init_resources();
    auto catalogue = std::make_unique<QTranslator>();
    // A failed load becomes a null pointer, which the test reports as a missing catalogue instead
    // of as a long list of untranslated captions.
    if (!catalogue->load(QStringLiteral(":/tarvix/i18n/qm_files/en_US.qm"))) return nullptr;
    return catalogue;
}

// Goes from Chinese to English and back on one form. The return trip shows that the pass works
// from the source strings and not from whatever the widgets currently show.
TEST(MainFrameTexts, CaptionsFollowTheLanguageAndFormTextsStay) {
    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    // The test has installed no translator yet, so each lookup falls back to its source text,
    // which is the Chinese column.
    expect_texts(root, false);

    const std::unique_ptr<QTranslator> english = english_translator();
    ASSERT_NE(english, nullptr) << "the bundle has no English catalogue";
    // Qt does not take ownership of an installed translator; `english` keeps it alive until it is
    // removed below.
    QCoreApplication::installTranslator(english.get());
    // Installing a translator does not change texts already set on the widgets. The root is a
    // plain QWidget with no handler for the language change, so the pass is run by hand.
    ui.retranslateUi(&root);
    expect_texts(root, true);
    ui.retranslateUi(&root);  // a second pass changes nothing
    expect_texts(root, true);
    // The plain empty tool tips of the version row are set by the pass too.
    EXPECT_TRUE(ui.label_113->toolTip().isEmpty());
    EXPECT_TRUE(ui.label_51->toolTip().isEmpty());

    // Removed while the object still exists, and before the next pass, so that lookups fall back
    // to the Chinese source again.
    QCoreApplication::removeTranslator(english.get());
    ui.retranslateUi(&root);
    expect_texts(root, false);
}

// Picks the captions whose characters are easily lost or reinterpreted on the way from the form to
// the widget: a trailing space, an ampersand, backticks and a vertical bar.
TEST(MainFrameTexts, ShapedTextsShowAsTheyStand) {
    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    // The space belongs to the Chinese source only; the English entry is "40" without it.
    EXPECT_EQ(ui.label_45->text(), QStringLiteral("40 "));
    EXPECT_EQ(ui.label_157->text(), QStringLiteral("「原地行走 & 替换位置」功能"));
    EXPECT_EQ(ui.label_84->text(), QStringLiteral("肩部 & IK"));
    EXPECT_EQ(ui.label_71->text(), QStringLiteral("配置`SteamVR`输出节点"));
    EXPECT_EQ(ui.label_146->text(), QStringLiteral("胸|腰 跟随头显"));
    // QLabel treats an ampersand as a shortcut mark only when the label has a buddy. Without one,
    // the "&" in these two labels is drawn as an ordinary character.
    EXPECT_EQ(ui.label_157->buddy(), nullptr);
    EXPECT_EQ(ui.label_84->buddy(), nullptr);
}

// The entries lupdate takes from the form are exactly the captions, all in
// context "MainFrame".
TEST(MainFrameTexts, CatalogueEntriesAreExactlyTheCaptions) {
    // A set, because captions repeat while a context holds one entry per source text: the six
    // "帮助文档" rows become one element.
    QSet<QString> captions;
    // Tool tips go in along with captions, since both are translated. Rows with an empty source
    // are skipped because they expect no entry; the test on the first byte finds them, as an empty
    // string starts with its terminator.
    for (const Caption& c : kCaptions)
        if (*c.chinese) captions.insert(QString::fromUtf8(c.chinese));

    QFile ts(QStringLiteral(TARVIX_BINARY_DIR "/generated/form/main_frame_texts.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << "the build extracts the form's texts with lupdate";
    QXmlStreamReader xml(&ts);
    QSet<QString> extracted;
    // Keeps the latest context name across loop turns: in a .ts file the name comes once, ahead of
    // all the messages of its context.
    QString context;
    // `atEnd()` also turns true on a parse error, so leaving the loop does not yet mean that the
    // whole file was read.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // `readElementText()` moves the reader on to the closing tag, which is still called
        // "name", so the test for "source" below does not match in the same turn.
        if (xml.name() == u"name") context = xml.readElementText();
        if (xml.name() == u"source") {
            EXPECT_EQ(context, QStringLiteral("MainFrame"));
            // The reader resolves XML entities, so a source written as "肩部 &amp; IK" arrives as
            // "肩部 & IK" and equals the table's text.
            extracted.insert(xml.readElementText());
        }
    }
    // Checked before the comparison: a file cut short would otherwise look like a form with
    // captions missing.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Equality works both ways: it fails for a form text without a row and for a row that the form
    // no longer has.
    EXPECT_EQ(extracted, captions);
}

}  // namespace
