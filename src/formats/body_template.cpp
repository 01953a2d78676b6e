/*
 * Converts between the body template's bytes and a BodyTemplate. load_body_template() checks the
 * file's kind and size, reads it into memory and passes it to parse_body_template(), which moves
 * one Reader over the magic, the item count, the joints and then the vertices. Each table's row
 * count is checked before its rows are read, because a wrong count would shift everything after
 * it. encode_body_template() writes the same sequence. Parse errors carry a byte offset, and the
 * loader adds the path.
 */
#include "formats/body_template.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/byte_order.h"
#include "formats/regular_file.h"

namespace tarvix {
namespace {

// A vertex table far larger than any body mesh means a damaged file.
constexpr std::uint32_t max_vertex_rows = 1u << 20;
// The largest file such a table can make: magic, item count, two shapes, rows.
constexpr std::uint64_t max_file_size =
    sizeof(body_template_magic) + 4 + 2 * 8 + (std::uint64_t{BodyTemplate::joint_count} + max_vertex_rows) * 24;

// A forward cursor over bytes it does not own; the span's memory must outlive it. A failed u32()
// or f64() leaves the position at the start of the field, which is also the offset reported.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    Result<std::uint32_t> u32(const char* what) {
        if (remaining() < 4) return fail(ErrorKind::truncated, "body template ends inside the {}", what).at_offset(pos_);
        std::uint32_t value = 0;
        // Builds the value from the highest byte down, so the result does not depend on the host's
        // byte order: 18 00 00 00 gives 24.
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
        return value;
    }

