// The theme and language drop-downs after the user switches with them: with
// the pointer off a box, it is drawn in its theme's normal colours, and in
// its hover colour only while the pointer is over it. The pointer is the X
// server's, moved and clicked with xdotool: the crossing events that decide
// a widget's hover state come from the window system, which QTest's
// synthetic mouse events bypass.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QWindow>

#include <cstdlib>

#include "journeys/inproc/user_journey.h"
#include "journeys/journey_test_util.h"

namespace tarvix::journey {
namespace {

struct Look {
    const char* theme;
    QColor ground;  // QComboBox's background as the theme's table maps it
    QColor text;
    QColor hover;   // QComboBox:hover's background
};
const Look looks[] = {
    {"light", QColor(0xfc, 0xfc, 0xfc), QColor(0x56, 0x56, 0x56), QColor(0xde, 0xde, 0xde)},
    {"light_pink", QColor(0xfc, 0xfc, 0xfc), QColor(0x56, 0x56, 0x56), QColor(0xde, 0xde, 0xde)},
    {"dark", QColor(0x2b, 0x2b, 0x2b), QColor(0xd0, 0xd0, 0xd0), QColor(0x43, 0x43, 0x43)},
    {"dark_bluegreen", QColor(0x2d, 0x2d, 0x2d), QColor(0xdd, 0xdd, 0xdd), QColor(0x63, 0x63, 0x63)},
};

const Look& look_of(const QString& theme) {
    for (const Look& l : looks)
        if (theme == QLatin1String(l.theme)) return l;
    ADD_FAILURE() << "no look for " << theme.toStdString();
    return looks[0];
}

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// What a box draws now: its ground at the left end, and its text's colour
// (the pixel of the caption farthest from the ground: a glyph's full stroke).
struct Drawn {
    QColor ground;
    QColor text;
};
Drawn drawn(QWidget* box) {
    const QImage image = box->grab().toImage();
    Drawn d;
    d.ground = image.pixelColor(3, image.height() / 2);
    int farthest = -1;
    // The caption lies in the box's left half; the arrow sits at its right end.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 6; x < image.width() / 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (const int from_ground = distance(c, d.ground); from_ground > farthest) {
                farthest = from_ground;
                d.text = c;
            }
        }
    }
    return d;
}

class ThemeBoxesJourney : public UserJourney {
protected:
    // Moves the X pointer to `local` of `w` (and clicks there).
    void pointer_to(QWidget* w, QPoint local, bool with_click) {
        const QPoint at = w->mapToGlobal(local);
        QStringList args{"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())};
        if (with_click) args << "click" << "1";
        const Outcome moved = run_tool(qEnvironmentVariable("DISPLAY"), QStringLiteral("xdotool"), args);
        ASSERT_EQ(moved.exit_code, 0) << moved.out.toStdString();
    }

    // The user's choice of item `index` in `box`: the box clicked open, the
    // row clicked, then the pointer taken well away and clicked on a label.
    void pick(QComboBox* box, int index) {
        ASSERT_GE(index, 0);
        ASSERT_TRUE(show_page_of(box));
        for (QWidget* p = box->parentWidget(); p != nullptr; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(box, 10, 40);
        lay_out_posted();
        QCoreApplication::processEvents();
        pointer_to(box, box->rect().center(), true);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(wait_for([&] {
            QWindow* popup = list->window()->windowHandle();
            return list->isVisible() && popup != nullptr && popup->isExposed();
        }, 5s)) << "the list did not open";
        const QRect row = list->visualRect(box->model()->index(index, 0));
        pointer_to(list->viewport(), row.center(), true);
        ASSERT_TRUE(wait_for([&] { return !list->isVisible() && box->currentIndex() == index; }, 5s))
            << "row " << index << " was not chosen";
        away();
    }

    // The pointer on the theme group's title, clicked there, well off both boxes.
    void away() {
        auto* title = find<QLabel>(QStringLiteral("label_36"));
        ASSERT_NE(title, nullptr);
        pointer_to(title, title->rect().center(), true);
        ASSERT_TRUE(wait_for([&] { return title->underMouse(); }, 5s)) << "the pointer never reached the title";
        lay_out_posted();
        QCoreApplication::processEvents();
    }

    void switch_theme(const char* theme) {
        auto* box = find<QComboBox>(QStringLiteral("ComboBox_3"));
        pick(box, box->findText(QLatin1String(theme)));
        ASSERT_TRUE(wait_for([&] { return setting().get(setting().user_them).text() == theme; }, 5s));
    }

    // To English and back to Chinese in turn.
    void switch_language() {
        auto* box = find<QComboBox>(QStringLiteral("ComboBox_2"));
        const bool english = setting().get(setting().language).text() == "en_US";
        const QString caption = text(QStringLiteral("label_37"));
        pick(box, box->findText(english ? QString::fromUtf8("简体中文") : QStringLiteral("English")));
        ASSERT_TRUE(wait_for([&] { return text(QStringLiteral("label_37")) != caption; }, 5s)) << "the window was not translated";
    }
};

TEST_F(ThemeBoxesJourney, ABoxLooksAsItsThemeSaysAfterEverySwitch) {
    enum class Path { theme, language, both };
    struct Row {
        Path path;
        const char* theme;  // the theme after the row's switches
    } rows[] = {
        {Path::theme, "light"},         {Path::language, "light"},
        {Path::theme, "light_pink"},    {Path::language, "light_pink"},
        {Path::theme, "dark"},          {Path::language, "dark"},
        {Path::theme, "dark_bluegreen"}, {Path::language, "dark_bluegreen"},
        {Path::both, "light"},          {Path::both, "light_pink"},
        {Path::both, "dark"},           {Path::both, "dark_bluegreen"},
    };
    const int code = run_program([&] {
        auto* language_box = find<QComboBox>(QStringLiteral("ComboBox_2"));
        auto* theme_box = find<QComboBox>(QStringLiteral("ComboBox_3"));
        ASSERT_NE(language_box, nullptr);
        ASSERT_NE(theme_box, nullptr);
        ASSERT_EQ(setting().get(setting().user_them).text(), "dark");
        for (const Row& row : rows) {
            const char* path = row.path == Path::theme ? "theme switch" : row.path == Path::language ? "language switch" : "both";
            SCOPED_TRACE(std::string(row.theme) + ", " + path);
            if (row.path != Path::theme) switch_language();
            if (row.path != Path::language) switch_theme(row.theme);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            const Look& look = look_of(QString::fromLatin1(row.theme));
            for (QComboBox* box : {language_box, theme_box}) {
                SCOPED_TRACE(box->objectName().toStdString());
                const Drawn d = drawn(box);
                EXPECT_EQ(d.ground, look.ground) << d.ground.name().toStdString();
                // A glyph's full stroke, give or take the rounding of its blending.
                EXPECT_LE(distance(d.text, look.text), 3) << d.text.name().toStdString();
            }
            // The hover look while the pointer is over a box, and only then.
            pointer_to(theme_box, QPoint(3, theme_box->height() / 2), false);
            ASSERT_TRUE(wait_for([&] { return theme_box->underMouse(); }, 5s));
            EXPECT_EQ(drawn(theme_box).ground, look.hover) << drawn(theme_box).ground.name().toStdString();
            EXPECT_EQ(drawn(language_box).ground, look.ground);
            away();
            EXPECT_EQ(drawn(theme_box).ground, look.ground);
            if (row.path == Path::both) screenshot(QStringLiteral("theme_boxes_%1").arg(QLatin1String(row.theme)));
        }
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
