/*
 * Converts between the stored bytes of the trim table and a list of chip and trim pairs. Reading
 * undoes the scramble, decodes the pickle and then sorts the map's entries into kept and skipped
 * ones; writing builds a map and runs the same steps backwards. Both directions share one scramble
 * helper and must be given the same key.
 */
#include "formats/freq_table.h"

#include <algorithm>

#include "formats/config_value.h"
#include "formats/pickle.h"

namespace tarvix::freq_table {

namespace {

// Reversal and XOR each undo themselves and do not depend on each other's order, so this one
// function both scrambles and unscrambles. With key 0x5A the bytes 01 02 become 58 5B, and a
// second pass gives 01 02 again.
std::vector<std::uint8_t> unscramble(std::span<const std::uint8_t> bytes, std::uint8_t key) {
    std::vector<std::uint8_t> out(bytes.rbegin(), bytes.rend());
    for (auto& b : out) b ^= key;
    return out;
}

}  // namespace

bool is_chip_id(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Only a bad pickle or a non-map fails the whole read. A map whose entries are all unusable still
// succeeds, with an empty table and every entry described in `skipped`.
Result<ReadResult> read(std::span<const std::uint8_t> bytes, std::uint8_t key) {
    const std::vector<std::uint8_t> plain = unscramble(bytes, key);
    auto value = pickle::read(plain);
    if (!value) return value.error();
    if (!value->is_map()) return fail(ErrorKind::malformed, "the trim table is not a map");
    ReadResult out;
    const ConfigMap& map = value->map();
    for (std::size_t i = 0; i < map.size(); ++i) {
        const ConfigValue& k = map.key_at(i);
        const ConfigValue& v = map.value_at(i);
        if (!k.is_text() || !is_chip_id(k.text())) {
            // The key may be of any kind here, so its repr is used; the next branch already knows
            // that it is text.
            out.skipped.push_back("key " + k.repr());
        } else if (!v.is_int()) {
            out.skipped.push_back(k.text() + ": " + v.repr());
        } else {
            out.table.emplace_back(k.text(), v.as_int());
        }
    }
    return out;
}

Result<std::vector<std::uint8_t>> write(const Table& table, std::uint8_t key) {
    ConfigMap map;
    for (const auto& [chip, trim] : table) map.set(ConfigValue(chip), ConfigValue(trim));
    auto bytes = pickle::write(ConfigValue(std::move(map)));
    if (!bytes) return bytes.error();
    return unscramble(*bytes, key);
}

}  // namespace tarvix::freq_table
