/*
 * Drives real toasts through their whole life on the offscreen platform: set up, shown or queued,
 * laid out, moved, counted down, faded out and deleted. Time passes for them as the fixture's
 * stepped clock is advanced, so a test can stop a millisecond before an event and look. Positions
 * are compared with slots worked out here independently, and inner widgets and timers are reached
 * through ToastTestPeer. The queue, the maximum, the position, the spacing and the offsets are
 * shared by the whole class, so tests that change them rely on the fixture to restore them. The
 * recurring times are 250 ms for a fade, another 250 ms until the queue moves on, and 200 ms for a
 * glide to a new slot.
 */
#include "ui/common/toast/toast.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "ui/common/toast/toast_fixture.h"

namespace tarvix {
namespace {

using Peer = ToastTestPeer;

// The offscreen platform's one screen.
const QRect screen_rect(0, 0, 800, 800);

// Stands in for the browser. QDesktopServices finds the handler's slot by name through the
// meta-object, so the class needs Q_OBJECT, and the moc output is included at the end of the file
// because the class is defined in a .cpp file.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class ToastTest : public ToastFixture {
protected:
    // The slots below are reckoned with 800 as a plain number. On a screen of another size a fatal
    // failure here keeps the test body from running, instead of a row of misleading position
    // errors.
    void SetUp() override { ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), screen_rect); }

    // A toast configured the way the program's callers do it.
    Toast* make(const QString& title = QStringLiteral("title"), int duration = 3000,
                ToastPreset preset = ToastPreset::INFORMATION_DARK, std::optional<QString> help_link = std::nullopt) {
        // The parent widget owns the toast, and a toast that has been shown also deletes itself
        // after closing. A plain pointer from here is therefore good only until the queue has
        // moved on after the close; tests that look later hold a QPointer.
        auto* t = new Toast(parent.get(), duration, 10, std::move(help_link));
        t->setTitle(title);
        t->setText(QStringLiteral("text"));
        t->applyPreset(preset);
        return t;
    }
    // Counts visible children of the fixture's parent, so a toast that is still fading out is
    // included, while a waiting one or one given to another parent is not.
    int shown() const {
        int n = 0;
        for (const Toast* t : parent->findChildren<Toast*>()) n += t->isVisible() ? 1 : 0;
        return n;
    }
    // Sent straight to the toast and handled before the call returns; the real mouse pointer plays
    // no part.
    static void enter(Toast* t) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(t, &e);
    }
    static void leave(Toast* t) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(t, &e);
    }
    // The slot of the index-th toast of a stack of equally high toasts.
    static QPoint slot(ToastPosition position, const Toast* t, int index) {
        const int w = t->width();
        const int h = t->height();
        const int x_left = 20 - 5;
        const int x_right = 800 - w - 20 - 5;
        const int x_middle = static_cast<int>(400 - w / 2.0 - 5);
        // For a toast 80 high the second slot at the top is 45 - 5 + 90 = 130, and at the bottom
        // 800 - 80 - 45 - 5 - 90 = 580. Both assume the default spacing and offsets, so tests that
        // change those write the numbers out themselves.
        const int y_top = 45 - 5 + index * (h + 10);
        const int y_bottom = 800 - h - 45 - 5 - index * (h + 10);
        switch (position) {
        case ToastPosition::BOTTOM_LEFT: return {x_left, y_bottom};
        case ToastPosition::BOTTOM_MIDDLE: return {x_middle, y_bottom};
        case ToastPosition::BOTTOM_RIGHT: return {x_right, y_bottom};
        case ToastPosition::TOP_LEFT: return {x_left, y_top};
        case ToastPosition::TOP_MIDDLE: return {x_middle, y_top};
        case ToastPosition::TOP_RIGHT: return {x_right, y_top};
        }
        // Reached by none of the six positions; it gives the function a value on every path.
        return {};
    }
};

// --- Construction, properties and presets --------------------------------

