/*
 * Turns the bytes of an engine record into table views, or into an error when the bytes fail a
 * check. Each GetRootAs passes its buffer through verified_root, which tests presence, length,
 * memory alignment and structure before yielding a pointer to the root table. Records that hold a
 * State also go through struct_vectors_aligned. The view then keeps the shared buffer next to that
 * raw pointer, so the accessors can read without repeating these checks. They test only for absent
 * fields and for indexes past a vector's end.
 */
#include "formats/zelvo_fb/zelvo_fb.h"

#include <fmt/format.h>

namespace zelvo_fb {
namespace {

using tarvix::ErrorKind;
using tarvix::Result;
using tarvix::fail;

// Nesting in these records is two levels (States -> State -> vector); the
// limits only bound the verifier's work on hostile input.
constexpr flatbuffers::uoffset_t kMaxDepth = 8;
// The root counts as a table too, so a States record fits at most 4095 states; one more is
// reported as malformed.
constexpr flatbuffers::uoffset_t kMaxTables = 4096;

// Checks the bytes from `offset` on and returns the root table of type T.
template <typename T>
Result<const T*> verified_root(const SharedBuffer& buffer, std::size_t offset, const char* type) {
    if (!buffer) return fail(ErrorKind::invalid_argument, "{} record: no buffer", type);
    if (buffer->empty()) return fail(ErrorKind::truncated, "{} record: empty buffer", type);
    // The first test must come first: with 10 bytes and offset 12 the unsigned subtraction would
    // wrap to a huge value and pass. With offset 8 only 2 bytes remain, fewer than the 4 of the
    // root offset.
    if (offset >= buffer->size() || buffer->size() - offset < sizeof(flatbuffers::uoffset_t))
        return tarvix::Error(ErrorKind::truncated,
                             fmt::format("{} record: {} bytes cannot hold a root at offset {}", type,
                                         buffer->size(), offset), offset);
    const std::uint8_t* start = buffer->data() + offset;
    // The verifier checks alignment relative to the record's start; the
    // readers need the record's start on an 8-byte boundary of memory too.
    if (reinterpret_cast<std::uintptr_t>(start) % 8 != 0)
        return tarvix::Error(ErrorKind::unsupported,
                             fmt::format("{} record: offset {} is not on an 8-byte boundary", type, offset),
                             offset);
    flatbuffers::Verifier verifier(start, buffer->size() - offset, kMaxDepth, kMaxTables);
    if (!verifier.VerifyBuffer<T>(nullptr))
        return tarvix::Error(ErrorKind::malformed, fmt::format("{} record: not a valid record", type), offset);
    // The pointer borrows from the buffer, so the caller must store the two together.
    return flatbuffers::GetRoot<T>(start);
}

// The verifier of this FlatBuffers version checks a vector's length word for
// 4-byte alignment only, so the elements of a struct vector whose struct needs
// 8 may still start 4 bytes off; a view on them would read misaligned structs.
Result<void> struct_vectors_aligned(const fb::State& state, std::size_t at, const char* type) {
    if (const auto* frames = state.frame_data_list(); frames && frames->size() > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames->Data());
        // Elements follow the 4-byte length word directly: a length at address 8 puts them at 12,
        // which is refused, while a length at 4 puts them at 8.
        if (address % alignof(fb::FrameData) != 0)
            return tarvix::Error(ErrorKind::malformed,
                                 fmt::format("{} record: frame_data_list elements are not on an {}-byte boundary",
                                             type, alignof(fb::FrameData)),
                                 at);
    }
    return tarvix::ok();
}

// Counts from the start of the whole buffer, not from the record's offset; `table` must point into
// this buffer.
std::size_t position_in(const SharedBuffer& buffer, const void* table) {
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(table) - buffer->data());
}

}  // namespace

Result<State> State::GetRootAs(SharedBuffer buffer, std::size_t offset) {
    TARVIX_TRY(const fb::State* table, verified_root<fb::State>(buffer, offset, "State"));
    TARVIX_TRY_VOID(struct_vectors_aligned(*table, offset, "State"));
    // Moving the shared pointer leaves the bytes where they are, so `table` stays valid.
    return State(std::move(buffer), table);
}

std::optional<Vec4U8> State::Freq() const {
    if (const auto* s = t_->freq()) return Vec4U8(*s);
    return std::nullopt;
}

