// Test failures show a QString (and lists of them) as text rather than as
// the bytes of its characters. gtest finds PrintTo by argument lookup, so it
// sits in QString's (the global) namespace.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
