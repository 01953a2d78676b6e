/*
 * Finds Steam through the registry, SteamVR through Steam's library list, and the driver below
 * SteamVR's drivers folder, each lookup feeding the next. The resulting check says whether the
 * driver is missing, current or outdated, and the folder operations then act on the drivers folder
 * it returns. Those operations first turn their target into a real path below that folder and only
 * then change anything. A separate part takes the driver's entry out of SteamVR's paths file.
 * Nothing is cached between calls, so each call sees the disk and registry as they are at that
 * moment.
 */
#include "core/drive/steam_vr_helper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <span>
#include <variant>

#include "core/common/my_logger.h"
#include "core/platform/registry.h"
#include "formats/atomic_file.h"
#include "formats/ordered_json.h"
#include "formats/regular_file.h"
#include "formats/utf8.h"
#include "formats/vdf.h"

namespace tarvix {
namespace {

void note(const std::string& line) { logger().debug(QString::fromStdString(line)); }

// A path as the messages quote it: a folder name can hold any byte.
std::string show(const fs::path& p) { return utf8::printable(p.string()); }

// The file's bytes, at most `limit` of them.
Result<std::string> read_bytes(const fs::path& path, std::size_t limit = std::string().max_size()) {
    // The check comes before the open because opening a FIFO for reading can block until a writer
    // appears.
    if (auto regular = refuse_special_file(path); !regular)
        return fail(ErrorKind::io, "cannot open {}", regular.error().message);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(ErrorKind::io, "cannot open {}", show(path));
    std::string bytes;
    std::array<char, 65536> block{};
    // Each read asks for no more than what is left of `limit`. With a limit of 1048577 and a
    // larger file, 16 full blocks give 1048576 bytes and a last read adds one. A short read at the
    // end of the file ends the loop, and gcount() still counts its bytes.
    while (bytes.size() < limit && in) {
        in.read(block.data(), static_cast<std::streamsize>(std::min(block.size(), limit - bytes.size())));
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Only bad() marks a real read error. Reaching the end of the file sets the fail bit too, so
    // testing that would reject complete reads.
    if (in.bad()) return fail(ErrorKind::io, "cannot read {}", show(path));
    return bytes;
}

// SteamVR's own paths file is two levels deep and a few kilobytes; a file far
// beyond that is not rewritten (its indented form could be hundreds of times
// its size).
constexpr std::size_t kMaxPathsFileBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxPathsFileDepth = 16;

// The error_code overload turns a path that is missing or cannot be examined into a plain false
// instead of an exception.
bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The "localappdata" variable, whatever its letter case.
fs::path app_data_folder() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        if (key.compare(QLatin1String("localappdata"), Qt::CaseInsensitive) == 0)
            return fs::path(env.value(key).toStdString());
    // Without the variable, paths built on this are relative to the working folder.
    return fs::path(".");
}

// -- folder safety --

// `target` as a real path below `root`, or why it is refused. The folders
// above it are resolved; the target itself must not be a link.
Result<fs::path> checked_target(const fs::path& target, const fs::path& root) {
    std::error_code ec;
    // canonical() fails for a root that does not exist and resolves its links, so the comparison
    // below is between two real paths.
    const fs::path real_root = fs::canonical(root, ec);
    if (ec || !is_folder(real_root)) return fail(ErrorKind::not_found, "{} is not a drivers folder", show(root));
    fs::path p = target.lexically_normal();
    // A trailing slash leaves an empty last component, which would hide the folder's name:
    // "drivers/tarvix_driver/" becomes "drivers/tarvix_driver" here.
    if (p.filename().empty()) p = p.parent_path();
    // Only the parent is resolved. Resolving the whole path would swap a linked target for what it
    // points to, and the link test further down could no longer see it. The weak form accepts
    // folders that do not exist yet.
    const fs::path parent = fs::weakly_canonical(fs::absolute(p.parent_path(), ec), ec);
    if (ec) return fail(ErrorKind::io, "cannot resolve {}: {}", show(target), ec.message());
    const fs::path real = parent / p.filename();
    const fs::path rel = real.lexically_relative(real_root);
    // The comparison goes by path components, not by text. With the root /s/drivers,
    // /s/drivers/tarvix_driver gives "tarvix_driver" and passes, /s/drivers2 gives "../drivers2"
    // and is refused, and the root itself gives "." and is refused, so no operation can take the
    // whole drivers folder as its target.
    if (rel.empty() || rel == "." || *rel.begin() == "..")
        return fail(ErrorKind::access_denied, "{} is outside the drivers folder {}", show(target), show(root));
    // A target that does not exist is no link and passes, which a first installation depends on.
    if (fs::is_symlink(fs::symlink_status(real, ec)))
        return fail(ErrorKind::access_denied, "{} is a symbolic link", show(target));
    return real;
}

// Copies the tree below `src` into `dst` (both real folders by now).
Result<void> copy_tree(const fs::path& src, const fs::path& dst) {
    std::error_code ec;
    fs::create_directories(dst, ec);
    if (ec) return fail(ErrorKind::io, "cannot create {}: {}", show(dst), ec.message());
    // A failing increment() turns the iterator into the end iterator, so the loop looks finished.
    // The test of `ec` after the loop is what tells a broken listing from a complete one.
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path from = it->path();
        const std::string name = from.filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden
        // symlink_status() describes the link itself, where status() would describe its target and
        // make the link look like an ordinary file or folder.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_symlink(st)) continue;  // never traversed, never copied
        const fs::path to = dst / from.filename();
        // A link planted in the destination is replaced, not written through.
        std::error_code probe;
        // The probe has its own error code because a `to` that does not exist yet can set one. In
        // `ec` it would be taken for a copy failure at the end of this round.
        if (fs::is_symlink(fs::symlink_status(to, probe))) {
            fs::remove(to, ec);
            if (ec) return fail(ErrorKind::io, "cannot remove the link {}: {}", show(to), ec.message());
        }
        // The recursive call creates `to` itself, so empty folders are copied as well. An entry
        // that is neither a folder nor a regular file, such as a FIFO, matches neither branch and
        // is left out without an error.
        if (fs::is_directory(st)) {
            TARVIX_TRY_VOID(copy_tree(from, to));
        } else if (fs::is_regular_file(st)) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
            if (ec) return fail(ErrorKind::io, "cannot copy {} to {}: {}", show(from), show(to), ec.message());
            // Adds the owner's bits and leaves the others alone, so a copy of a read-only file can
            // still be overwritten by a later copy. A failure here is caught by the check that
            // closes the round.
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
        if (ec) return fail(ErrorKind::io, "cannot copy {}: {}", show(from), ec.message());
    }
    if (ec) return fail(ErrorKind::io, "cannot list {}: {}", show(src), ec.message());
    return ok();
}

// Makes no check of its own: callers pass a path from checked_target() or a sibling built from
// one. Removing a path that does not exist counts as success, so clean-up code can call this
// without testing first.
Result<void> remove_tree(const fs::path& real) {
    std::error_code ec;
    fs::remove_all(real, ec);  // removes links as links; never follows them
    if (ec) return fail(ErrorKind::io, "cannot remove {}: {}", show(real), ec.message());
    return ok();
}

// Both replace_driver_directory(), which carries this file over to the new driver, and
// get_driver_wip_replace_file_path() build the path from this name, so the two stay in step.
constexpr char kMarkerName[] = "switch_func_wip_and_replace";

fs::path win64(const fs::path& driver) { return driver / "bin" / "win64"; }

}  // namespace

