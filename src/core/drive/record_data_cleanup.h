// The refresh loop's one-time clean-up of the recording folder: recordings of
// exactly 98712946 or 94392906 bytes (the sizes of a known damaged capture)
// are deleted with their companion, the file whose name has "temp_get_pos"
// in place of "record_data_vr" or "record_data_pc".
#pragma once

#include <QString>

#include "formats/result.h"

namespace tarvix {

inline constexpr qint64 kDamagedRecordSizes[] = {98712946, 94392906};

// Cleans `folder` (data/record_data of the working folder). Only the file
// name takes part in forming the companion, and nothing outside `folder` is
// ever deleted. A missing folder is nothing to clean; any other listing or
// deletion failure ends the clean-up with that error.
Result<void> check_record_data(const QString& folder = QStringLiteral("data/record_data"));

}  // namespace tarvix
