/*
 * Runs one installation in a fixed order: uninstall, check, then copy or replace. The check's code
 * selects both the log line and the kind of copy, and each step's failure ends up in a toast, on
 * the error stream or both. The file work is reached only through the functions in `seams`, so a
 * caller can substitute them. The callbacks in `report` must be set, since calling an empty
 * std::function throws.
 */
#include "core/drive/steamvr_install.h"

#include <QCoreApplication>

#include <iostream>

namespace tarvix {

namespace {

QString tr_log(const char* text) { return QCoreApplication::translate("log", text); }

// The macro only marks the text for the translation tools. The lookup happens in tr_log() at each
// call, under the same "log" context, so the language in force at that moment applies.
constexpr char kRemoved[] = QT_TRANSLATE_NOOP("log", "移除旧版本驱动器成功！");
constexpr char kCopyFailed[] = QT_TRANSLATE_NOOP(
    "log", "安装驱动失败，请检查\n1. steamvr是否关闭\n2. 磁盘是否已满\n检查后可以在设置界面强制重新安装驱动器！");
constexpr char kInstalled[] = QT_TRANSLATE_NOOP("log", "完成驱动安装\n必须重启steamvr后生效！");
constexpr char kCheckFailed[] = QT_TRANSLATE_NOOP("log", "steamvr 驱动安装检测异常！");
constexpr char kNoDriversFolder[] = QT_TRANSLATE_NOOP("log", "SteamVR没有驱动文件夹，驱动未安装");

}  // namespace

QString steamvr_driver_code_line(int code) {
    static const char* const kNotInstalled = QT_TRANSLATE_NOOP("log", "未检测到安装，跳过安装驱动，你可以手动安装");
    switch (code) {
        case kNoSteam: return QStringLiteral("steam %1 tarvix_driver[steamvr]").arg(tr_log(kNotInstalled));
        case kNoSteamVr: return QStringLiteral("steamvr %1 tarvix_driver[steamvr]").arg(tr_log(kNotInstalled));
        case kDriverMissing:
            return QStringLiteral("%1 tarvix_driver[steamvr]").arg(tr_log(QT_TRANSLATE_NOOP("log", "未检测到安装驱动，首次安装驱动")));
        case kReinstallForced:
            return QStringLiteral("%1 tarvix_driver[steamvr]").arg(tr_log(QT_TRANSLATE_NOOP("log", "开始强制安装替换驱动")));
        case kDriverCurrent:
            return QStringLiteral("%1 tarvix_driver[steamvr]").arg(tr_log(QT_TRANSLATE_NOOP("log", "检测到驱动已安装")));
        case kDriverOutdated:
            return QStringLiteral("%1 tarvix_driver[steamvr]").arg(tr_log(QT_TRANSLATE_NOOP("log", "检测到新版本驱动，将会更新安装")));
        // The empty string stands for an unknown code, and run_steamvr_driver_install() treats it
        // as a failed check.
        default: return {};
    }
}

void run_steamvr_driver_install(bool force_reinstall, const SteamVrInstallReport& report,
                                const SteamVrInstallSeams& seams) {
    using Level = SteamVrInstallReport::Level;
    // A failure here is printed but does not stop the run, since the check and the copy do not
    // depend on it.
    if (auto removed = seams.uninstall(); !removed) {
        std::cerr << removed.error().message << std::endl;
        std::cout << "uninstall tarvix_driver in external openvr driver failed" << std::endl;
    }
    // Returns nothing, so `return failed(...)` can report and leave this void function in one
    // statement.
    const auto failed = [&](const std::string& why) {
        report.toast(tr_log(kCheckFailed) + QString::fromStdString(why), Level::error, 6000);
        std::cerr << "steamvr driver installation: " << why << std::endl;
    };
    const auto check = seams.check(force_reinstall);
    if (!check) return failed(check.error().message);
    const QString line = steamvr_driver_code_line(check->code);
    if (line.isEmpty()) return failed("unknown check code " + std::to_string(check->code));
    report.log_info(line, QStringLiteral("/QA/#steamvr_connect"));
    if (!check->install_folder) {
        // SteamVR without a drivers folder: the user is told, not left guessing.
        if (check->code == kDriverMissing) report.toast(tr_log(kNoDriversFolder), Level::warn, 3000);
        return;
    }
    const fs::path drivers = *check->install_folder;
    const fs::path target = drivers / kDriverFolderName;
    FolderResult copied;
    // With the default check, only kDriverMissing reaches the other branch. That includes a
    // tarvix_driver folder without its library, whose other files the plain copy leaves in place.
    if (check->code == kDriverOutdated || check->code == kReinstallForced) {
        copied = seams.replace(seams.shipped_folder, target, drivers);
        if (copied.ok && check->code == kDriverOutdated) report.log_info(tr_log(kRemoved), QString());
    } else {
        copied = seams.copy(seams.shipped_folder, target, drivers);
    }
    if (!copied.ok) {
        std::cerr << "steamvr driver copy: " << copied.message << std::endl;
        report.toast(tr_log(kCopyFailed), Level::error, 8000);
        return;
    }
    report.toast(tr_log(kInstalled), Level::success, 6000);
}

}  // namespace tarvix
