// What the program and its media host (tarvix_media_host) say to each other
// over the host's standard input and output: lines of words, numbers in the
// C locale, a file's path percent-encoded UTF-8. Each voice output and guide
// player of the program has an ID of its own; the host makes its player on
// the first line that names it.
//
// The program says:
//   ping K                 answered "pong K" (the host's event loop works)
//   voice ID volume V      V from 0 to 1
//   voice ID source PATH
//   voice ID play N        N: the program's count of its plays
//   voice ID drop
//   guide ID source PATH
//   guide ID play | pause | stop | drop
//   guide ID position MS
//   guide ID size W H      the frames' room on screen, in pixels
//   guide ID shown         the last frame is drawn: the next may come
// The host says:
//   ready A                it is ready to play; A is 1 with an audio output, else 0
//   pong K
//   voice ID stopped N     play N has ended, or could not start
//   guide ID frame W H     followed by W * H * 4 bytes: 32-bit RGB rows
//                          (QImage::Format_RGB32), one frame at a time
//                          until the program says "shown"
// A line the other side does not know is skipped.
#pragma once

#include <QByteArray>

#include <charconv>
#include <optional>

namespace tarvix::media::host_protocol {

// No frame is larger (either side), whatever a line says.
inline constexpr int max_frame_side = 4096;
// No line is longer: a longer one is no line of this protocol.
inline constexpr int max_line = 64 * 1024;

// A number word of a line; nothing when it is none, or more than one.
template <class T>
std::optional<T> number(const QByteArray& word) {
    T value{};
    const auto [end, ec] = std::from_chars(word.constData(), word.constData() + word.size(), value);
    if (ec != std::errc() || end != word.constData() + word.size()) return std::nullopt;
    return value;
}

}  // namespace tarvix::media::host_protocol
