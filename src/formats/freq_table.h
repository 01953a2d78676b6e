// The per-chip frequency-trim table `data/data/data_hh00`: one pickled map
// from a chip id (32 lower-case hexadecimal digits) to its trim, stored with
// its bytes reversed and each combined with a one-byte scramble key.
//
// Reading keeps what it can: an entry whose key is not a chip id or whose
// value is not an integer is skipped and named in `skipped`; anything but a
// map, or bytes that are no pickle, fail. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/result.h"

namespace tarvix::freq_table {

// The scramble of the file format (not a secret: it only keeps the file from
// reading as text).
inline constexpr std::uint8_t kKey = 0x5A;

using Table = std::vector<std::pair<std::string, std::int64_t>>;  // in file order

struct ReadResult {
    Table table;
    std::vector<std::string> skipped;  // a short description of each entry left out
};

Result<ReadResult> read(std::span<const std::uint8_t> bytes, std::uint8_t key = kKey);
Result<std::vector<std::uint8_t>> write(const Table& table, std::uint8_t key = kKey);

// Whether `text` is 32 lower-case hexadecimal digits.
bool is_chip_id(std::string_view text);

}  // namespace tarvix::freq_table
