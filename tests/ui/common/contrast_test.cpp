// Text against its background in every theme, from the style sheets the
// window gets: the contrast ratio of each rule's text colour with the
// background it is drawn on.
//
// Pairing: a rule's text colour goes with the rule's own plain background
// when it sets one; else with the background of the rule it is a part of
// ("QComboBox QAbstractItemView::item" with "QComboBox QAbstractItemView",
// "A B" with "A"); else with both panel surfaces a caption stands on (the
// panels #2b2b2b, the setting frames #3a3a3a). Rules of disabled controls are
// left out: their dimness tells the state.
//
// A pair of two table colours below 3:1 cannot be read; a colour of the
// program's own (outside the tables) needs 4.5:1.
#include <gtest/gtest.h>

#include <QColor>
#include <QFrame>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/common/config.h"
#include "core/common/hardware_view.h"
#include "core/common/my_logger.h"
#include "core/manager/receiver_connect.h"
#include "core/manager/refresh_payloads.h"
#include "ui/common/contrast_test_util.h"
#include "ui/common/frameless/title_bar.h"
#include "ui/common/theme.h"
#include "ui/manager/qt_utils.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/info_frame.h"

namespace tarvix::theme {
namespace {

using testing::contrast_ratio;

struct SheetRule {
    QString selector;
    QString text;        // "#rrggbb" or empty
    QString background;  // "#rrggbb" or empty
};

// A colour of a style sheet in any of its notations ("#rgb", "#rrggbb",
// "rgb(r, g, b)", "rgba(r, g, b, a)", a named colour) as "#rrggbb"; empty
// for what is no plain colour (a gradient, "transparent", "palette(...)").
// A colour drawn partly transparent is taken as it is, unblended: the
// sheets give their texts opaque colours.
QString plain_colour(const QString& value) {
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*[\\d.]+%?\\s*)?\\)$"));
    const QString v = value.trimmed();
    if (const auto m = rgb.match(v); m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).name();
    if (v.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0) return {};
    const QColor c = QColor::fromString(v);
    return c.isValid() ? c.name() : QString();
}

std::vector<SheetRule> sheet_rules(QString sheet) {
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    static const QRegularExpression text(QStringLiteral("(?<![-\\w])color:\\s*([^;]+?)\\s*(?:;|$)"));
    static const QRegularExpression background(QStringLiteral("(?<![-\\w])background(?:-color)?:\\s*([^;]+?)\\s*(?:;|$)"));
    std::vector<SheetRule> out;
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const QString body = m.captured(2);
        out.push_back({m.captured(1).trimmed(), plain_colour(text.match(body).captured(1)),
                       plain_colour(background.match(body).captured(1))});
    }
    return out;
}

// The selector of what a rule's selector is a part of, or empty.
QString enclosing(const QString& selector) {
    static const QRegularExpression sub_control(QStringLiteral("::[\\w-]+(:[\\w!-]+)*$"));
    static const QRegularExpression descendant(QStringLiteral("\\s+\\S+$"));
    QString s = selector;
    s.remove(sub_control);
    if (s == selector) s.remove(descendant);
    return s == selector ? QString() : s;
}

struct Pair {
    QString theme, selector, text, background;
    double ratio;
};

// What a colour of the base sheet becomes in a theme.
QString themed_colour(const ColorMap& colours, const char* base_colour) {
    for (const auto& [from, to] : colours)
        if (from == QLatin1String(base_colour)) return to;
    return QString::fromLatin1(base_colour);
}

const QStringList theme_names = {QStringLiteral("dark"), QStringLiteral("dark_bluegreen"), QStringLiteral("light"),
                                 QStringLiteral("light_pink")};

