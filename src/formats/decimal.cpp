/*
 * A number is rounded by printing it and reading the text back, and a text is parsed only if the
 * conversion consumes all of it.
 */
#include "formats/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace tarvix::decimal {

double rounded(double v, int places) {
    if (!std::isfinite(v)) return v;
    // 2.675 at 2 places prints as "2.67", because the stored binary value lies just below the tie.
    const std::string text = fmt::format("{:.{}f}", v, places);
    double out = v;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

std::optional<double> parse(std::string_view text) {
    // A plus sign as strtod takes it; from_chars takes only the minus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A magnitude outside double's range sets ec and gives none; "1.5x" stops at the x, short of
    // the end, and gives none too.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

}  // namespace tarvix::decimal