std::optional<Vec16U8> State::ChipId() const {
    if (const auto* s = t_->chip_id()) return Vec16U8(*s);
    return std::nullopt;
}

std::optional<Vec3F> State::HostVel() const {
    if (const auto* s = t_->host_vel()) return Vec3F(*s);
    return std::nullopt;
}

std::optional<CalibrationData> State::CalibrationData() const {
    // The qualifier is needed because inside State the plain name means this method.
    if (const auto* s = t_->calibration_data()) return zelvo_fb::CalibrationData(*s);
    return std::nullopt;
}

// An absent vector gives success with no object for any j, but a present, empty one makes even j =
// 0 an error.
Result<std::optional<FrameData>> State::FrameDataList(std::size_t j) const {
    const auto* frames = t_->frame_data_list();
    if (!frames) return std::optional<FrameData>();
    if (j >= frames->size())
        return fail(ErrorKind::out_of_range, "FrameDataList: index {} is not below the length {}", j,
                    frames->size());
    // The narrowing cast loses nothing, since j is already below a length of that type.
    return std::optional<FrameData>(FrameData(*frames->Get(static_cast<flatbuffers::uoffset_t>(j))));
}

// Gives 0 for an absent vector and for an empty one; FrameDataListIsNone tells them apart.
std::size_t State::FrameDataListLength() const {
    const auto* frames = t_->frame_data_list();
    return frames ? frames->size() : 0;
}

std::optional<Vec3U8> State::Rgb() const {
    if (const auto* s = t_->rgb()) return Vec3U8(*s);
    return std::nullopt;
}

std::size_t State::position() const { return position_in(buffer_, t_); }

Result<States> States::GetRootAs(SharedBuffer buffer, std::size_t offset) {
    TARVIX_TRY(const fb::States* table, verified_root<fb::States>(buffer, offset, "States"));
    if (const auto* list = table->data()) {
        // Every state is checked here because Data makes State views without a check of its own.
        // An error carries the position of the failing state, not of the record.
        for (const fb::State* state : *list)
            TARVIX_TRY_VOID(struct_vectors_aligned(*state, position_in(buffer, state), "States"));
    }
    return States(std::move(buffer), table);
}

Result<std::optional<State>> States::Data(std::size_t j) const {
    const auto* list = t_->data();
    if (!list) return std::optional<State>();
    if (j >= list->size())
        return fail(ErrorKind::out_of_range, "States.Data: index {} is not below the length {}", j, list->size());
    // Copies the shared pointer, so the State may outlive this States view.
    return std::optional<State>(State(buffer_, list->Get(static_cast<flatbuffers::uoffset_t>(j))));
}

std::size_t States::DataLength() const {
    const auto* list = t_->data();
    return list ? list->size() : 0;
}

std::size_t States::position() const { return position_in(buffer_, t_); }

Result<SlowUpdateMsg> SlowUpdateMsg::GetRootAs(SharedBuffer buffer, std::size_t offset) {
    TARVIX_TRY(const fb::SlowUpdateMsg* table, verified_root<fb::SlowUpdateMsg>(buffer, offset, "SlowUpdateMsg"));
    return SlowUpdateMsg(std::move(buffer), table);
}

std::optional<SlowUpdateMsgData> SlowUpdateMsg::Data() const {
    if (const auto* s = t_->data()) return SlowUpdateMsgData(*s);
    return std::nullopt;
}

std::size_t SlowUpdateMsg::position() const { return position_in(buffer_, t_); }

Result<EulerMsg> EulerMsg::GetRootAs(SharedBuffer buffer, std::size_t offset) {
    TARVIX_TRY(const fb::EulerMsg* table, verified_root<fb::EulerMsg>(buffer, offset, "EulerMsg"));
    return EulerMsg(std::move(buffer), table);
}

std::optional<Euler> EulerMsg::Data() const {
    if (const auto* s = t_->data()) return zelvo_fb::Euler(*s);
    return std::nullopt;
}

std::size_t EulerMsg::position() const { return position_in(buffer_, t_); }

std::string chip_id_text(const std::array<std::uint8_t, 16>& chip_id) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : chip_id) {
        // High digit first, and zeros are kept: byte 10 becomes "0a", so 16 bytes always fill the
        // 32 characters reserved.
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

}  // namespace zelvo_fb
