/*
 * Works on paths as plain text; the one thing asked of the system is the working folder. The
 * central step splits a path at '/' into its parts, which normpath filters and relpath compares
 * from the front. relpath first sends both paths through abspath, so that their parts can be
 * matched one to one.
 */
#include "formats/importer/pmx/pmx_path.h"

#include <unistd.h>

#include <vector>

namespace tarvix::pmx {
namespace {

// Empty parts are skipped, so "/a//b/" gives "a" and "b". The views point into `path`, which must
// outlive them.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string cwd() {
    std::string buf(4096, '\0');
    if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
    buf.resize(buf.find('\0'));
    return buf;
}

std::string abspath(std::string_view path) {
    if (isabs(path)) return normpath(path);
    return normpath(join(cwd(), path));
}

}  // namespace

bool isabs(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normpath(std::string_view path) {
    if (path.empty()) return ".";
    std::size_t slashes = 0;
    if (path.front() == '/') {
        slashes = 1;
        if (path.size() > 1 && path[1] == '/' && (path.size() == 2 || path[2] != '/')) slashes = 2;
    }
    std::vector<std::string_view> out;
    for (std::string_view c : components(path)) {
        if (c == ".") continue;
        if (c == "..") {
            // Only a real name is cancelled: "a/../b" becomes "b", while "../../a" keeps both
            // steps up.
            if (!out.empty() && out.back() != "..") {
                out.pop_back();
                continue;
            }
            if (slashes > 0) continue;  // ".." right after the root drops
        }
        out.push_back(c);
    }
    std::string result(slashes, '/');
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k > 0) result.push_back('/');
        result.append(out[k]);
    }
    return result.empty() ? "." : result;
}

std::string dirname(std::string_view path) {
    std::size_t i = path.rfind('/');
    if (i == std::string_view::npos) return {};
    std::string head(path.substr(0, i + 1));
    // A head of slashes alone is kept, so the folder of "/a" is "/".
    if (head.find_first_not_of('/') != std::string::npos) {
        while (!head.empty() && head.back() == '/') head.pop_back();
    }
    return head;
}

std::string join(std::string_view a, std::string_view b) {
    if (isabs(b) || a.empty()) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

std::optional<std::string> relpath(std::string_view path, std::string_view start) {
    if (path.empty()) return std::nullopt;
    // Both strings must stay named locals, because the part lists below are views into them.
    std::string abs_start = abspath(start);
    std::string abs_path = abspath(path);
    auto s = components(abs_start);
    auto p = components(abs_path);
    std::size_t common = 0;
    while (common < s.size() && common < p.size() && s[common] == p[common]) ++common;
    std::string out;
    // One ".." per folder of `start` below the common part: from "/a/b" to "/a/c/d" gives
    // "../c/d".
    for (std::size_t k = common; k < s.size(); ++k) out += out.empty() ? ".." : "/..";
    for (std::size_t k = common; k < p.size(); ++k) {
        if (!out.empty()) out.push_back('/');
        out.append(p[k]);
    }
    return out.empty() ? std::string(".") : out;
}

}  // namespace tarvix::pmx
