/*
 * Runs the SteamVR helpers against the fixture's scratch folder, where a JSON file stands in for
 * the registry and plain folders for Steam. The lookups build on each other: registry to Steam
 * folder, library list to SteamVR, then the drivers folder and the state of the driver in it. The
 * later tests cover what changes the disk: rewriting the OpenVR paths file, and deleting, copying
 * and replacing driver folders within the drivers folder. Most results are an error or a value,
 * and the value is often an optional, so a double star unwraps first the success and then the
 * finding.
 */
#include "core/drive/steam_vr_helper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/common/log_file_test_util.h"
#include "core/drive/steam_fixture_test_util.h"
#include "support/not_regular_files.h"

namespace tarvix {
namespace {

// The user's key is asked before the machine's. A key without InstallPath lets the search go on,
// while an error reading a key ends it.
TEST_F(SteamFixture, FindsSteamInTheRegistryInSearchOrder) {
    struct Case {
        const char* name;
        const char* registry;
        // Empty without an `error` means the search succeeded and found no Steam, which callers
        // must tell apart from a failed search.
        std::optional<std::string> found;
        std::optional<ErrorKind> error;
    };
    // In the last row the machine key does hold "/m", but error 5 on the user key must surface as
    // access_denied and not be hidden by a later hit.
    const Case cases[] = {
        {"nowhere", "{}", std::nullopt, std::nullopt},
        {"user_key_without_value_then_machine",
         R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {}},
             "HKEY_LOCAL_MACHINE": {"SOFTWARE\\Valve\\Steam": {"values": {"InstallPath": "/m"}}}})",
         "/m", std::nullopt},
        {"wow64_node_last",
         R"({"HKEY_LOCAL_MACHINE": {"Software\\Wow6432Node\\Valve\\Steam": {"values": {"InstallPath": "/w"}}}})", "/w",
         std::nullopt},
        {"user_first",
         R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {"values": {"InstallPath": "/u"}}},
             "HKEY_LOCAL_MACHINE": {"Software\\Valve\\Steam": {"values": {"InstallPath": "/m"}}}})",
         "/u", std::nullopt},
        {"access_denied_ends_the_search",
         R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {"error": 5}},
             "HKEY_LOCAL_MACHINE": {"Software\\Valve\\Steam": {"values": {"InstallPath": "/m"}}}})",
         std::nullopt, ErrorKind::access_denied},
    };
    for (const Case& c : cases) {
        write_file(root / "registry.json", c.registry);
        auto found = get_steam_install_path();
        if (c.error) {
            ASSERT_FALSE(found) << c.name;
            EXPECT_EQ(found.error().kind, *c.error) << c.name;
            EXPECT_FALSE(check_driver_exist()) << c.name << ": the check passes the error on";
            continue;
        }
        ASSERT_TRUE(found) << c.name << ": " << found.error().describe();
        EXPECT_EQ(*found, c.found) << c.name;
    }
    // With no Steam at all the check still succeeds: the finding is kNoSteam with no folder, and
    // there is no marker path to name.
    write_file(root / "registry.json", "{}");
    EXPECT_EQ(*check_driver_exist(), (DriverCheck{std::nullopt, kNoSteam}));
    EXPECT_EQ(*get_driver_wip_replace_file_path(), std::nullopt);
}

