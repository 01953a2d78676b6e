/*
 * Runs is_com0com_installed() against a made-up registry and Windows folder and compares both its
 * overall verdict and the three checks behind it. A Case supplies registry text and driver file
 * names; the test writes them into a temporary folder, points TARVIX_REGISTRY_FILE and SystemRoot
 * there, and then calls the probe. Both variables belong to the whole process, so they must be set
 * before the call and cleared after the case.
 */
#include "core/drive/system_utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarvix {
namespace {

// The opening quote is closed by key(), so a subkey can still be appended. The backslashes are
// doubled because this text ends up in JSON, where two stand for one.
constexpr const char* u64 = R"("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall)";
constexpr const char* u32 = R"("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall)";

struct Case {
    const char* name;
    std::string keys;  // JSON members of HKEY_LOCAL_MACHINE
    bool system_root;
    std::vector<const char*> driver_files;
    bool found;
    bool uninstall, service, driver;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// With sub "CNCA0" and body "{}" the result is the base, two backslashes, CNCA0, a closing quote,
// a colon and {}. An empty sub names the base key itself.
std::string key(const char* base, const char* sub, const char* body) {
    return std::string(base) + (sub[0] ? std::string("\\\\") + sub : std::string()) + "\": " + body;
}
std::string plain_uninstall() {
    return key(u64, "Foo", R"({"values": {"DisplayName": "Foo Editor"}})") + ", " + key(u32, "", "{}");
}

class Com0comProbeTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        qunsetenv("TARVIX_REGISTRY_FILE");
        qunsetenv("SystemRoot");
    }
    QTemporaryDir dir;
};

TEST_P(Com0comProbeTest, ReportsEachCheck) {
    const Case& c = GetParam();
    const QString reg = dir.filePath("registry.json");
    QFile f(reg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("{\"HKEY_LOCAL_MACHINE\": {" + c.keys + "}}").c_str());
    f.close();
    qputenv("TARVIX_REGISTRY_FILE", reg.toUtf8());
    const QString root = dir.filePath("Windows");
    QDir().mkpath(root + "/System32/drivers");
    for (const char* file : c.driver_files) {
        // Opening for writing creates an empty file, so the driver check is tested on presence,
        // not content.
        QFile d(root + "/System32/drivers/" + file);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    }
    if (c.system_root) qputenv("SystemRoot", root.toUtf8());
    else qunsetenv("SystemRoot");

    const Com0comProbe p = is_com0com_installed();
    EXPECT_EQ(p.found, c.found);
    // Fatal on a mismatch, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(p.checks.size(), 3u);
    EXPECT_EQ(p.checks[0].first, "uninstall_entry");
    EXPECT_EQ(p.checks[1].first, "service_registry");
    EXPECT_EQ(p.checks[2].first, "driver_file");
    EXPECT_EQ(p.check("uninstall_entry"), c.uninstall);
    EXPECT_EQ(p.check("service_registry"), c.service);
    EXPECT_EQ(p.check("driver_file"), c.driver);
}

const char* services = R"("SYSTEM\\CurrentControlSet\\Services)";

// A probe that breaks off reports false for the later checks too: with a numeric DisplayName the
// service check stays false although CNCA0 exists, and with the second uninstall key missing,
// found is false despite a match under the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Com0comProbeTest,
    ::testing::Values(
        Case{"nothing", plain_uninstall(), true, {}, false, false, false, false},
        Case{"only CNCA0", plain_uninstall() + ", " + key(services, "CNCA0", "{}"), true, {}, true, false, true, false},
        Case{"capitals in a longer name",
             key(u64, "X", R"({"values": {"DisplayName": "Null-modem COM0COM driver 3.0"}})") + ", " + key(u32, "", "{}"),
             true, {}, true, true, false, false},
        Case{"a subkey without DisplayName is skipped",
             key(u64, "A", "{}") + ", " + key(u64, "B", R"({"values": {"DisplayName": "com0com"}})") + ", " + key(u32, "", "{}"),
             true, {}, true, true, false, false},
        Case{"a subkey that cannot be opened ends the scan",
             key(u64, "A", R"({"error": 5})") + ", " + key(u64, "B", R"({"values": {"DisplayName": "com0com"}})") + ", " +
                 key(u32, "", "{}"),
             true, {}, false, false, false, false},
        Case{"no SystemRoot", plain_uninstall() + ", " + key(services, "com0com", "{}"), false, {}, false, false, true, false},
        Case{"second uninstall key missing",
             key(u64, "C", R"({"values": {"DisplayName": "com0com"}})") + ", " + key(services, "CNCB0", "{}"), true, {},
             false, true, false, false},
        Case{"a service key that cannot be opened", plain_uninstall() + ", " + key(services, "CNCB0", R"({"error": 5})"),
             true, {"com0com.sys"}, false, false, false, false},
        Case{"both driver files", plain_uninstall(), true, {"com0com.sys", "com0com64.sys"}, true, false, false, true},
        Case{"DisplayName not text",
             key(u64, "D", R"({"values": {"DisplayName": 7}})") + ", " + key(u32, "", "{}") + ", " + key(services, "CNCA0", "{}"),
             true, {}, false, false, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Parameterised test names may hold just letters, digits and underscores, so "only CNCA0"
        // becomes only_CNCA0.
        std::string n = info.param.name;
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace tarvix
