// Pictures of toasts as they are drawn, kept under the build tree
// (screenshots/toast/) to be looked at; each one is also checked where its
// colours must be.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "support/artefacts.h"
#include "ui/common/toast/toast_fixture.h"

namespace tarvix {
namespace {

// The folder is made first because saving an image does not create missing directories.
QString screenshot_path(const QString& name) {
    const QString folder = tarvix::testing::artefact_dir(QStringLiteral("screenshots/toast"));
    QDir().mkpath(folder);
    return folder + '/' + name + QStringLiteral(".png");
}

class ToastScreenshot : public ToastFixture {
protected:

    // The toast belongs to the fixture's parent widget. The position set here is class-wide, not
    // this toast's own, and the fixture puts it back after the test.
    Toast* make(const QString& title, const QString& text, ToastPreset preset,
                std::optional<QString> help_link = std::nullopt) {
        auto* t = new Toast(parent.get(), 5000, 10, std::move(help_link), QString::fromUtf8("帮助"));
        t->setTitle(title);
        t->setText(text);
        t->applyPreset(preset);
        t->setPosition(ToastPosition::TOP_MIDDLE);
        return t;
    }
    // The card as drawn, checked for its background, its duration bar and
    // its transparent rounded corners, and saved.
    static QImage grab_checked(Toast* t, const QColor& background, const QColor& accent, const QString& name) {
        // Converted to one known format with alpha, so that the pixel checks below can compare
        // exact colours and the transparency of the corner.
        const QImage image = t->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(image.save(screenshot_path(name))) << name.toStdString();
        // Holds at a device pixel ratio of 1, where a pixel of the picture is a pixel of the
        // widget; the probe coordinates below rely on that too.
        EXPECT_EQ(image.size(), t->size());
        EXPECT_EQ(image.pixelColor(image.width() - 6, image.height() / 2), background) << name.toStdString();
        // The second row from the bottom lies in the duration bar, and the middle column is still
        // under its full-colour chunk as long as less than half of the 5000 ms has passed. Callers
        // therefore grab soon after the show.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), accent) << name.toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << name.toStdString();
        EXPECT_TRUE(has_colour_near(image, QRect(12, image.height() / 2 - 12, 18, 24), accent))
            << "the icon, in its own colours: " << name.toStdString();
        return image;
    }
    // Looks for one pixel whose red, green and blue differ from the colour by less than 40 in sum.
    // The slack is for an icon scaled down from a larger picture, whose pixels may be blended. The
    // area must lie inside the image; both ends of the loops are included because QRect's bottom
    // and right are its last row and column.
    static bool has_colour_near(const QImage& image, const QRect& area, const QColor& colour) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                        std::abs(p.blue() - colour.blue()) <
                    40) {
                    return true;
                }
            }
        }
        return false;
    }
};

// One toast at a time: shown, pictured a frame later while its bar is nearly full, then hidden.
// The 600 ms cover the fade-out and the wait before the queue moves on, so the next toast finds an
// empty stack.
TEST_F(ToastScreenshot, EachLevel) {
    struct Case {
        const char* name;
        ToastPreset preset;
        QColor background;
        QColor accent;
    };
    const QColor dark(0x29, 0x29, 0x29), light(0xE7, 0xF4, 0xF9);
    const Case cases[] = {
        {"success_dark", ToastPreset::SUCCESS_DARK, dark, QColor(0x3E, 0x91, 0x41)},
        {"warning_dark", ToastPreset::WARNING_DARK, dark, QColor(0xE8, 0xB8, 0x49)},
        {"error_dark", ToastPreset::ERROR_DARK, dark, QColor(0xBA, 0x26, 0x26)},
        {"information_dark", ToastPreset::INFORMATION_DARK, dark, QColor(0x00, 0x7F, 0xFF)},
        {"success", ToastPreset::SUCCESS, light, QColor(0x3E, 0x91, 0x41)},
        {"warning", ToastPreset::WARNING, light, QColor(0xE8, 0xB8, 0x49)},
        {"error", ToastPreset::ERROR, light, QColor(0xBA, 0x26, 0x26)},
        {"information", ToastPreset::INFORMATION, light, QColor(0x00, 0x7F, 0xFF)},
    };
    for (const Case& c : cases) {
        Toast* t = make(QStringLiteral("Tarvix:[%1]").arg(QString::fromLatin1(c.name)),
                        QString::fromUtf8("已连接 3 个节点。\nConnected to 3 trackers."), c.preset);
        t->show();
        clock.advance(SteppedToastClock::frame_ms);
        grab_checked(t, c.background, c.accent, QString::fromLatin1(c.name));
        t->hide();
        clock.advance(600);
    }
}