TEST_F(SteamFixture, ListsLibrariesThatExistInFileOrder) {
    const fs::path steam = root / "Steam";
    // Steam's folder has not been created yet, so this shows that the fallback returns its
    // steamapps/common without testing that it exists.
    auto bare = get_steam_libraries(steam);
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, std::vector<fs::path>{steam / "steamapps" / "common"}) << "no list: Steam itself, untested";

    const fs::path second = root / "Second", third = root / "Third";
    fs::create_directories(second);
    fs::create_directories(third);
    // "Gone" was never created and drops out. "Third" is listed before "Second", so a result
    // sorted by name would fail the comparison below.
    list_libraries(steam, {root / "Gone", third, second});
    auto listed = get_steam_libraries(steam);
    ASSERT_TRUE(listed) << listed.error().describe();
    EXPECT_EQ(*listed, (std::vector<fs::path>{third / "steamapps" / "common", second / "steamapps" / "common"}));

    // SteamVR in both: the one listed first wins.
    fs::create_directories(second / "steamapps" / "common" / "SteamVR");
    // Only "Second" holds SteamVR here, so the search must pass over "Third", which is listed
    // first but lacks it.
    EXPECT_EQ(**find_steamvr_paths(steam), second / "steamapps" / "common" / "SteamVR");
    fs::create_directories(third / "steamapps" / "common" / "SteamVR");
    EXPECT_EQ(**find_steamvr_paths(steam), third / "steamapps" / "common" / "SteamVR");
}

TEST_F(SteamFixture, ReadsAGbkLibraryListAndRefusesBrokenOnes) {
    const fs::path steam = root / "Steam";
    // The folder exists only under its UTF-8 name. Listed libraries that don't exist are dropped,
    // so finding this one proves the GBK bytes were converted before the lookup.
    const fs::path library = root / "\xE5\xBA\x93";  // "库"
    fs::create_directories(library);
    // The same path, spelt in GBK (BF E2).
    write_file(steam / "steamapps" / "libraryfolders.vdf",
               "\"libraryfolders\" { \"0\" { \"path\" \"" + (root / "\xBF\xE2").string() + "\" } }");
    auto gbk = get_steam_libraries(steam);
    ASSERT_TRUE(gbk) << gbk.error().describe();
    EXPECT_EQ(*gbk, std::vector<fs::path>{library / "steamapps" / "common"});

    // One bad entry refuses the whole list instead of being skipped. The third row also shows that
    // the top key is matched with its exact case.
    const std::pair<const char*, std::string> broken[] = {
        {"neither_utf8_nor_gbk", "\"libraryfolders\" { \"0\" { \"path\" \"\xFF\xFF\" } }"},
        {"does_not_parse", "\"libraryfolders\" { \"0\" {"},
        {"no_libraryfolders", "\"LibraryFolders\" { }"},
        {"library_without_path", "\"libraryfolders\" { \"0\" { \"label\" \"x\" } }"},
        {"library_as_plain_value", "\"libraryfolders\" { \"contentstatsid\" \"123\" }"},
    };
    for (const auto& [name, text] : broken) {
        write_file(steam / "steamapps" / "libraryfolders.vdf", text);
        EXPECT_FALSE(get_steam_libraries(steam)) << name;
    }
}

