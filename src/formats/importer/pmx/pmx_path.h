// Lexical path operations for the texture paths of a PMX model, with the
// rules of this platform (POSIX: '/' separates, a leading '/' is absolute).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvix::pmx {

// "a//b/./c/../d" -> "a/b/d"; "" -> "."; keeps a leading ".." of a relative
// path and exactly two leading slashes, as POSIX allows.
std::string normpath(std::string_view path);
// Everything before the last '/', trailing slashes dropped ("" when none).
std::string dirname(std::string_view path);
std::string join(std::string_view a, std::string_view b);
bool isabs(std::string_view path);
// `path` relative to the folder `start` (both made absolute against the
// working folder first); none when `path` is empty.
std::optional<std::string> relpath(std::string_view path, std::string_view start);

}  // namespace tarvix::pmx
