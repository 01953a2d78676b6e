/*
 * Follows a theme from its table to a finished style sheet. read_text loads a table,
 * extract_background_colors turns it into an ordered list of base and themed colours, and
 * themed_sheet applies that list to the base sheet, along with the rgba forms of the accent and
 * the logo. A theme is made from the base sheet each time, because a themed sheet no longer holds
 * the colours a second table would look for. The last test checks the look of a message box on
 * screen.
 */
#include "ui/common/theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

namespace tarvix::theme {
namespace {

const QStringList theme_names = {QStringLiteral("dark"), QStringLiteral("dark_bluegreen"), QStringLiteral("light"),
                                 QStringLiteral("light_pink")};

QString base_sheet() { return read_text(QString::fromLatin1(base_sheet_path)); }

ColorMap table(const QString& name) { return extract_background_colors(read_text(table_path(name))); }

TEST(ThemeTest, ExtractionFollowsTheTableRules) {
    struct Case {
        const char* name;
        const char* text;
        ColorMap expected;
    };
    // Lines are judged one at a time, except that use: false clears the whole result wherever it
    // stands. The map is a sequence, so the expected order of the pairs is part of each case.
    const std::vector<Case> cases = {
        {"use false anywhere empties the map", "a {\r\nuse: false;\r\nbackground: #111111, #222222;\r\n}\r\n", {}},
        {"use false even after the colours", "background: #111111, #222222;\nx use: false", {}},
        {"two colours make one pair", "a {\r\nuse: true;\r\nbackground: #111111, #222222;\r\n}", {{"#111111", "#222222"}}},
        {"a single colour adds nothing", "background: #111111;\nbackground: #333333, #444444;", {{"#333333", "#444444"}}},
        {"leading white space is ignored", "   \tbackground: #aAbBcC, #DdEeFf;", {{"#aAbBcC", "#DdEeFf"}}},
        {"only lines beginning background count", "color: #111111, #222222;\nx background: #333333, #444444;", {}},
        {"further colours on a line are ignored", "background: #111111, #222222, #333333;", {{"#111111", "#222222"}}},
        {"a repeated base colour keeps its place and takes the later value",
         "background: #111111, #222222;\nbackground: #333333, #444444;\nbackground: #111111, #555555;",
         {{"#111111", "#555555"}, {"#333333", "#444444"}}},
        {"five hexadecimal digits are no colour", "background: #11111, #222222;", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract_background_colors(QString::fromUtf8(c.text)), c.expected) << c.name;
    }
}

TEST(ThemeTest, TheFourTablesShareTheirBaseColoursAndDarkIsTheIdentity) {
    const ColorMap dark = table(QStringLiteral("dark"));
    ASSERT_EQ(dark.size(), 18u);
    // Dark maps each colour to itself, which is why theming with it can give back the base sheet
    // unchanged.
    for (const auto& [base, themed] : dark) EXPECT_EQ(base, themed);
    for (const QString& name : theme_names) {
        const ColorMap t = table(name);
        // Equal length is asserted first, as the loop below indexes both tables by the same row.
        ASSERT_EQ(t.size(), dark.size()) << name.toStdString();
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].first, dark[i].first) << name.toStdString() << " row " << i;
        const QString text = read_text(table_path(name));
        // Each CR LF pair also contains a line feed, so equal counts mean that no line ends in a
        // bare LF.
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), text.count(QLatin1Char('\n'))) << "CR LF line ends";
        EXPECT_TRUE(text.startsWith(QStringLiteral("a {\r\nuse: true;\r\n")));
    }
}

TEST(ThemeTest, EveryBaseColourOfTheTablesIsWrittenInTheBaseSheetAsTheTableWritesIt) {
    const QString sheet = base_sheet();
    ASSERT_FALSE(sheet.isEmpty());
    for (const auto& [base, themed] : table(QStringLiteral("dark"))) {
        // The search is case-sensitive: a table row written #49e9ff would not be found where the
        // sheet has #49E9FF.
        EXPECT_TRUE(sheet.contains(base)) << base.toStdString();
    }
}

