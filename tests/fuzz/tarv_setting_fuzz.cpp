// The reader of exported settings files. With an odd first byte the rest is
// wrapped as a well-formed file (digest, reversed body), so the fuzzer gets
// past the digest check into the settings map.
#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/common/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0 && (data[0] & 1) != 0) {
        QByteArray body = bytes.mid(1);
        const QByteArray digest = tarvix::calculate_md5(body);
        std::reverse(body.begin(), body.end());
        bytes = digest + body;
    }
    auto map = tarvix::read_tarv_setting(bytes);
    if (map) {
        // Applying the map goes through every item's stored-form reader.
        static tarvix::Config* config = new tarvix::Config;
        config->load(std::nullopt, &*map);
    }
    return 0;
}