std::vector<Pair> measured_pairs() {
    const QString base = read_text(QString::fromLatin1(base_sheet_path));
    EXPECT_FALSE(base.isEmpty());
    std::vector<Pair> out;
    for (const QString& name :
         {QStringLiteral("dark"), QStringLiteral("dark_bluegreen"), QStringLiteral("light"), QStringLiteral("light_pink")}) {
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        const std::vector<SheetRule> rules = sheet_rules(themed_sheet(base, colours, name));
        std::map<QString, QString> background_of;
        for (const SheetRule& r : rules)
            if (!r.background.isEmpty()) background_of.emplace(r.selector, r.background);
        // The panel surfaces in this theme.
        const QStringList surfaces = {themed_colour(colours, "#2b2b2b"), themed_colour(colours, "#3a3a3a")};
        for (const SheetRule& r : rules) {
            if (r.text.isEmpty() || r.selector.contains(QRegularExpression(QStringLiteral(":!enabled|:disabled|:off"))))
                continue;
            QStringList grounds;
            if (!r.background.isEmpty()) grounds = {r.background};
            else if (const auto found = background_of.find(enclosing(r.selector)); found != background_of.end())
                grounds = {found->second};
            else grounds = surfaces;
            for (const QString& g : grounds)
                out.push_back({name, r.selector, r.text, g, contrast_ratio(QColor(r.text), QColor(g))});
        }
    }
    return out;
}

TEST(Contrast, TheRatioFollowsTheDefinition) {
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    };
    for (const Case& c : {Case{"#000000", "#ffffff", 21.0}, Case{"#ffffff", "#ffffff", 1.0},
                          Case{"#767676", "#ffffff", 4.54}, Case{"#ffffff", "#777777", 4.48}}) {
        EXPECT_NEAR(contrast_ratio(QColor(c.a), QColor(c.b)), c.ratio, 0.01) << c.a << " on " << c.b;
    }
}

TEST(Contrast, ThePairingFindsEachTextsBackground) {
    const auto rules = sheet_rules(QStringLiteral(
        "QComboBox QAbstractItemView { background-color: #313131; }\n"
        "QComboBox QAbstractItemView::item { color: #d0d0d0; }\n"
        "QLabel { color: #d0d0d0; font-size: 13px; }\n"
        "QSpinBox { selection-color: #2b2b2b; color: #dfdfdf; background-color: #2b2b2b; }"));
    ASSERT_EQ(rules.size(), 4u);
    // Every notation a sheet writes a colour in.
    struct Notation {
        const char* rule;
        const char* text;
        const char* background;
    };
    for (const Notation& n : {Notation{"A { color: lightblue; background: #333; }", "#add8e6", "#333333"},
                              Notation{"B { color: rgb(0, 255, 38); background-color: rgba(43,43,43,255); }", "#00ff26", "#2b2b2b"},
                              Notation{"C { color: #ABCDEF; background: qlineargradient(x1:0, stop:0 #000, stop:1 #fff); }",
                                       "#abcdef", ""},  // a gradient is no plain colour
                              Notation{"D { color: transparent }", "", ""}}) {
        const auto read = sheet_rules(QString::fromLatin1(n.rule));
        ASSERT_EQ(read.size(), 1u) << n.rule;
        EXPECT_EQ(read[0].text, QLatin1String(n.text)) << n.rule;
        EXPECT_EQ(read[0].background, QLatin1String(n.background)) << n.rule;
    }
    EXPECT_EQ(enclosing(rules[1].selector), QStringLiteral("QComboBox QAbstractItemView"));
    EXPECT_EQ(enclosing(QStringLiteral("QSpinBox::up-arrow:disabled")), QStringLiteral("QSpinBox"));
    EXPECT_EQ(enclosing(rules[2].selector), QString());
    EXPECT_EQ(rules[3].text, QStringLiteral("#dfdfdf")) << "selection-color is not the text's colour";
    EXPECT_EQ(rules[3].background, QStringLiteral("#2b2b2b"));
}

