/*
 * Converts text between UTF-8 and UTF-16 with two passes of the Win32 converter: the first
 * measures the result, the second fills a string of exactly that size.
 */
#include "core/platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace tarvix::platform::win32 {

std::optional<std::wstring> to_wide(std::string_view utf8) {
    // Empty text must return here: the converters fail on a length of 0, and that failure would
    // read as ill-formed input.
    if (utf8.empty()) return std::wstring();
    // The converters take an int length, so longer text is refused before the cast could wrap.
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int in = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in, out.data(), n) != n) return std::nullopt;
    return out;
}

std::optional<std::string> to_utf8(std::wstring_view utf16) {
    if (utf16.empty()) return std::string();
    if (utf16.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int in = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), in, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), in, out.data(), n, nullptr, nullptr) != n)
        return std::nullopt;
    return out;
}

}  // namespace tarvix::platform::win32
