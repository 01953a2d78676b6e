/*
 * Covers small status and lookup pieces that share no state with one another: the connection
 * record with its settling time, the flag that says the program runs, the exception's text, and
 * the language tables. The language tests go from a system locale to a supported language, and
 * from a language to its documentation and voice variants.
 */
#include <gtest/gtest.h>

#include "core/common/device_status.h"
#include "core/common/global_thread.h"
#include "core/common/languages.h"
#include "core/common/my_exception.h"

namespace tarvix {
namespace {

TEST(DeviceStatus, StartsWaitingAndSettlesFourSecondsAfterOpening) {
    DeviceStatus d;
    EXPECT_FALSE(d.connected);
    EXPECT_EQ(d.connect_status, ConnectStatus::init);
    EXPECT_FALSE(d.vr_connected);
    EXPECT_EQ(d.connect_suc_ts, 0.0);
    EXPECT_STREQ(connect_status_label(d.connect_status), "等待连接");
    EXPECT_STREQ(connect_status_label(ConnectStatus::connect_error), "连接错误");
    EXPECT_STREQ(connect_status_label(ConnectStatus::available), "可连接");
    EXPECT_EQ(to_string(ConnectStatus::disconnect), "disconnect");

    // The clock value is passed in, so no waiting is needed: opened at 1000, one second is left at
    // 1003 and none at 1004.
    d.mark_connected(1000.0);
    EXPECT_TRUE(d.connected);
    EXPECT_EQ(d.connect_status, ConnectStatus::connected);
    EXPECT_NEAR(d.settle_remaining(1003.0), 1.0, 1e-9);
    EXPECT_EQ(d.settle_remaining(1004.0), 0.0);
}

TEST(AppStatus, RunsFromTheStart) {
    AppStatus fresh;
    EXPECT_TRUE(fresh.app_running);
    EXPECT_TRUE(app_status.app_running);
}

TEST(MyException, TextIsTheMessage) {
    const MyException e("abc");
    EXPECT_STREQ(e.what(), "abc");
    EXPECT_EQ(e.message(), "abc");
}

// Chinese locales other than zh_CN give zh_TW, even zh_SG. Elsewhere a region without its own
// entry gives en_US, not its sister language: de_AT does not become de_DE.
TEST(Languages, SystemLocaleMapsToASupportedLanguage) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"en_US", "en_US"}, {"en_GB", "en_US"}, {"en_AU", "en_US"}, {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"},
        {"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_SG", "zh_TW"}, {"ja_JP", "ja_JP"}, {"es_ES", "es_ES"},
        {"fr_FR", "fr_FR"}, {"de_DE", "de_DE"}, {"ko_KR", "ko_KR"}, {"ru_RU", "ru_RU"}, {"pt_BR", "pt_BR"},
        {"it_IT", "it_IT"}, {"ar_SA", "ar_SA"}, {"de_AT", "en_US"}, {"es_MX", "en_US"}, {"fr_CA", "en_US"},
        {"pt_PT", "en_US"}, {"ar_EG", "en_US"}, {"nl_NL", "en_US"}, {"C", "en_US"}};
    for (const auto& [locale, lang] : cases) EXPECT_EQ(default_lang_for_locale(locale), lang) << locale;
    // The machine's own locale is unknown here, so only membership in the supported list can be
    // checked.
    EXPECT_TRUE(support_lang().contains(get_default_lang()));
}

TEST(Languages, TablesForDocumentationAndVoice) {
    EXPECT_EQ(support_lang().size(), 12);
    EXPECT_EQ(support_lang().front(), "en_US");
    EXPECT_EQ(support_lang().back(), "ar_SA");
    EXPECT_EQ(support_lang_names()[1], QString::fromUtf8("简体中文"));
    EXPECT_EQ(doc_lang("zh_CN"), "zh_cn");
    EXPECT_EQ(doc_lang("ja_JP"), "ja_JP");
    EXPECT_EQ(doc_lang("fr_FR"), "en_US");
    EXPECT_EQ(doc_lang("auto"), "en_US");
    EXPECT_EQ(voice_lang("ja_JP"), ".jp");
    EXPECT_EQ(voice_lang("zh_TW"), "");
    EXPECT_EQ(voice_lang("auto"), ".en");
    EXPECT_EQ(voice_lang("xx"), ".en");
}

}  // namespace
}  // namespace tarvix
