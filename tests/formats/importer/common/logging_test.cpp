// The readers' log on the standard output (the program's sys_out.log): what a
// record quotes of a file that is no text is shown escaped, its words and
// its lines as they stand.
#include "formats/importer/common/logging.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvix::importer {
namespace {

TEST(ImporterLog, TheOutputShowsQuotedBytesThatAreNoTextEscaped) {
    using namespace std::string_literals;
    const Logger log = get_logger("tests.importer.printable");
    ::testing::internal::CaptureStdout();
    log.info("Bone 3: \x1b[2Jhips\0"s + "\xff 左足");
    log.exception("failed", "line 1\nline\t2");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[Info]Bone 3: \\x1b[2Jhips\\x00\\xff 左足\n[Exception]failed\nline 1\nline\\x092\n");
}

}  // namespace
}  // namespace tarvix::importer
