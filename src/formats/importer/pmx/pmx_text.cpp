#include "formats/importer/pmx/pmx_text.h"

namespace tarvix::pmx {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at bytes[i]. Returns the number of bytes that
// belong to it (the maximal subpart when ill-formed) and sets `c`, or
// kReplacement when ill-formed.
std::size_t next_utf8(std::span<const std::uint8_t> bytes, std::size_t i, char32_t& c) {
    std::uint8_t b0 = bytes[i];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        c = kReplacement;
        return 1;
    }
    std::size_t n = 1;
    for (int k = 0; k < need; ++k) {
        if (i + n >= bytes.size()) {
            c = kReplacement;
            return n;
        }
        std::uint8_t b = bytes[i + n];
        if (b < lo || b > hi) {
            c = kReplacement;
            return n;
        }
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++n;
    }
    return n;
}

}  // namespace

std::string decode_utf8_replace(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        std::size_t n = next_utf8(bytes, i, c);
        if (c == kReplacement && !(n == 3 && bytes[i] == 0xEF)) {
            append_utf8(out, kReplacement);
        } else {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
        }
        i += n;
    }
    return out;
}

std::string decode_utf16le_replace(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    auto unit = [&](std::size_t at) { return static_cast<char32_t>(bytes[at] | (bytes[at + 1] << 8)); };
    while (i + 1 < bytes.size()) {
        char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                char32_t v = unit(i);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    i += 2;
                    append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    continue;
                }
            } else if (i < bytes.size()) {
                // A high surrogate and a dangling byte: one truncated sequence.
                ++i;
            }
            append_utf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, u);
        }
    }
    if (i < bytes.size()) append_utf8(out, kReplacement);  // odd byte count
    return out;
}

namespace {

Result<void> walk_strict(std::string_view text, std::u16string* out) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        std::size_t n = next_utf8(bytes, i, c);
        bool real_fffd = n == 3 && bytes[i] == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] == 0xBD;
        if (c == kReplacement && !real_fffd)
            return fail(ErrorKind::invalid_argument, "text cannot be encoded: invalid sequence at byte {}", i);
        if (out != nullptr) {
            if (c >= 0x10000) {
                out->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                out->push_back(static_cast<char16_t>(c));
            }
        }
        i += n;
    }
    return ok();
}

}  // namespace

Result<void> check_utf8_strict(std::string_view text) { return walk_strict(text, nullptr); }

Result<std::string> encode_utf16le_strict(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    TARVIX_TRY_VOID(walk_strict(text, &units));
    std::string out;
    out.resize(units.size() * 2);
    for (std::size_t k = 0; k < units.size(); ++k) {
        out[2 * k] = static_cast<char>(units[k] & 0xFF);
        out[2 * k + 1] = static_cast<char>(units[k] >> 8);
    }
    return out;
}

}  // namespace tarvix::pmx
