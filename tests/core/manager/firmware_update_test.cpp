/*
 * Runs the firmware update against two kinds of transfer and checks what the user is told, what
 * the window shows and whether the trackers are restarted. The first half uses FakeTransfer, which
 * answers as scripted, and Recorder, which keeps the window calls and holds the two ways to
 * interrupt: the cancel flag and the job's stop. The second half sends fixture images through the
 * simulated radio to fifteen trackers or the receiver, and then asks for the versions they report.
 * In both, the callbacks are bound first and run_firmware_update is then called on the test's
 * thread, so the records are complete when it returns. A test that wraps or replaces a callback
 * must do so after the binding, which would otherwise overwrite it.
 */
#include "core/manager/firmware_update.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "core/drive/radio_sim_test_util.h"

namespace tarvix {
namespace {

struct UpdateNotice {
    QString title, text;
    MsgLevel level;
    int duration;
};

// What the job did to the window and the trackers.
struct Recorder {
    std::vector<UpdateNotice> notices;
    // Widths, texts and switches share one list, so a test can check their order among each other
    // as well as their content.
    std::vector<QString> hub;  // "width frame_38 frame_34 0.5", "text label_10  0%", ...
    std::vector<QString> hidden;
    int restarts = 0;
    // The sum of the waits asked for through FakeTransfer, which returns at once instead of
    // sleeping.
    double slept = 0;
    // The update's stop, as the controller makes it: the close does not end it.
    std::shared_ptr<JobStop> stop =
        std::make_shared<JobStop>(JobStop::Options{.close_stops = false, .watch_answers = false});
    // Separate from the stop, because a click on Cancel and a lost receiver must end in different
    // notices. It is shared so that the bound callback can hold it by itself.
    std::shared_ptr<std::atomic<bool>> cancel_clicked = std::make_shared<std::atomic<bool>>(false);
    std::vector<FirmwarePhase> phases;
    void cancel() { cancel_clicked->store(true); }
    void lose_receiver() { stop->request(StopCause::receiver_lost); }

    // Binds the window side only; files, transfer, restart and sleep come from FakeTransfer or the
    // driver. Most callbacks point at this recorder, but cancel_clicked holds the flag that was
    // current at the call. After a new Recorder is assigned, bind must therefore run again, or the
    // update would go on polling the old flag.
    void bind(FirmwareUpdateIo& io) {
        io.cancel_clicked = [c = cancel_clicked] { return c->load(); };
        io.phase = [this](FirmwarePhase p) { phases.push_back(p); };
        io.notice = [this](const QString& title, const QString& text, MsgLevel level, int duration) {
            notices.push_back({title, text, level, duration});
        };
        io.update_width_with_ref = [this](const QString& n, const QString& ref, double ratio) {
            // The ratio is printed in its shortest form: 0 gives "0" and 0.25 gives "0.25", which
            // is what the expected lines contain.
            hub.push_back(QStringLiteral("width %1 %2 %3").arg(n, ref).arg(ratio));
        };
        io.update_text = [this](const QString& n, const QString& t) { hub.push_back("text " + n + " " + t); };
        io.update_checked = [this](const QString& n, bool c) { hub.push_back(QStringLiteral("checked %1 %2").arg(n).arg(c)); };
        io.hide = [this](const QString& n) { hidden.push_back(n); };
        // Node 2 becomes "N2", which makes the node lists in the expected notices readable.
        io.node_name = [](int n) { return QStringLiteral("N%1").arg(n); };
        io.print_trace = [](const QString&) {};
    }
    bool hub_has(const QString& line) const { return std::find(hub.begin(), hub.end(), line) != hub.end(); }
};

// A driver whose transfer answers as scripted, over `segments` segments.
struct FakeTransfer {
    std::vector<int> alive{2, 5, 8};
    // Four segments give the progress values 25, 50, 75 and 100.
    int segments = 4;
    // Segments count from 0, so -1 never matches and switches the event off; the same holds for
    // the next two fields.
    int fail_at = -1;  // the segment whose write fails for good
    int cancel_at = -1;  // the segment after which the user clicks Cancel
    int lose_at = -1;    // the segment after which the receiver is unplugged
    bool lose_in_confirmation = false;  // unplugged before the confirmation's answer came back
    bool throws = false;                // the transfer raises an exception
    int reads = 0;
    // What the transfer returns once all segments are written: whether it succeeded, and the nodes
    // that failed.
    OtpResult confirm{true, {}};
    bool decodable = true;
    std::vector<int> nodes_given;
    bool host_given = false;