// Every pair the sheets give, in every theme, reaches 3:1, and a colour a
// table gives one text alone (the light themes' focused hot-key field)
// 4.5:1. The table's colours are the sheet's only text colours, so no
// program colour is met here.
TEST(Contrast, EveryTextOfTheStyleSheetsCanBeReadInEveryTheme) {
    // The shade a table gives the hot-key field's own name of the accent
    // where it is not the accent itself (dark keeps the name as written).
    std::set<std::pair<QString, QString>> own_text_colour;
    for (const QString& name : theme_names) {
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        const QString own = themed_colour(colours, "#49E9FE");
        if (own != QLatin1String("#49E9FE") && own != themed_colour(colours, accent_colour))
            own_text_colour.emplace(name, own);
    }
    EXPECT_EQ(own_text_colour.size(), 2u) << "the light themes give the focused hot-key field a shade of its own";
    const std::vector<Pair> pairs = measured_pairs();
    ASSERT_GT(pairs.size(), 100u);
    for (const Pair& p : pairs) {
        std::printf("%-15s %-58s %s on %s %5.2f\n", qPrintable(p.theme), qPrintable(p.selector.left(58)),
                    qPrintable(p.text), qPrintable(p.background), p.ratio);
        const double least = own_text_colour.count({p.theme, p.text}) ? 4.5 : 3.0;
        EXPECT_GE(p.ratio, least) << p.theme.toStdString() << ": " << p.selector.toStdString() << " " << p.text.toStdString()
                                  << " on " << p.background.toStdString();
    }
}

// The tracker list's figures are coloured by the program: 4.5:1 on the
// list's panel (and the setting frames) of every theme.
TEST(Contrast, TheTrackerListsLevelColoursReadInEveryTheme) {
    for (const QString& name :
         {QStringLiteral("dark"), QStringLiteral("dark_bluegreen"), QStringLiteral("light"), QStringLiteral("light_pink")}) {
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        const bool light = name.startsWith(QLatin1String("light"));
        for (const char* surface : {"#2b2b2b", "#3a3a3a"}) {
            QString ground = QString::fromLatin1(surface);
            for (const auto& [from, to] : colours)
                if (from == ground) {
                    ground = to;
                    break;
                }
            for (const char* level : {"green", "yellow", "red"}) {
                const QString shade = hardware_view::readable_level_colour(QString::fromLatin1(level), light);
                const double ratio = contrast_ratio(QColor(shade), QColor(ground));
                std::printf("%-15s tracker list %-6s %s on %s %5.2f\n", qPrintable(name), level, qPrintable(shade),
                            qPrintable(ground), ratio);
                EXPECT_GE(ratio, 4.5) << name.toStdString() << ": " << level << " " << shade.toStdString() << " on "
                                      << ground.toStdString();
            }
        }
    }
}

// The Log Window's coloured lines (success, warning, error, exception) and
// their help links, on the console's ground in every theme, through the
// themes in turn: lines written before a switch and after it. The dark
// themes show the level colours by their names (held to 3:1, as the
// sheets' own colours); the light themes' shades are the program's own
// (4.5:1) and keep their names' hue.
TEST(Contrast, TheLogWindowsLinesReadInEveryTheme) {
    QWidget parent;
    parent.resize(800, 400);
    auto* console = new ui::InfoFrame(&parent);
    const QString base = read_text(QString::fromLatin1(base_sheet_path));
    int written = 0;
    const auto write_lines = [&](const QString& when) {
        logger().suc(when + QStringLiteral(" success"), QStringLiteral("/QA/"));
        logger().warning(when + QStringLiteral(" warning"), QStringLiteral("/QA/"));
        logger().error(when + QStringLiteral(" error"), QStringLiteral("/QA/"));
        logger().exception(when + QStringLiteral(" exception"));
        written += 7;  // four lines, three links
    };
    write_lines(QStringLiteral("at start"));
    QList<QColor> named{theme::help_link_colour(false)};
    for (const char* level : console_colour::levels) named << QColor(QString::fromLatin1(level));
    for (const char* level : console_colour::levels) {
        const QColor shade(hardware_view::readable_console_colour(QString::fromLatin1(level), true));
        EXPECT_NEAR(shade.hslHue(), QColor(QString::fromLatin1(level)).hslHue(), 3) << level << " " << shade.name().toStdString();
    }
    for (const QString& name : theme_names) {
        SCOPED_TRACE(name.toStdString());
        const bool light = name.startsWith(QLatin1String("light"));
        console->change_them(light);
        write_lines(QStringLiteral("in ") + name);
        const QColor ground(rule_background(themed_sheet(base, extract_background_colors(read_text(table_path(name))), name),
                                            QStringLiteral("#console_log_panel")));
        ASSERT_TRUE(ground.isValid());
        int coloured = 0;
        const QTextDocument* doc = console->log_console->document();
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.foreground().style() != Qt::SolidPattern) continue;  // the console's own text colour
                ++coloured;
                const QColor c = f.foreground().color();
                const double ratio = contrast_ratio(c, ground);
                std::printf("%-15s log window %-28s %s on %s %5.2f\n", qPrintable(name), qPrintable(it.fragment().text().left(28)),
                            qPrintable(c.name()), qPrintable(ground.name()), ratio);
                EXPECT_EQ(named.contains(c), !light) << it.fragment().text().toStdString() << " " << c.name().toStdString();
                EXPECT_GE(ratio, light ? 4.5 : 3.0) << it.fragment().text().toStdString() << " " << c.name().toStdString()
                                                     << " on " << ground.name().toStdString();
            }
        EXPECT_EQ(coloured, written);
    }
}