TEST_F(ToastTest, ANewToastHasTheDefaults) {
    // Kept on the stack, which works because it is never shown and so never closes and deletes
    // itself. It is destroyed before the fixture's parent, and takes itself off the parent's
    // children.
    Toast t(parent.get());
    EXPECT_EQ(Peer::duration(t), 5000);
    EXPECT_EQ(Peer::border_radius(t), 10);
    EXPECT_FALSE(t.help_link.has_value());
    EXPECT_EQ(t.help_text, "help");
    EXPECT_EQ(t.getTitle(), "");
    EXPECT_FALSE(t.isShowIcon());
    EXPECT_EQ(t.getIconSize(), QSize(18, 18));
    EXPECT_EQ(t.getCloseButtonIconSize(), QSize(10, 10));
    EXPECT_EQ(t.getCloseButtonSize(), QSize(24, 24));
    EXPECT_EQ(t.getIconColor(), QColor(0x5C, 0x5C, 0x5C));
    EXPECT_EQ(t.getDurationBarColor(), QColor(0x5C, 0x5C, 0x5C));
    EXPECT_EQ(t.getTitleColor(), QColor(0, 0, 0));
    EXPECT_EQ(t.getTextColor(), QColor(0x5C, 0x5C, 0x5C));
    EXPECT_EQ(t.getIconSeparatorColor(), QColor(0xD9, 0xD9, 0xD9));
    EXPECT_EQ(t.getCloseButtonIconColor(), QColor(0, 0, 0));
    EXPECT_EQ(Peer::background(t), QColor(0xE7, 0xF4, 0xF9));
    EXPECT_EQ(t.getTitleFont().pointSize(), 9);
    EXPECT_EQ(t.getTitleFont().weight(), QFont::Bold);
    EXPECT_EQ(t.getTitleFont().families(),
              QStringList({"Segoe UI", "Microsoft YaHei", QString::fromUtf8("微软雅黑"), "Yu Gothic UI", "sans-serif"}));

    Toast other(parent.get());
    other.setIcon(ToastIcon::INFORMATION);
    other.setCloseButtonIcon(ToastIcon::CLOSE);
    // Equal cache keys mean the very same pixmap data, so this proves the default icons without
    // comparing pixels.
    EXPECT_EQ(t.getIcon().cacheKey(), other.getIcon().cacheKey());
    EXPECT_EQ(t.getCloseButtonIcon().cacheKey(), other.getCloseButtonIcon().cacheKey());

    EXPECT_EQ(t.windowFlags(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(t.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(t.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(t.root_frame, nullptr) << "the widgets are built by the first show";
    EXPECT_FALSE(t.isVisible());
}

// Every case first applies a preset of another level and of the opposite colour set. A colour that
// the second preset forgot to set would keep the first one's value and be caught; starting from a
// new toast, the light presets could pass on the defaults alone.
TEST_F(ToastTest, PresetsSetIconAccentAndColourSet) {
    const QColor success(0x3E, 0x91, 0x41), warning(0xE8, 0xB8, 0x49), error(0xBA, 0x26, 0x26),
        information(0x00, 0x7F, 0xFF);
    struct Case {
        ToastPreset before;  // overwritten entirely by the preset
        ToastPreset preset;
        ToastIcon icon;
        QColor accent;
        bool dark;
    };
    const Case cases[] = {
        {ToastPreset::ERROR_DARK, ToastPreset::SUCCESS, ToastIcon::SUCCESS, success, false},
        {ToastPreset::SUCCESS_DARK, ToastPreset::WARNING, ToastIcon::WARNING, warning, false},
        {ToastPreset::INFORMATION_DARK, ToastPreset::ERROR, ToastIcon::ERROR, error, false},
        {ToastPreset::WARNING_DARK, ToastPreset::INFORMATION, ToastIcon::INFORMATION, information, false},
        {ToastPreset::ERROR, ToastPreset::SUCCESS_DARK, ToastIcon::SUCCESS, success, true},
        {ToastPreset::SUCCESS, ToastPreset::WARNING_DARK, ToastIcon::WARNING, warning, true},
        {ToastPreset::INFORMATION, ToastPreset::ERROR_DARK, ToastIcon::ERROR, error, true},
        {ToastPreset::WARNING, ToastPreset::INFORMATION_DARK, ToastIcon::INFORMATION, information, true},
    };
    // Never shown; it only supplies the shared pixmap of an icon for comparison.
    Toast reference(parent.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        Toast t(parent.get());
        t.applyPreset(c.before);
        t.applyPreset(c.preset);
        reference.setIcon(c.icon);
        EXPECT_EQ(t.getIcon().cacheKey(), reference.getIcon().cacheKey());
        EXPECT_EQ(t.getIconColor(), c.accent);
        EXPECT_EQ(t.getDurationBarColor(), c.accent);
        EXPECT_TRUE(t.isShowIcon());
        EXPECT_EQ(Peer::background(t), c.dark ? QColor(0x29, 0x29, 0x29) : QColor(0xE7, 0xF4, 0xF9));
        EXPECT_EQ(t.getTitleColor(), c.dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0));
        EXPECT_EQ(t.getTextColor(), c.dark ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x5C, 0x5C, 0x5C));
        EXPECT_EQ(t.getIconSeparatorColor(), c.dark ? QColor(0x58, 0x58, 0x58) : QColor(0xD9, 0xD9, 0xD9));
        EXPECT_EQ(t.getCloseButtonIconColor(), c.dark ? QColor(0xC9, 0xC9, 0xC9) : QColor(0, 0, 0));
        reference.setCloseButtonIcon(ToastIcon::CLOSE);
        EXPECT_EQ(t.getCloseButtonIcon().cacheKey(), reference.getCloseButtonIcon().cacheKey())
            << "no preset changes the close icon";
    }
}

// With a maximum of one, the first toast is on screen and the second waits. A waiting toast has
// not built its widgets yet, so what is set on it until its turn must appear in its labels,
// whereas the toast on screen keeps what it was shown with, apart from the duration.
TEST_F(ToastTest, SettersAreIgnoredOnceOnScreenButNotWhileWaiting) {
    Toast::setMaximumOnScreen(1);
    Toast* on_screen = make(QStringLiteral("first"), 3000, ToastPreset::SUCCESS_DARK);
    Toast* waiting = make(QStringLiteral("second"), 3000, ToastPreset::SUCCESS_DARK);
    on_screen->show();
    waiting->show();
    ASSERT_TRUE(on_screen->isVisible());
    ASSERT_FALSE(waiting->isVisible());

    on_screen->setTitle(QStringLiteral("changed"));
    on_screen->applyPreset(ToastPreset::ERROR);
    on_screen->setIconColor(Qt::red);
    on_screen->setDuration(1000);
    EXPECT_EQ(on_screen->getTitle(), "first");
    EXPECT_EQ(on_screen->getIconColor(), QColor(0x3E, 0x91, 0x41));
    EXPECT_EQ(Peer::background(*on_screen), QColor(0x29, 0x29, 0x29));
    EXPECT_EQ(Peer::duration(*on_screen), 1000) << "the duration is still taken";

    waiting->setTitle(QStringLiteral("second, changed"));
    waiting->setText(QStringLiteral("new text"));
    waiting->applyPreset(ToastPreset::ERROR_DARK);
    // At most 3000 for the first toast's countdown, 250 for its fade-out and 250 until the queue
    // moves on, with a frame of slack for each of the two later steps. The second toast's own 3000
    // ms are not over by then.
    clock.advance(3000 + 250 + 250 + 2 * SteppedToastClock::frame_ms);
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(Peer::title_label(*waiting)->text(), "second, changed");
    EXPECT_EQ(Peer::text_label(*waiting)->text(), "new text");
    EXPECT_EQ(waiting->getDurationBarColor(), QColor(0xBA, 0x26, 0x26));
}

// The colour most of a picture's opaque pixels have.
QColor main_colour(const QPixmap& pixmap) {
    // One fixed format, so that pixels can be read as QRgb and counted whatever the picture was
    // stored as.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Half-transparent pixels, such as those of smoothed edges, are left out, since they
            // would split the count over many shades.
            if (qAlpha(p) == 255) ++counts[p];
        }
    }
    // A picture without opaque pixels gives an invalid colour, which equals none of the expected
    // ones.
    if (counts.empty()) return {};
    return QColor::fromRgba(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
}

// Each picture is fetched twice, as the icon of one toast and as the close icon of another. The
// equal keys show that both share one pixmap, and the set of keys at the end shows that the six
// pictures are all different.
TEST_F(ToastTest, TheSixPicturesComeFromTheBundleAndAreShared) {
    struct Case {
        ToastIcon icon;
        int size;
        QColor colour;
    };
    const Case cases[] = {
        {ToastIcon::SUCCESS, 196, QColor(0x3E, 0x91, 0x41)}, {ToastIcon::WARNING, 196, QColor(0xE8, 0xB8, 0x49)},
        {ToastIcon::ERROR, 196, QColor(0xBA, 0x26, 0x26)},   {ToastIcon::INFORMATION, 196, QColor(0x00, 0x7F, 0xFF)},
        {ToastIcon::CLOSE, 134, QColor(0xD0, 0xD0, 0xD0)},   {ToastIcon::CLOSE_DARK, 134, QColor(0x60, 0x60, 0x60)},
    };
    Toast a(parent.get());
    Toast b(parent.get());
    std::set<qint64> keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        a.setIcon(c.icon);
        b.setCloseButtonIcon(c.icon);
        const QPixmap picture = a.getIcon();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(c.size, c.size));
        EXPECT_EQ(main_colour(picture), c.colour);
        EXPECT_EQ(picture.toImage().pixelColor(0, 0).alpha(), 0) << "a transparent background";
        EXPECT_EQ(b.getCloseButtonIcon().cacheKey(), picture.cacheKey()) << "one pixmap for every toast";
        keys.insert(picture.cacheKey());
    }
    EXPECT_EQ(keys.size(), std::size(cases));
}