    // The callbacks keep pointers to this object and to rec, so both must outlive io. Fields
    // changed after the binding still take effect.
    void bind(FirmwareUpdateIo& io, Recorder& rec) {
        io.get_alive_nodes = [this]() -> Result<std::vector<int>> { return alive; };
        io.read_file = [this](const QString& path) -> Result<Bytes> {
            // Counted before the path is looked at, so a failed read counts as well.
            ++reads;
            if (path.endsWith("missing")) return fail(ErrorKind::io, "cannot read {}", path.toStdString());
            return Bytes{1, 2, 3, 4};
        };
        io.decode = [this](ByteView) -> Result<DDM::Decoded> {
            if (!decodable) return fail(ErrorKind::malformed, "bad container");
            // The 12 is the version that ends up in the label and the success notice, whatever
            // number the FirmwareImage carries.
            return DDM::Decoded{Bytes(10), 12};
        };
        io.otp_update = [this, &rec](JobStop& job, ByteView, int, const std::vector<int>& nodes,
                                     const std::function<void(int)>& progress, const std::function<bool()>& check_cancel,
                                     bool host) -> Result<OtpResult> {
            // Noted before anything can fail or throw, so an empty list afterwards means that no
            // transfer was started.
            nodes_given = nodes;
            host_given = host;
            if (throws) throw std::runtime_error("boom");
            for (int k = 0; k < segments; ++k) {
                // Names node 5 alone for the trackers. The update must still report all alive
                // nodes, because without the last segments none of them has a whole image.
                if (k == fail_at) return OtpResult{false, host ? std::vector<int>{200} : std::vector<int>{5}};
                // Integer division: with four segments, k = 1 gives 2 * 100 / 4 = 50. Progress is
                // told before the interruptions are looked at, so the segment that triggers one
                // still shows its percentage.
                progress((k + 1) * 100 / segments);
                if (k == cancel_at) rec.cancel();
                if (k == lose_at) rec.lose_receiver();
                // A cancel and a stop both come back as a failure without names. The update has to
                // find out from the flag and the stop which one it was.
                if (check_cancel()) return OtpResult{false, {}};
                if (job.stop_requested()) return OtpResult{false, {}};
            }
            // By now the progress stands at 100 and the scripted confirmation is still returned,
            // so the loss alone must not decide the outcome.
            if (lose_in_confirmation) rec.lose_receiver();
            return confirm;
        };
        io.send_restart = [&rec](JobStop&) -> Result<void> {
            ++rec.restarts;
            return {};
        };
        io.sleep = [&rec](double s) { rec.slept += s; };
    }
};

FirmwareImage image(const char* path = "data/data/firm_12") { return {12, QString::fromLatin1(path)}; }

TEST(FirmwareUpdate, TrackerOutcomes) {
    struct Case {
        const char* name;
        std::function<void(FakeTransfer&, Recorder&)> setup;
        QString text;
        MsgLevel level;
        int restarts;
        bool version_shown;
    };
    // The list holds the names of FakeTransfer's default nodes 2, 5 and 8, in the order in which
    // they were given.
    const QString success =
        "固件更新成功，新固件版本是:v_12\n以下节点已更新完成，跟踪器将在10秒后自动重启。:\n['N2', 'N5', 'N8']";
    // The last two cases both return a failure without names; the cancel flag alone makes one a
    // cancel and the other a failure of every node.
    const Case cases[] = {
        {"success", [](FakeTransfer&, Recorder&) {}, success, MsgLevel::Suc, 1, true},
        {"a segment fails for good: nobody has the image",
         [](FakeTransfer& t, Recorder&) { t.fail_at = 2; }, "以下节点更新失败，请重新更新:['N2', 'N5', 'N8']", MsgLevel::Warn, 0,
         false},
        {"one tracker did not confirm",
         [](FakeTransfer& t, Recorder&) { t.confirm = {false, {8}}; }, "以下节点更新失败，请重新更新:['N8']", MsgLevel::Warn, 0,
         false},
        {"confirmed, yet a failed node named",
         [](FakeTransfer& t, Recorder&) { t.confirm = {true, {5}}; }, "以下节点更新失败，请重新更新:['N5']", MsgLevel::Warn, 0,
         false},
        {"false without names and without a cancel is a failure",
         [](FakeTransfer& t, Recorder&) { t.confirm = {false, {}}; }, "以下节点更新失败，请重新更新:['N2', 'N5', 'N8']",
         MsgLevel::Warn, 0, false},
        {"the user's cancel", [](FakeTransfer& t, Recorder&) { t.cancel_at = 0; }, "已取消更新！", MsgLevel::Info, 0, false},
    };
    for (const Case& c : cases) {
        FakeTransfer t;
        Recorder rec;
        c.setup(t, rec);
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, image());
        // ASSERT, because the lines below index the first notice.
        ASSERT_EQ(rec.notices.size(), 1U) << c.name;
        EXPECT_EQ(rec.notices[0].title, "update firmware") << c.name;
        EXPECT_EQ(rec.notices[0].text, c.text) << c.name;
        EXPECT_EQ(rec.notices[0].level, c.level) << c.name;
        EXPECT_EQ(rec.notices[0].duration, 3000) << c.name;
        EXPECT_EQ(rec.restarts, c.restarts) << c.name;
        // A success restarts once and waits 10 seconds, the time its notice speaks of; the other
        // cases must not wait at all.
        EXPECT_DOUBLE_EQ(rec.slept, c.restarts * 10.0) << c.name;
        // The version label and the switch may change on a success only, so both are compared with
        // the same flag.
        EXPECT_EQ(rec.hub_has("text label_15 v_12"), c.version_shown) << c.name;
        EXPECT_EQ(rec.hub_has("checked SwitchButton_14 1"), c.version_shown) << c.name;
        // Only a success leaves the bar up, at 100 %.
        EXPECT_EQ(rec.hidden, c.version_shown ? std::vector<QString>{} : std::vector<QString>{"frame_33"}) << c.name;
        // The nodes passed to the transfer are the alive ones, also in the cases that fail or are
        // cancelled later.
        EXPECT_EQ(t.nodes_given, (std::vector<int>{2, 5, 8})) << c.name;
    }
}

TEST(FirmwareUpdate, ProgressGoesOnTheGroupsBarWithALeadingBlank) {
    FakeTransfer t;
    Recorder rec;
    FirmwareUpdateIo io;
    t.bind(io, rec);
    rec.bind(io);
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, image());
    // Each step adds a width line and a text line. The zero step and four segments make 5 * 2 = 10
    // entries, so index 9 is the text of the last segment.
    ASSERT_GE(rec.hub.size(), 10U);
    const std::vector<QString> first{rec.hub[0], rec.hub[1], rec.hub[2], rec.hub[3]};
    EXPECT_EQ(first, (std::vector<QString>{"width frame_38 frame_34 0", "text label_10  0%", "width frame_38 frame_34 0.25",
                                           "text label_10  25%"}));
    EXPECT_EQ(rec.hub[9], "text label_10  100%");
    // The leading blank belongs to the percent text itself. Together with the recorder's separator
    // it gives the two blanks in "text label_10  25%".
    EXPECT_EQ(firmware_percent_text(7), " 7%");
}

