// The firmware images on disk: `firm_*` files for the trackers and
// `host_firm_*` files for the receiver in data/data, each listed by the
// version its first four bytes hold (unsigned 32-bit little-endian, 4..255).
//
// A scan is all or nothing: it returns both lists complete, newest first, or
// an error, so the caller never shows one list from one scan and one from
// another. Each entry keeps the file it was read from, so the image flashed is
// the image that was listed. Any thread.
#pragma once

#include <QString>

#include <vector>

#include "formats/result.h"

namespace tarvix {

struct FirmwareImage {
    int version = 0;
    QString path;  // the file, as listed below the scanned folder
    friend bool operator==(const FirmwareImage&, const FirmwareImage&) = default;
};

struct FirmwareCatalogue {
    std::vector<FirmwareImage> trackers;   // newest first; equal versions kept apart
    std::vector<FirmwareImage> receivers;  // newest first
};

// Scans `folder`. A missing or unreadable folder, or a file that cannot be
// read, fails; names with neither prefix, folders, files under 4 bytes and
// versions outside 4..255 are passed over.
Result<FirmwareCatalogue> scan_firmware_folder(const QString& folder = QStringLiteral("data/data"));

// The combo-box text of a version: "v_12".
QString firmware_item_text(int version);

}  // namespace tarvix