TEST(ThemeTest, ThemesReplaceColoursAccentFormsAndLogo) {
    struct Case {
        const char* theme;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The accent appears in two notations that must change together: #fd7399 is 253, 115, 153 and
    // #14d2c2 is 20, 210, 194. The absent entry rgba(73,233,255 is left open at the end so that it
    // catches every opacity. The name logo_w.svg is not part of logo_w_white.svg, so the two logos
    // can be told apart by a plain search.
    const std::vector<Case> cases = {
        {"light_pink",
         {"#fd7399", "rgba(253,115,153,0.5)", "rgba(253,115,153,0.4)", "#dcdcdc", "logo_w_white.svg"},
         {"#49E9FF", "rgba(73,233,255", "#202020", "logo_w.svg"}},
        {"dark_bluegreen", {"rgba(20,210,194,0.9)", "#14d2c2", "logo_w.svg"}, {"rgba(73,233,255", "logo_w_white.svg"}},
        {"light", {"rgba(19,182,168,0.5)", "logo_w_white.svg"}, {"#49E9FF", "logo_w.svg"}},
    };
    const QString base = base_sheet();
    for (const Case& c : cases) {
        const QString sheet = themed_sheet(base, table(QString::fromLatin1(c.theme)), QString::fromLatin1(c.theme));
        for (const char* text : c.present) EXPECT_TRUE(sheet.contains(QString::fromLatin1(text))) << c.theme << ": " << text;
        for (const char* text : c.absent) EXPECT_FALSE(sheet.contains(QString::fromLatin1(text))) << c.theme << ": " << text;
    }
}

TEST(ThemeTest, DarkGivesTheBaseSheetItself) {
    const QString base = base_sheet();
    // Equality of the whole text, not just of the colours, shows that the accent and logo steps
    // leave the dark sheet alone too.
    EXPECT_EQ(themed_sheet(base, table(QStringLiteral("dark")), QStringLiteral("dark")), base);
    EXPECT_TRUE(base.contains(QStringLiteral("rgba(73,233,255,0.5)")));
}

TEST(ThemeTest, NoColourThatATableMapsElsewhereSurvivesItsTheme) {
    const QString base = base_sheet();
    for (const QString& name : theme_names) {
        const ColorMap colours = table(name);
        const QString sheet = themed_sheet(base, colours, name);
        for (const auto& [from, to] : colours) {
            // A colour mapped to itself is meant to stay, so the search for leftovers would
            // wrongly fail on it; for dark this skips every row.
            if (from == to) continue;
            EXPECT_FALSE(sheet.contains(from)) << name.toStdString() << " still holds " << from.toStdString();
            // Together with the line above, this also rules out a table where one row's new colour
            // is the base colour of another row that changes: the same text would have to be both
            // present and absent.
            EXPECT_TRUE(sheet.contains(to)) << name.toStdString() << " lacks " << to.toStdString();
        }
    }
}

TEST(ThemeTest, LightThenDarkStartsAgainFromTheBaseSheet) {
    const QString base = base_sheet();
    const QString light = themed_sheet(base, table(QStringLiteral("light")), QStringLiteral("light"));
    // Shows that the light theme really changed something; otherwise going back to dark would
    // prove nothing.
    ASSERT_NE(light, base);
    const QString dark = themed_sheet(base, table(QStringLiteral("dark")), QStringLiteral("dark"));
    EXPECT_TRUE(dark.contains(QStringLiteral("logo_w.svg")));
    EXPECT_FALSE(dark.contains(QStringLiteral("#cdcdcd")));
}

TEST(ThemeTest, ATableWithoutTheAccentRowStillThemesTheOtherColours) {
    // The single row maps #202020 and leaves out #49E9FF. With no accent given, both its
    // hexadecimal and its rgba forms must stay as the base sheet has them.
    const ColorMap colours = extract_background_colors(QStringLiteral("a {\r\nuse: true;\r\nbackground: #202020, #123456;\r\n}"));
    const QString sheet = themed_sheet(base_sheet(), colours, QStringLiteral("custom"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("#123456")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(73,233,255,0.4)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("#49E9FF")));
}

TEST(ThemeTest, AMissingTableReadsAsEmptyText) {
    // A missing file gives empty text and empty text gives an empty map, so a theme name without a
    // table passes through both steps without an error.
    EXPECT_TRUE(read_text(table_path(QStringLiteral("no_such_theme"))).isEmpty());
    EXPECT_TRUE(extract_background_colors(read_text(table_path(QStringLiteral("no_such_theme")))).empty());
}

}  // namespace
}  // namespace tarvix::theme

namespace tarvix::theme {
namespace {

// A box of its own at the close (the settings lost) over the dark window:
// drawn on the window's ground with the theme's text, not Qt's light default.
TEST(WearMainTheme, AMessageBoxTakesTheWindowsGroundAndText) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvix"), QStringLiteral("最新的设置更改未能保存"), QMessageBox::Ok);
    // The root rule of the sheet paints the ground of the object named MainFrame. This box has
    // another name, so its dark ground must come from wear_main_theme.
    box.setObjectName(QStringLiteral("lost_settings_box"));
    wear_main_theme(box, main_style_sheet());
    box.show();
    // Lets the events queued by show run, so that the box is laid out before it is photographed.
    QCoreApplication::processEvents();
    const QImage shot = box.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // A point close to the corner lies clear of the icon, the text and the button.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0x20, 0x20, 0x20)) << "the window's ground";
    // Qt gives the label with a message box's main text this object name; the test depends on it
    // to find the text.
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(text, nullptr);
    // Lightness runs from 0 to 255: a text colour such as #d0d0d0 has 208, while black has 0. The
    // bound leaves room for a change of shade.
    EXPECT_GT(text->palette().color(text->foregroundRole()).lightness(), 150) << "light text on the dark ground";
}

}  // namespace
}  // namespace tarvix::theme