TEST(FirmwareUpdate, ErrorsAreReportedAndTheBarStaysAtZero) {
    struct Case {
        const char* name;
        bool decodable;
        const char* path;
        QString text;
    };
    // A container that cannot be decoded gets a fixed text, while a read error passes its own
    // message on. Both use the title "firmware update", unlike the "update firmware" of the other
    // outcomes.
    const Case cases[] = {
        {"undecodable container", false, "data/data/firm_12", "异常错误:\n固件文件解析异常"},
        {"missing file", true, "data/data/missing", "异常错误:\ncannot read data/data/missing"},
    };
    for (const Case& c : cases) {
        FakeTransfer t;
        t.decodable = c.decodable;
        Recorder rec;
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        // Clicked meanwhile: the row is hidden after the report.
        io.read_file = [&rec, read = io.read_file](const QString& path) {
            // Sets the cancel flag just before the read or the decoding fails. The notice must
            // still be the error and not the cancel. The original callback was copied into the
            // capture before it was replaced.
            rec.cancel();
            return read(path);
        };
        run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, image(c.path));
        ASSERT_EQ(rec.notices.size(), 1U) << c.name;
        EXPECT_EQ(rec.notices[0].title, "firmware update") << c.name;
        EXPECT_EQ(rec.notices[0].text, c.text) << c.name;
        EXPECT_EQ(rec.notices[0].level, MsgLevel::Error) << c.name;
        // Just the zero step: the error comes before a segment could move the bar.
        EXPECT_EQ(rec.hub, (std::vector<QString>{"width frame_38 frame_34 0", "text label_10  0%"})) << c.name;
        EXPECT_EQ(rec.hidden, std::vector<QString>{"frame_33"}) << c.name;
    }
}

