// Replacing a file in one step (AtomicFile of formats/atomic_file.h): the
// bytes go to a temporary file of this write's own beside `path`, reach the
// disk, and the temporary file is renamed over `path`. A crash or error at any
// point leaves either the old file or the new one, never a partial file; two
// programs saving at once never share a temporary file. An existing file keeps
// its permissions, and a symbolic link keeps pointing at the file it names,
// which is the one replaced. The folder of `path` is created when missing.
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
