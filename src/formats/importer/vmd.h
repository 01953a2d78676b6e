// VMD motion files: the 50-byte header and the six animation sections (bone,
// shape key, camera, lamp, self shadow, property) with their key records,
// read and written field by field. Numbers are little-endian, reals binary32
// in the file and double in memory, names Shift_JIS in fixed-width fields
// (15 bytes for bone and shape-key names, 20 for the model and IK names),
// filled up with 0x00 and cut at the width.
//
// Every operation runs on the caller's thread and keeps no state between
// calls; a document and its keys belong to one thread at a time. Reading
// logs through the module's log sink (set_log_sink); writing logs nothing.
//
// Errors come back as Results:
//  - RecordPackingError: a field that the data ends inside (kind truncated),
//    a value or a value list its field cannot hold (out_of_range), a
//    self-shadow key of invalid mode (malformed). File::load ends quietly on
//    one of these once the header is read, keeping every record read whole.
//  - InvalidFileError (kind unsupported): the signature is not "Vocaloid
//    Motion Data 0002".
//  - kinds io / not_found / access_denied / invalid_argument: opening,
//    reading or writing a file, or no path to use.
#pragma once

#include "formats/result.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvix::vmd {

// ---------------------------------------------------------------- errors

Error RecordPackingError(ErrorKind kind, std::string message);
bool is_record_packing_error(const Error& error);
Error InvalidFileError(std::string message);

// ---------------------------------------------------------------- log

enum class LogLevel { info, warning };
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Where the reading operations' lines go ("loading BoneAnimation... 3", the
// self-shadow key lines). Process-wide and callable from any thread; an empty
// sink restores the default, which writes warnings to standard error and
// drops information lines.
void set_log_sink(LogSink sink);

// ---------------------------------------------------------------- streams

// `fin` of the reading operations: a read of n bytes yields n bytes, or fewer
// only at the end of the data.
class InStream {
public:
    virtual ~InStream() = default;
    Result<std::size_t> read(std::span<std::uint8_t> out);
    // Bytes read so far; error offsets are given in it.
    std::uint64_t position() const { return position_; }

protected:
    virtual Result<std::size_t> do_read(std::span<std::uint8_t> out) = 0;

private:
    std::uint64_t position_ = 0;
};

// `fin` of the writing operations: takes a run of bytes.
class OutStream {
public:
    virtual ~OutStream() = default;
    virtual Result<void> write(std::span<const std::uint8_t> bytes) = 0;
};

