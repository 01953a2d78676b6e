/*
 * Checks the radio channel change: the warning gate before it, the decision whether to start, the
 * job itself and the two buttons that mirror the current channel. A Channel holds the shared state
 * and records notices and button updates through the callbacks of a ChannelIo. The first tests
 * answer the engine calls with canned lambdas, while ChannelSimTest binds the same callbacks to a
 * driver over the simulator. The change job expects its updating flag to be set beforehand and
 * clears it when it ends.
 */
#include "core/manager/channel_change.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "core/drive/radio_sim_test_util.h"

namespace tarvix {
namespace {

struct ChannelNotice {
    QString title, text;
    MsgLevel level;
    int duration;
    QString help;
};

// Fields refers to the three atomics above it, so a test sees what the code under test writes. The
// lambdas capture this, so a Channel must outlive each ChannelIo made from it.
struct Channel {
    std::atomic<int> check_time{5};
    // -1 stands for no known channel, so the first successful read counts as a change and sets the
    // buttons.
    std::atomic<int> last{-1};
    std::atomic<bool> updating{false};
    ChannelFields fields{check_time, last, updating};
    std::vector<ChannelNotice> notices;
    std::vector<QString> buttons;
    std::optional<std::array<int, 4>> host{std::array<int, 4>{0, 40, 80, 0}};