TEST_F(ToastTest, IconsAreLookedUpOrStoredAsGiven) {
    Toast t(parent.get());
    QPixmap own(7, 7);
    own.fill(Qt::magenta);
    // A pixmap of the caller's own is held as it is: the cache key survives, so nothing has been
    // scaled or recoloured on the way in.
    t.setIcon(own);
    EXPECT_EQ(t.getIcon().cacheKey(), own.cacheKey());
    t.setCloseButtonIcon(own);
    EXPECT_EQ(t.getCloseButtonIcon().cacheKey(), own.cacheKey());

    // The drawn icon is the picture as it is: colour and show flag change nothing.
    t.setShowIcon(false);
    t.setIconColor(Qt::green);
    EXPECT_EQ(t.getIconColor(), QColor(Qt::green));
    t.show();
    const QIcon drawn = Peer::icon_widget(t)->icon();
    EXPECT_FALSE(drawn.isNull());
    // Asked for at its own 7 by 7 size and read in the middle, so that no scaling can blur the
    // colour.
    EXPECT_EQ(drawn.pixmap(7, 7).toImage().pixelColor(3, 3), QColor(Qt::magenta));
    EXPECT_TRUE(Peer::icon_widget(t)->isVisibleTo(&t));
}

// --- Layout and styling ---------------------------------------------------

TEST_F(ToastTest, BoundingRectMeasuresEveryLine) {
    QLabel label;
    const QFontMetrics metrics(label.font());
    // The expected size of a single line, measured apart from the function under test. The height
    // of 10000 leaves room for as many rows as the wrapping needs.
    const auto one = [&](const QString& line, int max_width) {
        return metrics.boundingRect(QRect(0, 0, max_width, 10000), Qt::TextWordWrap, line);
    };
    label.setText(QStringLiteral("short\na much longer second line"));
    // The width is that of the widest line and the height the sum of the lines' heights, so the
    // short first line adds to the height alone.
    auto [w, h] = Toast::boundingRectWithWordWrap(&label);
    EXPECT_EQ(w, one(QStringLiteral("a much longer second line"), 10000).width());
    EXPECT_EQ(h, one(QStringLiteral("short"), 10000).height() + one(QStringLiteral("a much longer second line"), 10000).height());

    label.setText(QStringLiteral("a\n\n"));  // empty lines count, the last one too
    EXPECT_EQ(Toast::boundingRectWithWordWrap(&label).second, one("a", 10000).height() + 2 * one("", 10000).height());

    label.setText(QStringLiteral("wrap these words into several rows"));
    const auto [narrow_w, narrow_h] = Toast::boundingRectWithWordWrap(&label, 60);
    // Wrapping breaks between words and not inside them, so a row may stick out over 60 pixels;
    // the bound allows one long word of excess.
    EXPECT_LE(narrow_w, 60 + metrics.horizontalAdvance(QStringLiteral("several")));
    EXPECT_GE(narrow_h, 3 * metrics.height());
}

