/*
 * Drives run_steamvr_driver_install through all its findings and checks what the user is told and
 * what ends up on disk. The fixture passes in a shipped driver folder and a check that compares
 * against its library, and it collects the reported toasts and lines. The real file operations run
 * in the scratch Steam folder unless a test puts its own function into the seams.
 */
#include "core/drive/steamvr_install.h"

#include <gtest/gtest.h>

#include "core/drive/steam_fixture_test_util.h"

namespace tarvix {
namespace {

using Level = SteamVrInstallReport::Level;

struct Toast {
    QString text;
    Level level;
    int duration;
    friend bool operator==(const Toast&, const Toast&) = default;
};

class SteamVrInstall : public SteamFixture {
protected:
    // The base SetUp must come first, as it sets `root`, from which the shipped paths are made.
    void SetUp() override {
        SteamFixture::SetUp();
        shipped = root / "work" / "data" / "tarvix_driver";
        write_file(shipped / "bin" / "win64" / "driver_tarvix.dll", "driver v2");
        write_file(shipped / "resources" / "settings.json", "{}");
        seams.shipped_folder = shipped;
        seams.check = [this](bool force) { return check_driver_exist(force, shipped / "bin" / "win64" / "driver_tarvix.dll"); };
    }
    // Clears what the previous run reported, so the expectations after each call concern that run
    // alone.
    void run(bool force = false) {
        toasts.clear();
        lines.clear();
        run_steamvr_driver_install(force, report(), seams);
    }
    SteamVrInstallReport report() {
        return {[this](const QString& t, Level l, int d) { toasts.push_back({t, l, d}); },
                [this](const QString& t, const QString&) { lines.push_back(t); }};
    }
    fs::path shipped;
    SteamVrInstallSeams seams;
    std::vector<Toast> toasts;
    std::vector<QString> lines;
};

// The runs build on each other: the driver that the second run installs is what the third finds
// current.
TEST_F(SteamVrInstall, EachFindingDoesWhatItSays) {
    run();
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kNoSteam)}));
    EXPECT_TRUE(lines[0].startsWith("steam ") && lines[0].endsWith(" tarvix_driver[steamvr]"));
    EXPECT_TRUE(toasts.empty());

    // Creates SteamVR with a drivers folder but without the driver, so the finding moves from
    // kNoSteam to kDriverMissing and a first installation follows.
    const fs::path drivers = steamvr_with_drivers();
    run();
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kDriverMissing)}));
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0], (Toast{"完成驱动安装\n必须重启steamvr后生效！", Level::success, 6000}));
    EXPECT_EQ(read_file(drivers / "tarvix_driver" / "bin" / "win64" / "driver_tarvix.dll"), "driver v2");

    run();
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kDriverCurrent)}));
    EXPECT_TRUE(toasts.empty());

    // Other bytes than the shipped "driver v2" make the installed driver outdated. Only this path
    // adds the line about removing the old version.
    install_driver(drivers, "driver v1");
    run();
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kDriverOutdated), "移除旧版本驱动器成功！"}));
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].level, Level::success);
    EXPECT_EQ(read_file(drivers / "tarvix_driver" / "bin" / "win64" / "driver_tarvix.dll"), "driver v2");

    // The installed driver is current again by now, so only forcing leads to another installation,
    // which reports no removal line.
    run(true);
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kReinstallForced)}));
    EXPECT_EQ(toasts.size(), 1U);
}

TEST_F(SteamVrInstall, SteamVrWithoutADriversFolderIsToldNotSilent) {
    const fs::path drivers = steamvr_with_drivers();
    // The check then gives kDriverMissing without a folder, and the user gets a warning instead of
    // a success.
    fs::remove_all(drivers);
    run();
    EXPECT_EQ(lines, (std::vector<QString>{steamvr_driver_code_line(kDriverMissing)}));
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0], (Toast{"SteamVR没有驱动文件夹，驱动未安装", Level::warn, 3000}));
}

TEST_F(SteamVrInstall, FailuresLeaveTheOldDriverWorking) {
    const fs::path drivers = steamvr_with_drivers();
    const fs::path dll = install_driver(drivers, "driver v1");
    // Fails without touching the disk, so the old library is still there and the run has to report
    // the error.
    seams.replace = [](const fs::path&, const fs::path&, const fs::path&) { return FolderResult{false, "disk full"}; };
    run();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].level, Level::error);
    EXPECT_EQ(toasts[0].duration, 8000);
    EXPECT_EQ(read_file(dll), "driver v1");
    EXPECT_EQ(lines.size(), 1U) << "no removal line when nothing was replaced";

    // A planted link in place of the installed driver is refused, not followed.
    seams = {};
    // Resetting the seams removed the failing `replace` but also the two members from SetUp, which
    // are set again here.
    seams.shipped_folder = shipped;
    seams.check = [this](bool force) { return check_driver_exist(force, shipped / "bin" / "win64" / "driver_tarvix.dll"); };
    const fs::path elsewhere = root / "elsewhere";
    write_file(elsewhere / "bin" / "win64" / "driver_tarvix.dll", "not ours");
    fs::remove_all(drivers / "tarvix_driver");
    fs::create_directory_symlink(elsewhere, drivers / "tarvix_driver");
    // Forced, so the replacement is attempted without comparing digests, and the refusal comes
    // from the link itself.
    run(true);
    EXPECT_EQ(read_file(elsewhere / "bin" / "win64" / "driver_tarvix.dll"), "not ours");
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].level, Level::error);

    // A check that cannot read the shipped library: the error toast with its reason.
    fs::remove_all(drivers / "tarvix_driver");
    install_driver(drivers, "driver v1");
    // An unforced check needs this library's digest, so removing it makes the check fail although
    // the installed driver is intact.
    fs::remove(shipped / "bin" / "win64" / "driver_tarvix.dll");
    run();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_TRUE(toasts[0].text.startsWith("steamvr 驱动安装检测异常！"));
    EXPECT_EQ(toasts[0].duration, 6000);
}

}  // namespace
}  // namespace tarvix