    // The recording half of an io; the engine half as given.
    void record(ChannelIo& io) {
        io.notice = [this](const QString& title, const QString& text, MsgLevel level, int duration, const QString& help) {
            notices.push_back({title, text, level, duration, help});
        };
        io.update_enable = [this](const QString& n, bool en) { buttons.push_back(n + (en ? " on" : " off")); };
    }
    ChannelIo fake() {
        ChannelIo io;
        // Host is read at call time, so a test can change the receiver's answer after the io was
        // built.
        io.get_host_freq = [this]() -> Result<std::optional<std::array<int, 4>>> { return host; };
        io.get_alive_nodes = []() -> Result<std::vector<int>> { return std::vector<int>{0}; };
        io.update_freq = [](JobStop&, const std::vector<int>&, const std::vector<int>&) -> Result<std::pair<int, std::string>> {
            return std::pair{0, std::string()};
        };
        record(io);
        return io;
    }
};

TEST(ChannelChange, TheGateWantsFiveWarnedClicksUnlessTheMarkerIsThere) {
    Channel c;
    const ChannelIo io = c.fake();
    // The counter starts at 5. Each refused click shows the number left, from 5 down to 1, and the
    // sixth finds it used up and passes without a notice.
    for (int click = 0; click < 5; ++click) EXPECT_FALSE(check_freq_times(io, c.check_time, false)) << click;
    EXPECT_TRUE(check_freq_times(io, c.check_time, false)) << "the sixth passes";
    ASSERT_EQ(c.notices.size(), 5U);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(c.notices[k].text.endsWith("\n剩余次数: " + QString::number(5 - k))) << k;
    EXPECT_EQ(c.notices[0].title, "警告!");
    EXPECT_TRUE(c.notices[0].text.startsWith("修改通信频道有风险"));
    EXPECT_EQ(c.notices[0].level, MsgLevel::Warn);
    EXPECT_EQ(c.notices[0].duration, 20000);
    EXPECT_EQ(c.notices[0].help, "/QA/#freq_change_note");

    Channel marked;
    EXPECT_TRUE(check_freq_times(marked.fake(), marked.check_time, true));
    EXPECT_EQ(marked.check_time.load(), 5) << "the counter is not touched";
    EXPECT_TRUE(marked.notices.empty());
}

TEST(ChannelChange, TheCurrentChannelDecidesWhetherAChangeStarts) {
    using Set = std::optional<std::array<int, 4>>;
    struct Case {
        const char* name;
        Set host;
        int target;
        bool starts;
        QString notice;
    };
    // Only the first three numbers identify a channel: {0, 40, 80, 7} still counts as channel 0,
    // while {0, 40, 81, 0} counts as another set. From another set a change to either channel may
    // start.
    const Case cases[] = {
        {"on channel 0, to 0", Set{{0, 40, 80, 7}}, 0, false, "当前通信频道是默认频道，无需修改!"},
        {"on channel 0, to 1", Set{{0, 40, 80, 0}}, 1, true, ""},
        {"on channel 1, to 1", Set{{27, 30, 76, 1}}, 1, false, "当前通信频道已是频道1，无需修改!"},
        {"another set, to 0", Set{{0, 40, 81, 0}}, 0, true, ""},
        {"another set, to 1", Set{{1, 2, 3, 4}}, 1, true, ""},
        {"no valid set", std::nullopt, 0, false, "频道检测失败，请重试!"},
    };
    for (const Case& c : cases) {
        Channel ch;
        ch.host = c.host;
        // With the counter used up the gate lets the call through silently, so any notice comes
        // from the channel check.
        ch.check_time = 0;
        const auto r = channel_change_wanted(ch.fake(), ch.fields, false, c.target);
        // An unreadable set is an ordinary "do not start" answer with a notice, not an error
        // result.
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(*r, c.starts) << c.name;
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(ch.notices.empty()) << c.name;
        } else {
            ASSERT_EQ(ch.notices.size(), 1U) << c.name;
            EXPECT_EQ(ch.notices[0].text, c.notice) << c.name;
            EXPECT_EQ(ch.notices[0].title, "reset") << c.name;
        }
    }
}

TEST(ChannelChange, ButtonsFollowTheChannelOnlyWhenItChanges) {
    Channel c;
    const ChannelIo io = c.fake();
    ASSERT_TRUE(update_freq_change_button(io, c.fields));
    EXPECT_EQ(c.buttons, (std::vector<QString>{"pushButton_12 off", "pushButton_14 on"}));
    ASSERT_TRUE(update_freq_change_button(io, c.fields));
    EXPECT_EQ(c.buttons.size(), 2U) << "an unchanged channel emits nothing";
    c.host = std::nullopt;
    // The lost channel would normally change the buttons, but a running change holds that back.
    // The forced call below goes through regardless, turns both off and puts last back to -1.
    c.updating = true;
    ASSERT_TRUE(update_freq_change_button(io, c.fields));
    EXPECT_EQ(c.buttons.size(), 2U) << "never while a change runs";
    ASSERT_TRUE(update_freq_change_button(io, c.fields, true));
    EXPECT_EQ(c.buttons, (std::vector<QString>{"pushButton_12 off", "pushButton_14 on", "pushButton_12 off", "pushButton_14 off"}));
    EXPECT_EQ(c.last.load(), -1);
}

// The click disabled both buttons; a re-check at the job's end that cannot
// read the channel must not leave them so for the rest of the run.
TEST(ChannelChange, AFailedReCheckAtTheJobsEndLetsTheNextPassSetTheButtons) {
    Channel c;
    ChannelIo io = c.fake();
    ASSERT_TRUE(update_freq_change_button(io, c.fields));
    // Drops the updates of the setup call, so the checks below see only what the job and the next
    // pass emit.
    c.buttons.clear();
    c.updating = true;
    const auto read = io.get_host_freq;
    io.get_host_freq = []() -> Result<std::optional<std::array<int, 4>>> { return fail(ErrorKind::engine, "no answer"); };
    JobStop stop;
    update_freq_exec(io, stop, c.fields, {27, 30, 76, 27});
    EXPECT_FALSE(c.updating.load());
    EXPECT_TRUE(c.buttons.empty());

    // The receiver reads channel 0 again, the channel the buttons were last set for.
    io.get_host_freq = read;
    // The channel is the same as before the job, so an unchanged last would suppress this update
    // and leave the buttons disabled. It goes through only because the failed re-check made the
    // code forget the channel.
    ASSERT_TRUE(update_freq_change_button(io, c.fields));
    EXPECT_EQ(c.buttons, (std::vector<QString>{"pushButton_12 off", "pushButton_14 on"}));
    EXPECT_EQ(c.last.load(), 0);
}

class ChannelSimTest : public testing::RadioSimTest {
protected:
    // Runs a whole change on the calling thread. The driver supplies the engine callbacks and
    // record the notice and button ones; updating is set first, as it would be while a change is
    // under way.
    void change(int channel) {
        ChannelIo io;
        bind_driver(io, *driver);
        ch.record(io);
        ch.updating = true;
        update_freq_exec(io, job, ch.fields, channel == 1 ? std::vector<int>{27, 30, 76, 27} : std::vector<int>{0, 40, 80, 0});
        EXPECT_FALSE(ch.updating.load());
    }
    Channel ch;
};

TEST_F(ChannelSimTest, EveryTrackerMovesAndComesBack) {
    // Each bit is one tracker, so 0x7FFF stands for numbers 0 to 14.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
    change(1);
    ASSERT_EQ(ch.notices.size(), 1U);
    EXPECT_EQ(ch.notices[0].text, "修改通信频道成功!");
    EXPECT_EQ(ch.buttons, (std::vector<QString>{"pushButton_12 on", "pushButton_14 off"})) << "forced from a fresh detection";
    EXPECT_EQ(*driver->get_alive_nodes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(ChannelSimTest, PartOfTheTrackersIsWarnedAbout) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1FF), ZELVO_SIM_OK);  // 9 trackers
    change(1);
    // The warning comes second, after another notice. It counts the missing trackers against a
    // full set of 15: 15 - 9 = 6.
    ASSERT_EQ(ch.notices.size(), 2U);
    EXPECT_EQ(ch.notices[1].level, MsgLevel::Warn);
    EXPECT_EQ(ch.notices[1].duration, 200000);
    EXPECT_TRUE(ch.notices[1].text.endsWith("\n未连接节点数:6, 建议查看右侧帮助链接了解具体原因"));
}

