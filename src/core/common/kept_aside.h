// Keeping a damaged file aside. The program's own files that it reads and
// rewrites in its working folder (the settings file, the frequency-trim
// table) may be found damaged: written by another tool or a later version,
// cut short, or not a file at all (a folder, a FIFO, a device or a socket in
// its place). Such a file is never repaired, overwritten or deleted: before
// the first save over it, keep_aside moves it to the first free name of
// "<file>.bad", "<file>.bad.1", "<file>.bad.2", … (one that nothing has, not
// even a dangling link), so that what an earlier run kept aside stays.
//
// A link to a regular file stays where it is and the bytes of the file it
// names are copied aside, so that the next save reaches its target; a link
// to anything else is moved aside itself. Nothing here opens a file that is
// not a regular one.
//
// Any thread; two programs keeping the same file aside at once do not take
// the same name (the loser fails, and its next save tries the next name).
#pragma once

#include <QString>

#include "formats/result.h"

namespace tarvix {

// Enough names for every damaged file a user could meet; past them
// keep_aside fails rather than replace one.
inline constexpr int max_kept_aside = 1000;

// Moves `path` aside (see above) and returns the name it now has. `what`
// names the file in the error ("the unreadable settings file"). On failure
// the file is where it was, and the caller must not replace it.
Result<QString> keep_aside(const QString& path, const QString& what);

}  // namespace tarvix
