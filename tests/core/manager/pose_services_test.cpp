// The small helpers of the pose manager's messages and prompts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/manager/pose_calibration.h"
#include "core/manager/pose_test_util.h"

namespace tarvix {
namespace {

TEST(ListText, WritesNumbersAndQuotedNames) {
    EXPECT_EQ(list_text(std::vector<int>{5, 6}), QStringLiteral("[5, 6]"));
    EXPECT_EQ(list_text(std::vector<int>{}), QStringLiteral("[]"));
    EXPECT_EQ(list_text(std::vector<QString>{QStringLiteral("Left Foot")}), QStringLiteral("['Left Foot']"));
    // Quotes are chosen for each name separately: one holding an apostrophe is wrapped in double
    // quotes, while its neighbour in the same list keeps single ones.
    EXPECT_EQ(list_text(std::vector<QString>{QStringLiteral("a'b"), QStringLiteral("c")}), QStringLiteral("[\"a'b\", 'c']"));
}

TEST(NodeGetNv, FirstExtremeInInsertionOrder) {
    const NodeNamer name = testing::place_name;
    // Places 5 and 9 tie at 7.5. The largest is asked for with true and 5 stands first, so its
    // name is expected; with false the smallest, 2.0 at place 3, is found.
    const std::vector<std::pair<int, double>> d = {{3, 2.0}, {5, 7.5}, {9, 7.5}};
    EXPECT_EQ(node_get_nv(d, name, true), std::pair(std::optional<QString>(QStringLiteral("Left Foot")), 7.5));
    EXPECT_EQ(node_get_nv(d, name, false), std::pair(std::optional<QString>(QStringLiteral("Left Lower Leg")), 2.0));
    // Empty input gives no name and 0.0. Only the missing name tells this from a real extreme of
    // zero.
    EXPECT_EQ(node_get_nv({}, name), std::pair(std::optional<QString>(), 0.0));
    // A value that is not a number never wins; only such values: no finding.
    EXPECT_EQ(node_get_nv({{3, std::nan("")}, {4, 1.0}}, name).second, 1.0);
    EXPECT_EQ(node_get_nv({{3, std::nan("")}}, name), std::pair(std::optional<QString>(), 0.0));
}

TEST(VoiceFile, SuffixOfTheLanguage) {
    struct Case {
        const char* language;
        const char* default_lang;
        const char* file;
    };
    // Both Chinese codes take no suffix, and "auto" defers to the default language. An unknown
    // code does not: "xx_YY" with a zh_CN default still gets the English file, as "de_DE" does.
    for (const Case& c : {Case{"zh_CN", "en_US", "data/voice/start_cal.mp3"}, Case{"zh_TW", "en_US", "data/voice/start_cal.mp3"},
                          Case{"ja_JP", "zh_CN", "data/voice/start_cal.jp.mp3"}, Case{"de_DE", "zh_CN", "data/voice/start_cal.en.mp3"},
                          Case{"auto", "ja_JP", "data/voice/start_cal.jp.mp3"}, Case{"auto", "zh_CN", "data/voice/start_cal.mp3"},
                          Case{"xx_YY", "zh_CN", "data/voice/start_cal.en.mp3"}})
        EXPECT_EQ(voice_file(QStringLiteral("data/voice/start_cal"), QString::fromLatin1(c.language),
                             QString::fromLatin1(c.default_lang)),
                  QString::fromLatin1(c.file))
            << c.language;
}

}  // namespace
}  // namespace tarvix