// ---- discovery ----

Result<std::optional<std::string>> get_steam_install_path() {
    using platform::RegistryRoot;
    static constexpr std::pair<RegistryRoot, const char*> kPlaces[] = {
        {RegistryRoot::current_user, "Software\\Valve\\Steam"},
        {RegistryRoot::local_machine, "Software\\Valve\\Steam"},
        {RegistryRoot::local_machine, "Software\\Wow6432Node\\Valve\\Steam"},
    };
    for (const auto& [root, key] : kPlaces) {
        auto value = platform::registry().read_value(root, key, "InstallPath");
        if (!value) {
            // Only a missing key or value moves the search on. Another registry error is passed
            // up, because going on could report "no Steam" when the answer is really unknown.
            if (value.error().kind == ErrorKind::not_found) continue;
            return std::move(value).error();
        }
        // The text is returned without testing that the folder exists. If it is gone,
        // get_steam_libraries() falls back to its default folder, no SteamVR is found there, and
        // the check ends with kNoSteamVr.
        if (const auto* text = std::get_if<std::string>(&*value)) return std::optional<std::string>(*text);
        return fail(ErrorKind::malformed, "InstallPath of {} is not text", key);
    }
    return std::optional<std::string>();
}

Result<std::vector<fs::path>> get_steam_libraries(const fs::path& steam_path) {
    const fs::path list = steam_path / "steamapps" / "libraryfolders.vdf";
    std::error_code ec;
    if (!fs::is_regular_file(list, ec)) return std::vector<fs::path>{steam_path / "steamapps" / "common"};
    TARVIX_TRY(const std::string bytes, read_bytes(list));
    auto text = vdf::decode_utf8_or_gbk(bytes);
    if (!text) {
        note("got data decode error in vdf parse");
        return std::move(text).error().at_path(show(list));
    }
    auto root = vdf::parse(*text);
    if (!root) return std::move(root).error().at_path(show(list));
    const vdf::VdfNode* folders = root->find("libraryfolders");
    if (!folders || !folders->is_block) return fail(ErrorKind::malformed, "no libraryfolders block").at_path(show(list));
    std::vector<fs::path> libraries;
    for (const vdf::VdfNode& library : folders->children) {
        const vdf::VdfNode* path = library.is_block ? library.find("path") : nullptr;
        // One library block without a path fails the whole listing, whereas a well-formed entry
        // whose folder is absent, such as one on an unplugged drive, is just skipped below.
        if (!path || path->is_block)
            return fail(ErrorKind::malformed, "library '{}' has no path", utf8::printable(library.key)).at_path(show(list));
        const fs::path folder(path->value);
        // The test is on the library folder, not on steamapps/common below it, so a returned path
        // may not exist. find_steamvr_paths() tests again for the folder it wants.
        if (is_folder(folder)) libraries.push_back(folder / "steamapps" / "common");
    }
    return libraries;
}

