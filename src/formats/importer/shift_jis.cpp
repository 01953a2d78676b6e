#include "formats/importer/shift_jis.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace tarvix::shift_jis {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

// One conversion descriptor per direction and thread: iconv_t holds state and
// must not be shared between threads, and opening one per call is slow.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole of `in` as one unit; gives the number of bytes
    // written to `out`, or 0 when `in` does not convert completely.
    std::size_t convert(const char* in, std::size_t in_size, char* out, std::size_t out_size) {
        if (!valid()) return 0;
        char* in_ptr = const_cast<char*>(in);  // iconv's prototype is not const-correct
        char* out_ptr = out;
        std::size_t in_left = in_size;
        std::size_t out_left = out_size;
        const std::size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        if (rc == static_cast<std::size_t>(-1) || in_left != 0) return 0;
        return out_size - out_left;
    }

private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

Converter& decoder() {
    thread_local Converter converter("UTF-8", "SHIFT_JIS");
    return converter;
}

Converter& encoder() {
    thread_local Converter converter("SHIFT_JIS", "UTF-8");
    return converter;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_lead_byte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length of the well-formed UTF-8 sequence at the start of `text` and its code
// point; length 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t next_code_point(std::string_view text, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t b0 = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string decode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            // The ASCII half, 0x5C and 0x7E included, stands for itself.
            out.push_back(static_cast<char>(b));
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            append_utf8(out, 0xFF61 + (b - 0xA1));  // half-width katakana
            ++i;
        } else if (is_lead_byte(b) && i + 1 < bytes.size()) {
            std::array<char, 8> utf8{};
            const char pair[2] = {static_cast<char>(b), static_cast<char>(bytes[i + 1])};
            const std::size_t n = decoder().convert(pair, 2, utf8.data(), utf8.size());
            if (n != 0) {
                out.append(utf8.data(), n);
                i += 2;
            } else {
                append_utf8(out, replacement_character);
                ++i;
            }
        } else {
            append_utf8(out, replacement_character);
            ++i;
        }
    }
    return out;
}

std::vector<std::uint8_t> encode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = next_code_point(text.substr(i), cp);
        if (length == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<std::uint8_t>(cp));
        } else if (cp >= 0xFFE0 && cp <= 0xFFE2) {
            out.push_back('?');  // full-width cent, pound, not: no code of their own
        } else {
            std::array<char, 8> sjis{};
            const std::size_t n = encoder().convert(text.data() + i, length, sjis.data(), sjis.size());
            if (n == 0) {
                out.push_back('?');
            } else {
                out.insert(out.end(), sjis.begin(), sjis.begin() + static_cast<std::ptrdiff_t>(n));
            }
        }
        i += length;
    }
    return out;
}

}  // namespace tarvix::shift_jis
