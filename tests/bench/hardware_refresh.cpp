// One refresh pass of the hardware panel on the GUI thread: 15 live trackers
// into the rows, the dots and the detail panel of a selected slot. "steady"
// repeats the same readings (the common case: nothing restyles); "moving"
// changes every reading each pass (texts and colours are set again).
#include <benchmark/benchmark.h>

#include "ui/views/hardware_panel/hardware_panel_test_util.h"

namespace {

using tarvix::hardware_view::PanelInfo;

struct Readings {
    std::vector<int> alive;
    std::vector<double> quality, battery, field;
};

Readings readings(int pass) {
    Readings r;
    for (int i = 0; i < 15; ++i) {
        r.alive.push_back(i);
        r.quality.push_back(80 + (i + pass) % 20);
        r.battery.push_back(40 + (i * 3 + pass) % 60);
        r.field.push_back(40 + (i + pass) % 15);
    }
    return r;
}

void run(benchmark::State& state, bool moving) {
    tarvix::testing::PanelFixture f;
    f.show();
    f.panel->on_list_item_click(f.panel->list_item()[3]);
    int pass = 0;
    for (auto _ : state) {
        const Readings r = readings(moving ? pass : 0);
        f.panel->update_ui(r.alive, r.quality, r.battery, r.field,
                           PanelInfo{3, true, r.battery[3], r.quality[3], -60, -61, r.field[3], 0.99, {0, -9.8, 0}, {0, 0, 0}});
        ++pass;
    }
}

void BM_RefreshSteady(benchmark::State& state) { run(state, false); }
void BM_RefreshMoving(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_RefreshSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
