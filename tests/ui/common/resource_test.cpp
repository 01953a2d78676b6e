// The resource bundle: every path the program reads resolves and holds a file
// of the kind and size it is read as.
#include "ui/common/resource.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSvgRenderer>

namespace tarvix {
namespace {

// Existence alone is checked here, for files read as text as well as pictures; the tests below
// open the pictures and the font.
TEST(ResourceTest, EveryBundledPathResolves) {
    const QStringList paths = {
        ":/tarvix/font/JetBrainsMono-Light.ttf", ":/tarvix/images/tarvix.ico", ":/tarvix/images/logo_w.svg",
        ":/tarvix/images/logo_w_white.svg", ":/theme/qss/dark.qss", ":/theme/qss/dark.css",
        ":/theme/qss/dark_bluegreen.css", ":/theme/qss/light.css", ":/theme/qss/light_pink.css",
        ":/icon/icons/success.png", ":/icon/icons/warning.png", ":/icon/icons/error.png",
        ":/icon/icons/information.png", ":/icon/icons/close.png", ":/icon/icons/close_gray.png",
        ":/icon/icons/dark/chevron-up.svg", ":/icon/icons/dark/chevron-up-disable.svg",
        ":/icon/icons/dark/chevron-down.svg", ":/icon/icons/dark/chevron-down-disable.svg",
    };
    // EXPECT rather than ASSERT lets one run list every path that is missing, not just the first.
    for (const QString& path : paths) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST(ResourceTest, PicturesHaveTheirSizes) {
    struct Case {
        const char* path;
        QSize size;
    };
    // The chevrons are SVG files, so loading them as QImage also needs Qt's SVG image plugin;
    // their 16 by 16 is the size the drawing itself declares.
    const std::vector<Case> cases = {
        {":/icon/icons/success.png", {196, 196}},     {":/icon/icons/warning.png", {196, 196}},
        {":/icon/icons/error.png", {196, 196}},       {":/icon/icons/information.png", {196, 196}},
        {":/icon/icons/close.png", {134, 134}},       {":/icon/icons/close_gray.png", {134, 134}},
        {":/icon/icons/dark/chevron-up.svg", {16, 16}}, {":/icon/icons/dark/chevron-down-disable.svg", {16, 16}},
    };
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        // A picture that can't be read ends the test here, since a null image has neither a size
        // nor an alpha channel worth comparing.
        ASSERT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.size(), c.size) << c.path;
        EXPECT_TRUE(image.hasAlphaChannel()) << c.path;
    }
}

// Each icon must be a single flat colour: every fully opaque pixel has to match the accent
// exactly, while the softened edges are left out of the count.
TEST(ResourceTest, ToastIconsAreDrawnInTheirAccentColours) {
    struct Case {
        const char* path;
        QColor colour;
    };
    const std::vector<Case> cases = {
        {":/icon/icons/success.png", QColor("#3E9141")},     {":/icon/icons/warning.png", QColor("#E8B849")},
        {":/icon/icons/error.png", QColor("#BA2626")},       {":/icon/icons/information.png", QColor("#007FFF")},
        {":/icon/icons/close.png", QColor("#D0D0D0")},       {":/icon/icons/close_gray.png", QColor("#606060")},
    };
    for (const Case& c : cases) {
        // ARGB32 keeps colour and alpha apart, unlike the premultiplied format, so the comparison
        // isn't upset by rounding. A picture that failed to load stays null, the loops do nothing,
        // and the count of opaque pixels below fails the test.
        const QImage image = QImage(QString::fromLatin1(c.path)).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int other = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Edge pixels are blended with transparency and may carry slightly different
                // colour values, so they say nothing about the accent.
                if (p.alpha() < 255) continue;
                ++opaque;
                if (p.rgb() != c.colour.rgb()) ++other;
            }
        }
        // Without a lower bound an empty or wholly transparent picture would pass with no wrong
        // pixels. A 196 by 196 icon has 38416 pixels, so 500 is a low bar.
        EXPECT_GT(opaque, 500) << c.path;
        EXPECT_EQ(other, 0) << c.path;
    }
}

TEST(ResourceTest, WindowIconHoldsTenSizes) {
    QImageReader reader(QStringLiteral(":/tarvix/images/tarvix.ico"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    ASSERT_EQ(reader.imageCount(), 10);
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // The reader is moved to each image explicitly, so that every size in the icon file is
        // decoded instead of the first one again.
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << i;
        EXPECT_EQ(image.width(), image.height());
        EXPECT_TRUE(image.hasAlphaChannel());
        sizes << image.width();
    }
    // The order counts too: sizes are collected as the file stores them, smallest first.
    EXPECT_EQ(sizes, (QList<int>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256}));
    EXPECT_FALSE(QIcon(QStringLiteral(":/tarvix/images/tarvix.ico")).isNull());
}

TEST(ResourceTest, LogosKeepTheirViewBoxes) {
    const QSvgRenderer dark(QStringLiteral(":/tarvix/images/logo_w.svg"));
    const QSvgRenderer light(QStringLiteral(":/tarvix/images/logo_w_white.svg"));
    ASSERT_TRUE(dark.isValid());
    ASSERT_TRUE(light.isValid());
    // The two logos differ slightly in height, 46.52 against 47.93, so one can't be assumed to
    // have the other's proportions.
    EXPECT_EQ(dark.viewBoxF(), QRectF(0, 0, 226.39, 46.52));
    EXPECT_EQ(light.viewBoxF(), QRectF(0, 0, 226.39, 47.93));
}

TEST(ResourceTest, MonospaceFontRegistersAsJetBrainsMono) {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
    // A font that can't be loaded gives -1, and the family lookup below needs a valid id.
    ASSERT_GE(id, 0);
    // Code and style sheets must ask for the family name with its space, not for the name of the
    // font file.
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("JetBrains Mono")));
}

TEST(ResourceTest, RegisteringTwiceIsHarmless) {
    init_resources();
    init_resources();
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/theme/qss/dark.qss")));
}

TEST(ResourceTest, SplashPictureIsInTheWorkingFolder) {
    // This picture is read from disk below the build folder, not from the bundle; the macro is a
    // string literal joined to the path at compile time. It fails if the build hasn't put the data
    // folder there.
    const QImage splash(QStringLiteral(TARVIX_BINARY_DIR "/work/data/image/tarvix_logo_large.png"));
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash.size(), QSize(640, 400));
}

}  // namespace
}  // namespace tarvix
