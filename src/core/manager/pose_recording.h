// Animation and raw-data recording and the export of a stopped recording.
//
// Recording happens inside the engine; PoseRecording is its control surface:
// the record state (0 idle, 1 recording, 2 recorded), the engine's two
// recording switches, the refusal without a calibration, the buttons' texts
// and enabled states (through PanelView by object name), and the export job:
// five formats written by the engine, VMD converted here from the engine's
// pose buffer and written by the VMD export.
//
// Threads: every handler runs on the GUI thread; the export job on a pool
// thread, which reaches the buttons only through `enable_from_pool` (the
// hub's update_enable).
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"
#include "core/manager/pose_switches.h"
#include "formats/importer/vmd_export.h"
#include "formats/result.h"

namespace tarvix {

// The engine's code of an export_format value ("vmd" -9: never sent to the
// engine; "tarv_anim" -10), and the extension its file dialog offers.
struct ExportFormat {
    const char* name;
    int code;
    const char* extension;
};
std::span<const ExportFormat> file_codes();
std::optional<ExportFormat> export_format(const QString& name);

// The VMD pose buffer of the engine (F frames of 24 rotation vectors, F
// positions, the hip height, all float32) turned into what the VMD export
// takes: joints 0..21 as quaternions (x, y, z, w) with joint 6 folded into
// joint 9, and the root positions moved from the hip to the root. No value
// when the length is not 300 F + 4.
struct VmdPoses {
    std::vector<vmd_export::FramePose> pose_data_local;
    std::vector<vmd_export::RootPosition> position;
};
std::optional<VmdPoses> vmd_poses_of(std::span<const std::uint8_t> buffer);

// Where the export dialog opens: `export_path` when it is an existing folder,
// else the Documents folder below `home` (`home` itself when there is none).
QString export_start_folder(const QString& export_path, const QString& home);

// The file through which the export's folder check asks the folder whether
// it takes a new file with room for a first block: made fresh (never an
// existing name, never through a link) and written by the check. Where the
// file system offers unnamed files (O_TMPFILE) it has no name at all, so a
// killed check leaves nothing behind; elsewhere, and in the `named` form, it
// is ".tarvix-export-check-" and six letters or digits, removed when the
// object ends (a kill leaves it for a later run's check to remove). Nothing
// asks an unnamed file for a name, which would give it one. Any thread; one
// object per check.
class ExportCheckFile {
public:
    enum class Form { unnamed_where_offered, named };
    explicit ExportCheckFile(const QString& folder, Form form = Form::unnamed_where_offered);
    ~ExportCheckFile();
    ExportCheckFile(const ExportCheckFile&) = delete;
    ExportCheckFile& operator=(const ExportCheckFile&) = delete;

    // Open for writing; otherwise why not, in the system's words.
    bool is_open() const { return file_.isOpen(); }
    QString error_string() const { return error_; }
    QFile& file() { return file_; }
    // Its name in the folder; empty for an unnamed file.
    const QString& name() const { return name_; }
    // Its owner, as QFileInfo::ownerId() gives it for the files beside it.
    uint owner() const { return owner_; }

private:
    void open_named(const QString& folder);

    QFile file_;
    QString name_;
    QString path_;  // of a named file
    QString error_;
    uint owner_ = 0;
};

class PoseRecording {
public:
    struct Links {
        ZelvoWorker& worker;
        Config& settings;
        const DeviceStatus& dst;
        ReadUtil& driver;
        PoseState& state;
        PoseReporter& reporter;
        PanelView& view;                                              // GUI-thread widget changes
        std::function<void(std::function<void()>)> submit;            // the pose manager's pool
        std::function<void(const QString& name, bool)> enable_from_pool;  // the hub's update_enable
    };

    explicit PoseRecording(Links links);

    // The wiring's first values: idle, the export button disabled, the texts.
    void wire();

    // A connected receiver and a finished calibration.
    bool calibration_test() const;
    // The record button and its hot key; `offline_loaded`: the offline play
    // button is enabled. Does nothing while an export runs.
    void on_fbx_record_click(bool offline_loaded);
    void record_ui_reset();
    void on_change_record_st();
    void set_fbx_button_text();
    void set_record_text();

    // The dialog's answer (no value when cancelled): checks the folder,
    // remembers it, disables the three export widgets and submits the job.
    void on_fbx_export(const std::optional<QString>& chosen_path);
    // The job (pool thread).
    void async_export(const QString& path);

    int record_status() const { return record_status_.load(); }
    bool debug_recording() const { return debug_recording_.load(); }
    bool exporting() const { return exporting_.load(); }

private:
    void refuse();

    Links l_;
    std::atomic<int> record_status_{0};
    std::atomic<bool> debug_recording_{false};
    std::atomic<bool> exporting_{false};
};

}  // namespace tarvix