// What Steam's files and folders name goes into the log: a library's key
// and the list's own path are quoted escaped, so that neither forges a line
// nor colours a terminal.
TEST_F(SteamFixture, KeysAndPathsOfTheLibraryListAreQuotedEscaped) {
    const fs::path steam = root / "Steam\nforged";
    struct Row {
        const char* name;
        std::string key;
        // The key as the message must show it, with each control byte written as \x and two hex
        // digits: the single newline byte becomes the four characters \x0a.
        std::string shown;
    };
    // In the last row C2 9B is the UTF-8 form of one control character, and both bytes are
    // escaped. Its literal is split before "2J" because a hex escape would otherwise take the 2 as
    // another digit.
    const Row rows[] = {
        {"a newline", "lib\nforged", "lib\\x0aforged"},
        {"an escape sequence", "lib\x1b[31m", "lib\\x1b[31m"},
        {"a C1 control", "lib\xc2\x9b" "2J", "lib\\xc2\\x9b2J"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file(steam / "steamapps" / "libraryfolders.vdf",
                   "\"libraryfolders\" { \"" + r.key + "\" { \"label\" \"x\" } }");
        const auto listed = get_steam_libraries(steam);
        ASSERT_FALSE(listed);
        // The newline in the Steam folder's own name is escaped in the same message, so the key
        // and the path are both covered by one comparison.
        EXPECT_EQ(listed.error().describe(), "library '" + r.shown + "' has no path (in " + root.string() +
                                                 "/Steam\\x0aforged/steamapps/libraryfolders.vdf)");
    }
}

// Builds the installation up step by step, so each check depends on the folders made before it.
// The finding pairs a state with the drivers folder, which is set only where there is a folder to
// install into.
TEST_F(SteamFixture, TellsEachDriverState) {
    const fs::path shipped = root / "shipped" / "driver_tarvix.dll";
    write_file(shipped, "driver v2");

    // Steam without SteamVR.
    fs::create_directories(root / "Steam");
    register_steam(root / "Steam");
    EXPECT_EQ(*check_driver_exist(false, shipped), (DriverCheck{std::nullopt, kNoSteamVr}));

    // SteamVR without a drivers folder.
    const fs::path steamvr = root / "Steam" / "steamapps" / "common" / "SteamVR";
    fs::create_directories(steamvr);
    // Missing without a folder: the driver is absent and there is no drivers folder to put it in.
    // Further down the same state comes with the folder set.
    EXPECT_EQ(*check_driver_exist(false, shipped), (DriverCheck{std::nullopt, kDriverMissing}));
    EXPECT_EQ(*get_driver_wip_replace_file_path(), std::nullopt);

    const fs::path drivers = steamvr / "drivers";
    // The library here has the shipped bytes, so only the spelling of the folder name can make the
    // check call the driver missing.
    fs::create_directories(drivers / "Tarvix_Driver" / "bin" / "win64");
    write_file(drivers / "Tarvix_Driver" / "bin" / "win64" / "driver_tarvix.dll", "driver v2");
    EXPECT_EQ(*check_driver_exist(false, shipped), (DriverCheck{drivers, kDriverMissing})) << "names are exact";

    fs::create_directories(drivers / "tarvix_driver");
    // The tarvix_driver folder exists now but holds no library. Forcing turns an installed driver
    // into a reinstall; it does not turn a missing one into kReinstallForced.
    EXPECT_EQ(*check_driver_exist(true, shipped), (DriverCheck{drivers, kDriverMissing})) << "no library, even forced";
    EXPECT_EQ(**get_driver_wip_replace_file_path(),
              drivers / "tarvix_driver" / "bin" / "win64" / "switch_func_wip_and_replace")
        << "named even though bin/win64 is missing";

    // Same bytes as the shipped library give kDriverCurrent and no folder, since nothing needs
    // installing. Other bytes give kDriverOutdated with the folder to replace it in.
    install_driver(drivers, "driver v2");
    EXPECT_EQ(*check_driver_exist(false, shipped), (DriverCheck{std::nullopt, kDriverCurrent}));
    install_driver(drivers, "driver v1");
    EXPECT_EQ(*check_driver_exist(false, shipped), (DriverCheck{drivers, kDriverOutdated}));
    // Forced: no digest at all, so a missing shipped library does not matter.
    EXPECT_EQ(*check_driver_exist(true, root / "missing.dll"), (DriverCheck{drivers, kReinstallForced}));
    EXPECT_FALSE(check_driver_exist(false, root / "missing.dll")) << "the shipped library must be readable";
}

TEST(SteamVrHelper, DigestsFilesAsMd5) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "f";
    // 10000 bytes are two full blocks of 4096 and a rest of 1808, so both the loop and the partial
    // last block enter the digest.
    write_file(file, std::string(10000, 'a'));  // spans several 4096-byte blocks
    EXPECT_EQ(*calculate_md5(file), "0d0c9c4db6953fee9e03f528cafd7d3e");
    // An empty file is not an error: it has the MD5 of no input. Only a file that can't be read
    // fails.
    write_file(file, "");
    EXPECT_EQ(*calculate_md5(file), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(calculate_md5(file.parent_path() / "missing"));
}

TEST(SteamVrHelper, RewritesThePathsFileAsSteamVrExpects) {
    // Two entries end in tarvix_driver, on D: and F:, around one that must stay. The other members
    // check that unrelated content survives: key order, 1.0 against 1, empty containers and
    // non-ASCII text.
    const std::string input =
        "{\"config\":[\"C:\\\\Users\\\\\xE7\x8E\x8B\\\\Steam\\\\config\"],\"external_drivers\":"
        "[\"D:\\\\tarvix_driver\",\"E:\\\\other\",\"F:\\\\tarvix_driver\"],\"jsonid\":\"vrpathreg\","
        "\"log\":[],\"runtime\":[\"C:\\\\SteamVR\"],\"version\":1,\"scale\":1.0,\"nested\":{\"e\":{},\"emoji\":\"\xF0\x9F\x98\x80\"}}\n";
    auto first = remove_driver_entry(input);
    // The outer result says whether the text could be processed, the inner optional whether it
    // changed. An empty optional tells the caller to leave the file alone.
    ASSERT_TRUE(first) << first.error().describe();
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first,
              "{\n"
              "    \"config\": [\n"
              "        \"C:\\\\Users\\\\\\u738b\\\\Steam\\\\config\"\n"
              "    ],\n"
              "    \"external_drivers\": [\n"
              "        \"D:\\\\tarvix_driver\",\n"
              "        \"E:\\\\other\"\n"
              "    ],\n"
              "    \"jsonid\": \"vrpathreg\",\n"
              "    \"log\": [],\n"
              "    \"runtime\": [\n"
              "        \"C:\\\\SteamVR\"\n"
              "    ],\n"
              "    \"version\": 1,\n"
              "    \"scale\": 1.0,\n"
              "    \"nested\": {\n"
              "        \"e\": {},\n"
              "        \"emoji\": \"\\ud83d\\ude00\"\n"
              "    }\n"
              "}");
    // Feeding the output back proves that it parses again. This pass removes the D: entry, and a
    // third finds no match.
    auto second = remove_driver_entry(**first);
    ASSERT_TRUE(second && second->has_value());
    EXPECT_NE((*second)->find("\"external_drivers\": [\n        \"E:\\\\other\"\n    ]"), std::string::npos);
    EXPECT_FALSE(remove_driver_entry(**second)->has_value()) << "nothing left to remove";

    // A null or absent list is no error, just nothing to remove. The last row differs from the
    // driver's folder name only in case and so doesn't match.
    const std::pair<const char*, const char*> untouched[] = {
        {"null", R"({"external_drivers": null})"},
        {"missing", R"({"runtime": []})"},
        {"no_match", R"({"external_drivers": ["C:\\Tarvix_Driver"]})"},
    };
    for (const auto& [name, json] : untouched) {
        auto r = remove_driver_entry(json);
        ASSERT_TRUE(r) << name;
        EXPECT_FALSE(r->has_value()) << name;
    }
    EXPECT_FALSE(remove_driver_entry("[1]")) << "not an object";
    EXPECT_FALSE(remove_driver_entry("{\"a\": ")) << "does not parse";
}