// The expected width is 145 plus the widest line, but at least 350, and the text is capped at 670,
// which gives the largest width of 145 + 670 = 815. The height is that of title and text, measured
// at the width the labels get, plus 55.
TEST_F(ToastTest, SizeFollowsTheWidestLine) {
    const QFont text_font = QFont(QStringLiteral("\"Segoe UI\", \"Microsoft YaHei\", 微软雅黑, \"Yu Gothic UI\", sans-serif"), 9);
    const QFontMetrics metrics(text_font);
    // The longest run of x that is no wider than the given pixels, or nothing if a single x is too
    // wide. The runs have no spaces, so they offer no place to break between words.
    const auto line_of = [&](int pixels) {
        QString s;
        while (metrics.horizontalAdvance(s + 'x') <= pixels) s += 'x';
        return s;
    };
    const QString medium = line_of(300);
    // Measured again as a bounding rectangle, since that can differ from the advance width by
    // which the line was built.
    const int medium_w = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::TextWordWrap, medium).width();
    // 350 - 145 = 205: a narrower line would end at the minimum width, and the medium cases would
    // prove nothing.
    ASSERT_GT(medium_w, 205);
    struct Case {
        const char* name;
        QString text;
        int width;
    };
    const Case cases[] = {
        {"empty", QString(), 350},
        {"short", QStringLiteral("ok"), 350},
        {"medium", medium, 145 + medium_w},
        {"medium under a short line", QStringLiteral("ok\n") + medium, 145 + medium_w},
        {"too long for one row", line_of(1000), 815},
    };
    // Five toasts here and one more below stay under the maximum of seven, and the clock stands
    // still. Each show() therefore puts its toast on screen at once, and the labels it builds can
    // be measured.
    for (const Case& c : cases) {
        Toast* t = new Toast(parent.get());
        t->setText(c.text);
        t->show();
        EXPECT_EQ(t->size(), QSize(c.width, t->height())) << c.name;
        // Minimum and maximum both equal the size, so the toast cannot be resized.
        EXPECT_EQ(t->minimumSize(), t->size()) << c.name;
        EXPECT_EQ(t->maximumSize(), t->size()) << c.name;
        EXPECT_EQ(t->root_frame->size(), t->size()) << c.name;
        const int label_width = std::min(670, std::max(Toast::boundingRectWithWordWrap(Peer::title_label(*t)).first,
                                                       Toast::boundingRectWithWordWrap(Peer::text_label(*t)).first));
        EXPECT_EQ(t->height(), Toast::boundingRectWithWordWrap(Peer::title_label(*t), label_width).second +
                                   Toast::boundingRectWithWordWrap(Peer::text_label(*t), label_width).second + 55)
            << c.name;
    }
    Toast* wrapped = new Toast(parent.get());
    // Two runs of about 500 pixels with a space between them: too wide for 670 together, so the
    // text breaks at the space and takes more than one row.
    wrapped->setText(line_of(500) + ' ' + line_of(500));
    wrapped->show();
    EXPECT_EQ(wrapped->width(), 815);
    const QLabel* text = Peer::text_label(*wrapped);
    const int one_row = Toast::boundingRectWithWordWrap(text).second;
    const int rows_at_670 = Toast::boundingRectWithWordWrap(text, 670).second;
    EXPECT_GT(rows_at_670, one_row) << "a long line wraps at 670 pixels";
    EXPECT_EQ(wrapped->height(), Toast::boundingRectWithWordWrap(Peer::title_label(*wrapped), 670).second + rows_at_670 + 55);
}

// One toast with a countdown and one without, since the duration decides the chunk's corners. Bar
// and chunk use the same accent, 0xBA2626 being 186, 38, 38; the bar has an alpha of 100 and the
// chunk one of 255, so the elapsed part stays visible as a paler strip.
TEST_F(ToastTest, StyleSheetsCarryTheColours) {
    Toast* counting = make(QStringLiteral("t"), 3000, ToastPreset::ERROR_DARK);
    Toast* lasting = make(QStringLiteral("t"), 0, ToastPreset::SUCCESS);
    counting->show();
    lasting->show();
    EXPECT_EQ(counting->root_frame->styleSheet(), "background: #292929;border-radius: 10px;");
    EXPECT_EQ(Peer::bar(*counting)->styleSheet(), "background: rgba(186, 38, 38, 100);border-radius: 10px;");
    // The right end of a counting chunk is its moving edge, so it stays square, and just the left
    // corner follows the card's radius of 10.
    EXPECT_EQ(Peer::chunk(*counting)->styleSheet(),
              "background: rgba(186, 38, 38, 255);border-bottom-left-radius: 10px;border-bottom-right-radius: 0px;");
    EXPECT_EQ(Peer::separator(*counting)->styleSheet(), "background: #585858;");
    EXPECT_EQ(Peer::title_label(*counting)->styleSheet(), "color: #ffffff;");
    EXPECT_EQ(Peer::text_label(*counting)->styleSheet(), "color: #d0d0d0;");
    EXPECT_EQ(lasting->root_frame->styleSheet(), "background: #e7f4f9;border-radius: 10px;");
    EXPECT_EQ(Peer::chunk(*lasting)->styleSheet(),
              "background: rgba(62, 145, 65, 255);border-bottom-left-radius: 10px;border-bottom-right-radius: 10px;")
        << "a toast without countdown rounds both corners";
    EXPECT_EQ(Peer::track(*counting)->height(), 4);
    EXPECT_EQ(Peer::separator(*counting)->width(), 2);
    EXPECT_EQ(Peer::close_button(*counting)->size(), QSize(24, 24));
    EXPECT_EQ(Peer::close_button(*counting)->objectName(), "toast-close-button");
    EXPECT_EQ(Peer::icon_widget(*counting)->objectName(), "toast-icon-widget");
    EXPECT_TRUE(Peer::title_label(*counting)->wordWrap());
    EXPECT_EQ(Peer::title_label(*counting)->font().weight(), QFont::Bold);
}

TEST_F(ToastTest, HelpButtonOpensTheLinkCurrentAtTheClick) {
    UrlCatcher catcher;
    // The handler holds for the whole process, so until it is taken back every https address
    // opened lands in the catcher and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    Toast* none = make(QStringLiteral("no link"));
    // An optional that holds an empty string still has a value, unlike the default of make(),
    // which has none; having a value is what decides whether the button is built.
    Toast* empty = make(QStringLiteral("empty link"), 3000, ToastPreset::INFORMATION_DARK, QString());
    auto* linked = new Toast(parent.get(), 3000, 10, QStringLiteral("https://docs.example/zh_cn/QA/#vr_height"),
                             QString::fromUtf8("帮助"));
    for (Toast* t : {none, empty, linked}) t->show();

    EXPECT_EQ(Peer::help_button(*none), nullptr);
    EXPECT_EQ(none->findChild<QPushButton*>(QStringLiteral("toast-help-button")), nullptr);
    ASSERT_NE(Peer::help_button(*empty), nullptr) << "an empty link is a link";
    EXPECT_EQ(Peer::help_button(*empty)->text(), "help");
    QPushButton* help = linked->findChild<QPushButton*>(QStringLiteral("toast-help-button"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QString::fromUtf8("帮助"));
    EXPECT_EQ(help->cursor().shape(), Qt::PointingHandCursor);

    help->click();
    // Changed after the button was built: the second click must open the new address, which shows
    // that the link is read at the click and not stored when the button is made.
    linked->help_link = QStringLiteral("https://docs.example/en_US/QA/");
    help->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("https://docs.example/zh_cn/QA/#vr_height")));
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("https://docs.example/en_US/QA/")));
    EXPECT_TRUE(linked->isVisible()) << "the help button leaves the toast open";
}