Result<std::optional<fs::path>> find_steamvr_paths(const fs::path& steam_path) {
    TARVIX_TRY(const std::vector<fs::path> libraries, get_steam_libraries(steam_path));
    for (const fs::path& content : libraries)
        if (is_folder(content / "SteamVR")) return std::optional<fs::path>(content / "SteamVR");
    return std::optional<fs::path>();
}

DriverListing get_driver_path(const fs::path& steamvr_path) {
    const fs::path drivers = steamvr_path / "drivers";
    // The empty listing has no `drivers` value, which callers tell apart from a drivers folder
    // that exists but has no entries.
    if (!is_folder(drivers)) return {};
    DriverListing out{drivers, {}};
    std::error_code ec;
    for (fs::directory_iterator it(drivers, ec), end; !ec && it != end; it.increment(ec))
        out.entries.push_back(it->path().filename().string());
    return out;
}

Result<std::string> calculate_md5(const fs::path& file_path) {
    // A file that is refused or cannot be opened gives not_found, while a failure during reading
    // gives io.
    if (auto regular = refuse_special_file(file_path); !regular)
        return fail(ErrorKind::not_found, "cannot open {}", regular.error().message);
    QFile file(QString::fromStdString(file_path.string()));
    if (!file.open(QIODevice::ReadOnly)) return fail(ErrorKind::not_found, "cannot open {}", show(file_path));
    QCryptographicHash md5(QCryptographicHash::Md5);
    std::array<char, 4096> block{};
    for (;;) {
        // read() returns -1 on an error and 0 at the end. A file of 10000 bytes is hashed as
        // blocks of 4096, 4096 and 1808, and the next read returns 0.
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0) return fail(ErrorKind::io, "cannot read {}", show(file_path));
        if (n == 0) break;
        md5.addData(QByteArrayView(block.data(), n));
    }
    return md5.result().toHex().toStdString();
}

