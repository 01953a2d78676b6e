// UTF-8 <-> UTF-16 for the Windows forms of the platform layer: exact both
// ways, and a refusal (nullopt) rather than a replacement character for bytes
// or code units that are not well formed, so a damaged name never becomes
// another, valid one. Plain Win32, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvix::platform::win32 {

std::optional<std::wstring> to_wide(std::string_view utf8);
std::optional<std::string> to_utf8(std::wstring_view utf16);

}  // namespace tarvix::platform::win32