TEST(FirmwareUpdate, ReceiverOutcomes) {
    struct Case {
        const char* name;
        int fail_at;
        bool cancel;
        QString text;
        MsgLevel level;
        int duration;
    };
    // The receiver's own notices stay for 10000, but the cancel keeps the 3000 it has for
    // trackers.
    const Case cases[] = {
        {"success", -1, false, "固件更新成功，新固件版本是:v_12\n重新插拔接收器生效。", MsgLevel::Suc, 10000},
        {"a segment fails", 1, false, "接收器更新失败，请重新更新", MsgLevel::Warn, 10000},
        {"cancel", -1, true, "已取消更新！", MsgLevel::Info, 3000},
    };
    for (const Case& c : cases) {
        FakeTransfer t;
        t.alive = {};  // trackers are not needed
        t.fail_at = c.fail_at;
        // 0 cancels after the first segment, at 25 %.
        t.cancel_at = c.cancel ? 0 : -1;
        Recorder rec;
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        // The image says 7 while the decoder says 12, and the label and the notice must show 12:
        // the version comes from the decoded container.
        run_firmware_update(io, *rec.stop, FirmwareTarget::receiver, {7, "data/data/host_firm_7"});
        ASSERT_EQ(rec.notices.size(), 1U) << c.name;
        EXPECT_EQ(rec.notices[0].text, c.text) << c.name;
        EXPECT_EQ(rec.notices[0].level, c.level) << c.name;
        EXPECT_EQ(rec.notices[0].duration, c.duration) << c.name;
        // The receiver is addressed as the single node 200 with the host flag set, and the empty
        // list of alive trackers does not matter.
        EXPECT_EQ(t.nodes_given, std::vector<int>{200}) << c.name;
        EXPECT_TRUE(t.host_given) << c.name;
        EXPECT_EQ(rec.restarts, 0) << c.name;
        // A success waits 3 seconds here although nothing is restarted; a failure or a cancel does
        // not wait.
        EXPECT_DOUBLE_EQ(rec.slept, c.fail_at < 0 && !c.cancel ? 3.0 : 0.0) << c.name;
        EXPECT_EQ(rec.hub_has("text label_133 v_12"), c.fail_at < 0 && !c.cancel) << c.name;
        EXPECT_TRUE(rec.hub_has("width frame_246 frame_245 0")) << c.name;
        // A failed update's bar is not left at its last percentage.
        EXPECT_EQ(rec.hidden, c.fail_at >= 0 || c.cancel ? std::vector<QString>{"frame_243"} : std::vector<QString>{})
            << c.name;
    }
}

TEST(FirmwareUpdate, ALostReceiverEndsEitherUpdateNamingTheReceiver) {
    const QString lost = "接收器已断开，固件更新已中止，请重新插入接收器后再次更新";
    for (const FirmwareTarget target : {FirmwareTarget::trackers, FirmwareTarget::receiver}) {
        const bool host = target == FirmwareTarget::receiver;
        SCOPED_TRACE(host ? "receiver" : "trackers");
        // Either the stop is already requested when the job begins, or the loss comes after
        // segment 1, at 50 %.
        for (const bool before_start : {false, true}) {
            FakeTransfer t;
            Recorder rec;
            if (before_start) rec.lose_receiver();
            else t.lose_at = 1;
            FirmwareUpdateIo io;
            t.bind(io, rec);
            rec.bind(io);
            run_firmware_update(io, *rec.stop, target, image());
            ASSERT_EQ(rec.notices.size(), 1U);
            EXPECT_EQ(rec.notices[0].text, lost) << "the receiver is blamed, not the trackers";
            EXPECT_EQ(rec.notices[0].level, MsgLevel::Warn);
            EXPECT_EQ(rec.restarts, 0);
            EXPECT_EQ(t.nodes_given.empty(), before_start) << "no transfer without the receiver";
            // The loss at 50 % must end the loop before segment 2 reports, so a 75 % line would
            // mean that writing went on.
            EXPECT_FALSE(rec.hub_has(host ? "text label_136  75%" : "text label_10  75%")) << "stopped after the loss";
            EXPECT_EQ(rec.hidden, std::vector<QString>{host ? "frame_243" : "frame_33"});
        }
    }
}

