#include "formats/importer/shift_jis.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "formats/utf8.h"

namespace tarvix::shift_jis {
namespace {

using utf8::replacement_character;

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

bool is_lead_byte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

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
            utf8::append(out, 0xFF61 + (b - 0xA1));  // half-width katakana
            ++i;
        } else if (is_lead_byte(b) && i + 1 < bytes.size()) {
            std::array<char, 8> decoded{};
            const char pair[2] = {static_cast<char>(b), static_cast<char>(bytes[i + 1])};
            const std::size_t n = decoder().convert(pair, 2, decoded.data(), decoded.size());
            if (n != 0) {
                out.append(decoded.data(), n);
                i += 2;
            } else {
                utf8::append(out, replacement_character);
                ++i;
            }
        } else {
            utf8::append(out, replacement_character);
            ++i;
        }
    }
    return out;
}

std::vector<std::uint8_t> encode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Sequence s = utf8::next(bytes, i);
        if (!s.valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        const char32_t cp = s.cp;
        const std::size_t length = s.length;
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
