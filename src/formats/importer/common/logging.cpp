/*
 * Keeps a process-wide set of loggers found by name and passes each accepted line to the sinks
 * attached to them. NamedLogger is a thin handle on a State that the registry owns, and Logger
 * adds the severity prefix before forwarding to it. A line then reaches NamedLogger::log, which
 * applies the threshold, copies the sink list and calls the sinks. The registry, each State and
 * each stream sink have a lock of their own.
 */
#include "formats/importer/common/logging.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "formats/utf8.h"

namespace tarvix::importer {

// The mutex guards the other three fields. Sinks are shared so that a log call already under way
// keeps its sink alive after remove_sink erases it.
struct NamedLogger::State {
    std::mutex mutex;
    LogLevel level = LogLevel::warning;
    int next_id = 1;
    std::vector<std::pair<int, std::shared_ptr<LogSink>>> sinks;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<NamedLogger::State>, std::less<>> states;
    std::map<std::string, std::unique_ptr<NamedLogger>, std::less<>> loggers;
};

Registry& registry() {
    static Registry* r = new Registry();  // lives until the process ends
    return *r;
}

}  // namespace

// Lookup and creation share one lock, so threads racing for a new name get the same logger. The
// maps hold pointers, so the returned reference and the logger's State pointer stay valid as names
// are added.
NamedLogger& NamedLogger::get(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.loggers.find(name);
    if (it != r.loggers.end()) return *it->second;
    auto state = std::make_unique<State>();
    auto logger = std::make_unique<NamedLogger>(state.get());
    NamedLogger& out = *logger;
    r.states.emplace(std::string(name), std::move(state));
    r.loggers.emplace(std::string(name), std::move(logger));
    return out;
}

int NamedLogger::add_sink(LogSink sink) {
    std::lock_guard lock(state_->mutex);
    const int id = state_->next_id++;
    state_->sinks.emplace_back(id, std::make_shared<LogSink>(std::move(sink)));
    return id;
}

void NamedLogger::remove_sink(int id) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->sinks, [&](const auto& s) { return s.first == id; });
}

void NamedLogger::set_level(LogLevel level) {
    std::lock_guard lock(state_->mutex);
    state_->level = level;
}

LogLevel NamedLogger::level() const {
    std::lock_guard lock(state_->mutex);
    return state_->level;
}

// Sinks run after the lock is released, so a sink may change the sinks or the level without
// deadlock. Threads logging at once can enter the same sink together, so a sink has to do its own
// locking.
void NamedLogger::log(LogLevel level, std::string_view line) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(state_->mutex);
        if (static_cast<int>(level) < static_cast<int>(state_->level)) return;
        for (const auto& s : state_->sinks) sinks.push_back(s.second);
    }
    for (const auto& sink : sinks) (*sink)(level, line);
}

namespace {

// Writes each record plus a line end to the stream current when the sink was
// made, one record at a time. The stream is a log file: what a record quotes
// of a file (a name, a signature) that is no text is shown escaped, its lines
// kept as they are.
LogSink stream_sink(std::FILE* stream) {
    // LogSink needs a copyable callable and a mutex cannot be copied; sharing it also makes copies
    // of the sink use one lock.
    auto lock = std::make_shared<std::mutex>();
    return [stream, lock](LogLevel, std::string_view line) {
        std::string shown;
        for (std::size_t at = 0;;) {
            const std::size_t end = line.find('\n', at);
            shown += utf8::printable(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            if (end == std::string_view::npos) break;
            shown += '\n';
            at = end + 1;
        }
        std::lock_guard guard(*lock);
        std::fwrite(shown.data(), 1, shown.size(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
    };
}

}  // namespace

// Each construction attaches one more stdout sink, while copying a Logger attaches none. The
// threshold becomes info whatever was set before. The level field is a copy from this moment;
// filtering reads the one in State.
Logger::Logger(NamedLogger& named) : logger(&named) {
    named.add_sink(stream_sink(stdout));
    named.set_level(LogLevel::info);
    level = named.level();
}

void Logger::debug(std::string_view m) const { logger->log(LogLevel::debug, log_prefix("Debug") + std::string(m)); }
void Logger::info(std::string_view m) const { logger->log(LogLevel::info, log_prefix("Info") + std::string(m)); }
void Logger::warning(std::string_view m) const {
    logger->log(LogLevel::warning, log_prefix("Warning") + std::string(m));
}
void Logger::error(std::string_view m) const { logger->log(LogLevel::error, log_prefix("Error") + std::string(m)); }
void Logger::exception(std::string_view m, std::string_view failure) const {
    std::string line = log_prefix("Exception") + std::string(m);
    if (!failure.empty()) line += "\n" + std::string(failure);
    logger->log(LogLevel::error, line);
}

Logger get_logger(std::string_view name) { return Logger(NamedLogger::get(name)); }

// Function statics are initialised once even when threads race, so this function attaches its
// stdout sink a single time.
const Logger& deep_logger() {
    static const Logger l = get_logger("drive.importer.common.deep");
    return l;
}
const Logger& vrm_parser_logger() {
    static const Logger l = get_logger("drive.importer.vrm_parser");
    return l;
}
const Logger& abstract_base_vrm_importer_logger() {
    static const Logger l = get_logger("drive.importer.abstract_base_vrm_importer");
    return l;
}
const Logger& gltf2_addon_vrm_importer_logger() {
    static const Logger l = get_logger("drive.importer.gltf2_addon_vrm_importer");
    return l;
}
const Logger& parse_glb_data_logger() {
    static const Logger l = get_logger("drive.importer.parse_glb_data");
    return l;
}

}  // namespace tarvix::importer
