// Recording after a body calibration, its export in every format the menu
// offers (the simulated engine writes BVH and its own recordings; FBX and DAE
// fail there), the VMD written by the program, and the offline playback of
// the recording: play, pause, jump, loop and speed.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <utility>
#include <variant>

#include "core/zelvo_worker/sim_test_util.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"

namespace tarvix::journey {
namespace {

// Returns fewer than n bytes for a shorter file and an empty array for one that cannot be opened,
// so comparing the result with a signature also fails when the file was never written.
QByteArray head_of(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Gives the first argument of the latest recorded call of the named engine function, whether it
// was stored as a double or as an integer. Returns -1 when there was no call or the argument has
// another type, which equals none of the frames and rates the test expects.
double last_real(const char* function) {
    const auto args = testing::last_call(function);
    if (args.empty()) return -1;
    if (const auto* d = std::get_if<double>(&args[0])) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&args[0])) return static_cast<double>(*i);
    return -1;
}

// Drives the combo boxes and the save dialog the way a user does, so that the test below can run
// each export in one line.
class RecordingJourney : public InProcJourney {
protected:
    // Picks the item of a combo box whose text holds `part`, with the keyboard.
    bool choose(const QString& name, const QString& part) {
        auto* box = find<QComboBox>(name);
        if (box == nullptr) return false;
        box->setFocus(Qt::TabFocusReason);
        // Starting from the first item lets the walk down also find an item above the one
        // currently selected.
        QTest::keyClick(box, Qt::Key_Home);
        // The text is checked before each key press, so with three items all three are looked at
        // and the last press has nowhere to go. The first match from the top wins, so the part
        // must be specific enough. An empty box falls straight through to the failure.
        for (int i = 0; i < box->count(); ++i) {
            if (box->currentText().contains(part, Qt::CaseInsensitive)) return true;
            QTest::keyClick(box, Qt::Key_Down);
        }
        ADD_FAILURE() << name.toStdString() << " offers no " << part.toStdString();
        return false;
    }
    // One export through the save dialog; the toast it ends with.
    QString export_as(const QString& format, const QString& path) {
        if (!choose("ComboBox_4", format)) return {};
        // Toasts of earlier exports stay in the list; reading only from this index on keeps an old
        // success from passing for this export's outcome.
        const qsizetype before = toasts.size();
        // The answer has to be in place before the click, because the click is what brings up the
        // dialog.
        answer_save(path);
        if (!click("pushButton_33")) return {};
        QString outcome;
        // The wait's own result is not used: without a matching toast the outcome stays empty, and
        // the caller's check of its text fails. Waiting for the button as well leaves it ready for
        // the next export.
        wait_for(
            [&] {
                for (qsizetype i = before; i < toasts.size(); ++i)
                    if (toasts[i].contains("导出成功") || toasts[i].contains("导出失败") || toasts[i].contains("未知异常"))
                        outcome = toasts[i];
                return !outcome.isEmpty() && widget("pushButton_33")->isEnabled();
            },
            60s);
        return outcome;
    }
};

TEST_F(RecordingJourney, RecordExportEveryFormatAndPlayTheRecordingBack) {
    QTemporaryDir out_dir;
    ASSERT_TRUE(out_dir.isValid());
    const QString out = out_dir.path();
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(15)) << "the program connects to the receiver it finds";

        // Recording wants a calibration first.
        ASSERT_TRUE(click("pushButton_32"));
        EXPECT_TRUE(wait_for([&] { return toasted("未检测到动作校准！"); }, 5s));
        follow_guide();
        // Calibrate; until the connection has settled the program asks the user to retry.
        ASSERT_TRUE(wait_for([&] {
            // Looked at before clicking, so a guide that opened after the last poll ran out is not
            // answered with a second click.
            if (!guide_steps().empty()) return true;
            click("pushButton_27");
            return poll_for([&] { return !guide_steps().empty(); }, 1s);
        }, 20s)) << "the calibration starts";
        // The step -1 marks the guide's closing, so it must be the last one, not merely present.
        ASSERT_TRUE(wait_for([&] { return !guide_steps().empty() && guide_steps().back() == -1; }, 90s))
            << "the guide closes";
        world->before_step(nullptr);
        EXPECT_EQ(guide_steps(), (std::vector<int>{0, 1, 2, -1})) << "A, T and S";
        ASSERT_TRUE(wait_for_log("校准完成", 5s));

