/*
 * Reads KeyValues text in two passes: a recursive parser builds the tree with the pairs as they
 * stand, then a folding pass settles repeated keys block by block. The parser does not check the
 * encoding, so bytes that may be GBK go through the decoder first; a GBK character can contain a
 * byte equal to a backslash or a brace, which the parser would take as syntax.
 */
#include "formats/vdf.h"

#include "formats/utf8.h"

#include <iconv.h>

#include <cerrno>
#include <unordered_map>
#include <utility>

namespace tarvix::vdf {

// Returns the first match. A tree from parse has no repeated keys left, but a node built by hand
// may hold more.
const VdfNode* VdfNode::find(std::string_view child_key) const {
    for (const VdfNode& child : children)
        if (child.key == child_key) return &child;
    return nullptr;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Nested blocks share one position, and each read leaves it just behind what it took. The text is
// only viewed, so it has to outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {
        // A UTF-8 byte order mark is not part of the first key.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    Result<VdfNode> run() {
        VdfNode root;
        root.is_block = true;
        TARVIX_TRY_VOID(read_pairs(root, 0));
        return root;
    }

private:
    // Reads pairs into `block` until its closing brace (depth > 0) or the end.
    Result<void> read_pairs(VdfNode& block, std::size_t depth) {
        for (;;) {
            skip_blanks();
            if (pos_ >= text_.size()) {
                if (depth > 0) return fail(ErrorKind::malformed, "block not closed before the end").at_offset(pos_);
                return ok();
            }
            if (text_[pos_] == '}') {
                if (depth == 0) return fail(ErrorKind::malformed, "'}}' without an open block").at_offset(pos_);
                ++pos_;
                return ok();
            }
            if (text_[pos_] == '{') return fail(ErrorKind::malformed, "'{{' without a key").at_offset(pos_);
            VdfNode child;
            TARVIX_TRY(child.key, read_string());
            // A condition may also stand between a key and its block, as in "key" [$WIN32] { ...
            // }.
            skip_conditions();
            skip_blanks();
            // Skipping blanks can run to the end of the text, and the brace tests below index it.
            if (pos_ >= text_.size())
                return fail(ErrorKind::malformed, "key '{}' has no value", utf8::printable(child.key)).at_offset(pos_);
            if (text_[pos_] == '{') {
                // The top level has depth 0, so 64 nested blocks pass and the 65th is refused
                // before the recursion enters it.
                if (depth + 1 > kMaxDepth)
                    return fail(ErrorKind::limit_exceeded, "blocks nested deeper than {}", kMaxDepth).at_offset(pos_);
                ++pos_;
                child.is_block = true;
                TARVIX_TRY_VOID(read_pairs(child, depth + 1));
            } else if (text_[pos_] == '}') {
                return fail(ErrorKind::malformed, "key '{}' has no value", utf8::printable(child.key)).at_offset(pos_);
            } else {
                TARVIX_TRY(child.value, read_string());
            }
            skip_conditions();
            block.children.push_back(std::move(child));
        }
    }

    // Whitespace and "//" comments.
    void skip_blanks() {
        while (pos_ < text_.size()) {
            if (is_space(text_[pos_])) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // Platform conditions such as [$WIN32] or [!$X360] on the same line.
    void skip_conditions() {
        for (;;) {
            std::size_t at = pos_;
            while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
            // The position moves only once a whole condition is found; otherwise the '[' is left
            // for the next read, where it starts an unquoted string.
            if (at >= text_.size() || text_[at] != '[') return;
            // Stopping at a newline keeps an unclosed '[' from swallowing the lines after it.
            const std::size_t end = text_.find_first_of("]\n", at);
            if (end == std::string_view::npos || text_[end] != ']') return;
            pos_ = end + 1;
        }
    }

    // Callers have skipped blanks and ruled out the end and braces, so an unquoted string has at
    // least one character. Backslashes in it stay as written, and a '[' does not end it.
    Result<std::string> read_string() {
        if (text_[pos_] == '"') return read_quoted();
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (is_space(c) || c == '"' || c == '{' || c == '}' || text_.substr(pos_, 2) == "//") break;
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    Result<std::string> read_quoted() {
        // The place of the opening quote is kept for the error, as the end of the text would not
        // show which quote was left open.
        const std::size_t start = pos_++;
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return out;
            // A backslash as the very last byte has nothing to escape; it is stored, and the
            // string then fails as not closed.
            if (c != '\\' || pos_ >= text_.size()) {
                out.push_back(c);
                continue;
            }
            const char e = text_[pos_++];
            switch (e) {
                case '\\': out.push_back('\\'); break;
                case '"': out.push_back('"'); break;
                case 'n': out.push_back('\n'); break;
                case 't': out.push_back('\t'); break;
                case 'r': out.push_back('\r'); break;
                // C:\Games keeps its backslash, since \G is no escape here.
                default: out.push_back('\\'); out.push_back(e); break;
            }
        }
        return fail(ErrorKind::malformed, "quoted string not closed").at_offset(start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Folds repeated keys of every block: the first occurrence keeps its place, a
// later value replaces it, and consecutive blocks of one key merge.
void fold_duplicates(VdfNode& block) {
    // Maps a key to its place in `folded`; the places stay right because that vector only grows.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<VdfNode> folded;
    folded.reserve(block.children.size());
    for (VdfNode& child : block.children) {
        // The pairs a=1, b=2, a=3 come out as a=3, b=2.
        auto [it, fresh] = index.try_emplace(child.key, folded.size());
        if (fresh) {
            folded.push_back(std::move(child));
            continue;
        }
        VdfNode& earlier = folded[it->second];
        if (earlier.is_block && child.is_block) {
            // The moved pairs may repeat keys of the earlier block. The recursion below runs after
            // all merging at this level, so it folds them too.
            for (VdfNode& grandchild : child.children) earlier.children.push_back(std::move(grandchild));
        } else {
            // When either of the two is a plain value, the later pair wins whole and an earlier
            // block loses its children.
            earlier = std::move(child);
        }
    }
    block.children = std::move(folded);
    for (VdfNode& child : block.children)
        if (child.is_block) fold_duplicates(child);
}

}  // namespace

Result<VdfNode> parse(std::string_view text) {
    TARVIX_TRY(VdfNode root, Parser(text).run());
    fold_duplicates(root);
    return root;
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    return utf8::is_valid({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

Result<std::string> decode_utf8_or_gbk(std::string_view bytes) {
    // UTF-8 is tried first because GBK would accept many UTF-8 byte pairs as other characters.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return fail(ErrorKind::unsupported, "GBK decoding is not available");
    // No GBK byte grows to more than three bytes of UTF-8.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in_ptr = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
    std::size_t in_left = bytes.size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    // Read before iconv_close, which may change errno.
    const int err = errno;
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) {
        // iconv leaves the count of unconverted bytes in in_left: 10 bytes with 4 left put the
        // error at offset 6.
        const auto at = static_cast<std::uint64_t>(bytes.size() - in_left);
        if (err == EINVAL) return fail(ErrorKind::malformed, "text ends inside a GBK character").at_offset(at);
        return fail(ErrorKind::malformed, "bytes are neither UTF-8 nor GBK").at_offset(at);
    }
    // Cuts off the unused tail: two Chinese characters in four GBK bytes reserve 16 bytes and fill
    // 6.
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace tarvix::vdf
