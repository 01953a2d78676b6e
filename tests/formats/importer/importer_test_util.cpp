/*
 * Gives the importer tests their parsed JSON, scratch files and captured log lines. Bad JSON is
 * reported as a test failure but still yields a value, so the calling test goes on. A log capture
 * hangs a sink on a named logger when it is built and takes it off when destroyed, so it must
 * exist before the code under test logs.
 */
#include "formats/importer/importer_test_util.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <unistd.h>

namespace tarvix::importer::testing {

Json json_of(std::string_view text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text << ": " << (parsed ? "" : parsed.error().describe());
    return parsed ? std::move(parsed).value() : Json::object();
}

std::filesystem::path write_temp_file(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<int> counter{0};
    const char* root = std::getenv("TARVIX_TEST_TMP");
    std::filesystem::path folder = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    // The process id keeps parallel test processes apart and the counter keeps calls within one
    // process apart, so a repeated name never overwrites an earlier file.
    folder /= "importer-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const auto path = folder / (std::to_string(counter++) + "_" + std::string(name));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream closes as the function returns, so the bytes are flushed before the caller opens
    // the path.
    return path;
}

LogCapture::LogCapture(std::string_view logger_name)
    : logger_(&NamedLogger::get(logger_name)), lines_(std::make_shared<std::vector<std::string>>()) {
    logger_->set_level(LogLevel::info);  // the level every module logger runs at
    // The sink holds its own shares of the list and the mutex rather than a pointer to this
    // object. The mutex orders lines that arrive from several threads.
    auto lines = lines_;
    auto lock = std::make_shared<std::mutex>();
    sink_ = logger_->add_sink([lines, lock](LogLevel, std::string_view line) {
        std::lock_guard guard(*lock);
        lines->emplace_back(line);
    });
}

LogCapture::~LogCapture() { logger_->remove_sink(sink_); }

int LogCapture::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_->begin(), lines_->end(), line));
}

}  // namespace tarvix::importer::testing
