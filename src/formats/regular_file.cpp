/*
 * Queries the status of a path and turns anything but a regular file into an Error carrying that
 * path; the lenient check delegates to the strict one and forgives not_found alone.
 */
#include "formats/regular_file.h"
#include "formats/utf8.h"

#include <string_view>

namespace tarvix {

namespace fs = std::filesystem;

namespace {

std::string_view regular_file_kind_name(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "no regular file";
    }
}

}  // namespace

Result<void> check_regular_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);  // follows links, opens nothing
    // Tested before `error`, because a missing path may set that too; in the other order absence
    // would come back as io and refuse_special_file would reject it.
    if (status.type() == fs::file_type::not_found)
        return fail(ErrorKind::not_found, "{} does not exist", utf8::printable(path.string())).at_path(path.string());
    if (error) return fail(ErrorKind::io, "{} cannot be read: {}", utf8::printable(path.string()), error.message()).at_path(path.string());
    if (status.type() == fs::file_type::regular) return ok();
    return fail(ErrorKind::unsupported, "{} is {}, not a regular file", utf8::printable(path.string()),
                regular_file_kind_name(status.type()))
        .at_path(path.string());
}

Result<void> refuse_special_file(const fs::path& path) {
    auto regular = check_regular_file(path);
    // A status that cannot be read is io, not not_found, so it still fails here.
    if (!regular && regular.error().kind == ErrorKind::not_found) return ok();
    return regular;
}

}  // namespace tarvix
