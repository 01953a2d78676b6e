// A writer of Windows icon files: one image per size, 32-bit BGRA with an AND
// mask for the small sizes and PNG for 256 px, as current Windows versions
// read them.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace tarvix::art {

// Every image must be square, 1 to 256 px; sizes are written in the order given.
QByteArray write_ico(const std::vector<QImage>& images);

}  // namespace tarvix::art
