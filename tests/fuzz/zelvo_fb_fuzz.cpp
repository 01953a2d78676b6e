// Random bytes to every engine record view and, through them, every accessor.
#include <cstddef>
#include <cstdint>

#include "core/zelvo_worker/zelvo_records.h"
#include "formats/zelvo_fb/zelvo_fb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The views take a shared buffer, so the input is first copied out of the fuzzer's memory. An
    // input of size 0 gives an empty buffer.
    const auto buffer = std::make_shared<const zelvo_fb::RecordBuffer>(data, data + size);
    // The list index used below equals the list's length, one past the last element, so the
    // accessor also meets an out-of-range request.
    if (auto state = zelvo_fb::State::GetRootAs(buffer)) {
        tarvix::TrackerState record;
        record.load(*state);
        (void)state->position();
        (void)state->FrameDataList(state->FrameDataListLength());
        if (auto chip = state->ChipId()) (void)chip->X15();
    }
    if (auto states = zelvo_fb::States::GetRootAs(buffer)) {
        (void)states->position();
        // DataLength() comes from the input and can claim far more elements than are worth
        // reading, so at most 64 are visited.
        for (std::size_t j = 0; j < states->DataLength() && j < 64; ++j)
            if (auto s = states->Data(j); s && *s) {
                tarvix::TrackerState record;
                record.load(**s);
            }
    }
    if (auto msg = zelvo_fb::SlowUpdateMsg::GetRootAs(buffer)) {
        (void)msg->position();
        if (auto d = msg->Data()) {
            tarvix::SlowUpdateMsg record;
            record.load(*d);
        }
    }
    if (auto msg = zelvo_fb::EulerMsg::GetRootAs(buffer)) {
        (void)msg->position();
        if (auto d = msg->Data()) (void)(d->Roll() + d->Pitch() + d->Yaw());
    }
    return 0;
}