TEST_F(SteamFixture, UninstallRewritesTheFileUnderLocalAppData) {
    // The paths file is looked up as openvr/openvrpaths.vrpath below this variable, so the test
    // works on its own file. The fixture's TearDown unsets it again.
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(root.string()));
    EXPECT_TRUE(uninstall_openvr_in_path()) << "no file: nothing to do";

    const fs::path file = root / "openvr" / "openvrpaths.vrpath";
    // Compact on purpose: a needless rewrite would reformat the text with line breaks and show up
    // in the comparison, even with the same content.
    write_file(file, R"({"external_drivers": ["C:\\other"], "version": 1})");
    ASSERT_TRUE(uninstall_openvr_in_path());
    EXPECT_EQ(read_file(file), R"({"external_drivers": ["C:\\other"], "version": 1})") << "no match: untouched";

    write_file(file, R"({"external_drivers": ["C:\\tarvix_driver"], "version": 1})");
    ASSERT_TRUE(uninstall_openvr_in_path());
    // The list stays as an empty array when its last entry goes, and the rewritten file has the
    // indented layout.
    EXPECT_EQ(read_file(file), "{\n    \"external_drivers\": [],\n    \"version\": 1\n}");

    write_file(file, "{\"external_drivers\": [");
    EXPECT_FALSE(uninstall_openvr_in_path()) << "a broken file is the caller's to report";
}

