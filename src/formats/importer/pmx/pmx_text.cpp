/*
 * Turns the byte texts of the PMX streams into UTF-8 and back. The decoders take whatever bytes
 * they get and put a replacement character where a sequence is bad, while the strict calls stop
 * with an error at the first bad sequence. Both strict calls share one walk over the text, so they
 * accept exactly the same input.
 */
#include "formats/importer/pmx/pmx_text.h"

#include "formats/utf8.h"

namespace tarvix::pmx {

using utf8::replacement_character;

std::string decode_utf8_replace(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const utf8::Sequence s = utf8::next(bytes, i);
        if (!s.valid) {
            utf8::append(out, replacement_character);
        } else {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), s.length);
        }
        // A bad sequence has a length too, so all the bytes it covers yield a single replacement.
        i += s.length;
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
                // A unit that is no low surrogate is not consumed here; the next round reads it as
                // a character of its own.
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    i += 2;
                    // The bytes 3D D8 00 DE hold 0xD83D and 0xDE00: 0x10000 + 0xF400 + 0x200 is
                    // U+1F600.
                    utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    continue;
                }
            } else if (i < bytes.size()) {
                // A high surrogate and a dangling byte: one truncated sequence.
                ++i;
            }
            utf8::append(out, replacement_character);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            utf8::append(out, replacement_character);
        } else {
            utf8::append(out, u);
        }
    }
    if (i < bytes.size()) utf8::append(out, replacement_character);  // odd byte count
    return out;
}

namespace {

// With a null `out` the walk only checks the text.
Result<void> walk_strict(std::string_view text, std::u16string* out) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const utf8::Sequence s = utf8::next(bytes, i);
        if (!s.valid) return fail(ErrorKind::invalid_argument, "text cannot be encoded: invalid sequence at byte {}", i);
        const char32_t c = s.cp;
        if (out != nullptr) {
            if (c >= 0x10000) {
                out->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                out->push_back(static_cast<char16_t>(c));
            }
        }
        i += s.length;
    }
    return ok();
}

}  // namespace

Result<void> check_utf8_strict(std::string_view text) { return walk_strict(text, nullptr); }

Result<std::string> encode_utf16le_strict(std::string_view text) {
    std::u16string units;
    // Enough for any text: a character never needs more UTF-16 units than UTF-8 bytes.
    units.reserve(text.size());
    TARVIX_TRY_VOID(walk_strict(text, &units));
    std::string out;
    out.resize(units.size() * 2);
    for (std::size_t k = 0; k < units.size(); ++k) {
        // Low byte first, whatever the host's order: U+3042 becomes 42 30.
        out[2 * k] = static_cast<char>(units[k] & 0xFF);
        out[2 * k + 1] = static_cast<char>(units[k] >> 8);
    }
    return out;
}

}  // namespace tarvix::pmx
