// Journey: the window is closed while a long job runs (a firmware update of
// every tracker, a body calibration). The window goes, the job runs to its
// end, then the process ends with exit code 0 and the settings saved.
#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// A change to the settings just before the close, so the saved file shows it.
const char* const kSkeleton =
    R"({"tag":"skeleton_update","root":[0,1.0,0],"spine":[0,1.1,0],"chest":[[0,1.25,0],[0,1.35,0]],)"
    R"("neck":[0,1.5,0],"head":[0,1.63,0],"left_legs":[[0.1,0.9,0],[0.1,0.5,0],[0.1,0.1,0]],)"
    R"("right_legs":[[-0.1,0.9,0],[-0.1,0.5,0],[-0.1,0.1,0]],)"
    R"("left_arms":[[0.05,1.45,0],[0.2,1.45,0],[0.45,1.45,0],[0.7,1.45,0]],)"
    R"("right_arms":[[-0.05,1.45,0],[-0.2,1.45,0],[-0.45,1.45,0],[-0.7,1.45,0]]})";

bool skeleton_saved(const QString& work) {
    const auto saved = read_settings(work);
    if (!saved) return false;
    const ConfigValue* info = setting(*saved, "usk", "import_skeleton_info");
    return info && info->is_text() && !info->text().empty();
}

TEST(Journey, ClosingDuringAFirmwareUpdateEndsAfterTheUpdateWithTheSettingsSaved) {
    Session s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(wait_connected(s));
    ASSERT_TRUE(wait_until([&] { return live_places(s).size() == 15; }, 30s)) << "all trackers stream";
    ASSERT_TRUE(s.open_page(3));

    // Tracker firmware: the list of images right of the first "current
    // version", its Update button right of that.
    const auto update_button = [&]() -> std::optional<Widget> {
        const Widgets all = s.widgets();
        const std::vector<Widget> captions = all_of(all, "label", "当前版本");
        if (captions.empty()) return std::nullopt;
        const auto images = right_of(all, captions.front(), "combo box");
        return images ? right_of(all, *images, "push button") : std::nullopt;
    };
    ASSERT_TRUE(wait_until([&] { const auto b = update_button(); return b && b->enabled; }, 20s))
        << "the update is offered once the catalogue is read";
    const QPoint at = update_button()->centre();
    click_at(s.desktop, at);
    // Running: the button is disabled until the job ends.
    ASSERT_TRUE(wait_until([&] { const auto b = update_button(); return b && !b->enabled; }, 10s)) << "the update runs";
    ASSERT_EQ(s.run->simctl(QStringLiteral("inject_ws_message ") + kSkeleton).out, "ok");
    ASSERT_TRUE(wait_until([&] { return s.run->log_text().contains("检测到新的骨架信息"); }, 10s));
    ASSERT_TRUE(s.run->simctl("radio_verified_segments 0").out.section(' ', 1).toInt() < 20) << "still in its first part";
    s.desktop.screenshot("close_during_firmware_update");

    ASSERT_FALSE(s.run->log_text().contains("固件更新成功"));
    EXPECT_EQ(s.run->close_and_wait(180s), 0) << "ends normally once the update is done";
    const QString log = s.run->log_text();
    EXPECT_TRUE(log.contains("固件更新成功")) << "the update ran to its end";
    EXPECT_TRUE(skeleton_saved(s.work)) << "the settings were saved";
}

}  // namespace
}  // namespace tarvix::journey
