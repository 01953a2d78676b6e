// The avatar readers' own log, apart from the application's log.
//
// Named loggers live in one process-wide registry; each has a threshold and a
// list of sinks. A Logger wraps one of them and puts the severity in square
// brackets directly before each message ("[Warning]No hips bone index found").
// get_logger attaches a sink on the standard output to the named logger and
// sets its threshold to info. Tests add a sink of their own to read the lines.
// Any thread may log; each sink writes one record at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvix::importer {

enum class LogLevel { debug = 10, info = 20, warning = 30, error = 40, off = 100 };

using LogSink = std::function<void(LogLevel level, std::string_view line)>;

class NamedLogger {
public:
    // The one logger of `name`, created on first request; it lives until the
    // process ends.
    static NamedLogger& get(std::string_view name);

    // Returns an id for remove_sink.
    int add_sink(LogSink sink);
    void remove_sink(int id);
    void set_level(LogLevel level);
    LogLevel level() const;
    // Hands `line` to every sink when `level` is at or above the threshold.
    void log(LogLevel level, std::string_view line);

    struct State;
    explicit NamedLogger(State* state) : state_(state) {}

private:
    State* state_;
};

class Logger {
public:
    explicit Logger(NamedLogger& named);

    static std::string log_prefix(std::string_view severity) { return "[" + std::string(severity) + "]"; }

    void debug(std::string_view message) const;
    void info(std::string_view message) const;
    void warning(std::string_view message) const;
    void error(std::string_view message) const;
    // Error severity; `failure` is the text of the failure being handled,
    // written on the line after the message when not empty.
    void exception(std::string_view message, std::string_view failure = {}) const;

    NamedLogger* logger;
    LogLevel level;
};

Logger get_logger(std::string_view name);

// Module loggers of the avatar readers, each made once on first use.
const Logger& deep_logger();
const Logger& vrm_parser_logger();
const Logger& abstract_base_vrm_importer_logger();
const Logger& gltf2_addon_vrm_importer_logger();
const Logger& parse_glb_data_logger();

}  // namespace tarvix::importer
