// The locale a test run was started under on purpose (TARVIX_TEST_LOCALE, set
// beside LC_ALL by the locale entries of tests/CMakeLists.txt) must be the
// process's C locale once the application object exists, as it is in the
// program; a locale missing from the machine would otherwise leave the C
// locale in force and the run would prove nothing.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvix::testing {

inline bool locale_as_asked() {
    const char* asked = std::getenv("TARVIX_TEST_LOCALE");
    if (asked == nullptr || *asked == '\0') return true;
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Comma-decimal locales are asked for: the decimal point shows it took.
    if (numeric != nullptr && std::strcmp(numeric, asked) == 0 && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        return true;
    std::fprintf(stderr, "the test run asked for the locale %s, the process has %s (decimal point \"%s\"); generate it (scripts/install)\n",
                 asked, numeric ? numeric : "none", std::localeconv()->decimal_point);
    return false;
}

}  // namespace tarvix::testing