// Lost during the final confirmation: the targets that had not confirmed
// are named as the transfer reports them; once every one had, the image is
// installed, and the trackers, which nothing can restart now, are told so
// at once.
TEST(FirmwareUpdate, ALostReceiverDuringTheConfirmationEndsAsTheConfirmationsSay) {
    // This is a Warn although the image is installed, because the user has to switch the trackers
    // off and on by hand.
    const QString not_restarted = "固件更新成功，新固件版本是:v_12\n接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，"
                                  "请将其关机后重新开机:\n['N2', 'N5', 'N8']";
    struct Case {
        const char* name;
        FirmwareTarget target;
        OtpResult confirm;
        FirmwareOutcome outcome;
        QString text;
        MsgLevel level;
        int duration;
    };
    // The same loss gives three kinds of ending, depending on the confirmation. For the receiver a
    // confirmed image is a plain success, since it needs to be plugged in again anyway.
    const Case cases[] = {
        {"trackers, none confirmed", FirmwareTarget::trackers, {false, {2, 5, 8}}, FirmwareOutcome::failed,
         "以下节点更新失败，请重新更新:['N2', 'N5', 'N8']", MsgLevel::Warn, 3000},
        {"trackers, one not confirmed", FirmwareTarget::trackers, {false, {8}}, FirmwareOutcome::failed,
         "以下节点更新失败，请重新更新:['N8']", MsgLevel::Warn, 3000},
        {"trackers, every one confirmed", FirmwareTarget::trackers, {true, {}}, FirmwareOutcome::installed_not_restarted,
         not_restarted, MsgLevel::Warn, 10000},
        {"receiver, not confirmed", FirmwareTarget::receiver, {false, {200}}, FirmwareOutcome::failed,
         "接收器更新失败，请重新更新", MsgLevel::Warn, 10000},
        {"receiver, confirmed", FirmwareTarget::receiver, {true, {}}, FirmwareOutcome::installed,
         "固件更新成功，新固件版本是:v_12\n重新插拔接收器生效。", MsgLevel::Suc, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool host = c.target == FirmwareTarget::receiver;
        FakeTransfer t;
        t.confirm = c.confirm;
        t.lose_in_confirmation = true;
        Recorder rec;
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        EXPECT_EQ(run_firmware_update(io, *rec.stop, c.target, image()), c.outcome);
        ASSERT_EQ(rec.notices.size(), 1U) << "one notice, and no success promising a restart";
        EXPECT_EQ(rec.notices[0].title, "update firmware");
        EXPECT_EQ(rec.notices[0].text, c.text);
        EXPECT_EQ(rec.notices[0].level, c.level);
        EXPECT_EQ(rec.notices[0].duration, c.duration);
        EXPECT_EQ(rec.restarts, 0);
        // This includes the confirmed receiver, which waits 3 seconds when it is still connected.
        EXPECT_DOUBLE_EQ(rec.slept, 0.0) << "no wait for a restart that cannot come";
        // The version label and the bar follow whether the image is installed, not whether the
        // notice is a success.
        const bool installed = firmware_installed(c.outcome);
        EXPECT_EQ(rec.hub_has(host ? "text label_133 v_12" : "text label_15 v_12"), installed);
        EXPECT_EQ(rec.hidden, installed ? std::vector<QString>{} : std::vector<QString>{host ? "frame_243" : "frame_33"});
    }
}

// An exception inside the update is told as the errors are, through the
// update's own notice.
TEST(FirmwareUpdate, AnExceptionInsideTheUpdateIsReportedAsAnError) {
    for (const FirmwareTarget target : {FirmwareTarget::trackers, FirmwareTarget::receiver}) {
        const bool host = target == FirmwareTarget::receiver;
        SCOPED_TRACE(host ? "receiver" : "trackers");
        FakeTransfer t;
        // The exception is thrown inside the transfer, after the nodes were noted and before the
        // first segment.
        t.throws = true;
        Recorder rec;
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        std::vector<QString> traces;
        // Replaces the callback that drops traces, so it has to come after rec.bind.
        io.print_trace = [&](const QString& trace) { traces.push_back(trace); };
        // The exception must not leave run_firmware_update; it comes back as an outcome like the
        // other errors.
        EXPECT_EQ(run_firmware_update(io, *rec.stop, target, image()), FirmwareOutcome::error);
        ASSERT_EQ(rec.notices.size(), 1U);
        EXPECT_EQ(rec.notices[0].title, "firmware update");
        EXPECT_EQ(rec.notices[0].text, "异常错误:\nboom");
        EXPECT_EQ(rec.notices[0].level, MsgLevel::Error);
        EXPECT_EQ(rec.notices[0].duration, 3000);
        EXPECT_EQ(traces.size(), 1U) << "the trace goes to the error stream";
        EXPECT_EQ(rec.restarts, 0);
        EXPECT_EQ(rec.hidden, std::vector<QString>{host ? "frame_243" : "frame_33"});
    }
}

// Cancel clicked while the job still waited for a pool thread.
TEST(FirmwareUpdate, ACancelBeforeTheJobStartsSendsNothing) {
    for (const FirmwareTarget target : {FirmwareTarget::trackers, FirmwareTarget::receiver}) {
        const bool host = target == FirmwareTarget::receiver;
        FakeTransfer t;
        Recorder rec;
        // The flag is set before the binding, which is fine because the callback takes the same
        // shared flag and reads it at each call.
        rec.cancel();
        FirmwareUpdateIo io;
        t.bind(io, rec);
        rec.bind(io);
        run_firmware_update(io, *rec.stop, target, image());
        ASSERT_EQ(rec.notices.size(), 1U) << host;
        EXPECT_EQ(rec.notices[0].text, "已取消更新！") << host;
        EXPECT_EQ(rec.notices[0].level, MsgLevel::Info) << host;
        // The cancel is looked at before the image file is read, not just between segments.
        EXPECT_EQ(t.reads, 0) << host;
        EXPECT_TRUE(t.nodes_given.empty()) << "no transfer began";
        EXPECT_EQ(rec.restarts, 0) << host;
        EXPECT_EQ(rec.hidden, std::vector<QString>{host ? "frame_243" : "frame_33"}) << host;
    }
}

TEST(FirmwareUpdate, FinishEnablesWhatHasAnImageToActOn) {
    std::vector<QString> calls;
    // The two flags differ so that the expected list can show which widgets follow which. The
    // order of the calls is compared too.
    finish_firmware_panel([&](const QString& n, bool en) { calls.push_back(n + (en ? " on" : " off")); }, true, false);
    EXPECT_EQ(calls, (std::vector<QString>{"ComboBox on", "ComboBox_7 off", "toolButton_6 on", "pushButton_6 on",
                                           "pushButton_13 off", "pushButton_16 off", "pushButton_17 off", "frame_239 on",
                                           "frame_31 on"}));
}

// ---- fifteen simulated trackers ----

class FirmwareUpdateSimTest : public testing::RadioSimTest {
protected:
    void SetUp() override {
        RadioSimTest::SetUp();
        // 0x7FFF has bits 0 to 14 set, which gives the fifteen trackers N0 to N14.
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
        // The driver's callbacks go in first. The restart is then wrapped to count it while still
        // sending it, and the recorder adds the window side.
        bind_driver(io, *driver);
        io.send_restart = [this](JobStop& stop) {
            ++rec.restarts;
            return driver->send_restart(stop);
        };
        rec.bind(io);
    }
    // Returns an empty list when the query fails, so a caller must check the size before it
    // indexes.
    std::vector<std::int64_t> versions() {
        auto v = worker->get_bin_version();
        EXPECT_TRUE(v && *v);
        return v && *v ? **v : std::vector<std::int64_t>{};
    }
    static FirmwareImage fixture(const char* name, int version) {
        return {version, QString::fromLatin1(TARVIX_FIRMWARE_FIXTURES "/") + QLatin1String(name)};
    }

    FirmwareUpdateIo io;
    // A member, so assigning a new Recorder keeps its address and the callbacks that point at it
    // stay valid.
    Recorder rec;
};

TEST_F(FirmwareUpdateSimTest, FifteenTrackersUnderLossThenACancelPartWay) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.05), ZELVO_SIM_OK);
    const std::vector<std::int64_t> before = versions();
    // Cancelled after the second of three segments.
    const auto cancel_after_two = [this] {
        // Three segments give 33, 66 and 100 by integer division, so 66 % marks the end of the
        // second one.
        return std::count_if(rec.hub.begin(), rec.hub.end(), [](const QString& l) { return l == "text label_10  66%"; }) > 0;
    };
    // The earlier callback is kept in the capture and called first: the line has to be in rec.hub
    // before it is searched for.
    io.update_text = [this, cancel_after_two, text = io.update_text](const QString& n, const QString& t) {
        text(n, t);
        if (cancel_after_two()) rec.cancel();
    };
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_small.bin", 12));
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].text, "已取消更新！");
    EXPECT_EQ(rec.restarts, 0);
    EXPECT_EQ(rec.hidden, std::vector<QString>{"frame_33"});
    // Time moves on before the versions are read, so a partial image that a tracker had accepted
    // would have its chance to show.
    step(2.0);
    EXPECT_EQ(versions(), before) << "nobody took a partial image";

    // A fresh recorder brings an unclicked cancel flag, and the binding puts it into io. It also
    // removes the wrapper above, which would cancel this run at 66 % again.
    rec = Recorder{};
    rec.bind(io);
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_small.bin", 12));
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].level, MsgLevel::Suc) << rec.notices[0].text.toStdString();
    EXPECT_TRUE(rec.notices[0].text.endsWith(
        "['N0', 'N1', 'N2', 'N3', 'N4', 'N5', 'N6', 'N7', 'N8', 'N9', 'N10', 'N11', 'N12', 'N13', 'N14']"));
    EXPECT_TRUE(rec.hub_has("text label_10  100%"));
    EXPECT_EQ(rec.restarts, 1);
    // The loss is switched off before the versions are queried, so the check does not depend on a
    // lossy answer.
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    step(2.0);  // the restart's second
    EXPECT_EQ(versions(), std::vector<std::int64_t>(15, 12));
}