// Each kind of thing that can stand at the paths file: what is no file is
// refused without being opened, written into or replaced (the caller reports
// it), in a folder that takes new files or not; a link is written through to
// the file it names and stays. A file is replaced through a file beside it
// where its folder takes one, else written in place, whole; a read-only file
// refuses the write with the log line that says so. Read-only is the owner's
// write bit as well, as Windows' attribute holds for everyone: these rows
// hold for root, whom the system itself refuses nothing.
TEST_F(SteamFixture, UninstallWritesThePathsFileWhereverTheFileMayBeWritten) {
    // Each row is told by three signs: the return value, the inode and the text left in the file.
    // Permissions are tightened last before a call and loosened right after it, so that setup and
    // cleanup still work when the test doesn't run as root.
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(root.string()));
    const std::string listed = R"({"external_drivers": ["C:\\tarvix_driver"], "version": 1})";
    const std::string removed = "{\n    \"external_drivers\": [],\n    \"version\": 1\n}";
    const fs::path folder = root / "openvr";
    const fs::path file = folder / "openvrpaths.vrpath";
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    // Follows links, so it identifies the file that holds the text. A file renamed over it brings
    // another inode, as both exist until the rename; writing in place keeps the inode. 0 means
    // that nothing could be read.
    const auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms rwx = rw | fs::perms::owner_exec;
    const fs::perms read_only_folder = fs::perms::owner_read | fs::perms::owner_exec;
    for (const fs::perms folder_mode : {rwx, read_only_folder}) {
        for (const testing::NotRegularFile& kind : testing::not_regular_files()) {
            SCOPED_TRACE(std::string(kind.name) + (folder_mode == rwx ? "" : " in a read-only folder"));
            fs::remove_all(folder);
            fs::create_directories(folder);
            ASSERT_TRUE(kind.make(QString::fromStdString(file.string())));
            // Looks at the entry itself and not at what a link names, so a link that was swapped
            // for a regular file is noticed.
            const fs::file_type before = fs::symlink_status(file).type();
            fs::permissions(folder, folder_mode);
            EXPECT_FALSE(uninstall_openvr_in_path());
            // Opened up again before the checks, because the next round's remove_all needs write
            // access to the folder.
            fs::permissions(folder, rwx);
            EXPECT_EQ(fs::symlink_status(file).type(), before) << "replaced";
        }
    }
    {
        // No paths file is a success even where none could be written. The folder must stay empty,
        // so no temporary file may be left, and the log says that the step was skipped.
        SCOPED_TRACE("no file in a read-only folder");
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, read_only_folder);
        const LogFileSpy log;
        EXPECT_TRUE(uninstall_openvr_in_path());
        fs::permissions(folder, rwx);
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_TRUE(log.written().contains("未找到steamvr配置文件，跳过此步骤操作"));
    }
    // Seen from outside: `replaced` is new text under a new inode, `written_in_place` new text
    // under the old inode, and `refused` old text under the old inode.
    enum class Outcome { replaced, written_in_place, refused };
    struct Kind {
        const char* name;
        fs::perms file_mode;
        fs::perms folder_mode;
        bool linked;
        Outcome outcome;
    };
    // What counts is the folder of the real file. The link in a read-only folder is still
    // `replaced`, because its target stands in "elsewhere", which takes new files, whereas a plain
    // file in that folder can only be written in place.
    const Kind kinds[] = {
        {"a file", rw, rwx, false, Outcome::replaced},
        {"a link to a file", rw, rwx, true, Outcome::replaced},
        {"a read-only file", fs::perms::owner_read, rwx, false, Outcome::refused},
        {"a file in a read-only folder", rw, read_only_folder, false, Outcome::written_in_place},
        {"a link in a read-only folder", rw, read_only_folder, true, Outcome::replaced},
        {"a read-only file in a read-only folder", fs::perms::owner_read, read_only_folder, false, Outcome::refused},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        fs::remove_all(folder);
        fs::remove_all(root / "elsewhere");
        // The file that holds the text, whether reached directly or through the link. Contents,
        // inode and permissions are checked on it, while the log line names the path of the link.
        const fs::path real = k.linked ? root / "elsewhere" / "openvrpaths.vrpath" : file;
        write_file(real, listed);
        if (k.linked) {
            fs::create_directories(folder);
            fs::create_symlink(real, file);
        }
        // Set only after the file and the link exist, since a folder without write permission
        // would keep them from being created.
        fs::permissions(real, k.file_mode);
        fs::permissions(folder, k.folder_mode);
        const auto before = inode(real);
        const LogFileSpy log;
        // True for the refused rows as well: a file that can't be written is reported by the log
        // line alone, so the return value doesn't tell whether the entry is gone.
        EXPECT_TRUE(uninstall_openvr_in_path());
        fs::permissions(folder, rwx);
        EXPECT_EQ(read_file(real), k.outcome == Outcome::refused ? listed : removed);
        // Both sides are booleans: an unchanged inode is expected for `written_in_place` and
        // `refused`, and a changed one for `replaced`.
        EXPECT_EQ(inode(real) == before, k.outcome != Outcome::replaced) << "replaced or written in place";
        EXPECT_EQ(log.written().contains(QByteArray::fromStdString(
                      "write to file:" + file.string() + " failed!!! please use as administrator open！！！")),
                  k.outcome == Outcome::refused);
        EXPECT_EQ(fs::is_symlink(file), k.linked);
        EXPECT_EQ(mode(real), k.file_mode) << "the file keeps its permissions";
        // One entry, the file or its link, means that the temporary file used for replacing was
        // not left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "nothing left beside it";
        if (k.linked) {
            // For a link the temporary file would stand beside the target, so that folder is
            // counted too.
            EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
        }
    }
}