// Reads from bytes the caller keeps alive.
class MemoryInStream final : public InStream {
public:
    explicit MemoryInStream(std::span<const std::uint8_t> data) : data_(data) {}

protected:
    Result<std::size_t> do_read(std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

class MemoryOutStream final : public OutStream {
public:
    Result<void> write(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> bytes;
};

// ---------------------------------------------------------------- names

// The text of a name field: the bytes before the first 0x00 (all of them when
// there is none), decoded as Shift_JIS with U+FFFD for undecodable bytes.
std::string _toShiftJisString(std::span<const std::uint8_t> byteString);
// `string` encoded as Shift_JIS, '?' for characters without a code; no
// terminator, not cut to any width.
std::vector<std::uint8_t> _toShiftJisBytes(std::string_view string);

// ---------------------------------------------------------------- header

class Header {
public:
    // The one format version read and written (25 bytes, no terminator).
    static constexpr std::string_view VMD_SIGN = "Vocaloid Motion Data 0002";

    // The 30-byte signature field as the last load read it; never written.
    std::optional<std::array<std::uint8_t, 30>> signature;
    std::string model_name;

    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// ---------------------------------------------------------------- keys
//
// A key reads and writes its own record only (the name field in front of
// bone and shape-key records belongs to the section). Value lists start
// empty; a key is complete, and can be saved, when they hold the counts of
// its record (bone: 3, 4, 64; camera: 3, 3, 24; lamp: 3, 3).

// 96 bytes: frame, location x y z, rotation x y z w, 64 interpolation bytes.
class BoneFrameKey {
public:
    std::uint32_t frame_number = 0;
    std::vector<double> location;
    std::vector<double> rotation;  // quaternion, scalar last
    std::vector<std::int8_t> interp;

    // A stored rotation of four zeros (either sign) loads as (0, 0, 0, 1).
    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// 8 bytes: frame, weight.
class ShapeKeyFrameKey {
public:
    std::uint32_t frame_number = 0;
    double weight = 0.0;

    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// 61 bytes: frame, distance, location, rotation, 24 interpolation bytes,
// angle, perspective byte (0 means perspective on).
class CameraKeyFrameKey {
public:
    std::uint32_t frame_number = 0;
    double distance = 0.0;
    std::vector<double> location;
    std::vector<double> rotation;
    std::vector<std::int8_t> interp;
    std::uint32_t angle = 0;
    bool persp = true;

    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// 28 bytes: frame, colour, direction.
class LampKeyFrameKey {
public:
    std::uint32_t frame_number = 0;
    std::vector<double> color;
    std::vector<double> direction;

    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// 9 bytes: frame, mode, distance stored as (10000 - distance) / 100000.
class SelfShadowFrameKey {
public:
    std::uint32_t frame_number = 0;
    std::int8_t mode = 0;  // 0, 1 or 2 after a load
    double distance = 0.0;

    // A mode other than 0, 1 and 2 logs a warning and fails before the
    // distance is read; a good key logs its text form.
    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

struct IkState {
    std::string ik_name;
    bool state = false;
    friend bool operator==(const IkState&, const IkState&) = default;
};

// 9 bytes plus 21 per IK entry: frame, visible, count, then name (20 bytes)
// and state per entry.
class PropertyFrameKey {
public:
    std::uint32_t frame_number = 0;
    bool visible = true;
    std::vector<IkState> ik_states;

    // Appends the entries read to ik_states.
    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;
};

// One-line diagnostic texts ("<BoneFrameKey frame 1, loa [...], rot [...]>").
std::string to_string(const Header& header);
std::string to_string(const BoneFrameKey& key);
std::string to_string(const ShapeKeyFrameKey& key);
std::string to_string(const CameraKeyFrameKey& key);
std::string to_string(const LampKeyFrameKey& key);
std::string to_string(const SelfShadowFrameKey& key);
std::string to_string(const PropertyFrameKey& key);

// ---------------------------------------------------------------- sections
//
// A section is a 32-bit count and that many records. The two bases serve the
// concrete sections below and cannot be made on their own; `frameClass` is
// the key type a section makes when it loads. `load` adds to what the
// section already holds.

// Named sections: keys grouped by name, names in the order of their first
// look-up, each name's keys in the order appended. Nothing sorts them.
template <class Key>
class AnimationBase {
public:
    using frameClass = Key;
    using Entry = std::pair<std::string, std::vector<Key>>;

    // The keys under `name`, an empty list inserted at the end when the name
    // is new. The reference stays valid while the section lives.
    std::vector<Key>& operator[](std::string_view name);

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }  // names
    // True only without names; names whose lists are empty still count.
    bool empty() const { return entries_.empty(); }
    std::uint64_t key_count() const;

    Result<void> load(InStream& fin);
    // Writes the count over all names, then each name's keys together, each
    // behind the name field (encoded once per name).
    Result<void> save(OutStream& fin) const;

protected:
    explicit AnimationBase(std::string_view class_name) : class_name_(class_name) {}

private:
    std::string_view class_name_;  // for the log line
    std::deque<Entry> entries_;    // a deque keeps the lists in place as names are added
    std::unordered_map<std::string, std::size_t> index_;
};

// List sections: keys in file order.
template <class Key>
class AnimationListBase : private std::vector<Key> {
    using List = std::vector<Key>;

public:
    using frameClass = Key;
    using List::back;
    using List::begin;
    using List::empty;
    using List::end;
    using List::push_back;
    using List::size;
    using List::operator[];

    Result<void> load(InStream& fin);
    Result<void> save(OutStream& fin) const;

protected:
    explicit AnimationListBase(std::string_view class_name) : class_name_(class_name) {}

private:
    std::string_view class_name_;
};

class BoneAnimation : public AnimationBase<BoneFrameKey> {
public:
    BoneAnimation() : AnimationBase("BoneAnimation") {}
};
class ShapeKeyAnimation : public AnimationBase<ShapeKeyFrameKey> {
public:
    ShapeKeyAnimation() : AnimationBase("ShapeKeyAnimation") {}
};
class CameraAnimation : public AnimationListBase<CameraKeyFrameKey> {
public:
    CameraAnimation() : AnimationListBase("CameraAnimation") {}
};
class LampAnimation : public AnimationListBase<LampKeyFrameKey> {
public:
    LampAnimation() : AnimationListBase("LampAnimation") {}
};
class SelfShadowAnimation : public AnimationListBase<SelfShadowFrameKey> {
public:
    SelfShadowAnimation() : AnimationListBase("SelfShadowAnimation") {}
};
class PropertyAnimation : public AnimationListBase<PropertyFrameKey> {
public:
    PropertyAnimation() : AnimationListBase("PropertyAnimation") {}
};

// ---------------------------------------------------------------- file

// A whole VMD file in memory. A new File has every field absent; a writer
// sets what it has (absent or empty sections are written as a count of 0).
class File {
public:
    std::optional<std::filesystem::path> filepath;
    std::optional<Header> header;
    std::optional<BoneAnimation> boneAnimation;
    std::optional<ShapeKeyAnimation> shapeKeyAnimation;
    std::optional<CameraAnimation> cameraAnimation;
    std::optional<LampAnimation> lampAnimation;
    std::optional<SelfShadowAnimation> selfShadowAnimation;
    std::optional<PropertyAnimation> propertyAnimation;

    // Opens `filepath` (an empty path fails before anything changes), sets
    // `filepath` and reads the file: the header's errors reach the caller; a
    // file that ends early, or a self-shadow key of invalid mode, keeps the
    // records read whole and leaves the later sections empty, without error.
    Result<void> load(const std::filesystem::path& filepath);
    // The same on an open stream; `filepath` is left alone.
    Result<void> load(InStream& fin);

    // Writes to `filepath`, or to the field `filepath` when none is given,
    // through a temporary file beside the target that replaces it only once
    // everything is written: a failed save leaves an existing file as it was.
    // No field changes.
    Result<void> save(const std::optional<std::filesystem::path>& filepath = std::nullopt) const;
    Result<void> save(OutStream& fin) const;
};

}  // namespace tarvix::vmd
