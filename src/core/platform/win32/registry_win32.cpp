// Windows form of the registry reads: RegOpenKeyExW, RegEnumKeyExW and
// RegQueryValueExW on the two roots the interface names. Every call opens
// and closes its key, so nothing is held between calls (the host stand-in
// reads its description afresh each time too).
#include "core/platform/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/platform/win32/wide_text.h"

namespace tarvix::platform {

namespace {

// "[WinError 5] Access is denied": the system's own text without its trailing
// full stop and line break, as Python's OSError shows it.
Error system_error(LSTATUS code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", n);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    std::string message = win32::to_utf8(text).value_or(std::string());
    if (message.empty()) message = "Unknown error";
    ErrorKind kind = ErrorKind::io;
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) kind = ErrorKind::not_found;
    if (code == ERROR_ACCESS_DENIED) kind = ErrorKind::access_denied;
    if (code == ERROR_NO_MORE_ITEMS) kind = ErrorKind::out_of_range;
    return fail(kind, "[WinError {}] {}", code, message);
}

Error not_text(std::string_view what) {
    return fail(ErrorKind::invalid_argument, "the registry {} is not valid UTF-8", what);
}

HKEY root_key(RegistryRoot root) {
    return root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// An open key, closed when it goes.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle_ != nullptr) RegCloseKey(handle_);
    }
    HKEY* out() { return &handle_; }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

Result<void> open(RegistryRoot root, std::string_view path, Key& key) {
    const auto wide_path = win32::to_wide(path);
    if (!wide_path) return not_text("key path");
    const LSTATUS status = RegOpenKeyExW(root_key(root), wide_path->c_str(), 0, KEY_READ, key.out());
    if (status != ERROR_SUCCESS) return system_error(status);
    return ok();
}

// A REG_SZ or REG_EXPAND_SZ value's bytes as text: the terminating NULs the
// system may or may not have stored are dropped, an odd last byte too.
std::wstring_view wide_text(const std::vector<BYTE>& data) {
    std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
    return text;
}

class Win32Registry final : public Registry {
public:
    Result<void> open_key(RegistryRoot root, std::string_view path) const override {
        Key key;
        return open(root, path, key);
    }

    Result<std::string> subkey_name(RegistryRoot root, std::string_view path, std::uint32_t index) const override {
        Key key;
        if (auto opened = open(root, path, key); !opened) return std::move(opened).error();
        // A key name is at most 255 characters.
        wchar_t name[256];
        DWORD length = static_cast<DWORD>(std::size(name));
        const LSTATUS status = RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) return system_error(status);
        auto text = win32::to_utf8(std::wstring_view(name, length));
        if (!text) return not_text("key name");
        return *std::move(text);
    }

    Result<RegistryValue> read_value(RegistryRoot root, std::string_view path, std::string_view name) const override {
        Key key;
        if (auto opened = open(root, path, key); !opened) return std::move(opened).error();
        const auto wide_name = win32::to_wide(name);
        if (!wide_name) return not_text("value name");
        DWORD type = 0;
        std::vector<BYTE> data;
        // The value may grow between the size query and the read: ask again.
        for (int attempt = 0; attempt < 8; ++attempt) {
            DWORD size = static_cast<DWORD>(data.size());
            const LSTATUS status =
                RegQueryValueExW(key.get(), wide_name->c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &size);
            if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.empty() && size > 0)) {
                data.resize(size);
                continue;
            }
            if (status != ERROR_SUCCESS) return system_error(status);
            data.resize(size);
            return decode(type, data);
        }
        return system_error(ERROR_MORE_DATA);
    }

private:
    static Result<RegistryValue> decode(DWORD type, const std::vector<BYTE>& data) {
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            auto text = win32::to_utf8(wide_text(data));
            if (!text) return not_text("value");
            return RegistryValue(*std::move(text));
        }
        if (type == REG_DWORD && data.size() == sizeof(std::uint32_t)) {
            std::uint32_t number = 0;
            std::memcpy(&number, data.data(), sizeof number);
            return RegistryValue(number);
        }
        // Binary, 64-bit, multi-string and other values are outside the interface.
        return system_error(ERROR_INVALID_DATA);
    }
};

}  // namespace

const Registry& registry() {
    static const Win32Registry instance;
    return instance;
}

}  // namespace tarvix::platform