// Files over the nesting or size limit are left as they are, each limit tried from both sides.
TEST_F(SteamFixture, UninstallLeavesOversizedAndDeepFilesUntouched) {
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(root.string()));
    const fs::path file = root / "openvr" / "openvrpaths.vrpath";
    // `levels` of nesting in all: the top object and levels - 1 arrays.
    auto nested = [](int levels) {
        // nested(16) is the object plus 15 arrays, the deepest text that is still rewritten;
        // nested(17) has 16 arrays and is refused.
        return R"({"external_drivers": ["C:\\tarvix_driver"], "n": )" + std::string(levels - 1, '[') +
               std::string(levels - 1, ']') + "}";
    };
    struct Case {
        const char* name;
        std::string text;
        bool rewritten;
    };
    // The text around the padding is 54 bytes. The third row is thus 1048576 - 60 + 54 = 1048570
    // bytes, 6 below 1 MiB, and the fourth is 54 above it.
    const std::vector<Case> cases = {
        {"16 levels", nested(16), true},
        {"17 levels", nested(17), false},
        {"1 MiB", R"({"external_drivers": ["C:\\tarvix_driver"], "pad": ")" + std::string((1 << 20) - 60, 'a') + "\"}",
         true},
        {"over 1 MiB", R"({"external_drivers": ["C:\\tarvix_driver"], "pad": ")" + std::string(1 << 20, 'a') + "\"}",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file, c.text);
        // Success even for the files left alone: unlike text that doesn't parse, going over a
        // limit is not passed on as a failure here.
        ASSERT_TRUE(uninstall_openvr_in_path());
        EXPECT_EQ(read_file(file) != c.text, c.rewritten);
    }
    // Called directly, the same text does give an error, and its kind tells a limit from broken
    // JSON.
    auto deep = remove_driver_entry(nested(17));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().kind, ErrorKind::limit_exceeded);
}

