/*
 * Collects three independent signs that com0com is present: an uninstall entry, a service key and
 * a driver file. is_com0com_installed lays out the three checks as false, and probe then sets them
 * by index, going from uninstall keys to service keys to files. An error ends probe at that point,
 * so later checks keep their false, and the checks are folded into found after a complete probe.
 * The registry comes in as a parameter, while the file check looks at the real disk.
 */
#include "core/drive/system_utils.h"
#include "formats/utf8.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace tarvix {
namespace {

using platform::RegistryRoot;

constexpr const char* uninstall_paths[] = {
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};
constexpr const char* service_paths[] = {
    "SYSTEM\\CurrentControlSet\\Services\\com0com",
    "SYSTEM\\CurrentControlSet\\Services\\CNCB0",
    "SYSTEM\\CurrentControlSet\\Services\\CNCA0",
};

// Scans the subkeys of one uninstall key for a DisplayName holding "com0com".
// A subkey that cannot be named or opened ends the scan of this key; only the
// key itself not opening, or a DisplayName that is not text, fails the probe.
Result<bool> scan_uninstall(const platform::Registry& registry, const std::string& path) {
    TARVIX_TRY_VOID(registry.open_key(RegistryRoot::local_machine, path));
    for (std::uint32_t n = 0;; ++n) {
        auto name = registry.subkey_name(RegistryRoot::local_machine, path, n);
        if (!name) return false;
        const std::string sub = path + "\\" + *name;
        if (!registry.open_key(RegistryRoot::local_machine, sub)) return false;
        auto display = registry.read_value(RegistryRoot::local_machine, sub, "DisplayName");
        // Many subkeys carry no DisplayName, so a missing value moves on to the next one; another
        // read error ends this key with no hit.
        if (!display) {
            if (display.error().kind == ErrorKind::not_found) continue;
            return false;
        }
        const auto* text = std::get_if<std::string>(&*display);
        if (text == nullptr) return fail(ErrorKind::malformed, "DisplayName of {} is not text", utf8::printable(sub));
        // Lowering the text first makes the match ignore case: "Com0Com Driver" becomes "com0com
        // driver" and counts as a hit.
        if (QString::fromStdString(*text).toLower().contains(QLatin1String("com0com"))) return true;
    }
}

Result<void> probe(const platform::Registry& registry, Com0comProbe& result) {
    for (const char* path : uninstall_paths) {
        TARVIX_TRY(const bool hit, scan_uninstall(registry, path));
        // The indexes 0, 1 and 2 used in this function rely on the order in which
        // is_com0com_installed lists the checks.
        if (hit) result.checks[0].second = true;
    }
    for (const char* path : service_paths) {
        auto opened = registry.open_key(RegistryRoot::local_machine, path);
        // A service key that is absent is an ordinary answer and leaves the check as it is; a
        // different error means the answer is unknown and fails the probe.
        if (opened) result.checks[1].second = true;
        else if (opened.error().kind != ErrorKind::not_found) return std::move(opened).error();
    }
    // With an empty root, QDir would stand for the current directory and the driver files would be
    // looked up there.
    if (!qEnvironmentVariableIsSet("SystemRoot")) return fail(ErrorKind::not_found, "SystemRoot is not set");
    const QDir drivers(QDir(qEnvironmentVariable("SystemRoot")).filePath(QStringLiteral("System32/drivers")));
    for (const char* file : {"com0com.sys", "com0com64.sys"}) {
        if (QFileInfo::exists(drivers.filePath(QString::fromLatin1(file)))) result.checks[2].second = true;
    }
    return ok();
}

}  // namespace

// An unknown name gives false, the same answer as a check that found nothing.
bool Com0comProbe::check(std::string_view name) const {
    for (const auto& [n, v] : checks) {
        if (n == name) return v;
    }
    return false;
}

Com0comProbe is_com0com_installed(const platform::Registry& registry) {
    Com0comProbe result;
    result.checks = {{"uninstall_entry", false}, {"service_registry", false}, {"driver_file", false}};
    if (auto r = probe(registry, result); !r) {
        std::printf("检测失败: %s\n", r.error().message.c_str());
        std::fflush(stdout);
        return result;
    }
    for (const auto& [name, hit] : result.checks) result.found = result.found || hit;
    return result;
}

}  // namespace tarvix
