// The PMX unit's log: the process-wide default log that the PMX reader and
// writer report their progress to. It is not the application's log.
//
// Nothing in the program configures it, so by default only warning and error
// lines appear, as their bare text on the standard error stream; debug and
// info lines are dropped before they are formatted. Tests (and tools) may
// install a sink and lower the threshold. Every function may be called from
// any thread; the sink is called under a lock, one line at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tarvix::pmx {

enum class LogLevel { debug = 10, info = 20, warning = 30, error = 40 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Lines below `threshold` are dropped. Default: warning.
void set_log_threshold(LogLevel threshold);
LogLevel log_threshold();
bool log_enabled(LogLevel level);

// Replaces the sink; an empty function restores the standard-error sink.
void set_log_sink(LogSink sink);

void log_line(LogLevel level, std::string_view text);

template <typename... Args>
void log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!log_enabled(level)) return;
    log_line(level, fmt::format(format, std::forward<Args>(args)...));
}

// The Python text forms the log lines use: a flag as True/False.
inline const char* py_bool(bool v) { return v ? "True" : "False"; }

}  // namespace tarvix::pmx