namespace {

// Steps 1 to 3 of the check: the drivers listing, or the code that ends it.
Result<std::variant<DriverListing, int>> find_drivers() {
    TARVIX_TRY(const std::optional<std::string> steam, get_steam_install_path());
    if (!steam) return std::variant<DriverListing, int>(kNoSteam);
    TARVIX_TRY(const std::optional<fs::path> steamvr, find_steamvr_paths(*steam));
    if (!steamvr) return std::variant<DriverListing, int>(kNoSteamVr);
    // A SteamVR without a drivers folder is not a code here but a listing whose `drivers` is
    // empty, so both callers test that before using the path.
    return std::variant<DriverListing, int>(get_driver_path(*steamvr));
}

// Compares whole names, unlike the substring search in remove_driver_entry(). Entries include
// plain files, so a match does not prove that a driver folder exists.
bool lists_driver(const DriverListing& listing) {
    return std::find(listing.entries.begin(), listing.entries.end(), kDriverFolderName) != listing.entries.end();
}

}  // namespace

Result<DriverCheck> check_driver_exist(bool force_reinstall, const fs::path& shipped_library) {
    TARVIX_TRY(const auto found, find_drivers());
    if (const int* code = std::get_if<int>(&found)) return DriverCheck{std::nullopt, *code};
    const DriverListing& listing = std::get<DriverListing>(found);
    // The code is kDriverMissing from the start, and `drivers` may be empty. That pair, missing
    // without a folder, is how the caller learns that there is nowhere to install.
    DriverCheck out{listing.drivers, kDriverMissing};
    if (!listing.drivers || !lists_driver(listing)) return out;
    const fs::path installed = win64(*listing.drivers / kDriverFolderName) / "driver_tarvix.dll";
    std::error_code ec;
    if (!fs::exists(installed, ec)) return out;
    // Tested after the library's existence, so a forced run with nothing installed still reports
    // kDriverMissing. Tested before the hashes, so a forced run does not need either file to be
    // readable.
    if (force_reinstall) return DriverCheck{listing.drivers, kReinstallForced};
    TARVIX_TRY(const std::string installed_md5, calculate_md5(installed));
    TARVIX_TRY(const std::string shipped_md5, calculate_md5(shipped_library));
    // Leaving out the folder tells the caller that there is nothing to install.
    if (installed_md5 == shipped_md5) return DriverCheck{std::nullopt, kDriverCurrent};
    return DriverCheck{listing.drivers, kDriverOutdated};
}

Result<std::optional<fs::path>> get_driver_wip_replace_file_path() {
    TARVIX_TRY(const auto found, find_drivers());
    const auto* listing = std::get_if<DriverListing>(&found);
    // get_if() gives null when the search ended with a code, so a missing Steam, SteamVR, drivers
    // folder or driver entry all come out as no value.
    if (!listing || !listing->drivers || !lists_driver(*listing)) return std::optional<fs::path>();
    return std::optional<fs::path>(win64(*listing->drivers / kDriverFolderName) / kMarkerName);
}

// ---- folder operations ----

FolderResult delete_files_in_directory(const fs::path& directory, const fs::path& drivers_folder) {
    // is_folder() follows links, so a link to a folder gets past this line and is refused by
    // checked_target() instead.
    if (!is_folder(directory)) return {false, "错误：" + show(directory) + " 不是一个有效的目录。"};
    auto real = checked_target(directory, drivers_folder);
    if (!real) return {false, real.error().describe()};
    auto removed = remove_tree(*real);
    if (!removed) return {false, removed.error().describe()};
    return {true, "suc"};
}

