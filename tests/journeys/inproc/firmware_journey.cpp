// Firmware of all fifteen trackers through the configuration page: the
// progress, a cancel in the middle, the update to the shipped image; then
// the receiver's own update.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <string_view>

#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"

namespace tarvix::journey {
namespace {

QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; box != nullptr && i < box->count(); ++i) out << box->itemText(i);
    return out;
}

TEST_F(InProcJourney, FirmwareOfAllTrackersWithACancelThenTheReceiver) {
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(15)) << "the program connects to the receiver it finds";
        ASSERT_TRUE(click("pushButton_5")) << "the configuration page";
        // The shipped images are listed once the scan at start is done.
        ASSERT_TRUE(wait_for([&] { return items(find<QComboBox>("ComboBox")) == QStringList{"v_30"}; }, 20s));
        ASSERT_TRUE(wait_for([&] { return items(find<QComboBox>("ComboBox_7")) == QStringList{"v_20"}; }, 5s));
        ZelvoWorker& worker = *controller().drive.workers;
        const auto versions = [&] {
            auto v = worker.get_bin_version();
            return v && *v ? **v : std::vector<std::int64_t>{};
        };
        const std::vector<std::int64_t> before = versions();
        ASSERT_EQ(before.size(), 15U);
        ASSERT_NE(before[0], 30);

        // The world stops once the second segment has reached tracker 0: the user cancels there.
        world->hold_when([&] { return radio.zelvo_sim_radio_verified_segments(0) >= 2; });
        ASSERT_TRUE(click("pushButton_6"));
        ASSERT_TRUE(wait_for([&] { return world->held(); }, 60s));
        ASSERT_TRUE(wait_for([&] { return text("label_10") != "0%" && text("label_10") != " 0%"; }, 5s))
            << "progress shown: " << text("label_10").toStdString();
        const QString partial = text("label_10");
        EXPECT_TRUE(widget("frame_33")->isVisible()) << "the progress row";
        EXPECT_FALSE(widget("pushButton_6")->isEnabled());
        ASSERT_TRUE(click("pushButton_13")) << "Cancel";
        world->release();
        ASSERT_TRUE(wait_for([&] { return !controller().is_updating_firmware.load(); }, 60s));
        EXPECT_TRUE(wait_for([&] { return toasted("已取消更新！"); }, 5s));
        EXPECT_TRUE(wait_for_log("已取消更新！", 5s));
        EXPECT_TRUE(wait_for([&] { return widget("pushButton_6")->isEnabled() && !widget("pushButton_13")->isEnabled(); }, 5s))
            << "Update back, Cancel off";
        EXPECT_EQ(versions(), before) << "nothing installed after a cancel";
        EXPECT_NE(partial, " 100%");

        // The update itself, under 30 % loss: success is reported only when every tracker has the image.
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.3), ZELVO_SIM_OK);
        ASSERT_TRUE(click("pushButton_6"));
        ASSERT_TRUE(wait_for([&] { return !controller().is_updating_firmware.load(); }, 120s));
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
        EXPECT_TRUE(wait_for([&] { return toasted("固件更新成功，新固件版本是:v_30"); }, 5s)) << toasts.join("\n").toStdString();
        EXPECT_TRUE(wait_for([&] { return text("label_10") == " 100%"; }, 5s)) << text("label_10").toStdString();
        EXPECT_TRUE(wait_for([&] { return versions() == std::vector<std::int64_t>(15, 30); }, 30s))
            << "every tracker restarted on the new image";
        EXPECT_TRUE(wait_for([&] { return text("label_15") == "v_30"; }, 20s)) << text("label_15").toStdString();
        screenshot("firmware_trackers_done");
        // A language switch keeps what the finished update shows: the
        // figure, and a full bar across its track, which the new captions
        // made another width.
        const int track_before = widget("frame_34")->width();
        for (const char* language : {"en_US", "zh_CN"}) {
            SCOPED_TRACE(language);
            switch_language(language);
            EXPECT_EQ(text("label_10"), " 100%");
            EXPECT_EQ(text("label_15"), "v_30");
            EXPECT_EQ(widget("frame_38")->width(), widget("frame_34")->width());
            if (std::string_view(language) == "en_US") {
                EXPECT_NE(widget("frame_34")->width(), track_before);
            }
        }

        // The receiver.
        ASSERT_TRUE(click("pushButton_16"));
        EXPECT_FALSE(widget("frame_31")->isEnabled()) << "the tracker update is locked meanwhile";
        ASSERT_TRUE(wait_for([&] { return !controller().is_updating_firmware.load(); }, 60s));
        EXPECT_TRUE(wait_for([&] { return toasted("固件更新成功，新固件版本是:v_20\n重新插拔接收器生效。"); }, 5s))
            << toasts.join("\n").toStdString();
        EXPECT_EQ(worker.get_host_bin_version(), 20);
        EXPECT_TRUE(wait_for([&] { return text("label_133") == "v_20"; }, 10s)) << text("label_133").toStdString();
        EXPECT_TRUE(wait_for([&] { return widget("frame_31")->isEnabled(); }, 5s)) << "given back";
        switch_language("en_US");
        EXPECT_EQ(text("label_136"), " 100%");
        EXPECT_EQ(text("label_133"), "v_20");
        EXPECT_EQ(widget("frame_246")->width(), widget("frame_245")->width());
        switch_language("zh_CN");
        EXPECT_TRUE(wait_for_log("重新插拔接收器生效", 5s));
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
