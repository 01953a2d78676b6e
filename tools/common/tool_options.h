// The command-line check of the build's own tools: "--help" (or "-h")
// prints the tool's usage to standard output, and an option the tool does
// not know is refused with the usage on standard error, before the tool
// acts on any argument (so "--help" never becomes a file or folder name).
// Header only, no Qt.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tarvix::tools {

struct Option {
    std::string_view name;  // "--socket"
    int values = 0;         // the arguments that follow it
};

enum class Words {
    anywhere,   // options and other arguments mix
    end_options // the first argument that is no option ends them (a command and its words follow)
};

// The exit status to leave with (0 for help, 2 for a refused option), or none
// to go on. `usage` is the text after "usage: ".
inline std::optional<int> check_options(int argc, char** argv, const char* usage, std::initializer_list<Option> known,
                                        Words words = Words::anywhere) {
    const char* tool = argc > 0 ? argv[0] : "tool";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("usage: %s %s\n", tool, usage);
            return 0;
        }
        if (a.size() < 2 || a.front() != '-') {
            if (words == Words::end_options) return std::nullopt;
            continue;
        }
        const Option* found = nullptr;
        for (const Option& o : known)
            if (o.name == a) found = &o;
        if (found == nullptr) {
            std::fprintf(stderr, "%s: unknown option %s\nusage: %s %s\n", tool, argv[i], tool, usage);
            return 2;
        }
        i += found->values;
    }
    return std::nullopt;
}

}  // namespace tarvix::tools
