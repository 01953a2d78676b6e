// The reader of exported settings files, applied to one settings object
// (made once: making one costs more than a run).
// The first byte chooses how the rest is read:
//   odd   the rest is a pickle, wrapped as a well-formed file (digest,
//         reversed body), so the fuzzer gets past the digest check;
//   0     the rest drives a settings map built on the catalogue's own items
//         (every item's stored-form reader, with values of any kind);
//   else  the whole input is the file.
// After any load every item holds a value its validator accepts.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/pickle.h"
#include "settings_fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarvix::fuzzing::log_to_scratch("tarv_setting_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static tarvix::Config& config = *new tarvix::Config;
    static const tarvix::Config& defaults = *new tarvix::Config;  // never loaded: the structured maps start alike
    static const tarvix::ConfigValue& stored_defaults = *new tarvix::ConfigValue([] {
        auto dict = defaults.toDict(true);
        if (!dict) std::abort();
        return std::move(*dict);
    }());
    if (size > 0 && (data[0] & 1) != 0) {
        bytes = tarvix::fuzzing::export_form(bytes.mid(1));
    } else if (size > 0 && data[0] == 0) {
        FuzzedDataProvider in(data + 1, size - 1);
        const tarvix::ConfigValue map = tarvix::fuzzing::fuzzed_settings_map(defaults, stored_defaults, in);
        auto pickle = tarvix::pickle::write(map);
        if (!pickle) return 0;  // a value the writer refuses (an integer beyond 64 bits)
        bytes = tarvix::fuzzing::export_form(
            QByteArray(reinterpret_cast<const char*>(pickle->data()), static_cast<qsizetype>(pickle->size())));
    }
    auto map = tarvix::read_tarv_setting(bytes);
    if (map) {
        // Applying the map goes through every item's stored-form reader.
        config.load(std::nullopt, &*map);
        tarvix::fuzzing::check_items(config);
    }
    return 0;
}
