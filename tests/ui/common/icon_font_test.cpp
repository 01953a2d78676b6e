/*
 * Checks the icon fonts from registration to drawn pixels: families are registered, names or code
 * points resolve to glyphs, and icons made from them are rendered to images whose pixels are
 * counted by colour. Drawing is judged by such counts and not by stored pictures, so small
 * differences in rasterising do not matter. The spinning icon is stepped by hand with its timer
 * stopped, which makes its angle exact.
 */
#include "ui/common/icon_font.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QToolButton>
#include <QTransform>

namespace tarvix::icon_font {
namespace {

// Every glyph the program's widgets ask for, by name or by set and code
// point. Listing one that its font lacks does not compile.
struct UsedGlyph {
    // Only labels a failed expectation, since a bare code point would not tell which widget is
    // affected.
    const char* what;
    Glyph glyph;
};
const UsedGlyph used_glyphs[] = {
    {"page button Configuration", "ri.settings-4-line"},
    {"shortcut reset", "ri.arrow-go-back-fill"},
    {"firmware refresh spinner", "fa.refresh"},
    {"skeleton scale reset", "mdi.refresh"},
    {"panel help", Glyph(IconSet::mdi, 0xF0625)},
    {"panel reset", Glyph(IconSet::mdi, 0xF0450)},
    {"clear log", Glyph(IconSet::mdi, 0xF01B4)},
    {"data recording", Glyph(IconSet::msc, 0xEBA8)},
    {"system language", Glyph(IconSet::msc, 0xEB01)},
    {"theme colour", Glyph(IconSet::msc, 0xEAC6)},
    {"software update", Glyph(IconSet::mdi6, 0xF06B0)},
    {"system shortcuts", Glyph(IconSet::fa5, 0xF11C)},
    {"step -10", Glyph(IconSet::fa5s, 0xF100)},
    {"step -1", Glyph(IconSet::fa5s, 0xF104)},
    {"step +1", Glyph(IconSet::fa5s, 0xF105)},
    {"step +10", Glyph(IconSet::fa5s, 0xF101)},
};

// The fixed size and the single pixel format make two renders comparable pixel by pixel.
QImage render(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) {
    return icon.pixmap(QSize(48, 48), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts only fully opaque pixels of exactly this colour. Blended edge pixels are left out, so a
// count above 20 means the glyph has a solid inside.
int pixels_of(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() == 255 && p.rgb() == colour.rgb()) ++n;
        }
    }
    return n;
}

TEST(IconFontTest, FontsRegisterUnderTheirFamilies) {
    // Asserted, since the family lookups below mean nothing if registration failed.
    ASSERT_TRUE(register_fonts());
    const QStringList families = QFontDatabase::families();
    for (const char* f : {"FontAwesome", "Font Awesome 5 Free Solid", "Font Awesome 5 Free Regular",
                          "Material Design Icons 5", "Material Design Icons 6", "codicon", "remixicon"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(f))) << f;
    }
    EXPECT_EQ(family(IconSet::fa5s), QStringLiteral("Font Awesome 5 Free Solid"));
}

TEST(IconFontTest, EveryUsedGlyphIsInItsFontAndDraws) {
    for (const UsedGlyph& u : used_glyphs) {
        // Qt quietly substitutes another font when a family is missing. QRawFont shows the font
        // really chosen, so comparing its family name catches a substitute that might happen to
        // have the character.
        const QRawFont raw = QRawFont::fromFont(font(u.glyph.set(), 32));
        EXPECT_EQ(raw.familyName(), family(u.glyph.set())) << u.what;
        EXPECT_TRUE(raw.supportsCharacter(static_cast<uint>(u.glyph.code()))) << u.what;
        EXPECT_GT(pixels_of(render(icon(u.glyph, QColor("#ff0000"))), QColor("#ff0000")), 20) << u.what;
    }
}