// A pair of colours the program's own widgets draw: 3:1 where both are the
// ones their widget was given from the start (or a theme table's), else 4.5:1.
void expect_readable(const QString& what, const QColor& fg, const QColor& bg, const std::vector<QColor>& given) {
    const bool both_given = std::count(given.begin(), given.end(), fg) > 0 && std::count(given.begin(), given.end(), bg) > 0;
    const double least = both_given ? 3.0 : 4.5;
    const double ratio = contrast_ratio(fg, bg);
    std::printf("%-58s %s on %s %5.2f\n", qPrintable(what), qPrintable(fg.name()), qPrintable(bg.name()), ratio);
    EXPECT_GE(ratio, least) << what.toStdString() << ": " << fg.name().toStdString() << " on " << bg.name().toStdString();
}

// The own title bar's buttons stand on the window's ground (#MainFrame):
// their glyphs at rest, and white on the hover and the pressed fills.
TEST(Contrast, TheTitleBarsButtonsReadInEveryTheme) {
    const std::vector<QColor> given = {QColor(150, 150, 150), QColor(Qt::white),      QColor(0, 100, 182),
                                       QColor(54, 57, 65),    QColor(232, 17, 35),     QColor(241, 112, 122)};
    const QString base = read_text(QString::fromLatin1(base_sheet_path));
    for (const QString& name : theme_names) {
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        QString ground;
        for (const SheetRule& r : sheet_rules(themed_sheet(base, colours, name)))
            if (r.selector == QLatin1String("#MainFrame")) ground = r.background;
        ASSERT_FALSE(ground.isEmpty()) << name.toStdString();
        std::vector<QColor> pinned = given;
        pinned.emplace_back(ground);
        QWidget window;
        ui::CustomTitleBar bar(&window);
        bar.changeTheme(name);
        bar.maxBtn->ensurePolished();
        for (::TitleBarButton* b : {static_cast<::TitleBarButton*>(bar.minBtn), static_cast<::TitleBarButton*>(bar.maxBtn),
                                      static_cast<::TitleBarButton*>(bar.closeBtn)}) {
            const QString what = name + u' ' + QString::fromLatin1(b->metaObject()->className());
            expect_readable(what + QStringLiteral(" at rest"), b->getNormalColor(), QColor(ground), pinned);
            expect_readable(what + QStringLiteral(" hovered"), b->getHoverColor(), b->getHoverBackgroundColor(), pinned);
            expect_readable(what + QStringLiteral(" pressed"), b->getPressedColor(), b->getPressedBackgroundColor(), pinned);
        }
    }
}

