/*
 * Checks what the LED colour job tells the user for the different ways its send can end, with
 * plain callbacks in place of the radio and the window. A table row scripts the send's answer and
 * the stop that arrives during it. The job then runs once, and its notices, their level and the
 * snapshot count are compared with the row. A fresh JobStop per row keeps one row's stop from
 * reaching the next.
 */
#include "core/manager/led_colour.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(LedColour, TheOutcomeIsTheTrackersRealAnswer) {
    struct Case {
        const char* name;
        Result<NodesResult> sent;
        QString text;
        MsgLevel level;
        StopCause cause = StopCause::none;  // what stopped the job meanwhile
    };
    const Case cases[] = {
        {"every tracker took it", NodesResult{0, {}}, "更新RGB完成，如未生效，请再次更新！", MsgLevel::Info},
        {"two did not", NodesResult{100, {3, 8}}, "LED颜色设置失败:['N3', 'N8']", MsgLevel::Warn},
        {"the link failed", Error{ErrorKind::io, "got lock failed!!!"}, "LED颜色设置失败:\ngot lock failed!!!", MsgLevel::Error},
        // The close cut the exchange short: nobody is left to tell.
        {"cut short by the close", Error{ErrorKind::cancelled, "the radio exchange was stopped by the close"}, "",
         MsgLevel::Info, StopCause::closing},
        // The receiver went: its loss is the cause named, beside the watch's own toast.
        {"the receiver was lost", Error{ErrorKind::cancelled, "the receiver was lost"}, "LED颜色设置失败:\n接收器已断开连接",
         MsgLevel::Error, StopCause::receiver_lost},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, MsgLevel>> notices;
        std::array<int, 3> sent_rgb{};
        int snapshots = 0;
        LedIo io{
            [&](JobStop& job, int r, int g, int b) {
                sent_rgb = {r, g, b};
                // The stop arrives while the send is under way, so the job meets the cause
                // together with the send's answer and must settle its notice from both.
                job.request(c.cause);
                return c.sent;
            },
            [&](const QString& text, MsgLevel level) { notices.emplace_back(text, level); },
            [](int n) { return QStringLiteral("N%1").arg(n); },
            [](const QString&) {},
            [&] { ++snapshots; },
        };
        JobStop stop;
        update_rgb_value_async(io, stop, {1, 50, 3});
        EXPECT_EQ(sent_rgb, (std::array<int, 3>{1, 50, 3})) << c.name;
        // A row without a text must stay silent. Its snapshot count is not checked.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(notices.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(notices.size(), 1U) << c.name;
        EXPECT_EQ(notices[0].first, c.text) << c.name;
        EXPECT_EQ(notices[0].second, c.level) << c.name;
        // Failed sends count too: one snapshot call is expected whether or not the trackers took
        // the colour.
        EXPECT_EQ(snapshots, 1) << c.name;
    }
}

}  // namespace
}  // namespace tarvix
