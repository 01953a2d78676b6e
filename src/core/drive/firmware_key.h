// The firmware container's passwords: the base password of every container
// (get_sec) and the older single-blob password (get_se).
//
// They are settings of this program: the defaults below, unless the file
// data/data/firmware_key exists, whose first line replaces the base password
// and whose second line, when present, the older one. They are handed to the
// container code as parameters, never shown, never logged, never saved with
// the settings or exported. Reading the file happens on each call (it is
// small), so any thread may call these.
#pragma once

#include <QString>

#include <string>

namespace tarvix {

struct FirmwareKeys {
    std::string base;   // 48 characters by default
    std::string older;  // 51 characters by default
};

inline constexpr const char* kFirmwareKeyFile = "data/data/firmware_key";

// The passwords in force: the defaults overridden by `key_file` when it exists.
FirmwareKeys firmware_keys(const QString& key_file = QString::fromLatin1(kFirmwareKeyFile));

std::string get_sec();
std::string get_se();

}  // namespace tarvix