// Closed part way: the update runs to its end, the trackers are restarted
// as the success toast promised (they report the new version only after
// the restart), and nothing is reported as an error.
TEST_F(FirmwareUpdateSimTest, AClosePartWayLetsTheUpdateFinishAndRestartTheTrackers) {
    std::vector<QString> traces;
    io.print_trace = [&](const QString& t) { traces.push_back(t); };
    bool closed = false;
    io.update_text = [&, text = io.update_text](const QString& n, const QString& t) {
        text(n, t);
        // 33 % is the first of three segments, so two are still to be written when the close
        // begins. The flag keeps the close to one call.
        if (!closed && t == firmware_percent_text(33)) {
            begin_closing();
            closed = true;
        }
    };
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_small.bin", 12));
    // The running flag is put back before the simulation is stepped and the trackers are asked for
    // their versions.
    app_status.app_running.store(true);
    ASSERT_TRUE(closed) << "the close came during the transfer";
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].level, MsgLevel::Suc) << rec.notices[0].text.toStdString();
    EXPECT_EQ(rec.restarts, 1);
    // The streamed text is evaluated only when the check fails, that is when traces has an
    // element, so front() is not called on an empty vector.
    EXPECT_TRUE(traces.empty()) << traces.front().toStdString();
    step(2.0);  // the restart's second
    EXPECT_EQ(versions(), std::vector<std::int64_t>(15, 12)) << "the trackers were restarted";
}

