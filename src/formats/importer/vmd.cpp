/*
 * Reads and writes VMD motion data as a fixed sequence: a header, then six counted sections of key
 * records. File sets the order, each section handles its count and lets its keys load or save
 * themselves, and the keys go through the field helpers, which move exact byte counts over
 * InStream and OutStream. Numbers are little-endian, and names are Shift_JIS in zero-filled fields
 * of fixed width. The kind of an error matters on loading: after the header, a record packing
 * error ends the load quietly with what was read so far, while other errors reach the caller.
 */
#include "formats/importer/vmd.h"
#include "formats/utf8.h"

#include "formats/atomic_file.h"

#include "formats/importer/shift_jis.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>

namespace tarvix::vmd {

// ---------------------------------------------------------------- errors

Error RecordPackingError(ErrorKind kind, std::string message) { return Error(kind, std::move(message)); }

// These kinds mean that a record could not be decoded or encoded. File::load() swallows them once
// the header is read, so a failure that must reach the caller there needs a different kind.
bool is_record_packing_error(const Error& error) {
    return error.kind == ErrorKind::truncated || error.kind == ErrorKind::out_of_range ||
           error.kind == ErrorKind::malformed;
}

// Its kind is not one of the record packing kinds, so a wrong signature can be told apart from
// data that ends early.
Error InvalidFileError(std::string message) { return Error(ErrorKind::unsupported, std::move(message)); }

// ---------------------------------------------------------------- log

namespace {

std::mutex log_mutex;
LogSink log_sink;  // empty: the default

// The sink runs with log_mutex held, so it must not call set_log_sink() or load anything that logs
// here. Without a sink, warnings go to standard error and info lines are dropped.
void log(LogLevel level, const std::string& line) {
    std::lock_guard lock(log_mutex);
    if (log_sink) {
        log_sink(level, line);
    } else if (level == LogLevel::warning) {
        std::cerr << line << '\n';
    }
}

}  // namespace

void set_log_sink(LogSink sink) {
    std::lock_guard lock(log_mutex);
    log_sink = std::move(sink);
}

// ---------------------------------------------------------------- streams

Result<std::size_t> InStream::read(std::span<std::uint8_t> out) {
    // The position moves by the bytes really delivered, and not at all when the read fails, so the
    // offsets in error reports match the data.
    TARVIX_TRY(const std::size_t n, do_read(out));
    position_ += n;
    return n;
}

// Near the end this gives fewer bytes than asked for, and then zero. That is no error at this
// level; read_field() makes it one.
Result<std::size_t> MemoryInStream::do_read(std::span<std::uint8_t> out) {
    const std::size_t n = std::min(out.size(), data_.size() - pos_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
    pos_ += n;
    return n;
}

Result<void> MemoryOutStream::write(std::span<const std::uint8_t> data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return ok();
}

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

Error os_error(int error_number, const std::string& what, const std::filesystem::path& path) {
    const ErrorKind kind = error_number == ENOENT   ? ErrorKind::not_found
                           : error_number == EACCES ? ErrorKind::access_denied
                                                    : ErrorKind::io;
    return Error(kind, fmt::format("{} {}: {}", what, utf8::printable(path.string()), std::strerror(error_number))).at_path(path.string());
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    // Widening character by character is enough, since the mode is plain ASCII such as "rb".
    std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Borrows the FILE without closing it: File::load() keeps the owning FilePtr alive for as long as
// this stream is in use.
class FileInStream final : public InStream {
public:
    FileInStream(std::FILE* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {}

protected:
    Result<std::size_t> do_read(std::span<std::uint8_t> out) override {
        std::size_t total = 0;
        // Reads on until the span is full or a call brings nothing. Only then does ferror() tell a
        // real read error from the end of the file, which is answered with a short count.
        while (total < out.size()) {
            const std::size_t n = std::fread(out.data() + total, 1, out.size() - total, file_);
            total += n;
            if (n == 0) {
                if (std::ferror(file_)) return os_error(errno, "cannot read", path_);
                break;
            }
        }
        return total;
    }

private:
    std::FILE* file_;
    std::filesystem::path path_;
};

// The VMD stream over an AtomicFile: the file takes the target's place on
// commit() and is removed when the writer goes away uncommitted.
class AtomicFileWriter final : public OutStream {
public:
    explicit AtomicFileWriter(AtomicFile file) : file_(std::move(file)) {}
    Result<void> write(std::span<const std::uint8_t> bytes) override { return file_.write(bytes); }
    Result<void> commit() { return file_.commit(); }

private:
    AtomicFile file_;
};

// ---------------------------------------------------------------- fields

Result<void> read_field(InStream& fin, std::span<std::uint8_t> out, std::string_view field) {
    // Taken before the read, because a short read moves the position as well: a four-byte field at
    // offset 50 with two bytes left is reported at 50.
    const std::uint64_t at = fin.position();
    TARVIX_TRY(const std::size_t n, fin.read(out));
    if (n < out.size()) {
        return RecordPackingError(ErrorKind::truncated,
                                  fmt::format("{} needs {} bytes, {} remain", field, out.size(), n))
            .at_offset(at);
    }
    return ok();
}

// Built from single bytes, so the result does not depend on the host's byte order: 1E 00 00 00
// gives 30. Each byte is widened to unsigned before the shift, which keeps a high top byte out of
// a sign bit.
std::uint32_t get_u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The four bytes are taken as the bit pattern of a binary32 value; widening that to double loses
// nothing.
double get_real(const std::uint8_t* p) { return std::bit_cast<float>(get_u32(p)); }

Result<std::uint32_t> read_u32(InStream& fin, std::string_view field) {
    std::array<std::uint8_t, 4> b{};
    TARVIX_TRY_VOID(read_field(fin, b, field));
    return get_u32(b.data());
}

Result<std::int8_t> read_i8(InStream& fin, std::string_view field) {
    std::array<std::uint8_t, 1> b{};
    TARVIX_TRY_VOID(read_field(fin, b, field));
    return static_cast<std::int8_t>(b[0]);
}

Result<double> read_real(InStream& fin, std::string_view field) {
    std::array<std::uint8_t, 4> b{};
    TARVIX_TRY_VOID(read_field(fin, b, field));
    return get_real(b.data());
}

// `count` binary32 values as one read.
template <std::size_t count>
Result<std::vector<double>> read_reals(InStream& fin, std::string_view field) {
    // Reading all values as one field means that an array cut short fails as a whole, and no
    // partly filled vector is returned.
    std::array<std::uint8_t, 4 * count> b{};
    TARVIX_TRY_VOID(read_field(fin, b, field));
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = get_real(b.data() + 4 * i);
    return values;
}

template <std::size_t count>
Result<std::vector<std::int8_t>> read_i8s(InStream& fin, std::string_view field) {
    std::array<std::uint8_t, count> b{};
    TARVIX_TRY_VOID(read_field(fin, b, field));
    std::vector<std::int8_t> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<std::int8_t>(b[i]);
    return values;
}

// Rounds to the nearest binary32 value. A finite value that would round past
// the binary32 range has no stored form (and its conversion in C++ would be
// undefined); infinities and NaN are kept.
Result<float> to_binary32(double v, std::string_view field) {
    constexpr double float_max = 0x1.fffffep127;
    constexpr double overflow_at = 0x1.ffffffp127;  // halfway to 2^128: ties round to infinity
    // Just above the largest float there is a narrow band that still rounds down to it:
    // 3.4028235e38 lies there and is stored as the largest float with its sign. From the halfway
    // point on the value is refused, as 1e39 is.
    if (std::isfinite(v) && std::fabs(v) > float_max) {
        if (std::fabs(v) >= overflow_at) {
            return RecordPackingError(ErrorKind::out_of_range, fmt::format("{} value {} is beyond binary32", field, v));
        }
        return static_cast<float>(std::copysign(float_max, v));
    }
    return static_cast<float>(v);
}

Result<void> write_bytes(OutStream& fin, std::span<const std::uint8_t> bytes) { return fin.write(bytes); }

Result<void> write_u32(OutStream& fin, std::uint32_t v) {
    std::array<std::uint8_t, 4> b{};
    put_u32(b.data(), v);
    return fin.write(b);
}

Result<void> write_i8(OutStream& fin, std::int8_t v) {
    const std::array<std::uint8_t, 1> b{static_cast<std::uint8_t>(v)};
    return fin.write(b);
}

Result<void> write_flag(OutStream& fin, bool v) { return write_i8(fin, v ? 1 : 0); }

Result<void> write_real(OutStream& fin, double v, std::string_view field) {
    // The conversion comes before the write, so a refused value leaves no bytes behind.
    TARVIX_TRY(const float f, to_binary32(v, field));
    std::array<std::uint8_t, 4> b{};
    put_u32(b.data(), std::bit_cast<std::uint32_t>(f));
    return fin.write(b);
}

Error wrong_count(std::string_view field, std::size_t have, std::size_t need) {
    return RecordPackingError(ErrorKind::out_of_range, fmt::format("{} holds {} values, needs {}", field, have, need));
}

template <std::size_t count>
Result<void> write_reals(OutStream& fin, const std::vector<double>& values, std::string_view field) {
    // Callers can give these vectors any length, but the record has a fixed number of places. A
    // wrong length is refused before writing, since it would shift every field that follows.
    if (values.size() != count) return wrong_count(field, values.size(), count);
    std::array<std::uint8_t, 4 * count> b{};
    for (std::size_t i = 0; i < count; ++i) {
        // The values are gathered in `b` first, so a value that fails halfway through does not
        // leave part of the array in the stream.
        TARVIX_TRY(const float f, to_binary32(values[i], field));
        put_u32(b.data() + 4 * i, std::bit_cast<std::uint32_t>(f));
    }
    return fin.write(b);
}

template <std::size_t count>
Result<void> write_i8s(OutStream& fin, const std::vector<std::int8_t>& values, std::string_view field) {
    if (values.size() != count) return wrong_count(field, values.size(), count);
    std::array<std::uint8_t, count> b{};
    std::transform(values.begin(), values.end(), b.begin(), [](std::int8_t v) { return static_cast<std::uint8_t>(v); });
    return fin.write(b);
}

// Encodes `name`, cut to `width` bytes (also inside a two-byte character) or
// filled up with 0x00.
template <std::size_t width>
std::array<std::uint8_t, width> name_field(std::string_view name) {
    const std::vector<std::uint8_t> encoded = _toShiftJisBytes(name);
    std::array<std::uint8_t, width> field{};
    // A long name fills the field without a closing zero: eight two-byte characters make 16 bytes,
    // of which a field of 15 keeps the first 15. The reader allows for this by stopping at the
    // first zero or at the end of the field.
    std::copy_n(encoded.begin(), std::min(width, encoded.size()), field.begin());
    return field;
}

// ---------------------------------------------------------------- text forms

std::string real_text(double v) {
    // These two come first because "nan" and "inf" contain neither a point nor an 'e' and would
    // otherwise get ".0" appended. A whole number such as "3" does become "3.0", while "1e+20"
    // stays as it is.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    std::string s = fmt::format("{}", v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string reals_text(const std::vector<double>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) s += ", ";
        s += real_text(values[i]);
    }
    return s + "]";
}

std::string_view flag_text(bool v) { return v ? "True" : "False"; }

// The bytes as a b'...' literal, the quoting of the signature error's text.
std::string bytes_literal(std::span<const std::uint8_t> bytes) {
    const bool has_single = std::find(bytes.begin(), bytes.end(), '\'') != bytes.end();
    const bool has_double = std::find(bytes.begin(), bytes.end(), '"') != bytes.end();
    // Double quotes are used only when the bytes hold a single quote and no double quote. With
    // both present the literal takes single quotes, and the ones inside are escaped by the loop
    // below.
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string s = "b";
    s += quote;
    for (const std::uint8_t b : bytes) {
        if (b == '\\' || b == quote) {
            s += '\\';
            s += static_cast<char>(b);
        } else if (b == '\t') {
            s += "\\t";
        } else if (b == '\n') {
            s += "\\n";
        } else if (b == '\r') {
            s += "\\r";
        } else if (b < 0x20 || b >= 0x7F) {
            s += fmt::format("\\x{:02x}", b);
        } else {
            s += static_cast<char>(b);
        }
    }
    s += quote;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- names

std::string _toShiftJisString(std::span<const std::uint8_t> byteString) {
    // Whatever follows the first zero is ignored, so leftover bytes in a field do not get into the
    // name. Without a zero the whole field is the name, and a field that starts with one gives an
    // empty name.
    const auto end = std::find(byteString.begin(), byteString.end(), std::uint8_t{0});
    return shift_jis::decode(byteString.first(static_cast<std::size_t>(end - byteString.begin())));
}

std::vector<std::uint8_t> _toShiftJisBytes(std::string_view string) { return shift_jis::encode(string); }

// ---------------------------------------------------------------- header

Result<void> Header::load(InStream& fin) {
    std::array<std::uint8_t, 30> field{};
    TARVIX_TRY_VOID(read_field(fin, field, "signature"));
    // Stored before the check, so the bytes of a refused file can still be inspected in
    // `signature`.
    signature = field;
    // Only as many bytes as VMD_SIGN holds are compared; the rest of the 30 may contain anything.
    if (!std::equal(VMD_SIGN.begin(), VMD_SIGN.end(), field.begin())) {
        return InvalidFileError(fmt::format("File signature \"{}\" is invalid.", bytes_literal(field))).at_offset(0);
    }
    std::array<std::uint8_t, 20> name{};
    TARVIX_TRY_VOID(read_field(fin, name, "model_name"));
    model_name = _toShiftJisString(name);
    return ok();
}

Result<void> Header::save(OutStream& fin) const {
    // The field is built afresh from VMD_SIGN with zeros behind it. The `signature` kept by load()
    // is not written back, so other bytes after the sign do not survive a load and a save.
    std::array<std::uint8_t, 30> field{};
    std::copy(VMD_SIGN.begin(), VMD_SIGN.end(), field.begin());
    TARVIX_TRY_VOID(write_bytes(fin, field));
    return write_bytes(fin, name_field<20>(model_name));
}

std::string to_string(const Header& header) { return fmt::format("<Header model_name {}>", header.model_name); }

// ---------------------------------------------------------------- keys

Result<void> BoneFrameKey::load(InStream& fin) {
    // The key takes 4 + 12 + 16 + 64 = 96 bytes. The section reads a name of 15 bytes before it,
    // which makes 111 bytes for each bone key in the file.
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(location, read_reals<3>(fin, "location"));
    TARVIX_TRY(rotation, read_reals<4>(fin, "rotation"));
    // Four zeros describe no rotation, since such a quaternion has no length to normalise. They
    // are replaced by the identity, with the scalar part last, and a later save writes 0, 0, 0, 1
    // instead of the zeros.
    if (std::all_of(rotation.begin(), rotation.end(), [](double v) { return v == 0.0; })) {
        rotation = {0.0, 0.0, 0.0, 1.0};
    }
    TARVIX_TRY(interp, read_i8s<64>(fin, "interp"));
    return ok();
}

Result<void> BoneFrameKey::save(OutStream& fin) const {
    // Fields go out one after another in the order load() reads them. An error in a later field
    // leaves the earlier ones in the stream, so the caller has to discard the output, as
    // File::save() to a path does by not committing.
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    TARVIX_TRY_VOID(write_reals<3>(fin, location, "location"));
    TARVIX_TRY_VOID(write_reals<4>(fin, rotation, "rotation"));
    return write_i8s<64>(fin, interp, "interp");
}

std::string to_string(const BoneFrameKey& key) {
    return fmt::format("<BoneFrameKey frame {}, loa {}, rot {}>", key.frame_number, reals_text(key.location),
                       reals_text(key.rotation));
}

Result<void> ShapeKeyFrameKey::load(InStream& fin) {
    // Eight bytes for the key, 23 with the name that the section reads before it.
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(weight, read_real(fin, "weight"));
    return ok();
}

Result<void> ShapeKeyFrameKey::save(OutStream& fin) const {
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    return write_real(fin, weight, "weight");
}

std::string to_string(const ShapeKeyFrameKey& key) {
    return fmt::format("<ShapeKeyFrameKey frame {}, weight {}>", key.frame_number, real_text(key.weight));
}

Result<void> CameraKeyFrameKey::load(InStream& fin) {
    // The record takes 4 + 4 + 12 + 12 + 24 + 4 + 1 = 61 bytes and has no name field. The angle is
    // a whole number, unlike the real values around it.
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(distance, read_real(fin, "distance"));
    TARVIX_TRY(location, read_reals<3>(fin, "location"));
    TARVIX_TRY(rotation, read_reals<3>(fin, "rotation"));
    TARVIX_TRY(interp, read_i8s<24>(fin, "interp"));
    TARVIX_TRY(angle, read_u32(fin, "angle"));
    TARVIX_TRY(const std::int8_t persp_byte, read_i8(fin, "persp"));
    persp = persp_byte == 0;  // 0 stands for perspective on
    return ok();
}

Result<void> CameraKeyFrameKey::save(OutStream& fin) const {
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    TARVIX_TRY_VOID(write_real(fin, distance, "distance"));
    TARVIX_TRY_VOID(write_reals<3>(fin, location, "location"));
    TARVIX_TRY_VOID(write_reals<3>(fin, rotation, "rotation"));
    TARVIX_TRY_VOID(write_i8s<24>(fin, interp, "interp"));
    TARVIX_TRY_VOID(write_u32(fin, angle));
    // Inverted as in load(), so the flag survives a round trip; any other non-zero byte that was
    // read comes back as 1.
    return write_i8(fin, persp ? 0 : 1);
}

std::string to_string(const CameraKeyFrameKey& key) {
    return fmt::format("<CameraKeyFrameKey frame {}, distance {}, loc {}, rot {}, angle {}, persp {}>",
                       key.frame_number, real_text(key.distance), reals_text(key.location),
                       reals_text(key.rotation), key.angle, flag_text(key.persp));
}

Result<void> LampKeyFrameKey::load(InStream& fin) {
    // A record of 4 + 12 + 12 = 28 bytes, without a name.
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(color, read_reals<3>(fin, "color"));
    TARVIX_TRY(direction, read_reals<3>(fin, "direction"));
    return ok();
}

Result<void> LampKeyFrameKey::save(OutStream& fin) const {
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    TARVIX_TRY_VOID(write_reals<3>(fin, color, "color"));
    return write_reals<3>(fin, direction, "direction");
}

std::string to_string(const LampKeyFrameKey& key) {
    return fmt::format("<LampKeyFrameKey frame {}, color {}, direction {}>", key.frame_number,
                       reals_text(key.color), reals_text(key.direction));
}

namespace {
// The stored shadow value s is (10000 - distance) / 100000.
constexpr double shadow_origin = 10000.0;
constexpr double shadow_scale = 100000.0;
}  // namespace

Result<void> SelfShadowFrameKey::load(InStream& fin) {
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(mode, read_i8(fin, "mode"));
    // The check comes before the distance is read, so a bad mode leaves the stream in the middle
    // of the record. The malformed kind makes File::load() stop there: the keys before this one
    // are kept and the property section stays empty. The mode byte is already consumed, hence the
    // step back by one for the offset.
    if (mode < 0 || mode > 2) {
        log(LogLevel::warning, fmt::format(" * Invalid self shadow mode {} at frame {}", mode, frame_number));
        // The warning above is the whole report; the error itself carries no text.
        return RecordPackingError(ErrorKind::malformed, {}).at_offset(fin.position() - 1);
    }
    TARVIX_TRY(const double stored, read_real(fin, "distance"));
    // A stored 0.0625 gives 10000 - 6250 = 3750, and save() turns 3750 back into 0.0625. A larger
    // stored value therefore means a smaller distance, and a stored zero means 10000.
    distance = shadow_origin - stored * shadow_scale;
    log(LogLevel::info, "    " + to_string(*this));
    return ok();
}

Result<void> SelfShadowFrameKey::save(OutStream& fin) const {
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    TARVIX_TRY_VOID(write_i8(fin, mode));
    return write_real(fin, (shadow_origin - distance) / shadow_scale, "distance");
}

std::string to_string(const SelfShadowFrameKey& key) {
    return fmt::format("<SelfShadowFrameKey frame {}, mode {}, distance {}>", key.frame_number, key.mode,
                       real_text(key.distance));
}

Result<void> PropertyFrameKey::load(InStream& fin) {
    // The length varies: nine bytes up to and including the count, then 21 for each entry, so a
    // key with two entries takes 51 bytes.
    TARVIX_TRY(frame_number, read_u32(fin, "frame_number"));
    TARVIX_TRY(const std::int8_t visible_byte, read_i8(fin, "visible"));
    // Any non-zero byte counts as visible and is written back as 1; the same holds for the state
    // of each entry.
    visible = visible_byte != 0;
    TARVIX_TRY(const std::uint32_t count, read_u32(fin, "ik_states count"));
    // Entries are appended as they are read, so a large count costs only
    // what the data really holds.
    for (std::uint32_t k = 0; k < count; ++k) {
        std::array<std::uint8_t, 20> name{};
        TARVIX_TRY_VOID(read_field(fin, name, "ik_name"));
        std::string ik_name = _toShiftJisString(name);
        TARVIX_TRY(const std::int8_t state, read_i8(fin, "state"));
        // Entries are added to those already in the key, so load() expects a key with an empty
        // list.
        ik_states.push_back({std::move(ik_name), state != 0});
    }
    return ok();
}

Result<void> PropertyFrameKey::save(OutStream& fin) const {
    // The count has 32 bits in the file. Checking it before the first write keeps a refused key
    // out of the stream entirely.
    if (ik_states.size() > std::numeric_limits<std::uint32_t>::max()) {
        return RecordPackingError(ErrorKind::out_of_range, "too many ik_states for one key");
    }
    TARVIX_TRY_VOID(write_u32(fin, frame_number));
    TARVIX_TRY_VOID(write_flag(fin, visible));
    TARVIX_TRY_VOID(write_u32(fin, static_cast<std::uint32_t>(ik_states.size())));
    for (const IkState& entry : ik_states) {
        TARVIX_TRY_VOID(write_bytes(fin, name_field<20>(entry.ik_name)));
        TARVIX_TRY_VOID(write_flag(fin, entry.state));
    }
    return ok();
}

std::string to_string(const PropertyFrameKey& key) {
    std::string states = "[";
    for (std::size_t i = 0; i < key.ik_states.size(); ++i) {
        if (i != 0) states += ", ";
        states += fmt::format("('{}', {})", key.ik_states[i].ik_name, flag_text(key.ik_states[i].state));
    }
    states += "]";
    return fmt::format("<PropertyFrameKey frame {}, visible {}, ik_states {}>", key.frame_number,
                       flag_text(key.visible), states);
}

// ---------------------------------------------------------------- sections

namespace {

// Takes 64 bits so that an oversized count arrives here whole and is refused instead of being cut
// to the 32 bits of the count field.
Result<std::uint32_t> section_count(std::uint64_t count, std::string_view class_name) {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return RecordPackingError(ErrorKind::out_of_range, fmt::format("{} holds {} keys, more than a section can", class_name, count));
    }
    return static_cast<std::uint32_t>(count);
}

}  // namespace

template <class Key>
std::vector<Key>& AnimationBase<Key>::operator[](std::string_view name) {
    // A new name is mapped to entries_.size(), which is the very slot that the next line fills; a
    // known name keeps its old slot. So index_ finds lists by name, while entries_ keeps the order
    // in which names first appeared, and that is the order save() writes.
    const auto [it, inserted] = index_.try_emplace(std::string(name), entries_.size());
    if (inserted) entries_.emplace_back(std::string(name), std::vector<Key>{});
    return entries_[it->second].second;
}

template <class Key>
std::uint64_t AnimationBase<Key>::key_count() const {
    // Summed in 64 bits, so the total does not wrap before section_count() compares it with the
    // 32-bit limit.
    std::uint64_t count = 0;
    for (const Entry& entry : entries_) count += entry.second.size();
    return count;
}

template <class Key>
Result<void> AnimationBase<Key>::load(InStream& fin) {
    TARVIX_TRY(const std::uint32_t count, read_u32(fin, "count"));
    log(LogLevel::info, fmt::format("loading {}... {}", class_name_, count));
    // A bone's records usually stand together: decode a repeated name field once.
    std::array<std::uint8_t, 15> field{};
    std::array<std::uint8_t, 15> last_field{};
    // Null marks the first round. Without it, a first name field of zeros would match the zeroed
    // last_field, and the null pointer would be used.
    std::vector<Key>* last_list = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        TARVIX_TRY_VOID(read_field(fin, field, "name"));
        // The key is read completely before its name is looked up, so a record cut short adds
        // neither a key nor an empty list for a new name.
        Key key;
        TARVIX_TRY_VOID(key.load(fin));
        // Raw bytes are compared, which saves decoding. Two fields that differ only after the
        // first zero look different here, but they decode to the same name and reach the same
        // list. The pointer is fetched again at each change of name, so it is not used after a
        // lookup that may have added an entry.
        if (last_list == nullptr || field != last_field) {
            last_list = &(*this)[_toShiftJisString(field)];
            last_field = field;
        }
        last_list->push_back(std::move(key));
    }
    return ok();
}

template <class Key>
Result<void> AnimationBase<Key>::save(OutStream& fin) const {
    // The count covers keys, not names: two bones with three and two keys give 5. A name without
    // keys leaves no record and is gone after a round trip.
    TARVIX_TRY(const std::uint32_t count, section_count(key_count(), class_name_));
    TARVIX_TRY_VOID(write_u32(fin, count));
    for (const Entry& entry : entries_) {
        // Encoded once for each list, as all of its records carry the same name bytes.
        const std::array<std::uint8_t, 15> name_data = name_field<15>(entry.first);
        for (const Key& key : entry.second) {
            TARVIX_TRY_VOID(write_bytes(fin, name_data));
            TARVIX_TRY_VOID(key.save(fin));
        }
    }
    return ok();
}

template <class Key>
Result<void> AnimationListBase<Key>::load(InStream& fin) {
    TARVIX_TRY(const std::uint32_t count, read_u32(fin, "count"));
    log(LogLevel::info, fmt::format("loading {}... {}", class_name_, count));
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each round needs a fresh key: PropertyFrameKey::load() appends to ik_states, so a reused
        // key would carry the entries of the one before.
        Key key;
        TARVIX_TRY_VOID(key.load(fin));
        // Added only after a complete load, so when the data ends inside a record the list holds
        // whole keys and nothing else.
        this->push_back(std::move(key));
    }
    return ok();
}

template <class Key>
Result<void> AnimationListBase<Key>::save(OutStream& fin) const {
    // Checked before anything is written; the count goes first because the reader relies on it to
    // know where the next section begins.
    TARVIX_TRY(const std::uint32_t count, section_count(this->size(), class_name_));
    TARVIX_TRY_VOID(write_u32(fin, count));
    for (const Key& key : *this) TARVIX_TRY_VOID(key.save(fin));
    return ok();
}

// The section templates are defined in this source file, so their code exists for other files only
// through these instantiations. A new key type needs its own line here, or its users fail to link.
template class AnimationBase<BoneFrameKey>;
template class AnimationBase<ShapeKeyFrameKey>;
template class AnimationListBase<CameraKeyFrameKey>;
template class AnimationListBase<LampKeyFrameKey>;
template class AnimationListBase<SelfShadowFrameKey>;
template class AnimationListBase<PropertyFrameKey>;

// ---------------------------------------------------------------- file

Result<void> File::load(const std::filesystem::path& path) {
    if (path.empty()) return Error(ErrorKind::invalid_argument, "no VMD file given to load");
    FilePtr file(open_file(path, "rb"));
    if (!file) return os_error(errno, "cannot open", path);
    // Recorded once the file is open; save() without a path uses it as its target.
    filepath = path;
    FileInStream fin(file.get(), path);
    return load(fin);
}

Result<void> File::load(InStream& fin) {
    // Fresh objects replace whatever an earlier load left. Sections that are not reached because
    // the data ends early are then present but empty, not stale.
    header.emplace();
    boneAnimation.emplace();
    shapeKeyAnimation.emplace();
    cameraAnimation.emplace();
    lampAnimation.emplace();
    selfShadowAnimation.emplace();
    propertyAnimation.emplace();
    // Loaded outside the group below, so a header that is cut short or has a wrong signature is
    // reported to the caller and not taken for an early end.
    TARVIX_TRY_VOID(header->load(fin));
    // The lambda gives the six reads one common result: the first failure skips the sections after
    // it, and its kind is judged in one place.
    const auto sections = [&]() -> Result<void> {
        TARVIX_TRY_VOID(boneAnimation->load(fin));
        TARVIX_TRY_VOID(shapeKeyAnimation->load(fin));
        TARVIX_TRY_VOID(cameraAnimation->load(fin));
        TARVIX_TRY_VOID(lampAnimation->load(fin));
        TARVIX_TRY_VOID(selfShadowAnimation->load(fin));
        return propertyAnimation->load(fin);
    }();
    // A file that ends early keeps what was read whole; only a failing read
    // itself is reported.
    if (!sections && !is_record_packing_error(sections.error())) return sections.error();
    return ok();
}

Result<void> File::save(const std::optional<std::filesystem::path>& path) const {
    // A given path wins over the one remembered from loading, and saving does not change the
    // remembered one.
    const std::filesystem::path target = path ? *path : filepath.value_or(std::filesystem::path{});
    if (target.empty()) return Error(ErrorKind::invalid_argument, "no path to save the VMD file to");
    TARVIX_TRY(AtomicFile file, AtomicFile::create(target));
    AtomicFileWriter writer(std::move(file));
    // A failure here returns before commit(), so the target is replaced only by a completely
    // written file.
    TARVIX_TRY_VOID(save(writer));
    return writer.commit();
}

namespace {
// A section that is not set is written as a default-built one and not left out. The format has no
// section marks, so the reader would take the next section's count for the missing one.
template <class Section>
Result<void> save_section(const std::optional<Section>& section, OutStream& fin) {
    return section ? section->save(fin) : Section{}.save(fin);
}
}  // namespace

// The order must match File::load(), since only their position tells the sections apart.
Result<void> File::save(OutStream& fin) const {
    TARVIX_TRY_VOID(header ? header->save(fin) : Header{}.save(fin));
    TARVIX_TRY_VOID(save_section(boneAnimation, fin));
    TARVIX_TRY_VOID(save_section(shapeKeyAnimation, fin));
    TARVIX_TRY_VOID(save_section(cameraAnimation, fin));
    TARVIX_TRY_VOID(save_section(lampAnimation, fin));
    TARVIX_TRY_VOID(save_section(selfShadowAnimation, fin));
    return save_section(propertyAnimation, fin);
}

}  // namespace tarvix::vmd
