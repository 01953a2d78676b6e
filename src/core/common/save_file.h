// Replacing a file in one step: the bytes go to "<path>.tmp", are flushed to
// the disk, and the temporary file is renamed over `path`. A crash or error at
// any point leaves either the old file or the new one, never a partial file.
// The folder of `path` is created when missing.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "formats/result.h"

namespace tarvix {

// `before_rename` (tests only) runs after the temporary file is complete;
// returning false stops there, as a crash at that moment would.
Result<void> write_file_atomic(const QString& path, const QByteArray& data,
                               const std::function<bool()>& before_rename = {});

}  // namespace tarvix
