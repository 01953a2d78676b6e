// The registry's Windows form against a real registry (Wine's): keys and
// values written here with the system's own calls, read back through it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform/registry.h"

namespace tarvix::platform {
namespace {

using Bytes = std::vector<BYTE>;

// Lays text out as the registry stores it, as raw UTF-16 bytes. On Windows wchar_t is two bytes,
// so L"abc" gives 8 bytes with the terminator and 6 without.
Bytes wide_bytes(std::wstring_view text, bool terminated = true) {
    Bytes out(reinterpret_cast<const BYTE*>(text.data()),
              reinterpret_cast<const BYTE*>(text.data() + text.size()));
    if (terminated) out.insert(out.end(), sizeof(wchar_t), 0);
    return out;
}

// Copies the number in the machine's own byte order, which is what REG_DWORD holds: on a
// little-endian machine 0xfffffffe becomes fe ff ff ff.
Bytes dword_bytes(std::uint32_t v) {
    Bytes out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

class Win32RegistryTest : public ::testing::Test {
protected:
    // Each test has a key of its own below HKCU, removed afterwards.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = "Software\\TarvixTest\\" + std::string(info->name());
        // Widens char by char, which is right only while the path is ASCII; test names are C++
        // identifiers, so keep them to plain letters.
        base_wide_ = std::wstring(base_.begin(), base_.end());
        // Clears what an interrupted earlier run may have left. The result is ignored because the
        // key is normally absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, base_wide_.c_str());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, base_wide_.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, base_wide_.c_str());
    }

    // Creates the key, or opens it if it exists, and sets one value; a null name makes the key
    // alone and leaves type and data unused. Missing parent keys are created on the way. It
    // returns void because ASSERT_EQ needs that, and a failed assertion leaves only this function:
    // the calling test runs on.
    static void write(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const Bytes& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (name != nullptr) {
            ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }

    // The same path in two forms: narrow for calls through registry(), wide for the system's own
    // calls. They must name the same key.
    std::string base_;
    std::wstring base_wide_;
};

TEST_F(Win32RegistryTest, ReadsTextAndNumberValuesExactly) {
    struct Case {
        const char* what;
        const wchar_t* name;
        DWORD type;
        Bytes data;
        RegistryValue expected;
    };
    // All cases share one key, so each needs a value name of its own. The number lies above the
    // signed 32-bit range, so a signed conversion on the way would show.
    const std::vector<Case> cases{
        {"text", L"InstallPath", REG_SZ, wide_bytes(L"C:\\Program Files (x86)\\Steam"),
         std::string("C:\\Program Files (x86)\\Steam")},
        {"expandable text stays unexpanded", L"Path", REG_EXPAND_SZ, wide_bytes(L"%SystemRoot%\\system32"),
         std::string("%SystemRoot%\\system32")},
        {"number", L"Flags", REG_DWORD, dword_bytes(0xfffffffeU), std::uint32_t{0xfffffffeU}},
        {"non-ASCII text, a surrogate pair included", L"Name", REG_SZ,
         wide_bytes(L"Gr\u00f6\u00dfe \u6d4b\u8bd5 \U0001F600"), std::string("Gr\u00f6\u00dfe \u6d4b\u8bd5 \U0001F600")},
        {"text stored without its terminator", L"Bare", REG_SZ, wide_bytes(L"abc", false), std::string("abc")},
        {"empty text", L"Empty", REG_SZ, wide_bytes(L""), std::string()},
    };
    for (const Case& c : cases) write(HKEY_CURRENT_USER, base_wide_, c.name, c.type, c.data);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name;
        // Narrowing by cast holds because the value names in the table are ASCII.
        for (const wchar_t* p = c.name; *p != 0; ++p) name.push_back(static_cast<char>(*p));
        const auto value = registry().read_value(RegistryRoot::current_user, base_, name);
        ASSERT_TRUE(value) << value.error().message;
        EXPECT_EQ(*value, c.expected);
    }
    // Value names compare case-insensitively, as the system does.
    const auto upper = registry().read_value(RegistryRoot::current_user, base_, "INSTALLPATH");
    ASSERT_TRUE(upper);
    EXPECT_EQ(std::get<std::string>(*upper), "C:\\Program Files (x86)\\Steam");
}

TEST_F(Win32RegistryTest, FailuresKeepTheInterfacesKindsAndSystemCodes) {
    write(HKEY_CURRENT_USER, base_wide_, L"Blob", REG_BINARY, Bytes{1, 2, 3});
    // Parentheses matter here: Bytes(8, 1) is eight bytes of 1, the size of a REG_QWORD, while
    // Bytes{8, 1} would be two bytes.
    write(HKEY_CURRENT_USER, base_wide_, L"Wide", REG_QWORD, Bytes(8, 1));
    // The explicit length of 4 keeps the embedded nulls; without it the string would end after
    // "a". With the terminator from wide_bytes the data is a, 0, b, 0, 0, a list closed by its
    // extra null.
    write(HKEY_CURRENT_USER, base_wide_, L"List", REG_MULTI_SZ, wide_bytes(std::wstring(L"a\0b\0", 4)));

    struct Case {
        const char* what;
        Result<RegistryValue> got;
        ErrorKind kind;
        const char* prefix;
    };
    // The reads run while this table is built, so the writes above must come first. Code 2 is the
    // system's "file not found" and 13 its "invalid data". The last case has an empty prefix,
    // which matches any message, so only its kind is tested.
    const Case cases[] = {
        {"missing key", registry().read_value(RegistryRoot::current_user, base_ + "\\Nope", "x"),
         ErrorKind::not_found, "[WinError 2] "},
        {"missing value", registry().read_value(RegistryRoot::current_user, base_, "Nope"), ErrorKind::not_found,
         "[WinError 2] "},
        {"binary value", registry().read_value(RegistryRoot::current_user, base_, "Blob"), ErrorKind::io,
         "[WinError 13] "},
        {"64-bit number", registry().read_value(RegistryRoot::current_user, base_, "Wide"), ErrorKind::io,
         "[WinError 13] "},
        {"multi-string", registry().read_value(RegistryRoot::current_user, base_, "List"), ErrorKind::io,
         "[WinError 13] "},
        {"key path that is not UTF-8", registry().read_value(RegistryRoot::current_user, base_ + "\\\xff\xfe", "x"),
         ErrorKind::invalid_argument, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.got);
        EXPECT_EQ(c.got.error().kind, c.kind) << c.got.error().message;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(c.got.error().message.rfind(c.prefix, 0), 0U) << c.got.error().message;
    }
    // The system's text follows the code, without its full stop.
    const auto missing = registry().open_key(RegistryRoot::current_user, base_ + "\\Nope");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
    // Only the presence of text after the code is checked, since its wording depends on the
    // system's language.
    EXPECT_GT(missing.error().message.size(), std::string("[WinError 2] ").size());
    EXPECT_NE(missing.error().message.back(), '.');
}

TEST_F(Win32RegistryTest, ListsSubkeysOfANonAsciiPathAndEndsPastTheLast) {
    const std::wstring parent = base_wide_ + L"\\\u8bbe\u5907 Ger\u00e4te";
    // The null name makes bare keys, and the first call also creates the parent.
    for (const wchar_t* child : {L"beta", L"Alpha", L"\u00c9cran"}) write(HKEY_CURRENT_USER, parent + L"\\" + child, nullptr, 0, {});
    write(HKEY_CURRENT_USER, parent + L"\\Alpha", L"Port", REG_SZ, wide_bytes(L"COM3"));

    // Matches the wide path only if the compiler encodes narrow literals as UTF-8.
    const std::string path = base_ + "\\\u8bbe\u5907 Ger\u00e4te";
    ASSERT_TRUE(registry().open_key(RegistryRoot::current_user, path));
    std::vector<std::string> names;
    // The loop has no bound of its own: it ends when an index past the last subkey fails, here at
    // 3 after indexes 0 to 2.
    for (std::uint32_t i = 0;; ++i) {
        auto name = registry().subkey_name(RegistryRoot::current_user, path, i);
        if (!name) {
            EXPECT_EQ(name.error().kind, ErrorKind::out_of_range);
            // 259 is the system's "no more items" code.
            EXPECT_EQ(name.error().message.rfind("[WinError 259] ", 0), 0U) << name.error().message;
            break;
        }
        names.push_back(*name);
        // Stops the test if the end is never reported, instead of looping forever.
        ASSERT_LT(i, 10U);
    }
    // Enumeration order is not promised, so the names are sorted by byte: "A" is 0x41, "b" 0x62,
    // and the accented capital starts with 0xC3.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "\u00c9cran"}));
    const auto port = registry().read_value(RegistryRoot::current_user, path + "\\Alpha", "Port");
    ASSERT_TRUE(port);
    EXPECT_EQ(std::get<std::string>(*port), "COM3");
}

TEST_F(Win32RegistryTest, ReadsTheLocalMachineRoot) {
    // Needs the right to write below HKEY_LOCAL_MACHINE; TearDown clears this root too.
    write(HKEY_LOCAL_MACHINE, base_wide_, L"InstallPath", REG_SZ, wide_bytes(L"D:\\Steam"));
    const auto value = registry().read_value(RegistryRoot::local_machine, base_, "InstallPath");
    ASSERT_TRUE(value) << value.error().message;
    EXPECT_EQ(std::get<std::string>(*value), "D:\\Steam");
    // The other root does not have it.
    EXPECT_EQ(registry().read_value(RegistryRoot::current_user, base_, "InstallPath").error().kind, ErrorKind::not_found);
}

TEST_F(Win32RegistryTest, AKeyThatRefusesReadingIsAccessDenied) {
    // An empty DACL grants nobody anything.
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ACL acl;
    ASSERT_TRUE(InitializeAcl(&acl, sizeof acl, ACL_REVISION));
    // The DACL must be present and empty. A null pointer in place of &acl would mean no protection
    // at all and grant everyone access.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE));
    SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
    const std::wstring locked = base_wide_ + L"\\Locked";
    HKEY key = nullptr;
    // The descriptor takes effect only when the key is newly created, not when an existing one is
    // opened.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, locked.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, &sa, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY probe = nullptr;
    // Asks the system directly first, so the test is skipped where the DACL isn't enforced.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, locked.c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this registry (Wine's) grants access whatever a key's DACL says";
    }
    const auto opened = registry().open_key(RegistryRoot::current_user, base_ + "\\Locked");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ErrorKind::access_denied);
    EXPECT_EQ(opened.error().message.rfind("[WinError 5] ", 0), 0U) << opened.error().message;
}

}  // namespace
}  // namespace tarvix::platform