TEST_F(FirmwareUpdateSimTest, AnUnpluggedReceiverEndsTheUpdateWithinSeconds) {
    for (const FirmwareTarget target : {FirmwareTarget::trackers, FirmwareTarget::receiver}) {
        const bool host = target == FirmwareTarget::receiver;
        SCOPED_TRACE(host ? "receiver" : "trackers");
        const QString percent_label = host ? "text label_136 " : "text label_10 ";
        const auto first_segment_written = [&] {
            // The first line with this label is the zero step, so the second one tells that a
            // segment was written.
            return std::count_if(rec.hub.begin(), rec.hub.end(), [&](const QString& l) { return l.startsWith(percent_label); }) >= 2;
        };
        // Pulled out once the first segment is written; the program sees it gone at once.
        std::optional<double> unplugged_at;
        // The wrapper refers to locals of this pass. The rec.bind at the end of the loop replaces
        // it before they are gone.
        io.update_text = [&, text = io.update_text](const QString& n, const QString& t) {
            text(n, t);
            if (!unplugged_at && first_segment_written()) {
                EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
                // Taken from the driver's own clock, so the limit of 3 seconds below is measured
                // in the time the update itself runs on.
                unplugged_at = driver->clock().monotonic();
            }
        };
        run_firmware_update(io, *rec.stop, target, fixture(host ? "host_firm_small.bin" : "firm_small.bin", host ? 7 : 12));
        ASSERT_TRUE(unplugged_at);
        EXPECT_LT(driver->clock().monotonic() - *unplugged_at, 3.0) << "ended within seconds of the unplug";
        ASSERT_EQ(rec.notices.size(), 1U);
        EXPECT_EQ(rec.notices[0].text, "接收器已断开，固件更新已中止，请重新插入接收器后再次更新");
        EXPECT_EQ(rec.hidden, std::vector<QString>{host ? "frame_243" : "frame_33"});
        // The receiver is plugged in and opened again, so the second target starts with a working
        // connection and a recorder whose stop is not requested.
        ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
        ASSERT_EQ(worker->open(), 0) << "the receiver opens again";
        rec = Recorder{};
        rec.bind(io);
    }
}