// The second argument of delete_files_in_directory bounds what may be deleted. Each refusal is
// tried before the one deletion that must succeed.
TEST_F(SteamFixture, DeletesOnlyRealFoldersInsideTheDriversFolder) {
    const fs::path drivers = steamvr_with_drivers();
    const fs::path installed = drivers / "tarvix_driver";
    install_driver(drivers, "v1");

    const FolderResult not_folder = delete_files_in_directory(drivers / "nothing", drivers);
    EXPECT_FALSE(not_folder.ok);
    EXPECT_EQ(not_folder.message, "错误：" + (drivers / "nothing").string() + " 不是一个有效的目录。");

    // Outside the drivers folder, or reached through a link: refused, untouched.
    const fs::path outside = root / "precious";
    write_file(outside / "keep.txt", "keep");
    EXPECT_FALSE(delete_files_in_directory(outside, drivers).ok);
    // Two steps up from drivers is "common", so this path names the SteamVR folder itself. It
    // begins with the drivers folder as text but lies outside it, which a plain prefix comparison
    // would miss.
    EXPECT_FALSE(delete_files_in_directory(drivers / ".." / ".." / "SteamVR", drivers).ok);
    fs::create_directory_symlink(outside, drivers / "linked");
    // The link stands inside the drivers folder but leads to "precious", so its location alone
    // must not be enough to allow the deletion.
    EXPECT_FALSE(delete_files_in_directory(drivers / "linked", drivers).ok);

    // A link planted inside the driver is removed as a link, never followed.
    fs::create_directory_symlink(outside, installed / "bin" / "planted");
    const FolderResult removed = delete_files_in_directory(installed, drivers);
    EXPECT_TRUE(removed.ok) << removed.message;
    // Success is also told by this text, whereas copy_directory leaves its message empty.
    EXPECT_EQ(removed.message, "suc");
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_EQ(read_file(outside / "keep.txt"), "keep");
}

