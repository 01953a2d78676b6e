/*
 * Exercises the VDF text parser and the text-decoding helpers beside it. Well-formed inputs are
 * parsed and flattened by show() into one line, so a whole tree is compared as a single string.
 * Broken inputs must yield an error whose kind, byte offset or message is checked. The remaining
 * tests cover the nesting limit, exact-case lookup, the UTF-8 or GBK decoder and the strict UTF-8
 * check.
 */
#include "formats/vdf.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvix::vdf {
namespace {

// A compact picture of a tree: key=value, key{...}, pairs separated by ';'.
std::string show(const VdfNode& node) {
    std::string out;
    for (const VdfNode& child : node.children) {
        // The separator goes before every child but the first; each nested call starts with its
        // own empty string, so "{" is never followed by ";".
        if (!out.empty()) out += ';';
        out += child.key;
        // Values are copied without escaping, so the expected trees hold real tabs and newlines
        // where the parser decoded them.
        out += child.is_block ? "{" + show(child) + "}" : "=" + child.value;
    }
    return out;
}

struct ParseCase {
    const char* name;
    std::string text;
    std::string tree;
};

TEST(Vdf, ParsesTheFormsSteamWrites) {
    const ParseCase cases[] = {
        {"steam_library_list",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"250820\"\t\t\"5000\"\n\t\t}\n\t}\n}\n",
         "libraryfolders{0{path=C:\\Program Files (x86)\\Steam;apps{250820=5000}}}"},
        {"unquoted_tokens", "root { key value other 12 }", "root{key=value;other=12}"},
        {"comments_everywhere", "// head\n\"a\" // after key\n{ // open\n \"b\" \"1\" // tail\n}\n// end",
         "a{b=1}"},
        {"escapes", R"("k" "quote\" tab\t nl\n back\\ keep\q")", "k=quote\" tab\t nl\n back\\ keep\\q"},
        {"slashes_inside_quotes_are_not_comments", R"("url" "http://x//y")", "url=http://x//y"},
        {"conditions_are_ignored", "\"a\" \"1\" [$WIN32]\n\"b\" [$X360] { \"c\" \"2\" }", "a=1;b{c=2}"},
        {"empty_values_and_blocks", R"("a" "" "b" {})", "a=;b{}"},
        {"multi_line_quoted", "\"a\" \"line1\nline2\"", "a=line1\nline2"},
        {"byte_order_mark", "\xEF\xBB\xBF\"a\" \"1\"", "a=1"},
        {"repeated_value_replaces_in_place", R"("a" "1" "b" "2" "a" "3")", "a=3;b=2"},
        {"repeated_block_merges", R"("a" { "x" "1" } "b" "2" "a" { "y" "2" "x" "9" })", "a{x=9;y=2};b=2"},
        {"empty_text", "", ""},
    };
    for (const ParseCase& c : cases) {
        auto root = parse(c.text);
        // The message is built only when the assertion fails, so error() is not called on a
        // successful result.
        ASSERT_TRUE(root) << c.name << ": " << root.error().describe();
        EXPECT_EQ(show(*root), c.tree) << c.name;
    }
}

struct BrokenCase {
    const char* name;
    std::string text;
    ErrorKind kind;
    // Byte position the error must carry. Text that ends too early reports its end: 13 for the
    // unclosed block, 3 for the lone key. An unclosed quote reports its opening quote at 4, and a
    // key followed by "}" reports that brace at 10.
    std::uint64_t offset;
};

TEST(Vdf, RefusesBrokenTextWithItsPosition) {
    const BrokenCase cases[] = {
        {"unclosed_block", R"("a" { "b" "1")", ErrorKind::malformed, 13},
        {"stray_close", R"("a" "1" })", ErrorKind::malformed, 8},
        {"key_without_value", R"("a" { "b" })", ErrorKind::malformed, 10},
        {"key_at_end", R"("a")", ErrorKind::malformed, 3},
        {"unclosed_quote", R"("a" "open)", ErrorKind::malformed, 4},
        {"block_without_key", R"({ "a" "1" })", ErrorKind::malformed, 0},
    };
    for (const BrokenCase& c : cases) {
        auto root = parse(c.text);
        ASSERT_FALSE(root) << c.name;
        EXPECT_EQ(root.error().kind, c.kind) << c.name;
        EXPECT_EQ(root.error().offset, c.offset) << c.name;
    }
}

// A key quoted in an error shows its bytes that are no text escaped.
TEST(Vdf, ErrorsQuoteAKeyAsText) {
    const auto at_end = parse("\"a\x01\x1b[2J\"");
    ASSERT_FALSE(at_end);
    EXPECT_EQ(at_end.error().message, "key 'a\\x01\\x1b[2J' has no value");
    const auto in_block = parse("\"a\" { \"b\x7f\" }");
    ASSERT_FALSE(in_block);
    EXPECT_EQ(in_block.error().message, "key 'b\\x7f' has no value");
}

TEST(Vdf, LimitsNesting) {
    std::string deep;
    // Builds exactly kMaxDepth nested blocks; the wrapper added below makes it one level deeper,
    // the first depth to be refused.
    for (std::size_t i = 0; i < kMaxDepth; ++i) deep += "k{";
    deep += std::string(kMaxDepth, '}');
    EXPECT_TRUE(parse(deep)) << "the limit itself is allowed";
    auto too_deep = parse("k{" + deep + "}");
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().kind, ErrorKind::limit_exceeded);
}

TEST(Vdf, FindsChildrenByExactKey) {
    // The two keys differ only in case, so they must stay separate blocks rather than merge; the
    // one found must hold the child "0".
    auto root = parse(R"("LibraryFolders" { } "libraryfolders" { "0" { "path" "/a" } })");
    ASSERT_TRUE(root);
    const VdfNode* folders = root->find("libraryfolders");
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->children.size(), 1u);
    EXPECT_EQ(folders->children[0].find("path")->value, "/a");
    EXPECT_EQ(root->find("LIBRARYFOLDERS"), nullptr);
}

TEST(Vdf, DecodesUtf8OrGbk) {
    // "库" in UTF-8 (E5 BA 93) and in GBK (BF E2).
    auto utf8 = decode_utf8_or_gbk("D:\\\xE5\xBA\x93");
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, "D:\\\xE5\xBA\x93");
    auto gbk = decode_utf8_or_gbk("D:\\\xBF\xE2");
    ASSERT_TRUE(gbk) << gbk.error().describe();
    EXPECT_EQ(*gbk, "D:\\\xE5\xBA\x93");

    // FF fits neither encoding, so decoding fails at the first bad byte, right after the two bytes
    // of "ok".
    auto neither = decode_utf8_or_gbk("ok\xFF\xFF");
    ASSERT_FALSE(neither);
    EXPECT_EQ(neither.error().kind, ErrorKind::malformed);
    EXPECT_EQ(neither.error().offset, 2u);
    // BF opens a two-byte GBK character but nothing follows; the offset is that of the lead byte,
    // not the end of the text.
    auto cut = decode_utf8_or_gbk("ok\xBF");
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().offset, 2u);
}

TEST(Vdf, ValidatesUtf8Strictly) {
    // The last four bytes are U+1F600, so sequences of one, two and four bytes are all accepted.
    // The refused ones would decode to U+002F in two bytes, U+D800 and U+110000, and the last
    // lacks its third byte.
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF")) << "overlong slash";
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80")) << "surrogate";
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80")) << "above U+10FFFF";
    EXPECT_FALSE(is_valid_utf8("\xE5\xBA")) << "cut short";
}

}  // namespace
}  // namespace tarvix::vdf