FolderResult copy_directory(const fs::path& src, const fs::path& dst, const fs::path& drivers_folder) {
    std::error_code ec;
    // Looks at the source without following it, so a linked source folder is refused, in line with
    // copy_tree(), which skips links.
    if (!fs::is_directory(fs::symlink_status(src, ec)))
        return {false, show(src) + " is not a folder (or is a symbolic link)"};
    auto real = checked_target(dst, drivers_folder);
    if (!real) return {false, real.error().describe()};
    // A destination inside the source would be copied into itself without end.
    const fs::path real_src = fs::canonical(src, ec);
    const fs::path inside = real->lexically_relative(real_src);
    if (ec || inside.empty() || *inside.begin() != "..")
        return {false, show(dst) + " lies inside the folder it would be copied from"};
    auto copied = copy_tree(src, *real);
    if (!copied) return {false, copied.error().describe()};
    return {true, ""};
}

FolderResult replace_driver_directory(const fs::path& src, const fs::path& dst, const fs::path& drivers_folder) {
    auto real = checked_target(dst, drivers_folder);
    if (!real) return {false, real.error().describe()};
    // Both helper folders are siblings of the target, here ".tarvix_driver.new" and
    // ".tarvix_driver.old", so the swap below consists of renames within one folder and not of
    // further copying.
    const fs::path staging = real->parent_path() / ("." + real->filename().string() + ".new");
    const fs::path retired = real->parent_path() / ("." + real->filename().string() + ".old");
    std::error_code ec;
    // Leftovers must go first: copy_tree() keeps extra files, so an old staging folder would mix
    // into the new driver, and a filled ".old" folder would block the rename. Looking at the entry
    // itself finds dangling links too.
    for (const fs::path& leftover : {staging, retired})
        if (fs::exists(fs::symlink_status(leftover, ec))) (void)remove_tree(leftover);

    FolderResult copied = copy_directory(src, staging, drivers_folder);
    if (!copied.ok) {
        (void)remove_tree(staging);
        return copied;
    }
    // The marker is copied while the installed driver is still in its place, because the old
    // folder is deleted at the end. A marker that `src` already brought along is kept, and one
    // that is a link is not carried over.
    const fs::path marker = win64(*real) / kMarkerName;
    if (fs::is_regular_file(fs::symlink_status(marker, ec))) {
        fs::create_directories(win64(staging), ec);
        fs::copy_file(marker, win64(staging) / kMarkerName, fs::copy_options::skip_existing, ec);
    }
    const bool had_old = fs::exists(fs::symlink_status(*real, ec));
    if (had_old) {
        // A rename onto a folder that has content fails, so the installed driver has to give up
        // its name before the new one can take it.
        fs::rename(*real, retired, ec);
        if (ec) {
            (void)remove_tree(staging);
            return {false, fmt::format("cannot move the installed driver aside: {}", ec.message())};
        }
    }
    fs::rename(staging, *real, ec);
    if (ec) {
        // The text is taken now because the rename that puts the old driver back reuses `ec`.
        const std::string why = ec.message();
        if (had_old) fs::rename(retired, *real, ec);
        (void)remove_tree(staging);
        return {false, fmt::format("cannot put the new driver in place: {}", why)};
    }
    if (had_old) {
        // The new driver is already in place, so a failure here is only logged. The next
        // replacement tries again when it clears leftovers.
        if (auto removed = remove_tree(retired); !removed) note(removed.error().describe());
    }
    return {true, ""};
}

// ---- SteamVR's paths file ----