// Every part of the warning goes through the catalogue: under a catalogue
// that has a text for everything, no Chinese of the source is left.
TEST_F(ChannelSimTest, ThePartialWarningIsTranslatedWhole) {
    // Answers each lookup with its context in angle brackets, so a text that bypasses the
    // catalogue stands out.
    struct EveryText : QTranslator {
        QString translate(const char* context, const char*, const char*, int) const override {
            return QStringLiteral("<%1>").arg(QLatin1String(context));
        }
        // Nothing is loaded into this translator, so by default it would count as empty and Qt
        // would decline to install it.
        bool isEmpty() const override { return false; }
    } every_text;
    ASSERT_TRUE(QCoreApplication::installTranslator(&every_text));
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1FF), ZELVO_SIM_OK);
    change(1);
    QCoreApplication::removeTranslator(&every_text);
    ASSERT_EQ(ch.notices.size(), 2U);
    // Three pieces are looked up separately in the "log" context; the line break, the colon, the
    // count and the comma are added around them.
    EXPECT_EQ(ch.notices[1].text, "<log>\n<log>:6, <log>");
}

TEST_F(ChannelSimTest, ATrackerThatMissesTheFirstStageFailsTheChange) {
    // 0x7 gives trackers 0, 1 and 2; the fault below hits number 1, which is the one the error
    // must name.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7), ZELVO_SIM_OK);
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(1, ZELVO_SIM_RADIO_DEAF_TO_CHANNEL, 1), ZELVO_SIM_OK);
    change(1);
    ASSERT_EQ(ch.notices.size(), 1U);
    EXPECT_EQ(ch.notices[0].text, "修改通信频道失败，建议查看右侧帮助链接，重置频道！:\n[1]") << "the tracker that stayed named";
    EXPECT_EQ(ch.notices[0].level, MsgLevel::Error);
    EXPECT_EQ(ch.notices[0].duration, 200000);
    // Button 12 off and 14 on is the state for channel 0, so the forced re-check shows that the
    // receiver did not move.
    EXPECT_EQ(ch.buttons, (std::vector<QString>{"pushButton_12 off", "pushButton_14 on"})) << "the receiver stayed behind";
}

}  // namespace
}  // namespace tarvix
