// Numbers to decimal text and back without the process locale: the C
// library's strtod, atof, stod and printf follow the locale Qt sets from the
// system at start-up, so on a comma-decimal system "1.234" reads as 1.
// Pure functions; any thread may call them.
#pragma once

#include <optional>
#include <string_view>

namespace tarvix::decimal {

// `v` rounded to `places` decimals exactly as its decimal text "{:.Nf}"
// rounds it (Python's round(v, N) on the exact binary value); NaN and the
// infinities stay what they are.
double rounded(double v, int places);

// The whole of `text` as a number in the C form ("-1.5", "2e3", "0x"
// prefixes not taken, no surrounding spaces); none for anything else.
std::optional<double> parse(std::string_view text);

}  // namespace tarvix::decimal