Result<std::optional<std::string>> remove_driver_entry(std::string_view json_text) {
    TARVIX_TRY(json::Value doc, json::parse(json_text, kMaxPathsFileDepth));
    if (doc.kind != json::Value::Kind::object) return fail(ErrorKind::malformed, "openvrpaths.vrpath is not a JSON object");
    json::Value* drivers = doc.find("external_drivers");
    // An absent or null list means nothing to remove, while a value of another type is an error,
    // so an unexpected layout is never rewritten.
    if (!drivers || drivers->kind == json::Value::Kind::null) return std::optional<std::string>();
    if (drivers->kind != json::Value::Kind::array) return fail(ErrorKind::malformed, "external_drivers is not a list");
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < drivers->items.size(); ++i) {
        const json::Value& d = drivers->items[i];
        // Entries are searched for the name anywhere in their text, and others than strings are
        // passed over. The loop does not stop at a match, so with matches at 0 and 2 `hit` ends as
        // 2.
        if (d.kind == json::Value::Kind::string && d.text.find(kDriverFolderName) != std::string::npos) hit = i;
    }
    if (!hit) return std::optional<std::string>();
    // `drivers` points into `doc`, so the text dumped next already lacks the entry.
    drivers->items.erase(drivers->items.begin() + static_cast<std::ptrdiff_t>(*hit));
    return std::optional<std::string>(json::dump_indented(doc));
}

Result<void> uninstall_openvr_in_path() {
    const fs::path path = app_data_folder() / "openvr" / "openvrpaths.vrpath";
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        note("未找到steamvr配置文件，跳过此步骤操作");
        return ok();
    }
    // Asking for one byte more than allowed lets the next test tell a file of exactly 1048576
    // bytes, which is accepted, from a larger one, without reading a huge file whole.
    TARVIX_TRY(const std::string bytes, read_bytes(path, kMaxPathsFileBytes + 1));
    if (bytes.size() > kMaxPathsFileBytes) {
        note(fmt::format("{} is larger than {} bytes; left untouched", show(path), kMaxPathsFileBytes));
        return ok();
    }
    TARVIX_TRY(const std::string text, vdf::decode_utf8_or_gbk(bytes));
    auto rewritten = remove_driver_entry(text);
    if (!rewritten && rewritten.error().kind == ErrorKind::limit_exceeded) {
        note(fmt::format("{} nests deeper than {} levels; left untouched", show(path), kMaxPathsFileDepth));
        return ok();
    }
    if (!rewritten) return std::move(rewritten).error().at_path(show(path));
    // The call succeeded but holds no new text, so the file is not written at all.
    if (!*rewritten) return ok();
    note("found tarvix driver in ext drivers, uninstall now");

    // A read-only file refuses the write, as it would on Windows, whoever
    // runs the program: its owner's write bit is looked at as well. A
    // read-only folder only keeps a new file from being put beside it.
    const auto read_only = [](const QFileInfo& i) {
        return !i.isWritable() || !i.permissions().testFlag(QFileDevice::WriteOwner);
    };
    const std::string no_rights = "write to file:" + show(path) + " failed!!! please use as administrator open！！！";
    const QFileInfo info(QString::fromStdString(path.string()));
    if (read_only(info)) {
        note(no_rights);
        return ok();
    }
    // Written beside and renamed over it where its folder allows (through a
    // link the file it names is replaced), else into the file itself; never
    // into a FIFO or a device put there meanwhile.
    const std::string& json = **rewritten;
    // The span only views the text held by `rewritten`, which must therefore stay alive and
    // unchanged until the last write attempt.
    const std::span content(reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    const auto denied = [](const Error& e) { return e.os_code == EACCES || e.os_code == EPERM; };
    // The folder of the file a link names: the one the new file goes into.
    const bool folder_read_only = read_only(QFileInfo(QFileInfo(info.canonicalFilePath()).absolutePath()));
    Result<void> written = folder_read_only ? write_file_in_place(path, content) : write_file_atomic(path, content);
    // Permission bits can look writable while creating a file in the folder is still denied, so a
    // denial gets a second try in place. Other failures, such as a full disk, do not, because an
    // in-place write works on the existing file itself.
    if (!folder_read_only && !written && denied(written.error())) written = write_file_in_place(path, content);
    if (!written && denied(written.error())) {
        note(no_rights);
    } else if (!written) {
        note("tarvix_driver config for steamvr write failed!!!!");
        print_trace(QStringLiteral("tarvix_driver config for steamvr write failed!!!!"),
                    QString::fromStdString(written.error().describe()));
    }
    return ok();
}

}  // namespace tarvix