// --- Stacking and placement -----------------------------------------------

TEST_F(ToastTest, FirstToastTakesItsSlotTheNextSlidesIn) {
    const ToastPosition positions[] = {ToastPosition::BOTTOM_LEFT, ToastPosition::BOTTOM_MIDDLE,
                                       ToastPosition::BOTTOM_RIGHT, ToastPosition::TOP_LEFT,
                                       ToastPosition::TOP_MIDDLE, ToastPosition::TOP_RIGHT};
    for (const ToastPosition position : positions) {
        SCOPED_TRACE(static_cast<int>(position));
        const bool bottom = position == ToastPosition::BOTTOM_LEFT || position == ToastPosition::BOTTOM_MIDDLE ||
                            position == ToastPosition::BOTTOM_RIGHT;
        Toast::setPosition(position);
        Toast* first = make(QStringLiteral("first"), 0);
        first->show();
        EXPECT_EQ(first->pos(), slot(position, first, 0)) << "no slide for the first";
        clock.advance(100);
        Toast* second = make(QStringLiteral("second"), 0);
        second->show();
        const int offset = static_cast<int>(second->height() / 1.5);
        const QPoint target = slot(position, second, 1);
        EXPECT_EQ(second->pos(), target + QPoint(0, bottom ? -offset : offset)) << "starts beyond the stack's end";
        clock.advance(100);
        const QPoint halfway = second->pos();
        // Strictly between start and target, so a toast that jumps and one that has not moved both
        // fail.
        EXPECT_TRUE(bottom ? halfway.y() > target.y() - offset && halfway.y() < target.y()
                           : halfway.y() < target.y() + offset && halfway.y() > target.y())
            << halfway.y();
        // With the 100 ms before, this makes up the slide's 250 ms, plus a frame for the last
        // step.
        clock.advance(150 + SteppedToastClock::frame_ms);
        EXPECT_EQ(second->pos(), target);
        EXPECT_EQ(first->pos(), slot(position, first, 0));
        Peer::close_button(*first)->click();
        Peer::close_button(*second)->click();
        // Both toasts fade out together; the time also covers the queue moving on, so the next
        // position starts with no toast left from this one.
        clock.advance(600);
        EXPECT_EQ(Toast::getCount(), 0);
    }
}

TEST_F(ToastTest, ToastsStackFromTheOldestToastsHeight) {
    Toast::setPosition(ToastPosition::BOTTOM_RIGHT);
    Toast* low = make(QStringLiteral("one line"), 0);
    Toast* high = make(QStringLiteral("three\nline\ntitle"), 0);
    low->show();
    high->show();
    // Were the heights equal, the check below could not tell whose height the position is reckoned
    // from.
    ASSERT_GT(high->height(), low->height());
    clock.advance(300);
    // Each height in this sum is the low toast's, as with first_height in toast_position(). If it
    // is 80 high, the result is 800 - 80 - 45 - 5 - 90 = 580, whatever the height of the second
    // toast.
    EXPECT_EQ(high->y(), 800 - low->height() - 45 - 5 - (low->height() + 10));
}

TEST_F(ToastTest, AToastJoiningAMovingStackAddsTheDistanceLeft) {
    Toast::setPosition(ToastPosition::TOP_LEFT);
    Toast* first = make(QStringLiteral("1"), 0);
    Toast* second = make(QStringLiteral("2"), 0);
    Toast* third = make(QStringLiteral("3"), 0);
    first->show();
    second->show();
    third->show();  // the second has not moved yet
    const int h = second->height();
    // The third toast starts its own height / 1.5 beyond its slot, and further out by what the
    // second still has to travel. For a height of 80 that is 53 + 53 = 106 pixels below the slot.
    // The two therefore keep their distance while sliding. The three have one-line titles and so
    // the same height.
    EXPECT_EQ(third->y(), slot(ToastPosition::TOP_LEFT, third, 2).y() + static_cast<int>(h / 1.5) * 2);
    clock.advance(300);
    EXPECT_EQ(third->pos(), slot(ToastPosition::TOP_LEFT, third, 2));
}

TEST_F(ToastTest, ClosingMovesTheLaterToastsUp) {
    Toast::setPosition(ToastPosition::TOP_MIDDLE);
    Toast* toasts[3];
    for (Toast*& t : toasts) {
        t = make(QStringLiteral("t"), 0);
        t->show();
    }
    clock.advance(300);
    int closed = 0;
    // The checks inside run at the moment of the signal and fix the order of events at a close:
    // hidden, off the list, signal, then the glide of the others. A handler may thus count or show
    // toasts and find the closed one already gone.
    QObject::connect(toasts[1], &Toast::closed, [&] {
        ++closed;
        EXPECT_FALSE(toasts[1]->isVisible());
        EXPECT_EQ(Toast::getCount(), 2) << "off the list before closed";
        EXPECT_EQ(toasts[2]->pos(), slot(ToastPosition::TOP_MIDDLE, toasts[2], 2)) << "the glide starts after closed";
    });
    Peer::close_button(*toasts[1])->click();
    clock.advance(250 + SteppedToastClock::frame_ms);
    // Also makes sure that the checks in the handler have run at all, and once.
    EXPECT_EQ(closed, 1);
    // The glide into the freed slot takes 200 ms from the close.
    clock.advance(200 + SteppedToastClock::frame_ms);
    EXPECT_EQ(toasts[0]->pos(), slot(ToastPosition::TOP_MIDDLE, toasts[0], 0));
    EXPECT_EQ(toasts[2]->pos(), slot(ToastPosition::TOP_MIDDLE, toasts[2], 1));
}

