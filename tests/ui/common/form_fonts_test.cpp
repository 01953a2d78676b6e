// The form's Windows fonts are replaced by packaged ones: the captions are
// drawn in the first substitute at hand, and Chinese, Japanese and Korean
// texts still find glyphs for every character.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "ui/common/form_fonts.h"
#include "ui/common/icon_font.h"
#include "support/wait_limit.h"

namespace {

QFont form_font() {
    QFont f;
    f.setFamilies(tarvix::ui::form_font_families());
    f.setPixelSize(13);
    return f;
}

class FormFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tarvix::ui::substitute_form_fonts(); }
};

TEST_F(FormFonts, EachWindowsFamilyResolvesToItsFirstSubstituteAtHand) {
    for (const tarvix::ui::FontSubstitute& s : tarvix::ui::form_font_substitutes()) {
        SCOPED_TRACE(s.family);
        QString expected;
        for (const QString& candidate : s.substitutes) {
            if (QFontDatabase::hasFamily(candidate)) {
                expected = candidate;
                break;
            }
        }
        if (expected.isEmpty()) GTEST_SKIP() << "none of the substitutes is installed (scripts/install)";
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(s.family))).family(), expected);
    }
}

TEST_F(FormFonts, EveryCharacterOfChineseJapaneseAndKoreanCaptionsHasAGlyph) {
    const char* const captions[] = {"连接 动捕参数 骨架设置", "接続 ファームウェア更新", "연결 펌웨어 업데이트", "Magnet 磁场 1.5x"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        QTextLayout layout(QString::fromUtf8(caption), form_font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            for (quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << "a missing glyph in " << run.rawFont().familyName().toStdString();
        }
    }
}

}  // namespace

namespace {

TEST(FontWarmUp, RegistersTheMonospaceAndIconFontsOnceTheApplicationIsReady) {
    tarvix::ui::FontWarmUp fonts(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
    fonts.begin_qt_work();
    const int id = fonts.mono_font_id();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("JetBrains Mono")));
    EXPECT_TRUE(tarvix::icon_font::register_fonts());
    // The substitutes are in place for the window built after it.
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("Segoe UI")).isEmpty());
}

TEST(FontWarmUp, AMissingFontIsReportedAndAStartUpEndedEarlyDoesNotWait) {
    {
        tarvix::ui::FontWarmUp fonts(QStringLiteral(":/no/such/font.ttf"));
        fonts.begin_qt_work();
        EXPECT_EQ(fonts.mono_font_id(), -1);
    }
    // A start-up that fails before its application exists: the thread,
    // waiting for it, is let go by the destructor.
    auto ended = std::async(std::launch::async, [] { tarvix::ui::FontWarmUp fonts(QStringLiteral("unused")); });
    EXPECT_EQ(ended.wait_for(tarvix::testing::wait_limit(std::chrono::seconds(30))), std::future_status::ready);
}

}  // namespace
