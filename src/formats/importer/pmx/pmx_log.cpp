/*
 * Filters log lines by an atomic threshold and passes the rest to the installed sink or, without
 * one, to standard error. Threshold checks take no lock, while replacing and calling the sink
 * share one mutex.
 */
#include "formats/importer/pmx/pmx_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace tarvix::pmx {
namespace {

std::atomic<int> g_threshold{static_cast<int>(LogLevel::warning)};

std::mutex& sink_mutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

}  // namespace

void set_log_threshold(LogLevel threshold) { g_threshold.store(static_cast<int>(threshold)); }

LogLevel log_threshold() { return static_cast<LogLevel>(g_threshold.load()); }

bool log_enabled(LogLevel level) { return static_cast<int>(level) >= g_threshold.load(std::memory_order_relaxed); }

void set_log_sink(LogSink s) {
    std::lock_guard lock(sink_mutex());
    sink() = std::move(s);
}

void log_line(LogLevel level, std::string_view text) {
    if (!log_enabled(level)) return;
    std::lock_guard lock(sink_mutex());
    // The mutex is held during the call, so a sink must not replace the sink or log a passing
    // line.
    if (sink()) {
        sink()(level, text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace tarvix::pmx