TEST_F(FirmwareUpdateSimTest, ATrackerThatRejectsASegmentOrTheImageIsNeverCountedAsUpdated) {
    const std::vector<std::int64_t> before = versions();
    // One tracker of fifteen refuses a segment, which ends the transfer for all, so all fifteen
    // must be named.
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(3, ZELVO_SIM_RADIO_REJECT_SEGMENT, 1), ZELVO_SIM_OK);
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_one.bin", 14));
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].text,
              "以下节点更新失败，请重新更新:['N0', 'N1', 'N2', 'N3', 'N4', 'N5', 'N6', 'N7', 'N8', 'N9', 'N10', 'N11', 'N12', "
              "'N13', 'N14']")
        << "the transfer stopped at the first segment: no tracker has the image";

    // The first fault is cleared before the next is set. Now tracker 3 takes every segment and
    // refuses the final confirmation, and it alone is named.
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(3, ZELVO_SIM_RADIO_REJECT_SEGMENT, 0), ZELVO_SIM_OK);
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(3, ZELVO_SIM_RADIO_REJECT_CONFIRM, 1), ZELVO_SIM_OK);
    rec = Recorder{};
    rec.bind(io);
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_one.bin", 14));
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].text, "以下节点更新失败，请重新更新:['N3']");
    EXPECT_EQ(rec.restarts, 0);
    // A failed update does not restart the trackers. The test does it here, since the new version
    // is reported only after a restart.
    ASSERT_TRUE(driver->send_restart(job));
    step(2.0);
    const std::vector<std::int64_t> after = versions();
    ASSERT_EQ(after.size(), 15U);
    EXPECT_EQ(after[3], before[3]) << "the tracker that refused keeps its version";
    // Tracker 0 confirmed and reports 14, though the update as a whole was told as a failure.
    EXPECT_EQ(after[0], 14);
}

// However lossy the radio, a tracker the update does not name as failed has
// verified every segment and confirmed the image.
TEST_F(FirmwareUpdateSimTest, UnderHeavyLossNoTrackerIsCountedUpdatedThatDidNotVerify) {
    for (const double loss : {0.3, 0.5, 0.95}) {
        SCOPED_TRACE(::testing::Message() << "loss " << loss);
        // Every pass starts from a version that the image does not have, so a 12 afterwards can
        // come only from this pass.
        for (int n = 0; n < 15; ++n) ASSERT_EQ(sim.zelvo_sim_set_tracker_version(n, 20250), ZELVO_SIM_OK);
        rec = Recorder{};
        rec.bind(io);
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(loss), ZELVO_SIM_OK);
        const FirmwareOutcome outcome = run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, fixture("firm_small.bin", 12));
        // Only the update runs under loss; the restart and the version query after it must reach
        // every tracker for the comparison to mean something.
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
        ASSERT_FALSE(rec.notices.empty());
        const QString told = rec.notices.front().text;
        JobStop restart;
        ASSERT_TRUE(driver->send_restart(restart));
        step(2.0);
        const std::vector<std::int64_t> after = versions();
        ASSERT_EQ(after.size(), 15U);
        for (int n = 0; n < 15; ++n) {
            // The quotes are part of the search, so 'N1' does not match inside 'N10'. A success
            // notice lists all nodes as updated, so there a name does not count as a failure.
            const bool named = told.contains(QStringLiteral("'N%1'").arg(n)) && outcome != FirmwareOutcome::installed;
            if (!named) {
                EXPECT_EQ(after[n], 12) << "tracker " << n << " counted as updated: " << told.toStdString();
            }
        }
        if (outcome == FirmwareOutcome::installed) {
            EXPECT_EQ(after, std::vector<std::int64_t>(15, 12));
        } else {
            // Any other outcome must be told as a failure that names nodes, not as an error or a
            // cancel.
            EXPECT_TRUE(told.startsWith("以下节点更新失败，请重新更新:[")) << told.toStdString();
        }
    }
}

TEST_F(FirmwareUpdateSimTest, ADamagedContainerIsReportedAndNothingIsSent) {
    QFile whole(QStringLiteral(TARVIX_FIRMWARE_FIXTURES "/firm_small.bin"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    QFile cut(dir.filePath("firm_12"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(100));  // the header and part of the pieces
    // Closing writes the buffered bytes out before the update opens the file by its name.
    cut.close();
    // The count covers earlier calls too, such as those of the set-up, so it is compared with its
    // value just before the update.
    const auto writes = testing::call_count("zelvo_write_msg");
    run_firmware_update(io, *rec.stop, FirmwareTarget::trackers, {12, cut.fileName()});
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].text, "异常错误:\n固件文件解析异常");
    EXPECT_EQ(testing::call_count("zelvo_write_msg"), writes);
}

TEST_F(FirmwareUpdateSimTest, TheReceiverTakesItsImage) {
    run_firmware_update(io, *rec.stop, FirmwareTarget::receiver, fixture("host_firm_small.bin", 7));
    ASSERT_EQ(rec.notices.size(), 1U);
    EXPECT_EQ(rec.notices[0].text, "固件更新成功，新固件版本是:v_7\n重新插拔接收器生效。");
    // The receiver itself is asked for its version, so the check does not rest on the notice
    // alone.
    EXPECT_EQ(worker->get_host_bin_version(), 7);
    EXPECT_EQ(rec.restarts, 0);
}

}  // namespace
}  // namespace tarvix