    // Does not check the length: the caller must know that eight bytes remain, as rows()
    // establishes for its whole table.
    Result<double> f64() {
        std::uint64_t raw = 0;
        for (int i = 7; i >= 0; --i) raw = (raw << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        const double value = std::bit_cast<double>(raw);
        if (!std::isfinite(value)) return fail(ErrorKind::malformed, "body template holds a non-finite value").at_offset(pos_);
        pos_ += 8;
        return value;
    }

    // Reads rows x 3 values after checking that they are all there.
    Result<void> rows(std::span<std::array<double, 3>> out, const char* what) {
        // A row is three 8-byte reals. Dividing what remains, instead of multiplying the row
        // count, cannot overflow: 71 bytes hold 2 whole rows, so a request for 3 fails.
        if (remaining() / 24 < out.size())
            return fail(ErrorKind::truncated, "body template ends inside the {} ({} rows announced)", what, out.size())
                .at_offset(pos_);
        for (auto& row : out)
            for (double& value : row) {
                // A non-finite value stops the read midway, with the earlier values already stored
                // in `out`.
                TARVIX_TRY(value, f64());
            }
        return ok();
    }

    // Compares from the start of the span, not from the cursor, so it has to be the first read.
    // The cursor moves on even when the magic differs.
    bool read_magic() {
        if (remaining() < sizeof(body_template_magic)) return false;
        const bool same = std::memcmp(bytes_.data(), body_template_magic, sizeof(body_template_magic)) == 0;
        pos_ += sizeof(body_template_magic);
        return same;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Returns the row count unchecked; the caller must bound it before using it. The offset is taken
// first so that a wrong column count is reported at the start of the shape.
Result<std::uint32_t> read_shape(Reader& in, const char* what, std::uint32_t& cols) {
    const std::size_t at = in.offset();
    TARVIX_TRY(std::uint32_t rows, in.u32(what));
    TARVIX_TRY(cols, in.u32(what));
    if (cols != 3) return fail(ErrorKind::malformed, "body template {} have {} columns, expected 3", what, cols).at_offset(at);
    return rows;
}

// The writing side of read_shape() and Reader::rows(): the row count, the column count 3, then the
// reals row by row.
void put_rows(std::vector<std::uint8_t>& out, std::span<const std::array<double, 3>> rows) {
    append_u32_le(out, static_cast<std::uint32_t>(rows.size()));
    append_u32_le(out, 3);
    for (const auto& row : rows)
        for (double value : row) {
            const auto raw = std::bit_cast<std::uint64_t>(value);
            // Lowest byte first, as f64() expects: 1.0 is written as six zero bytes, then F0 3F.
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
        }
}

}  // namespace

Result<BodyTemplate> parse_body_template(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    if (!in.read_magic()) return fail(ErrorKind::malformed, "not a body template (wrong magic)").at_offset(0);
    const std::size_t count_at = in.offset();
    TARVIX_TRY(std::uint32_t items, in.u32("item count"));
    if (items != 2)
        return fail(ErrorKind::malformed, "body template holds {} items, expected the pair joints, vertices", items)
            .at_offset(count_at);

    BodyTemplate body;
    std::uint32_t cols = 0;
    const std::size_t joints_at = in.offset();
    TARVIX_TRY(std::uint32_t joint_rows, read_shape(in, "joints", cols));
    // The joint array has a fixed size and rows() fills exactly that many, so another count would
    // leave the cursor in the wrong place for the vertex shape.
    if (joint_rows != BodyTemplate::joint_count)
        return fail(ErrorKind::malformed, "body template has {} joints, expected {}", joint_rows, BodyTemplate::joint_count)
            .at_offset(joints_at);
    TARVIX_TRY_VOID(in.rows(body.j, "joints"));

    const std::size_t vertices_at = in.offset();
    TARVIX_TRY(std::uint32_t vertex_rows, read_shape(in, "vertices", cols));
    // Rows are numbered from zero: reading row 6734 takes at least 6735 rows, hence "<=".
    if (vertex_rows <= BodyTemplate::largest_vertex_row)
        return fail(ErrorKind::malformed, "body template has {} vertex rows; row {} is missing", vertex_rows,
                    BodyTemplate::largest_vertex_row)
            .at_offset(vertices_at);
    if (vertex_rows > max_vertex_rows)
        return fail(ErrorKind::limit_exceeded, "body template announces {} vertex rows", vertex_rows).at_offset(vertices_at);
    // Comes before the resize, so a short file that announces 1048576 rows fails here instead of
    // first allocating about 25 MB.
    if (in.remaining() / 24 < vertex_rows)
        return fail(ErrorKind::truncated, "body template ends inside the vertices ({} rows announced)", vertex_rows)
            .at_offset(in.offset());
    body.v.resize(vertex_rows);
    TARVIX_TRY_VOID(in.rows(body.v, "vertices"));
    if (in.remaining() != 0)
        return fail(ErrorKind::malformed, "{} bytes after the body template's vertex table", in.remaining())
            .at_offset(in.offset());
    return body;
}

Result<BodyTemplate> load_body_template(const std::string& path) {
    // No FIFO or device is opened: what is no regular file is missing.
    if (auto regular = refuse_special_file(path); !regular)
        return fail(ErrorKind::not_found, "cannot open the body template: {}", regular.error().message).at_path(path);
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(ErrorKind::not_found, "cannot open the body template").at_path(path);
    // One read of the whole file: the vertex table is some 165 kB, read at
    // start-up on the GUI thread.
    file.seekg(0, std::ios::end);
    // A failed tellg() gives -1; the check below covers both seeks and this result together.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (!file || size < 0) return fail(ErrorKind::io, "cannot read the body template").at_path(path);
    // Tested before the buffer is allocated, so the file's size alone cannot demand unbounded
    // memory.
    if (static_cast<std::uint64_t>(size) > max_file_size)
        return fail(ErrorKind::limit_exceeded, "body template file of {} bytes", size).at_path(path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // Fewer bytes arrive if the file shrank after its size was taken.
    if (file.gcount() != size) return fail(ErrorKind::io, "cannot read the body template").at_path(path);
    auto body = parse_body_template(bytes);
    // The parser sees only bytes, so the path joins its error here.
    if (!body) return std::move(body).error().at_path(path);
    return body;
}

// Validates nothing: the result parses back only if the vertex count lies within the parser's
// limits and all values are finite.
std::vector<std::uint8_t> encode_body_template(const BodyTemplate& body) {
    std::vector<std::uint8_t> out(std::begin(body_template_magic), std::end(body_template_magic));
    append_u32_le(out, 2);
    put_rows(out, body.j);
    put_rows(out, body.v);
    return out;
}

}  // namespace tarvix