TEST_F(ToastTest, ClassWideSettingsMoveTheShownToasts) {
    Toast::setPosition(ToastPosition::BOTTOM_RIGHT);
    Toast* toasts[3];
    for (Toast*& t : toasts) {
        t = make(QStringLiteral("t"), 0);
        t->show();
    }
    clock.advance(300);
    // Kept to show that a new spacing moves the toasts up or down but not sideways, and that a new
    // position alone leaves them where they are.
    const int x = toasts[0]->x();

    // The toasts on screen glide to the wider spacing: for a height of 80 the second goes from 90
    // to 100 pixels above the first.
    Toast::setSpacing(20);
    EXPECT_EQ(Toast::getSpacing(), 20);
    clock.advance(200 + SteppedToastClock::frame_ms);
    const int h = toasts[0]->height();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toasts[i]->pos(), QPoint(x, 800 - h - 45 - 5 - i * (h + 20))) << i;
    }

    Toast::setPosition(ToastPosition::TOP_LEFT);
    clock.advance(300);
    EXPECT_EQ(toasts[2]->pos(), QPoint(x, 800 - h - 45 - 5 - 2 * (h + 20))) << "a new position moves nothing";

    // Placing the stack again takes up the position set before as well, so the toasts now move
    // from the bottom right to the top left with both the new offsets and the spacing of 20.
    Toast::setOffset(30, 60);
    clock.advance(200 + SteppedToastClock::frame_ms);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toasts[i]->pos(), QPoint(30 - 5, 60 - 5 + i * (h + 20))) << "new offsets place the stack again";
    }
}

// --- Queue ----------------------------------------------------------------

TEST_F(ToastTest, AtMostSevenOnScreenTheRestWait) {
    std::vector<Toast*> toasts;
    for (int i = 0; i < 9; ++i) {
        // Durations a second apart make the toasts leave one by one, so that a single place
        // becomes free within the time looked at.
        toasts.push_back(make(QString::number(i), 3000 + 1000 * i));
        toasts.back()->show();
    }
    EXPECT_EQ(shown(), 7);
    EXPECT_EQ(Toast::getCount(), 9);
    EXPECT_FALSE(toasts[7]->isVisible());
    EXPECT_EQ(toasts[7]->root_frame, nullptr) << "a waiting toast builds nothing";

    clock.advance(3000 + 250 + SteppedToastClock::frame_ms);  // the first has closed
    // The closed toast may still be asked here; it is deleted when the queue moves on, after the
    // next advance.
    EXPECT_FALSE(toasts[0]->isVisible());
    EXPECT_EQ(shown(), 6);
    // Between a close and this moment the place stays empty, so six are on screen and not seven.
    // One close lets one toast in, and the ninth goes on waiting.
    clock.advance(250);
    EXPECT_TRUE(toasts[7]->isVisible()) << "the oldest waiting toast comes on screen a fade-in time later";
    EXPECT_FALSE(toasts[8]->isVisible());
    EXPECT_EQ(Toast::getCount(), 8);
}

TEST_F(ToastTest, AWaitingToastWaitsOnce) {
    Toast::setMaximumOnScreen(1);
    Toast* first = make(QStringLiteral("1"));
    Toast* second = make(QStringLiteral("2"));
    Toast* third = make(QStringLiteral("3"));
    first->show();
    second->show();
    // Asking again for a toast that already waits must not enter it a second time, or the count
    // would be 4 and the third toast would come a turn late.
    second->show();
    third->show();
    EXPECT_EQ(Toast::getCount(), 3);
    // Each close lets the next one in, not a second turn of the same toast.
    clock.advance(3000 + 250 + 250 + 2 * SteppedToastClock::frame_ms);
    EXPECT_TRUE(second->isVisible());
    clock.advance(3000 + 250 + 250 + 2 * SteppedToastClock::frame_ms);
    EXPECT_TRUE(third->isVisible());
    second->show();
    EXPECT_EQ(Toast::getCount(), 1) << "a toast is shown only once";
}

// A job's "started" toast waits while the screen is full; its "done" toast,
// asked for in the fade-in time after a toast closed, must not come first.
TEST_F(ToastTest, AToastShownWhileOthersWaitQueuesBehindThem) {
    Toast::setMaximumOnScreen(1);
    Toast* first = make(QStringLiteral("first"), 0);
    Toast* started = make(QStringLiteral("started"), 0);
    first->show();
    started->show();
    // A duration of 0 keeps the first toast on screen until its close button is clicked, so the
    // moment of its close is chosen by the test.
    clock.advance(300);  // both fades in are over
    Peer::close_button(*first)->click();
    // Faded out and closed; the queue moves on a fade-in time later.
    for (int step = 0; step < 100 && first->isVisible(); ++step) clock.advance(SteppedToastClock::frame_ms);
    ASSERT_FALSE(first->isVisible());
    ASSERT_FALSE(started->isVisible());
    Toast* done = make(QStringLiteral("done"), 0);
    done->show();
    EXPECT_FALSE(done->isVisible()) << "the space is the waiting toast's";
    clock.advance(250 + SteppedToastClock::frame_ms);
    EXPECT_TRUE(started->isVisible());
    EXPECT_FALSE(done->isVisible());
    Peer::close_button(*started)->click();
    clock.advance(250 + 250 + 2 * SteppedToastClock::frame_ms);
    EXPECT_TRUE(done->isVisible());
}