        // Record two seconds and more of walking.
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(ZELVO_SIM_POSE_WALK, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_32")->isEnabled(); }, 10s));
        ASSERT_TRUE(click("pushButton_32"));
        EXPECT_EQ(text("pushButton_32"), "停止录制");
        // A language switch keeps the caption of what the button does now.
        switch_language("en_US");
        EXPECT_EQ(text("pushButton_32"), "Stop Recording");
        switch_language("zh_CN");
        EXPECT_EQ(text("pushButton_32"), "停止录制");
        EXPECT_FALSE(widget("pushButton_33")->isEnabled()) << "no export while recording";
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::RECORD_FBX)), 1);
        // Waits on frames and not on time, so a slow machine records enough too; 150 frames also
        // keep the later jump to frame 40 inside the recording.
        ASSERT_TRUE(wait_for([&] { return sim.zelvo_sim_recorded_frames() >= 150; }, 30s));
        ASSERT_TRUE(click("pushButton_32"));
        EXPECT_EQ(text("pushButton_32"), "重新录制");
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::RECORD_FBX)), 0);
        // Read after the recording switch is off, so the count is final and can be compared with
        // the playback's total.
        const std::int64_t recorded = sim.zelvo_sim_recorded_frames();
        ASSERT_TRUE(widget("pushButton_33")->isEnabled());

        // Every format of the menu.
        const QString bvh = out + "/walk.bvh", anim = out + "/walk.tarv_anim", vmd = out + "/walk.vmd";
        EXPECT_TRUE(export_as("bvh", bvh).contains("导出成功")) << toasts.join("\n").toStdString();
        EXPECT_TRUE(head_of(bvh, 9) == "HIERARCHY") << head_of(bvh, 40).toStdString();
        EXPECT_TRUE(export_as("tarv_anim", anim).contains("导出成功")) << toasts.join("\n").toStdString();
        EXPECT_GT(QFileInfo(anim).size(), 0);
        EXPECT_TRUE(export_as("vmd", vmd).contains("导出成功")) << toasts.join("\n").toStdString();
        // The signature text is 25 characters long; the padding that follows it in the header is
        // left out of the comparison.
        EXPECT_TRUE(head_of(vmd, 25) == "Vocaloid Motion Data 0002") << head_of(vmd, 30).toStdString();
        for (const char* failing : {"dae", "fbx"}) {
            const QString path = out + "/walk." + failing;
            const QString outcome = export_as(failing, path);
            EXPECT_TRUE(outcome.contains("导出失败！")) << failing << ": " << outcome.toStdString();
            EXPECT_FALSE(QFile::exists(path)) << failing;
        }
        EXPECT_TRUE(wait_for_log("导出失败！", 5s));
        // Only the BVH, the program's own recording and the VMD may be there; the count also
        // catches a leftover under another name, which the check of the failed path would miss.
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3) << QDir(out).entryList(QDir::Files).join(' ').toStdString();

        // Offline playback of the recording.
        answer_open(anim);
        ASSERT_TRUE(click("pushButton_36"));
        // The label shows "--" until the total is known, and converting that to a number would
        // give 0.
        ASSERT_TRUE(wait_for([&] { return text("label_126") != "--"; }, 30s)) << "the total shows";
        EXPECT_EQ(text("label_126").toLongLong(), recorded) << "every recorded frame is in the file";
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_37")->isEnabled(); }, 10s));
        EXPECT_TRUE(controller().is_playing());
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_OFFLINE_PLAYING)), 1);
        EXPECT_TRUE(wait_for([&] { return text("pushButton_37") == "停止播放"; }, 5s)) << text("pushButton_37").toStdString();

        ASSERT_TRUE(click("pushButton_37")) << "pause";
        EXPECT_FALSE(controller().is_playing());
        EXPECT_TRUE(wait_for([&] { return text("pushButton_37") == "开始播放"; }, 5s)) << text("pushButton_37").toStdString();
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_OFFLINE_PLAYING)), 0);

        type_into("lineEdit_8", "40");
        // Reads what the engine was told, not what the field shows.
        EXPECT_EQ(last_real("zelvo_set_offline_frame_num"), 40) << "the jump";
        EXPECT_TRUE(controller().is_playing()) << "a jump plays on";
        EXPECT_TRUE(wait_for([&] { return text("pushButton_37") == "暂停播放"; }, 5s)) << text("pushButton_37").toStdString();
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_OFFLINE_PLAYING)), 1);
        // Kept to show that a language switch changes the caption but does not put the total back
        // to its placeholder.
        const QString total = text("label_126");
        for (const auto& [language, caption] : {std::pair{"en_US", "Pause"}, std::pair{"zh_CN", "暂停播放"}}) {
            switch_language(QString::fromLatin1(language));
            EXPECT_TRUE(wait_for([&] { return text("pushButton_37") == QString::fromUtf8(caption); }, 5s))
                << language << ": " << text("pushButton_37").toStdString();
            EXPECT_EQ(text("label_126"), total);
        }
        // Far beyond the recording's end. The check holds whether the jump is dropped, leaving 40
        // as the last call, or limited to a lower frame.
        type_into("lineEdit_8", "999999");
        EXPECT_NE(last_real("zelvo_set_offline_frame_num"), 999999) << "no jump past the last frame";

        ASSERT_TRUE(click("SwitchButton_32")) << "loop";
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART)), 1);
        ASSERT_TRUE(choose("ComboBox_8", "2x"));
        // Items passed on the way down may set their own rates; only the last call counts. Both
        // 2.0 and 0.25 are exact in binary, so plain equality is enough.
        EXPECT_EQ(last_real("zelvo_set_offline_frame_rate"), 2.0);
        ASSERT_TRUE(choose("ComboBox_8", "1/4"));
        EXPECT_EQ(last_real("zelvo_set_offline_frame_rate"), 0.25);
        screenshot("recording_playback");
    });
    // A failed ASSERT inside the lambda leaves only the lambda, so the exit code is checked out
    // here, after the program has ended.
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
