// Whether the desktop's session bus (D-Bus) answers a client, asked before
// Qt connects to it. libdbus waits for the bus's answer to its greeting with
// no limit, and Qt's accessibility bridge connects on the GUI thread as the
// first window shows: a bus that takes connections and never answers (a
// stopped or wedged dbus-daemon, another program on its socket) would hold
// the program before its first window for good.
//
// The address is taken as libdbus takes it (entries separated by ';', each
// "transport:key=value,..." with %XX escapes), entry by entry in order; only
// Unix sockets (path= and Linux's abstract=) are checked. Nothing here reads
// or writes the environment: the caller hands the address in.
//
// Plain functions; any thread.
#pragma once

#include <QByteArray>

#include <chrono>

namespace tarvix::session_bus {

// The address that makes every D-Bus connection of the process fail at once
// (libdbus knows no such transport), with no socket opened.
inline constexpr char disabled_address[] = "disabled:";

enum class Answer {
    not_set,        // the address is empty
    not_checked,    // the first entry that could connect is of a transport not checked here (tcp, ...)
    fails_at_once,  // no entry connects, or the bus refused or closed at once: libdbus fails at once too
    answered,       // the bus answered the greeting within the limit
    silent,         // the bus took the connection but said nothing within the limit (or took none)
};

// Connects to the first Unix socket of `address` that takes a connection,
// greets it as a client does (a NUL byte, then AUTH EXTERNAL with this
// process's user id) and waits up to `limit` for any answer. Blocks the
// calling thread for `limit` at most (a silent bus's whole limit); the
// socket is closed before it returns.
Answer ask(const QByteArray& address, std::chrono::milliseconds limit);

}  // namespace tarvix::session_bus
