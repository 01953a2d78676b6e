// The style sheets generated from the rule file: the form's sheet and the
// theme base sheet, and how the rules come out on widgets.
#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include "resources/style_rules.h"
#include "ui/common/theme.h"

namespace tarvix {
namespace {

// ASSERT can't be used in a function that returns a value, so failures are recorded with EXPECT
// and an empty rule file is returned. The caller's check on the number of rules then stops the
// test.
style::RuleFile rule_file() {
    QFile in(QStringLiteral(TARVIX_SOURCE_DIR "/resources/style/main_style.rules"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString error;
    auto rules = style::parse_rules(QString::fromUtf8(in.readAll()), &error);
    EXPECT_TRUE(rules) << error.toStdString();
    return rules.value_or(style::RuleFile{});
}

// Collects Qt's complaints about style sheets it cannot parse.
struct ParseWarnings {
    // Qt takes a plain function as message handler, which can't carry an object, so the messages
    // go to a static list shared by all instances. The constructor empties it, giving each sheet a
    // fresh start.
    static inline QStringList seen;
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
        // Messages that don't mention parsing are dropped, not passed on, for as long as the
        // handler is installed.
        if (message.contains(QLatin1String("parse"), Qt::CaseInsensitive)) seen << message;
    }
    ParseWarnings() {
        seen.clear();
        previous = qInstallMessageHandler(handler);
    }
    // Restoring the earlier handler keeps later tests from reporting into this list.
    ~ParseWarnings() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

TEST(StyleSheetTest, BaseSheetIsTheFormSheetWithoutTheHelpLinkRule) {
    const style::RuleFile rules = rule_file();
    ASSERT_EQ(rules.rules.size(), 127u);
    // Rule 16 must be marked form-only and no other rule may be; that mark is what separates the
    // two sheets compared below.
    for (const style::Rule& r : rules.rules) EXPECT_EQ(r.form_only, r.number == 16) << "rule " << r.number;
    // Both generated sheets must equal, character for character, what the rule file gives now, so
    // an edit to the rules without regenerating them shows up here.
    EXPECT_EQ(theme::main_style_sheet(), rules.form_sheet());
    EXPECT_EQ(theme::read_text(QString::fromLatin1(theme::base_sheet_path)), rules.base_sheet());
    EXPECT_TRUE(theme::main_style_sheet().contains(QStringLiteral("QLabel[accessibleName=\"helpLink\"]")));
    EXPECT_FALSE(rules.base_sheet().contains(QStringLiteral("helpLink")));
}

TEST(StyleSheetTest, RuleFileErrorsAreReported) {
    struct Case {
        const char* name;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"a gap in the numbering", "@rule 1\nA {}\n@rule 3\nB {}\n"},
        {"a rule without text", "@rule 1\n\n@rule 2\nB {}\n"},
        {"an unknown marker word", "@rule 1 theme-only\nA {}\n"},
        {"a malformed marker", "@rulex\nA {}\n"},
    };
    for (const Case& c : cases) {
        QString error;
        // A rejected text must give both no result and a message; the caller above relies on the
        // message to explain the failure.
        EXPECT_FALSE(style::parse_rules(QString::fromLatin1(c.text), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(StyleSheetTest, QtParsesBothSheets) {
    for (const QString& sheet : {theme::main_style_sheet(), theme::read_text(QString::fromLatin1(theme::base_sheet_path))}) {
        // Installed before the sheet is set, so that complaints from setting, polishing and
        // drawing are all caught.
        ParseWarnings warnings;
        QWidget root;
        root.setObjectName(QStringLiteral("MainFrame"));
        root.setStyleSheet(sheet);
        QLabel label(QStringLiteral("x"), &root);
        // The widgets are never shown, so they are polished by hand; that is when the rules are
        // matched against them.
        root.ensurePolished();
        label.ensurePolished();
        (void)root.grab();
        EXPECT_TRUE(ParseWarnings::seen.isEmpty()) << ParseWarnings::seen.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(StyleSheetTest, LabelsKeepTheirRoleColourWhenDisabled) {
    struct Case {
        const char* role;
        QColor enabled;
        QColor disabled;
    };
    // An unnamed label and hardware_label turn grey when disabled, while the other three roles
    // must keep their colour.
    const std::vector<Case> cases = {
        {"", QColor("#d0d0d0"), QColor("#606060")},
        {"label_label", QColor("#dfdfdf"), QColor("#dfdfdf")},
        {"label_panel_head", QColor("#dfdfdf"), QColor("#dfdfdf")},
        {"hardware_label", QColor("#d0d0d0"), QColor("#606060")},
        {"height", QColor("#00ca00"), QColor("#00ca00")},
    };
    QWidget root;
    root.setObjectName(QStringLiteral("MainFrame"));
    root.setStyleSheet(theme::main_style_sheet());
    for (const Case& c : cases) {
        QLabel label(QStringLiteral("x"), &root);
        // The sheet selects by accessible name, and the role has to be set before polishing for
        // its rule to be matched.
        label.setAccessibleName(QString::fromLatin1(c.role));
        label.ensurePolished();
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.enabled) << c.role;
        label.setEnabled(false);
        // Polishing again makes the style work out the palette for the new state. The colour is
        // then read from the disabled group, which the widget's palette makes current once it is
        // disabled.
        label.style()->unpolish(&label);
        label.style()->polish(&label);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.disabled) << c.role << " disabled";
    }
}

TEST(StyleSheetTest, RootBackgroundOnlyOnTheObjectNamedMainFrame) {
    for (const auto& [name, painted] : {std::pair{"MainFrame", true}, std::pair{"Other", false}}) {
        QWidget root;
        root.setObjectName(QString::fromLatin1(name));
        // A plain QWidget needs this attribute to paint a background given by a style sheet.
        root.setAttribute(Qt::WA_StyledBackground);
        root.setStyleSheet(theme::main_style_sheet());
        root.resize(40, 40);
        const QImage image = root.grab().toImage();
        // The comparison yields a bool that must equal painted, so the widget named Other fails if
        // it shows the colour as well.
        EXPECT_EQ(image.pixelColor(20, 20) == QColor("#202020"), painted) << name;
    }
}

TEST(StyleSheetTest, FramesHaveNoBorderUnlessARoleGivesOne) {
    QWidget root;
    root.setObjectName(QStringLiteral("MainFrame"));
    root.setStyleSheet(theme::main_style_sheet());
    root.resize(120, 60);
    // The frames are declared after root and so destroyed first, which takes them off its list of
    // children before it would delete them.
    QFrame plain(&root);
    // A box shape would draw its own line; the sheet has to suppress it, otherwise the test would
    // prove nothing.
    plain.setFrameShape(QFrame::Box);
    plain.setGeometry(10, 10, 40, 40);
    QFrame bordered(&root);
    bordered.setAccessibleName(QStringLiteral("white_b"));
    bordered.setGeometry(70, 10, 40, 40);
    const QImage image = root.grab().toImage();
    // The point (30, 10) is the middle of the frame's top edge, where a border would be.
    EXPECT_EQ(image.pixelColor(10 + 20, 10), QColor("#202020")) << "a plain frame's edge shows the background";
    EXPECT_NE(image.pixelColor(70 + 20, 10), QColor("#202020")) << "the role white_b draws its border";
}

}  // namespace
}  // namespace tarvix
