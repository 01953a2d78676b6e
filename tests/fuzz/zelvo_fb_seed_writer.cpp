// Writes seed records for zelvo_fb_fuzz into the folder given.
#include <fstream>
#include <string>

#include "formats/zelvo_fb/zelvo_fb_test_util.h"

namespace {
// The stream is a temporary, so the file is flushed and closed when this statement ends, before
// the next seed is written.
void write(const std::string& path, const zelvo_fb::RecordBuffer& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    using namespace zelvo_fb;
    write(dir + "/state.bin", *testing::full_state(3, 2));
    Builder slow;
    SlowUpdateMsgStart(slow);
    // A struct is stored inline in its table, so it is created between the table's start and end,
    // right where it is added.
    SlowUpdateMsgAddData(slow, CreateSlowUpdateMsgData(slow, 3.9f, 98, -50, -60, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1));
    write(dir + "/slow.bin", slow.Finish(SlowUpdateMsgEnd(slow)).value());
    Builder euler;
    EulerMsgStart(euler);
    EulerMsgAddData(euler, CreateEuler(euler, 1, 2, 3));
    write(dir + "/euler.bin", euler.Finish(EulerMsgEnd(euler)).value());
    write(dir + "/empty.bin", zelvo_fb::RecordBuffer());
    // A list of states: one with a few fields, one with none.
    Builder states;
    UOffset each[2];
    StateStart(states);
    StateAddNodeId(states, 4);
    StateAddRgb(states, CreateVec3U8(states, 1, 2, 3));
    StateAddBatteryVoltage(states, 3.7f);
    each[0] = StateEnd(states);
    // No field is set here, so readers of this state meet only absent fields.
    StateStart(states);
    each[1] = StateEnd(states);
    StatesStartDataVector(states, 2);
    // Vectors are filled from the back: k runs 1, 0, so each[1] goes in first and each[0] ends up
    // at index 0. Both states are finished beforehand because tables cannot be built inside a
    // vector.
    for (int k = 2; k-- > 0;) states.PrependUOffsetTRelative(each[k]);
    const UOffset list = states.EndVector();
    StatesStart(states);
    StatesAddData(states, list);
    write(dir + "/states.bin", states.Finish(StatesEnd(states)).value());
    return 0;
}
