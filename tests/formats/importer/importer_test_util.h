// Helpers of the avatar importer tests: temporary files and captured lines of
// the importer log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/importer/common/json.h"
#include "formats/importer/common/logging.h"

namespace tarvix::importer::testing {

// The parsed JSON text; a test failure (and an empty object) when it does not parse.
Json json_of(std::string_view text);

// Writes `bytes` to a fresh file in the test folder and returns its path.
std::filesystem::path write_temp_file(std::string_view name, const std::vector<std::uint8_t>& bytes);

// Collects the lines one named importer logger writes while it lives.
class LogCapture {
public:
    explicit LogCapture(std::string_view logger_name);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return *lines_; }
    int count(std::string_view line) const;

private:
    NamedLogger* logger_;
    int sink_;
    std::shared_ptr<std::vector<std::string>> lines_;
};

}  // namespace tarvix::importer::testing