// The detail panel's dot of a reporting tracker, on its card and on the panel.
TEST(Contrast, TheDetailPanelsLiveDotShowsInEveryTheme) {
    const QColor given(0, 255, 38);
    static const QRegularExpression background(QStringLiteral("background:(#[0-9a-f]{6}|rgb\\((\\d+),(\\d+),(\\d+)\\))"));
    for (const QString& name : theme_names) {
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        QFrame parent;
        auto* lay = new QVBoxLayout(&parent);
        auto* panel = new ui::HardwareDetailInfoPanel(&parent, lay, nullptr);
        panel->change_them(name.startsWith(QLatin1String("light")));
        panel->update_value(hardware_view::PanelInfo{3, true, 85, 97, -65, -70, 45, 1, {0, 0, 1}, {0, 0, 0}});
        const auto m = background.match(panel->l_node_status->styleSheet());
        ASSERT_TRUE(m.hasMatch()) << panel->l_node_status->styleSheet().toStdString();
        const QColor dot = m.captured(2).isEmpty()
                               ? QColor(m.captured(1))
                               : QColor(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        for (const char* surface : {"#3a3a3a", "#2b2b2b"}) {
            const QColor ground(themed_colour(colours, surface));
            expect_readable(name + QStringLiteral(" detail panel's live dot"), dot, ground, {given, ground});
        }
    }
}

// The plain colour a sheet gives a dot's background ("background:rgb(0,255,38);").
QColor dot_colour(const QString& sheet) {
    static const QRegularExpression background(QStringLiteral("background:\\s*([^;]+?)\\s*(?:;|$)"));
    const auto m = background.match(sheet);
    return m.hasMatch() ? QColor(plain_colour(m.captured(1))) : QColor();
}

// The Status panel's connect icon and the SteamVR dot, as the workers set
// them through the hub: connected and off, each a state dot (3:1) on the
// panel both stand on (frame_small_cor, #2b2b2b) in every theme, also when
// the theme changes after the workers set them. The dark themes keep the
// given live green.
TEST(Contrast, TheStatusPanelsStateDotsShowInEveryTheme) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    QFrame* connect_icon = new QFrame(&root);
    QFrame* vr_dot = new QFrame(&root);
    connect_icon->setObjectName(QStringLiteral("connect_status_icon"));
    vr_dot->setObjectName(QStringLiteral("connect_status_icon_2"));
    layout->addWidget(connect_icon);
    layout->addWidget(vr_dot);
    Config& cfg = setting();
    ASSERT_TRUE(cfg.set(cfg.user_them, "dark"));
    ui::MySignals hub(&root, ui::collect_form_objects(&root));
    const QColor given(0, 255, 38);
    const QString live_connect = QString::fromLatin1(connect_display(ConnectStatus::connected).style);
    const QString live_vr = refresh::vr_status_dot_style(true);
    struct Dot {
        const char* what;
        QFrame* frame;
        QString live, off;
    };
    const Dot dots[] = {{"connect icon", connect_icon, live_connect,
                         QString::fromLatin1(connect_display(ConnectStatus::disconnect).style)},
                        {"SteamVR dot", vr_dot, live_vr, refresh::vr_status_dot_style(false)}};
    // Set once in the dark theme: every later theme must recolour them.
    for (const Dot& d : dots) hub.update_stylesheet(d.frame->objectName(), d.live);
    QCoreApplication::sendPostedEvents();
    for (const QString& name : theme_names) {
        SCOPED_TRACE(name.toStdString());
        const std::string theme_name = name.toStdString();
        ASSERT_TRUE(cfg.set(cfg.user_them, theme_name.c_str()));
        QCoreApplication::sendPostedEvents();
        const ColorMap colours = extract_background_colors(read_text(table_path(name)));
        const bool light = name.startsWith(QLatin1String("light"));
        for (const bool again : {false, true}) {
            for (const Dot& d : dots) {
                if (again) {
                    hub.update_stylesheet(d.frame->objectName(), d.live);
                    QCoreApplication::sendPostedEvents();
                }
                const QColor live = dot_colour(d.frame->styleSheet());
                ASSERT_TRUE(live.isValid()) << d.what << ": " << d.frame->styleSheet().toStdString();
                if (!light) {
                    EXPECT_EQ(live, given) << d.what << " keeps its green on the dark themes";
                }
                const QColor ground(themed_colour(colours, "#2b2b2b"));
                const double ratio = contrast_ratio(live, ground);
                std::printf("%-15s %-12s live %s on %s %5.2f\n", qPrintable(name), d.what, qPrintable(live.name()),
                            qPrintable(ground.name()), ratio);
                EXPECT_GE(ratio, 3.0) << d.what << (again ? " set again" : " set before the switch") << " "
                                      << live.name().toStdString() << " on " << ground.name().toStdString();
                const double off = contrast_ratio(dot_colour(d.off), ground);
                EXPECT_GE(off, 3.0) << d.what << " off on " << ground.name().toStdString();
            }
        }
    }
    ASSERT_TRUE(cfg.set(cfg.user_them, "dark"));
}

}  // namespace
}  // namespace tarvix::theme
