// pmx_humanoid_gen: writes the test humanoid as a PMX 2.0 file.
//
//   pmx_humanoid_gen OUT.pmx [--utf8] [--width 1|2|4] [--uvs N] [--extra-vertices N] [--bare] [--foot COLUMNS ROWS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "humanoid.h"
#include "formats/importer/pmx/pmx_path.h"

#include "common/tool_options.h"

// Turns the command line into two option sets, one for building the model and one for writing it.
// Exits with 2 when the path is absent or an option is unknown, and 1 when the write fails.
int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv, "OUT.pmx [--utf8] [--width 1|2|4] [--uvs N] [--extra-vertices N] [--bare] [--foot COLUMNS ROWS]",
            {{"--utf8"}, {"--width", 1}, {"--uvs", 1}, {"--extra-vertices", 1}, {"--bare"}, {"--foot", 2}}))
        return *done;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.pmx [--utf8] [--width 1|2|4] [--uvs N] [--extra-vertices N] [--bare] [--foot COLUMNS ROWS]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    tarvix::pmx_tools::HumanoidOptions build;
    tarvix::pmx_tools::WriteOptions write;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's value by advancing `i`, so the loop's own step then moves past it:
        // with `--width 4`, `i` ends on the 4. An absent value or text without leading digits
        // gives 0.
        auto next = [&]() { return i + 1 < argc ? std::atoll(argv[++i]) : 0LL; };
        if (a == "--utf8") write.utf8 = true;
        else if (a == "--width") write.index_width = static_cast<int>(next());
        else if (a == "--uvs") build.additional_uvs = write.additional_uvs = static_cast<int>(next());
        else if (a == "--extra-vertices") build.extra_vertices = static_cast<std::size_t>(next());
        else if (a == "--bare") build.with_extras = false;
        else if (a == "--foot") {
            // Two separate statements fix the reading order: `--foot 5 9` gives 5 columns, then 9
            // rows.
            build.foot_columns = static_cast<int>(next());
            build.foot_rows = static_cast<int>(next());
        }
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    // Must be set before `build_humanoid` runs below, since the texture paths are made from it.
    build.texture_folder = tarvix::pmx::dirname(out);
    auto written = tarvix::pmx_tools::write_model(out, tarvix::pmx_tools::build_humanoid(build), write);
    if (!written) {
        std::fprintf(stderr, "%s\n", written.error().describe().c_str());
        return 1;
    }
    return 0;
}
