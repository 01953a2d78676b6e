// Firmware container reader: any bytes, under the default password (so seeds
// written by tarvix_make_firmware decode) and under a wrong one. What decodes
// is written again, as a container and as one file per piece, and must read
// back the same; so must an image read as one sealed frame. The pieces the header's table cuts out are also laid down as
// piece files and read by the file-per-piece reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/drive/firmware_key.h"

#include "formats/ddm.h"
#include "fuzz_files.h"

namespace {

// Pieces written per run are few: the writers' cost grows with the count.
constexpr std::uint32_t kMaxRewrittenPieces = 8;

const std::string& piece_folder() {
    static const std::string dir = tarvix::fuzzing::scratch_folder("ddm_fuzz");
    return dir;
}

std::uint32_t u32_at(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Writes the pieces the table of `bytes` cuts out to their piece files and
// reads them with the file-per-piece reader.
void read_as_piece_files(tarvix::ByteView bytes, const std::string& password) {
    if (bytes.size() < 8) return;
    const std::uint32_t n = u32_at(bytes.data() + 4);
    if (n == 0 || n > kMaxRewrittenPieces || bytes.size() < 8 + 4 * std::size_t{n}) return;
    const tarvix::DDM files(password, static_cast<int>(n), "", "firmware", piece_folder());
    std::size_t pos = 8 + 4 * std::size_t{n};
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t take = std::min<std::size_t>(u32_at(bytes.data() + 8 + 4 * i), bytes.size() - pos);
        std::string path = files.get_seq_filename(i);
        std::replace(path.begin(), path.end(), '\\', '/');
        tarvix::fuzzing::write_file(path, bytes.data() + pos, take);
        pos += take;
    }
    // The labels (and so the keys) name this folder, not "data/data": these
    // pieces rarely decode, but every one is read.
    auto from_files = files.decode_file_tobytes();
    if (from_files && from_files->size() > tarvix::DDM::kMaxImageBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No key file: the built-in default, the password the seeds were written under.
    static const std::string kDefault = tarvix::firmware_keys(QString()).base;
    const tarvix::ByteView bytes(data, size);
    auto good = tarvix::DDM::decode_file_from_bytes(bytes, kDefault);
    (void)tarvix::DDM::decode_file_from_bytes(bytes, "wrong");
    (void)tarvix::DDM::decode_bytes_v0(bytes, "wrong");
    if (auto frame = tarvix::DDM::decode_bytes_v0(bytes, kDefault)) {
        auto again = tarvix::DDM::encode_bytes_v0(tarvix::ByteView(*frame), kDefault);
        if (!again) std::abort();
        auto back = tarvix::DDM::decode_bytes_v0(*again, kDefault);
        if (!back || *back != *frame) std::abort();
    }
    read_as_piece_files(bytes, kDefault);
    if (!good) return 0;
    if (good->image.size() > tarvix::DDM::kMaxImageBytes) std::abort();

    // Written again under the same piece count, it reads back the same.
    const std::uint32_t n = u32_at(data + 4);
    if (n > kMaxRewrittenPieces) return 0;
    // The reader's labels are those of "data/data"; the piece files go elsewhere.
    const tarvix::DDM writer(kDefault, static_cast<int>(n), "", "firmware", "data/data");
    auto again = writer.encode_file_to_one(good->bin_version, tarvix::ByteView(good->image));
    if (!again) std::abort();
    auto back = tarvix::DDM::decode_file_from_bytes(*again, kDefault);
    if (!back || back->image != good->image || back->bin_version != good->bin_version) std::abort();
    if (n > 0) {
        const tarvix::DDM files_writer(kDefault, static_cast<int>(n), "", "firmware", piece_folder());
        if (!files_writer.encode_file(tarvix::ByteView(good->image))) std::abort();
        auto files = files_writer.decode_file_tobytes();
        if (!files || *files != good->image) std::abort();
    }
    return 0;
}
