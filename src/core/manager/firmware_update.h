// The firmware update jobs of the trackers and of the receiver: the image
// listed in the catalogue is read from the file it was listed from,
// unpacked, written over the radio segment by segment with the progress on
// the group's bar, and the outcome reported; a tracker update that
// succeeded restarts the trackers 10 s later.
//
// The outcome is exact: a tracker counts as updated only when every segment
// verified and it confirmed the image. A transfer that stopped at a segment
// updated none of the trackers, so all of them are named as failed; a
// failed confirmation names the trackers that did not confirm. "Cancelled"
// is reported only when the user's cancel stopped the transfer; any other
// failure is reported as one. The user's Cancel is taken only at the check
// after each written segment: a segment in progress and the final
// confirmation run to their end, and a click after the transfer changes no
// outcome.
//
// The job's stop (a JobStop made with close_stops false: the close does not
// end an update) is requested only by the loss of the receiver, and where
// the update was then decides what the user is told:
// - during the segments, or after the last one before its confirmation
//   went out: the update was cut short by the lost receiver;
// - during the final confirmation with a target that had not confirmed:
//   the failure as the transfer reports it (the trackers that had not
//   confirmed; the receiver's own failure text);
// - once every target had confirmed, and in the wait after a success: the
//   image is installed. The receiver's update ends as a success (the user
//   re-plugs it in any case); the trackers cannot be restarted, so the user
//   is told at once, or at the end of the wait, that they hold the new image
//   and must be switched off and on.
// An exception raised inside the update is reported as the errors are. An
// update that did not install its image ends with its progress row hidden
// (nothing of it is in use). Every notice goes through `notice` alone.
//
// Runs on the calling thread (a pool job of the controller); the widgets are
// reached only through the hub operations of FirmwareUpdateIo (queued to
// the GUI thread), so the job runs in tests without a window.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "core/drive/firmware_catalogue.h"
#include "core/drive/pri_driver.h"
#include "core/manager/firmware_state.h"
#include "core/manager/pose_services.h"
#include "formats/ddm.h"
#include "formats/result.h"

namespace tarvix {

enum class FirmwareTarget { trackers, receiver };

// How an update ended.
enum class FirmwareOutcome {
    installed,                // the image verified everywhere (trackers: and restarted)
    installed_not_restarted,  // trackers only: the receiver went after every tracker confirmed
    failed,                   // a target did not take it, or the receiver went during the transfer
    cancelled,
    error,                    // the file, the container or the driver failed, or an exception
};
// Whether the targets run, or will run once switched on again, the new image.
constexpr bool firmware_installed(FirmwareOutcome o) {
    return o == FirmwareOutcome::installed || o == FirmwareOutcome::installed_not_restarted;
}

struct FirmwareUpdateIo {
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    std::function<Result<Bytes>(const QString& path)> read_file;
    // The container unpacked under the program's key.
    std::function<Result<DDM::Decoded>(ByteView raw)> decode;
    std::function<Result<OtpResult>(JobStop& job, ByteView image, int version, const std::vector<int>& nodes,
                                    const std::function<void(int)>& progress, const std::function<bool()>& check_cancel,
                                    bool update_host)>
        otp_update;
    // The user's Cancel of this update (none: never clicked), and the phase
    // the update enters (none: nobody follows it).
    std::function<bool()> cancel_clicked;
    std::function<void(FirmwarePhase)> phase;
    std::function<Result<void>(JobStop& job)> send_restart;  // every tracker
    std::function<void(double seconds)> sleep;
    std::function<void(const QString& title, const QString& text, MsgLevel level, int duration)> notice;
    // The hub's widget operations by object name.
    std::function<void(const QString& name, const QString& ref, double ratio)> update_width_with_ref;
    std::function<void(const QString& name, const QString& text)> update_text;
    std::function<void(const QString& name, bool checked)> update_checked;
    std::function<void(const QString& name)> hide;
    NodeNamer node_name;
    std::function<void(const QString& trace)> print_trace;  // the error stream
};

// Fills the engine and radio half of `io`: the driver's alive list, transfer
// and restart and its clock's sleep, the image file read whole, the container
// unpacked under the program's key (firmware_key.h).
void bind_driver(FirmwareUpdateIo& io, ReadUtil& driver);

// The percentage text of the bar: " .0f" and "%", so " 0%" and " 100%".
QString firmware_percent_text(double percent);

// The trackers that did not take the image. `last_percent` is the last
// progress the transfer reported: below 100 it stopped at a segment.
std::vector<int> firmware_failed_nodes(const OtpResult& result, const std::vector<int>& alive_nodes, int last_percent);

// The whole job for `image`, up to its tail (the progress row hidden after a
// cancel click, whenever it came, and after any outcome but an install). A
// Cancel or a lost receiver already there when it starts ends it before
// anything is read or sent. An exception raised inside it is caught and
// reported. The caller runs the finish step afterwards.
FirmwareOutcome run_firmware_update(const FirmwareUpdateIo& io, JobStop& stop, FirmwareTarget target,
                                    const FirmwareImage& image);

// The finish step: the firmware panel enabled again, each update button and
// combo box only when its list has an image to act on; cancel buttons off.
void finish_firmware_panel(const std::function<void(const QString& name, bool enabled)>& update_enable,
                           bool trackers_listed, bool receivers_listed);

}  // namespace tarvix
