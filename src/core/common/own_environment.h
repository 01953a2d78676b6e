// The variables the program sets in its own environment for itself (the
// engine's console switch, the window's renderer choice), each with what the
// user had there before it, so that a program started for the user (the 3D
// preview) runs with the user's environment, not the program's.
//
// Write only before the process's first thread starts: fontconfig and other
// libraries read the environment with plain getenv, which no lock of Qt's
// covers, so a setenv while another thread reads it is a data race (setenv
// may move the whole table). Start-up makes every such write first.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace tarvix {

// Sets `name` to `value` in this process's environment. The first time a
// name is set the user's value is noted (or that there was none); a later
// set of the same name keeps that first note.
void set_own_variable(const char* name, const QByteArray& value);

// This process's environment with every variable set through
// set_own_variable given the user's value back, or taken out where the user
// had none; the others as they are now.
QProcessEnvironment user_environment();

}  // namespace tarvix