TEST_F(ToastTest, TheMaximumCanBeRaisedAndLowered) {
    std::vector<Toast*> toasts;
    for (int i = 0; i < 10; ++i) {
        toasts.push_back(make(QString::number(i), 0));
        toasts.back()->show();
    }
    // Raising the maximum from 7 to 9 brings two waiting toasts on screen inside the call, without
    // any time passing; the tenth still waits.
    Toast::setMaximumOnScreen(9);
    EXPECT_EQ(Toast::getMaximumOnScreen(), 9);
    EXPECT_TRUE(toasts[7]->isVisible());
    EXPECT_TRUE(toasts[8]->isVisible());
    EXPECT_FALSE(toasts[9]->isVisible());

    Toast::setMaximumOnScreen(5);
    EXPECT_EQ(shown(), 9) << "lowering hides none";
    EXPECT_EQ(Toast::getCount(), 10);
    // One of nine closes and eight are left, still more than 5, so its place is not given to the
    // waiting toast.
    Peer::close_button(*toasts[0])->click();
    clock.advance(250 + 250 + 2 * SteppedToastClock::frame_ms);
    EXPECT_FALSE(toasts[9]->isVisible()) << "still more on screen than the new maximum";

    // With a maximum of 0 a toast can still be asked for, but it joins the queue and does not
    // appear.
    Toast::setMaximumOnScreen(0);
    Toast* late = make(QStringLiteral("late"), 0);
    late->show();
    EXPECT_FALSE(late->isVisible());
}

// --- Durations, hover and the end of a toast ------------------------------

TEST_F(ToastTest, FadesOutAfterItsDurationAndCloses) {
    Toast* t = make(QStringLiteral("t"), 3000);
    int closed = 0;
    QObject::connect(t, &Toast::closed, [&] { ++closed; });
    t->show();
    // One millisecond before the end the fade-in is long over, so the toast is fully opaque and
    // the fade-out has not begun; the next millisecond starts it.
    clock.advance(2999);
    EXPECT_FALSE(Peer::fading_out(*t));
    EXPECT_DOUBLE_EQ(Peer::opacity(*t)->opacity(), 1.0);
    clock.advance(1);
    EXPECT_TRUE(Peer::fading_out(*t));
    clock.advance(125 + SteppedToastClock::frame_ms);
    // Wide bounds around the middle of the fade, which leave room for the shape of its curve and
    // for the extra frame.
    EXPECT_GT(Peer::opacity(*t)->opacity(), 0.2);
    EXPECT_LT(Peer::opacity(*t)->opacity(), 0.8);
    EXPECT_TRUE(t->isVisible());
    clock.advance(125 + SteppedToastClock::frame_ms);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(ToastTest, HoverRestartsTheCountdown) {
    struct Case {
        bool reset_on_hover;
        bool hidden_while_hovered;
    };
    // The same hover with the setting on and off: on, it stops countdown and bar and sets them
    // back to the start; off, the countdown goes on under the mouse and the toast leaves at its
    // usual time.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.reset_on_hover);
        Toast* t = make(QStringLiteral("t"), 3000);
        Peer::set_reset_duration_on_hover(*t, c.reset_on_hover);
        t->show();
        clock.advance(2000);
        enter(t);
        if (c.reset_on_hover) {
            EXPECT_FALSE(Peer::countdown_running(*t));
            EXPECT_FALSE(Peer::bar_running(*t));
            EXPECT_EQ(Peer::elapsed(*t), 0);
            EXPECT_EQ(Peer::chunk(*t)->width(), t->width()) << "the bar is full again";
        }
        clock.advance(10000);
        EXPECT_EQ(!t->isVisible(), c.hidden_while_hovered);
        if (!c.reset_on_hover) continue;
        leave(t);
        // The 2000 ms used up before the hover no longer count. If they did, the toast would begin
        // to fade 1000 ms after the mouse left.
        clock.advance(2999);
        EXPECT_FALSE(Peer::fading_out(*t)) << "the full duration runs again after the mouse left";
        clock.advance(1 + 250 + 2 * SteppedToastClock::frame_ms);
        EXPECT_FALSE(t->isVisible());
    }
}

