/*
 * Checks registry lookups on a host where a JSON file stands in for the Windows registry. The
 * fixture writes that file into a temporary folder and names it in TARVIX_REGISTRY_FILE, which
 * must be set before a test calls registry(). The tests then look up values, keys and subkeys and
 * compare either the answer or the kind of error. The last test runs without the fixture and
 * unsets the variable itself.
 */
#include "core/platform/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvix::platform {
namespace {

class HostRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("registry.json");
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In the raw string each double backslash is a JSON escape, so the stored paths have
        // single ones. An "error" entry makes its key fail with that system code.
        f.write(R"({
          "HKEY_LOCAL_MACHINE": {
            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\com0com": { "values": { "DisplayName": "com0com" } },
            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other": {},
            "SOFTWARE\\Locked": { "error": 5 }
          },
          "HKEY_CURRENT_USER": {
            "Software\\Valve\\Steam": { "values": { "InstallPath": "/opt/steam", "Port": 27015 } }
          }
        })");
        // Closing flushes QFile's buffer, so the text is on disk before the variable names it.
        f.close();
        qputenv("TARVIX_REGISTRY_FILE", path_.toUtf8());
    }
    void TearDown() override { qunsetenv("TARVIX_REGISTRY_FILE"); }

    // Removes the folder when the fixture is destroyed, which is after TearDown() has unset the
    // variable.
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(HostRegistryTest, ReadsValuesCaseInsensitively) {
    auto value = registry().read_value(RegistryRoot::current_user, "software\\VALVE\\steam", "installpath");
    ASSERT_TRUE(value) << value.error().describe();
    EXPECT_EQ(std::get<std::string>(*value), "/opt/steam");
    auto port = registry().read_value(RegistryRoot::current_user, "Software\\Valve\\Steam", "Port");
    ASSERT_TRUE(port);
    // std::get throws if the number was stored as another alternative, so this checks the type
    // too.
    EXPECT_EQ(std::get<std::uint32_t>(*port), 27015u);
}

TEST_F(HostRegistryTest, TellsNotFoundFromSystemErrors) {
    auto missing_value = registry().read_value(RegistryRoot::current_user, "Software\\Valve\\Steam", "Nope");
    EXPECT_EQ(missing_value.error().kind, ErrorKind::not_found);
    // This path exists under the current user only, so a match here would mean the roots are mixed
    // up.
    auto missing_key = registry().open_key(RegistryRoot::local_machine, "Software\\Valve\\Steam");
    EXPECT_EQ(missing_key.error().kind, ErrorKind::not_found);
    // The file has no Inner key; the error of its parent Locked answers for it.
    auto locked = registry().read_value(RegistryRoot::local_machine, "SOFTWARE\\Locked\\Inner", "x");
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind, ErrorKind::access_denied);
    EXPECT_EQ(locked.error().message, "[WinError 5] Access is denied");
}

TEST_F(HostRegistryTest, EnumeratesSubkeysUntilNoMoreItems) {
    const char* uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    // Uninstall has no entry of its own and exists only through the two keys below it.
    EXPECT_TRUE(registry().open_key(RegistryRoot::local_machine, uninstall));
    EXPECT_EQ(registry().subkey_name(RegistryRoot::local_machine, uninstall, 0).value(), "com0com");
    EXPECT_EQ(registry().subkey_name(RegistryRoot::local_machine, uninstall, 1).value(), "Other");
    EXPECT_EQ(registry().subkey_name(RegistryRoot::local_machine, uninstall, 2).error().kind, ErrorKind::out_of_range);
}

TEST(HostRegistry, IsEmptyWithoutAFile) {
    qunsetenv("TARVIX_REGISTRY_FILE");
    EXPECT_EQ(registry().open_key(RegistryRoot::local_machine, "SOFTWARE").error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace tarvix::platform
