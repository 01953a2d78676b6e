// Reader of Valve's KeyValues text (the ".vdf" files of Steam), and the text
// decoding Steam's files need (UTF-8, or GBK when that fails).
//
// The text is a sequence of key/value pairs; a value is a quoted or unquoted
// string or a block in braces holding more pairs. "//" starts a comment that
// runs to the end of the line; "[$WIN32]"-style conditions after a pair are
// read and ignored. Quoted strings decode the escapes \\ \" \n \t \r (any other
// backslash stays as written). A repeated key replaces the earlier value in
// its place, and a repeated block merges into the earlier block.
//
//   auto root = tarvix::vdf::parse(text);
//   if (!root) log(root.error().describe());
//   const VdfNode* folders = root->find("libraryfolders");
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.h"

namespace tarvix::vdf {

// Blocks deeper than this are refused, so hostile input cannot exhaust the stack.
inline constexpr std::size_t kMaxDepth = 64;

struct VdfNode {
    std::string key;
    bool is_block = false;
    std::string value;              // the text of a plain value
    std::vector<VdfNode> children;  // the pairs of a block, in the file's order

    // The child with exactly this key (case-sensitive), or null.
    const VdfNode* find(std::string_view child_key) const;

    friend bool operator==(const VdfNode&, const VdfNode&) = default;
};

// Parses the whole text; the result is the top level as a block without a key.
// Errors are ErrorKind::malformed (or limit_exceeded for the depth) with the
// byte offset where reading stopped.
Result<VdfNode> parse(std::string_view text);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes) noexcept;

// The bytes as UTF-8 text: unchanged when they are UTF-8, otherwise decoded
// from GBK; bytes that are neither give ErrorKind::malformed with the offset of
// the first byte GBK could not decode.
Result<std::string> decode_utf8_or_gbk(std::string_view bytes);

}  // namespace tarvix::vdf
