/*
 * Builds the sample State that the record tests read back. The frame vector is written and closed
 * first, then the table is opened and its fields are added, each struct created right where it is
 * added. The values are fixed or follow from an index, so tests can work them out.
 */
#include "formats/zelvo_fb/zelvo_fb_test_util.h"

namespace zelvo_fb::testing {

const float (&calibration_values())[68] {
    // Static, so the returned reference stays valid; the struct wrapper lets the lambda return an
    // array.
    static const auto values = [] {
        struct V {
            float v[68];
        } out{};
        for (int k = 0; k < 68; ++k) out.v[k] = static_cast<float>(k) + 0.5f;
        return out;
    }();
    return values.v;
}

SharedBuffer full_state(std::uint8_t node, std::size_t frames) {
    Builder b;
    StateStartFrameDataListVector(b, frames);
    // Elements are written from last to first, so frame 0 ends up at index 0.
    for (std::size_t j = frames; j-- > 0;) {
        const float f = static_cast<float>(j);
        // The remainder keeps the send count within 200 to 249, which fits a byte for any number
        // of frames.
        CreateFrameData(b, j % 2 == 1, f + 0.1f, f + 0.2f, f + 0.3f, 4, 5, 6, 0.25f, 0.5f, 0.75f, 1.0f, 7, 8, 9,
                        static_cast<std::uint8_t>(200 + j % 50), 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                        23, 24, 25, 26, 27, 28, 29, static_cast<std::uint32_t>(j), 1'700'000'000'000'000'000ULL + j);
    }
    const UOffset list = b.EndVector();
    StateStart(b);
    StateAddNodeId(b, node);
    StateAddAccessCode(b, 0xFFFFFFFF);
    StateAddFreq(b, CreateVec4U8(b, 27, 30, 76, 27));
    StateAddChipId(b, CreateVec16U8(b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255));
    StateAddRssiHostRxThis(b, -55.5f);
    StateAddRssiRxFromHost(b, -60.25f);
    StateAddCurrentCounter(b, 123456);
    StateAddHostVel(b, CreateVec3F(b, 0.5f, -1.5f, 2.5f));
    StateAddVelStaticCounter(b, 42);
    StateAddCalibrationData(b, CreateCalibrationData(b, calibration_values()));
    StateAddFrameDataList(b, list);
    StateAddBatteryVoltage(b, 3.95f);
    StateAddFlashError(b, true);
    StateAddRgb(b, CreateVec3U8(b, 255, 0, 128));
    StateAddHardwareCheck(b, -1);
    StateAddMergeStatus(b, 2);
    StateAddPowerLevel(b, 255);
    StateAddUseLegacyAhrs(b, true);
    StateAddMagStrictValue(b, 39);
    return b.FinishShared(StateEnd(b)).value();
}

}  // namespace zelvo_fb::testing