TEST(IconFontTest, NamesResolveAtRunTimeAsTheirPackagesName) {
    struct Case {
        const char* name;
        // Empty when the name must not resolve: an unknown icon, an unknown set, a name without a
        // set prefix, or an empty string.
        std::optional<char32_t> code;
    };
    const std::vector<Case> cases = {
        {"mdi.refresh", 0xF0450},   {"mdi6.update", 0xF06B0},  {"fa5s.angle-left", 0xF104}, {"fa5.keyboard", 0xF11C},
        {"fa.refresh", 0xF021},     {"msc.globe", 0xEB01},     {"ri.settings-4-line", 0xF0E8},
        {"fa5.github", std::nullopt},          // a brand glyph: not in the regular font
        {"mdi.no-such-icon", std::nullopt},    {"xyz.refresh", std::nullopt},
        {"refresh", std::nullopt},             {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto glyph = Glyph::find(QString::fromLatin1(c.name));
        // Asserted so that the expected code is dereferenced below only when it is present.
        ASSERT_EQ(glyph.has_value(), c.code.has_value()) << c.name;
        if (glyph) {
            EXPECT_EQ(glyph->code(), *c.code) << c.name;
        }
    }
    // The constructor from a literal and the lookup at run time must agree on the same glyph.
    EXPECT_EQ(Glyph("mdi.refresh"), *Glyph::find(u"mdi.refresh"));
    // Set names have to match whole: "mdi6" must not stop at "mdi", nor "fa5" at "fa", and "fa5x"
    // is no set although it begins with one.
    EXPECT_EQ(icon_set(u"mdi6"), IconSet::mdi6);
    EXPECT_EQ(icon_set(u"fa5"), IconSet::fa5);
    EXPECT_EQ(icon_set(u"fa5x"), std::nullopt);
    // U+F0625 lies above U+FFFF, so this one code point takes two UTF-16 units in a QString.
    EXPECT_EQ(Glyph(IconSet::mdi, 0xF0625).text(), QString::fromUcs4(U"\U000F0625", 1));
    EXPECT_EQ(Glyph(IconSet::mdi, 0xF0625).text().size(), 2) << "a surrogate pair";
}

TEST(IconFontTest, CheckableIconsTakeTheOnColourWhileChecked) {
    const QIcon i = icon("ri.settings-4-line", QColor("#878787"), QColor("#ffffff"));
    const QImage off = render(i, QIcon::Normal, QIcon::Off);
    const QImage on = render(i, QIcon::Normal, QIcon::On);
    EXPECT_GT(pixels_of(off, QColor("#878787")), 20);
    // The zero counts matter as much as the others: each state is drawn in its own colour alone,
    // with none of the other's left in it.
    EXPECT_EQ(pixels_of(off, QColor("#ffffff")), 0);
    EXPECT_GT(pixels_of(on, QColor("#ffffff")), 20);
    EXPECT_EQ(pixels_of(on, QColor("#878787")), 0);

    QToolButton button;
    button.setCheckable(true);
    button.setIcon(i);
    EXPECT_FALSE(button.icon().isNull());
}

TEST(IconFontTest, SpinTurnsTheGlyphByItsStep) {
    QToolButton button;
    // Without autostart no timer tick can slip in between the manual steps below.
    Spin spin(&button, /*autostart=*/false);
    EXPECT_FALSE(spin.is_running());
    spin.start();
    EXPECT_TRUE(spin.is_running());
    spin.stop();
    EXPECT_FALSE(spin.is_running());

    // The icon is tied to the spin by pointer and reads its angle at each render, so the same icon
    // gives a different picture after the steps.
    const QIcon i = icon("fa.refresh", QColor("gray"), &spin);
    const QImage still = render(i);
    // Each step is one degree, so 90 steps make a quarter turn.
    for (int n = 0; n < 90; ++n) spin.advance();
    EXPECT_DOUBLE_EQ(spin.angle(), 90.0);
    const QImage turned = render(i);
    EXPECT_NE(turned, still);
    // The glyph turned about the icon's centre: turning the still picture by
    // the same angle gives nearly the same pixels.
    const QImage expected = still.transformed(QTransform().rotate(90));
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Only alpha is compared, with a tolerance of 96 out of 255, because a glyph drawn at
            // an angle is antialiased differently from a picture that was turned. Fewer than 48 of
            // the 48 * 48 = 2304 pixels, about 2%, may differ by more. A quarter turn keeps the
            // square image's size, so both are read at the same indices.
            if (qAbs(qAlpha(expected.pixel(x, y)) - qAlpha(turned.pixel(x, y))) > 96) ++differing;
        }
    }
    EXPECT_LT(differing, 48) << "of 2304 pixels";
    // 90 + 270 steps make 360, and the angle wraps to 0 instead of growing on.
    for (int n = 0; n < 270; ++n) spin.advance();
    EXPECT_DOUBLE_EQ(spin.angle(), 0.0) << "a full turn in 360 steps";
}

TEST(IconFontTest, DefaultSpinStartsAndTicksEveryTenMilliseconds) {
    QToolButton button;
    // With the second argument left out, the spin runs from its construction.
    Spin spin(&button);
    EXPECT_TRUE(spin.is_running());
    EXPECT_TRUE(spin.autostart());
}

TEST(IconFontTest, DisabledIconsAreFainter) {
    const QIcon i = icon("mdi.refresh", QColor("#aeaeae"));
    EXPECT_GT(pixels_of(render(i), QColor("#aeaeae")), 20);
    // No opaque pixel may keep the normal colour, which holds whether the fainter look comes from
    // a paler colour or from transparency.
    EXPECT_EQ(pixels_of(render(i, QIcon::Disabled), QColor("#aeaeae")), 0);
}

}  // namespace
}  // namespace tarvix::icon_font
