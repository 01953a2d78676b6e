// A scratch folder with a fake registry (TARVIX_REGISTRY_FILE) and fake
// Steam installations in it, for the SteamVR discovery and installation tests.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/drive/steam_vr_helper.h"

namespace tarvix {

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SteamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root = fs::path(dir_.path().toStdString());
        qputenv("TARVIX_REGISTRY_FILE", QByteArray::fromStdString((root / "registry.json").string()));
        write_file(root / "registry.json", "{}");
    }
    void TearDown() override {
        qunsetenv("TARVIX_REGISTRY_FILE");
        qunsetenv("LOCALAPPDATA");
    }

    // The Steam folder under HKCU, as Steam registers it.
    void register_steam(const fs::path& steam) {
        write_file(root / "registry.json", R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {"values": {"InstallPath": ")" +
                                               steam.string() + R"("}}}})");
    }
    // libraryfolders.vdf of `steam` listing `libraries` in order.
    void list_libraries(const fs::path& steam, const std::vector<fs::path>& libraries) {
        std::string vdf = "\"libraryfolders\"\n{\n";
        for (std::size_t i = 0; i < libraries.size(); ++i)
            vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i].string() +
                   "\"\n\t\t\"label\"\t\t\"\"\n\t}\n";
        write_file(steam / "steamapps" / "libraryfolders.vdf", vdf + "}\n");
    }
    // A Steam with one library holding SteamVR; returns SteamVR's drivers folder.
    fs::path steamvr_with_drivers() {
        const fs::path steam = root / "Steam";
        fs::create_directories(steam);
        list_libraries(steam, {steam});
        register_steam(steam);
        const fs::path drivers = steam / "steamapps" / "common" / "SteamVR" / "drivers";
        fs::create_directories(drivers / "lighthouse");
        return drivers;
    }
    fs::path install_driver(const fs::path& drivers, const std::string& library_bytes) {
        const fs::path dll = drivers / "tarvix_driver" / "bin" / "win64" / "driver_tarvix.dll";
        write_file(dll, library_bytes);
        return dll;
    }

    QTemporaryDir dir_;
    fs::path root;
};

}  // namespace tarvix
