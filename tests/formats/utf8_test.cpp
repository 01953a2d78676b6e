// Outside bytes quoted in a message keep a log text only: what is not
// printable is shown escaped, byte by byte, and everything else as it is.
#include "formats/utf8.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(Printable, EscapesControlsAndIllFormedBytesOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "glTF", "glTF"},
        {"nothing", "", ""},
        {"NUL and C0 controls", std::string("a\0b\x01\n\t", 6), "a\\x00b\\x01\\x0a\\x09"},
        {"DEL", "\x7f", "\\x7f"},
        {"a C1 control", "\xc2\x85", "\\xc2\\x85"},
        {"letters beyond ASCII", "左つま先 é", "左つま先 é"},
        {"a backslash stays", "C:\\x", "C:\\x"},
        {"a lone continuation byte", "\x80" "A", "\\x80A"},
        {"a sequence cut short", "\xe4\xb8", "\\xe4\\xb8"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"a PNG signature", "\x89PNG\r\n\x1a\n", "\\x89PNG\\x0d\\x0a\\x1a\\x0a"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::printable(c.bytes), c.shown) << c.name;
}

}  // namespace
}  // namespace tarvix
