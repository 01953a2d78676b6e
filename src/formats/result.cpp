/*
 * Turns error kinds and Errors into text, and ends the process with such a text when a Result is
 * accessed on its wrong side.
 */
#include "formats/result.h"
#include "formats/utf8.h"

namespace tarvix {

std::string_view to_string(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::invalid_argument: return "invalid argument";
        case ErrorKind::truncated: return "truncated";
        case ErrorKind::malformed: return "malformed";
        case ErrorKind::unsupported: return "unsupported";
        case ErrorKind::out_of_range: return "out of range";
        case ErrorKind::limit_exceeded: return "limit exceeded";
        case ErrorKind::not_found: return "not found";
        case ErrorKind::access_denied: return "access denied";
        case ErrorKind::io: return "i/o error";
        case ErrorKind::timeout: return "timeout";
        case ErrorKind::cancelled: return "cancelled";
        case ErrorKind::engine: return "engine error";
        case ErrorKind::internal: return "internal error";
    }
    // Reached for a value outside the enumerators, such as a cast integer; the switch has no
    // default, so compilers can warn when a new kind lacks a case.
    return "unknown error";
}

std::string Error::describe() const {
    std::string text = message;
    // `offset` is tested for presence, not for its value, so a failure at the first byte still
    // prints "(at byte 0)".
    if (offset || !path.empty()) {
        text += " (";
        if (offset) text += fmt::format("at byte {}", *offset);
        if (offset && !path.empty()) text += ", ";
        if (!path.empty()) text += fmt::format("in {}", utf8::printable(path));
        text += ')';
    }
    return text;
}

namespace detail {
// A null `error` means error() was called on a success. This must not return, since the accessors
// go on to read the alternative that is absent.
void bad_result_access(const Error* error) {
    if (error) {
        std::fprintf(stderr, "tarvix: value of a failed Result accessed: %s\n", error->describe().c_str());
    } else {
        std::fprintf(stderr, "tarvix: error of a successful Result accessed\n");
    }
    std::abort();
}
}  // namespace detail

}  // namespace tarvix
