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
#include <cstdio>
#include <cstdlib>

#include "ui/common/form_fonts.h"
#include "ui/common/icon_font.h"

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

// The families of every application font: in a process where nothing else
// has registered one, those the warm-up registered. Ids count up from 0 and
// only a removal leaves a gap.
QStringList application_font_families() {
    QStringList families;
    for (int id = 0;; ++id) {
        const QStringList of_id = QFontDatabase::applicationFontFamilies(id);
        if (of_id.isEmpty()) return families;
        families << of_id;
    }
}

// Readies the fonts and writes to the standard error what is left missing: the
// monospace font, an icon font, the substitutes. The exit status is the
// count of what is missing.
[[noreturn]] void exit_with_what_a_warm_up_leaves_missing() {
    QStringList missing;
    const int id = tarvix::ui::ready_fonts(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("JetBrains Mono")))
        missing << QStringLiteral("the monospace font");
    // The families as the icon tables name them: icon_font::family() would
    // register the fonts itself. Some are installed on the system too, so
    // only the application's own fonts count.
    const QStringList registered = application_font_families();
    for (const tarvix::icon_font::detail::SetTable& set : tarvix::icon_font::detail::sets) {
        const QString family = QString::fromUtf8(set.family.data(), static_cast<qsizetype>(set.family.size()));
        if (!registered.contains(family)) missing << family;
    }
    // The substitutes are in place for the window built after it.
    if (QFont::substitutes(QStringLiteral("Segoe UI")).isEmpty()) missing << QStringLiteral("the form's substitutes");
    std::fprintf(stderr, "missing after the warm-up: [%s]\n", qPrintable(missing.join(QStringLiteral(", "))));
    std::fflush(stderr);
    std::_Exit(static_cast<int>(missing.size()));
}

// In a process of its own: an earlier test of this binary that drew an icon
// or put the substitutes in place would have done the warm-up's work for it.
TEST(ReadyFonts, RegistersTheMonospaceAndIconFontsAndPutsTheSubstitutesInPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit_with_what_a_warm_up_leaves_missing(), ::testing::ExitedWithCode(0),
                "missing after the warm-up: \\[\\]");
}

TEST(ReadyFonts, AMissingMonospaceFontIsReported) {
    EXPECT_EQ(tarvix::ui::ready_fonts(QStringLiteral(":/no/such/font.ttf")), -1);
}

}  // namespace