TEST_F(ToastTest, ZeroDurationStaysUntilClosed) {
    Toast* t = make(QStringLiteral("t"), 0);
    int closed = 0;
    QObject::connect(t, &Toast::closed, [&] { ++closed; });
    t->show();
    // A duration of 0 means no countdown, so neither timer is started, and entering and leaving
    // must not start one either.
    EXPECT_FALSE(Peer::countdown_running(*t));
    EXPECT_FALSE(Peer::bar_running(*t));
    enter(t);
    leave(t);
    EXPECT_FALSE(Peer::countdown_running(*t)) << "hover does nothing";
    clock.advance(60000);
    EXPECT_TRUE(t->isVisible());
    Peer::close_button(*t)->click();
    // In the middle of the 250 ms fade-out, so the second hide meets one that is still running.
    clock.advance(100);
    t->hide();  // a second hide fades out once more; the toast still closes once
    clock.advance(250 + SteppedToastClock::frame_ms);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(ToastTest, DurationBarShrinksWithTheTimeUntilItIsUp) {
    clock.advance(500);  // the bar counts from the show, not from the clock's start
    Toast* t = make(QStringLiteral("t"), 3000);
    t->show();
    const int track = Peer::track(*t)->width();
    ASSERT_EQ(track, t->width());
    clock.advance(1504);  // 94 ticks of the bar
    // The same formula as duration_bar_chunk_width(). With a track of 350: 1504 / 3000 * 350 =
    // 175.47, and 350 - 175.47 = 174.53, rounded down to 174.
    EXPECT_EQ(Peer::chunk(*t)->width(), static_cast<int>(std::floor(track - 1504.0 / 3000 * track)));
    EXPECT_TRUE(Peer::bar_running(*t));
    // 2992 is 187 ticks of 16 ms, the last tick before 3000. With 8 ms left the chunk is under a
    // hundredth of the track.
    clock.advance(2992 - 1504);
    const int last = Peer::chunk(*t)->width();
    EXPECT_LE(last, track / 100 + 1);
    // The next tick comes at 3008, after the time is up: it stops the bar's timer and leaves the
    // width as the tick before set it.
    clock.advance(16);
    EXPECT_FALSE(Peer::bar_running(*t)) << "the bar stops once the time is up";
    EXPECT_EQ(Peer::chunk(*t)->width(), last);
}

TEST_F(ToastTest, AClosedToastIsDeletedOnceTheQueueMovedOn) {
    // Becomes null when the toast is deleted, so the test can ask about the deletion without
    // touching the deleted object.
    QPointer<Toast> t = make(QStringLiteral("t"), 1000);
    int closed = 0;
    QObject::connect(t, &Toast::closed, [&] { ++closed; });
    t->show();
    clock.advance(1000 + 100);
    leave(t);  // restarts the countdown during the fade-out
    clock.advance(150 + SteppedToastClock::frame_ms);
    // Hidden and closed, but still alive: its own timer has yet to move the queue on, and a toast
    // deleted before that would leave the waiting ones stuck.
    ASSERT_FALSE(t.isNull());
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(closed, 1);
    clock.advance(250);
    EXPECT_TRUE(t.isNull()) << "deleted after its queue-advance timer fired";
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(parent->findChildren<Toast*>().isEmpty());
}

// A run of the whole life cycle under load: forty toasts pass through seven places, and the order,
// the number on screen and the deletions are watched at each step.
TEST_F(ToastTest, DozensOfToastsThroughTheQueueLeaveNoneAlive) {
    Toast::setPosition(ToastPosition::TOP_MIDDLE);
    const ToastPreset presets[] = {ToastPreset::SUCCESS_DARK, ToastPreset::WARNING_DARK, ToastPreset::ERROR_DARK,
                                   ToastPreset::INFORMATION_DARK};
    std::vector<QPointer<Toast>> toasts;
    for (int i = 0; i < 40; ++i) {
        // Five durations from 1000 to 1000 + 4 * 137 = 1548 ms, so that toasts shown together do
        // not all leave together and places become free at different moments.
        toasts.emplace_back(make(QString::number(i), 1000 + 137 * (i % 5), presets[i % 4]));
        toasts.back()->show();
    }
    std::vector<int> came_on_screen;
    std::vector<bool> seen(toasts.size(), false);
    int most_on_screen = 0;
    // Ends when the last toast is off the list; the 5000 steps keep a stuck queue from looping for
    // ever, and the count checked afterwards then fails.
    for (int step = 0; step < 5000 && Toast::getCount() > 0; ++step) {
        clock.advance(SteppedToastClock::frame_ms);
        most_on_screen = std::max(most_on_screen, shown());
        for (std::size_t i = 0; i < toasts.size(); ++i) {
            // The QPointer is tested first, since toasts that have had their turn are deleted
            // while the loop still goes over them.
            if (!seen[i] && toasts[i] && toasts[i]->isVisible()) {
                seen[i] = true;
                came_on_screen.push_back(static_cast<int>(i));
            }
        }
    }
    EXPECT_EQ(Toast::getCount(), 0);
    EXPECT_EQ(most_on_screen, 7);
    // Compared before the order: a toast that never appeared would leave a sorted but shorter
    // list.
    ASSERT_EQ(came_on_screen.size(), toasts.size());
    EXPECT_TRUE(std::is_sorted(came_on_screen.begin(), came_on_screen.end())) << "first in, first out";
    // The last toast is off the list as soon as it closes, but is deleted a queue step of 250 ms
    // later.
    clock.advance(300);
    EXPECT_TRUE(parent->findChildren<Toast*>().isEmpty());
    for (const QPointer<Toast>& t : toasts) EXPECT_TRUE(t.isNull());
}

// A toast can also end by being destroyed with its parent, without a fade-out or its usual close.
// One such toast is on screen between two others and one is waiting in the queue, and both must
// drop out of the shared lists.
TEST_F(ToastTest, ToastsOfAParentThatWentAwayLeaveNoHoleAndTheQueueMovesOn) {
    Toast::setPosition(ToastPosition::TOP_MIDDLE);
    auto other = std::make_unique<QWidget>();
    Toast::setMaximumOnScreen(3);
    Toast* kept = make(QStringLiteral("kept"), 0);
    Toast* gone = make(QStringLiteral("gone"), 0);
    // The window flags are passed along because setParent() without them would reset them and turn
    // the toast from a window of its own into a child inside the parent.
    gone->setParent(other.get(), gone->windowFlags());
    Toast* below = make(QStringLiteral("below"), 0);
    Toast* gone_waiting = make(QStringLiteral("gone waiting"), 0);
    gone_waiting->setParent(other.get(), gone_waiting->windowFlags());
    Toast* waiting = make(QStringLiteral("waiting"), 0);
    // The order of the shows sets the slots: with a maximum of three, kept, gone and below are on
    // screen and the last two wait.
    for (Toast* t : {kept, gone, below, gone_waiting, waiting}) t->show();
    clock.advance(300);
    EXPECT_EQ(Toast::getCount(), 5);
    ASSERT_EQ(below->pos(), slot(ToastPosition::TOP_MIDDLE, below, 2));

    // Deletes the parent together with both of its toasts, the shown and the waiting one, so the
    // count falls from 5 to 3 at once.
    other.reset();
    EXPECT_EQ(Toast::getCount(), 3);
    // No other toast closes: the gone one's slot alone lets the waiting one in.
    clock.advance(500);
    EXPECT_TRUE(waiting->isVisible());
    // The toast above the gap stays, the one below moves up from slot 2 to slot 1, and the waiting
    // one then takes slot 2, passing over the destroyed toast that was ahead of it in the queue.
    EXPECT_EQ(kept->pos(), slot(ToastPosition::TOP_MIDDLE, kept, 0));
    EXPECT_EQ(below->pos(), slot(ToastPosition::TOP_MIDDLE, below, 1)) << "the stack closed up";
    EXPECT_EQ(waiting->pos(), slot(ToastPosition::TOP_MIDDLE, waiting, 2));
}

}  // namespace
}  // namespace tarvix

#include "toast_test.moc"