// A toast with a help link has one more widget in its layout; the background, bar, corner and icon
// must still be found at the same places.
TEST_F(ToastScreenshot, WithAHelpButton) {
    Toast* t = make(QString::fromUtf8("Tarvix:[标定]"), QString::fromUtf8("请站直，双臂自然下垂。"),
                    ToastPreset::WARNING_DARK, QStringLiteral("https://docs.tarvix.app/zh_cn/QA/#vr_height"));
    t->show();
    clock.advance(SteppedToastClock::frame_ms);
    grab_checked(t, QColor(0x29, 0x29, 0x29), QColor(0xE8, 0xB8, 0x49), QStringLiteral("help_button"));
}

// Eight toasts against the default maximum of seven. The third and the sixth have two lines of
// text, so the even gaps checked below must come from the toasts' own heights and not from one
// common height.
TEST_F(ToastScreenshot, AStackOfSeven) {
    const ToastPreset presets[] = {ToastPreset::SUCCESS_DARK, ToastPreset::WARNING_DARK, ToastPreset::ERROR_DARK,
                                   ToastPreset::INFORMATION_DARK};
    std::vector<Toast*> toasts;
    for (int i = 0; i < 8; ++i) {
        toasts.push_back(make(QStringLiteral("Tarvix:[%1]").arg(i + 1),
                              i % 3 == 2 ? QStringLiteral("A longer message that takes\ntwo lines")
                                         : QStringLiteral("Message %1").arg(i + 1),
                              presets[i % 4]));
        toasts.back()->show();
    }
    // Long enough for the slides to end, so that positions are final, and far short of the 5000 ms
    // after which toasts begin to leave.
    clock.advance(400);
    ASSERT_FALSE(toasts[7]->isVisible()) << "the eighth waits";

    // The screen as the stack covers it, on a desktop grey.
    QImage screen(800, 800, QImage::Format_ARGB32);
    screen.fill(QColor(0x70, 0x78, 0x80));
    QPainter painter(&screen);
    QRect covered;
    for (int i = 0; i < 7; ++i) {
        const QRect r = toasts[i]->frameGeometry();
        painter.drawImage(r.topLeft(), toasts[i]->grab().toImage());
        covered |= r;
        if (i > 0) {
            // QRect's bottom is the last row inside the rectangle, hence the 1 before the spacing
            // of 10.
            EXPECT_EQ(r.top(), toasts[i - 1]->frameGeometry().bottom() + 1 + 10) << "10 px apart, in order";
            // Toasts of odd and even width round their centre differently, so one pixel of
            // difference is allowed.
            EXPECT_NEAR(r.center().x(), toasts[0]->frameGeometry().center().x(), 1) << "centred one above the other";
        }
    }
    // The painter is ended before the image it draws on is copied and saved.
    painter.end();
    // The y offset of 45 less 5, as for a first toast at the top.
    EXPECT_EQ(covered.top(), 40);
    EXPECT_TRUE(screen.copy(covered.adjusted(-20, -20, 20, 20)).save(screenshot_path(QStringLiteral("stack_of_7"))));
}

}  // namespace
}  // namespace tarvix
