// Stored key names of a hot-key combination -> X11 modifier mask and keysym.
//
// Modifier names "window", "control", "shift", "alt" (Mod4, Control, Shift,
// Mod1); main keys by their Qt key enumerator name without "Key_": letters,
// digits, the printable punctuation names ("Comma", "Exclam"), "Space",
// "Return", "Enter", "Tab", "Backspace", "Escape", "Delete" and "F1".."F24".
// Pure: needs no X server. Any thread.
#pragma once

#include <QString>
#include <QStringList>

#include "formats/result.h"

namespace tarvix::platform {

struct X11Combination {
    unsigned modifiers = 0;
    unsigned long keysym = 0;
};

// Fails with invalid_argument for an unknown name, a main key that is not
// last, two main keys or none.
Result<X11Combination> parse_combination(const QStringList& keys);

// The keysym of one main key's name, 0 when it has none.
unsigned long keysym_of(const QString& name);

}  // namespace tarvix::platform