TEST_F(SteamFixture, CopiesTreesWithoutFollowingLinks) {
    const fs::path drivers = steamvr_with_drivers();
    const fs::path shipped = root / "data" / "tarvix_driver";
    write_file(shipped / "bin" / "win64" / "driver_tarvix.dll", "v2");
    write_file(shipped / "driver.vrdrivermanifest", "{}");
    // Entries starting with a dot are not copied, as checked on the target below.
    write_file(shipped / ".hidden", "x");
    fs::create_directories(shipped / "resources" / "empty");
    const fs::path outside = root / "precious";
    write_file(outside / "keep.txt", "keep");
    // A link within the source is neither recreated nor followed, so nothing from "precious" can
    // end up in the installed driver.
    fs::create_directory_symlink(outside, shipped / "resources" / "link");
    // The source is read-only, but its copy must be writable by the owner; a copy that took over
    // these permissions would get in the way of later updates.
    fs::permissions(shipped / "driver.vrdrivermanifest", fs::perms::owner_read, fs::perm_options::replace);

    const fs::path target = drivers / "tarvix_driver";
    write_file(target / "bin" / "win64" / "switch_func_wip_and_replace", "");
    // A planted link where a shipped file goes is replaced, not written through.
    fs::create_directories(target);
    fs::create_symlink(outside / "keep.txt", target / "driver.vrdrivermanifest");

    const FolderResult copied = copy_directory(shipped, target, drivers);
    ASSERT_TRUE(copied.ok) << copied.message;
    EXPECT_EQ(copied.message, "");
    EXPECT_EQ(read_file(target / "bin" / "win64" / "driver_tarvix.dll"), "v2");
    EXPECT_TRUE(fs::is_directory(target / "resources" / "empty"));
    EXPECT_FALSE(fs::exists(target / ".hidden"));
    // Asks about the entry itself: plain fs::exists follows links and would overlook a copied link
    // whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "resources" / "link")));
    EXPECT_TRUE(fs::exists(target / "bin" / "win64" / "switch_func_wip_and_replace")) << "files src lacks stay";
    EXPECT_FALSE(fs::is_symlink(target / "driver.vrdrivermanifest"));
    EXPECT_EQ(read_file(outside / "keep.txt"), "keep");
    EXPECT_NE(fs::status(target / "driver.vrdrivermanifest").permissions() & fs::perms::owner_write, fs::perms::none);

    EXPECT_FALSE(copy_directory(shipped, outside / "x", drivers).ok) << "destination outside the drivers folder";
    EXPECT_FALSE(copy_directory(root / "missing", drivers / "fresh", drivers).ok);
    // Copying a tree into its own subfolder would keep meeting its own output, so it is refused
    // before the destination is created, as the next line checks.
    EXPECT_FALSE(copy_directory(target, target / "bin" / "copy", drivers).ok) << "into itself";
    EXPECT_FALSE(fs::exists(target / "bin" / "copy"));
    // Neither "a" nor "b" exists: missing parents below the drivers folder are created on the way.
    const FolderResult created = copy_directory(shipped, drivers / "a" / "b", drivers);
    EXPECT_TRUE(created.ok) << created.message;
    EXPECT_EQ(read_file(drivers / "a" / "b" / "bin" / "win64" / "driver_tarvix.dll"), "v2");
}

TEST_F(SteamFixture, ReplacesAnOutdatedDriverOnlyWhenTheCopySucceeded) {
    const fs::path drivers = steamvr_with_drivers();
    const fs::path installed = drivers / "tarvix_driver";
    install_driver(drivers, "v1");
    // Only the old driver has this file. copy_directory would leave it in place, so its absence at
    // the end shows that the folder was replaced and not copied over.
    write_file(installed / "old_only.txt", "old");
    write_file(installed / "bin" / "win64" / "switch_func_wip_and_replace", "");

    // The source doesn't exist, so the copy fails. The installed driver must still be whole at
    // that point, which rules out deleting it first.
    const FolderResult failed = replace_driver_directory(root / "missing", installed, drivers);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(read_file(installed / "bin" / "win64" / "driver_tarvix.dll"), "v1") << "the old driver still works";
    // Takes the SteamVR folder, the parent of drivers. The two entries are lighthouse and
    // tarvix_driver; a leftover staging folder would be a third.
    EXPECT_EQ(get_driver_path(drivers.parent_path()).entries.size(), 2u) << "no staging folder left behind";

    const fs::path shipped = root / "data" / "tarvix_driver";
    write_file(shipped / "bin" / "win64" / "driver_tarvix.dll", "v2");
    // The new tree lacks the marker file, so the replacement has to carry it over from the old
    // driver by itself.
    const FolderResult replaced = replace_driver_directory(shipped, installed, drivers);
    ASSERT_TRUE(replaced.ok) << replaced.message;
    EXPECT_EQ(read_file(installed / "bin" / "win64" / "driver_tarvix.dll"), "v2");
    EXPECT_FALSE(fs::exists(installed / "old_only.txt"));
    EXPECT_TRUE(fs::exists(installed / "bin" / "win64" / "switch_func_wip_and_replace")) << "the marker survives";
    EXPECT_EQ(get_driver_path(drivers.parent_path()).entries.size(), 2u) << "only lighthouse and tarvix_driver";
}

}  // namespace
}  // namespace tarvix
