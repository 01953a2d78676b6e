// Importing an avatar skeleton: reading a VRM, PMX or skeleton file into a
// skeleton record, checking the record, and applying it as the imported
// skeleton (the record, its summary text and the switch that puts it to use).
//
// A record replaces the stored skeleton only after it passed every check:
// the record's own shape (required keys, enough points), every stored
// coordinate a finite number within 10 m of the origin, and a finite height.
// A refused record changes nothing. Records are applied one at a time, so a
// file import and a record from the engine's websocket never interleave
// their writes.
//
// Threads: handle_skeleton runs on a pool thread, handle_import_from_dict on
// that thread or on the refresh thread; both report through the
// ControllerReport and touch no widget.
#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

#include "formats/config_value.h"
#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix {

class Config;
class ControllerReport;

inline constexpr double skeleton_coordinate_limit_m = 10.0;
// A skeleton file is a few kilobytes of JSON; anything past this is not one.
inline constexpr qint64 skeleton_file_max_bytes = qint64{4} << 20;

// Which reader a path takes, by the end of its text (case matters): "vrm",
// then ".pmx", then "tarv_skeleton"; none for any other path.
enum class SkeletonFileKind { vrm, pmx, skeleton, none };
SkeletonFileKind skeleton_file_kind(const QString& path);

// The record of a skeleton file: UTF-8 JSON (a byte-order mark is skipped)
// of at most skeleton_file_max_bytes; no record for JSON null.
Result<std::optional<SkeletonRecord>> read_skeleton_json_file(const QString& path);
// The record of the file at `path` by its kind (no record for kind none).
Result<std::optional<SkeletonRecord>> read_skeleton_file(const QString& path, SkeletonFileKind kind);

// The record reduced to what is stored, after every check; the failure's
// message names what was wrong ("field:headnot in data", "field:root holds a
// coordinate that is not a number", ...).
Result<SkeletonData> checked_skeleton_data(const SkeletonRecord& data);

// The summary text of import_skeleton_info: segment lengths in centimetres
// ("5.1f"), labels translated in context "log" now.
QString skeleton_summary(const SkeletonData& skeleton);

// "骨骼数据无效，未导入" (context "log"), a line feed and the reason.
QString skeleton_refusal_text(const QString& reason);

class SkeletonImporter {
public:
    SkeletonImporter(Config& settings, ControllerReport& report) : settings_(settings), report_(report) {}

    // handle_import_from_dict: checks the record and, when it passes, stores
    // the summary, the record and the switch (its listeners notified once even
    // when it was on already), then enables DropSingleFileWidget and
    // SwitchButton_8 unless a file import is under way (they stay disabled
    // until its end). True once applied; a refused record fails (kind
    // invalid_argument, the reason as message) and changes nothing.
    Result<bool> handle_import_from_dict(const SkeletonRecord& data);

    // A file import is submitted (GUI thread, after disabling both widgets):
    // from now until the end of its handle_skeleton, no record re-enables them.
    void file_import_queued() { ++file_imports_; }

    // handle_skeleton: the file import job. Reports the start (VRM and PMX),
    // the success (its toast only while switch_show_skeleton_pop is on) or
    // the failure ("导入骨骼出现异常" and the reader's text, or the refusal),
    // and always leaves both widgets enabled.
    void handle_skeleton(const QString& path);

private:
    Result<bool> apply(const SkeletonRecord& data);
    void enable_widgets();
    void file_import_over();

    Config& settings_;
    ControllerReport& report_;
    std::mutex apply_lock_;
    std::atomic<int> file_imports_{0};  // queued or running file imports
};

}  // namespace tarvix
