// The controller's device maintenance: the firmware catalogue and updates,
// the sensor calibrations, the LED colour, the radio channel, the tracker
// setting synchronisation, the device snapshot and the battery estimate.
// The work is the core's (core/manager, core/drive); this unit wires the
// form to it, hands it the engine, the clock and the window, and runs the
// long parts on the controller's pool.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <cstdio>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/drive/gyro_calibration.h"
#include "core/drive/pri_driver.h"
#include "core/manager/channel_change.h"
#include "core/manager/device_snapshot.h"
#include "core/manager/firmware_update.h"
#include "core/manager/form_names.h"
#include "core/manager/led_colour.h"
#include "core/manager/mag_calibration.h"
#include "core/manager/setting_sync.h"
#include "ui/common/elided_caption.h"
#include "ui/common/icon_font.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

// Looks the text up in the "log" translation context at run time. Callers wrap the literal in
// QT_TRANSLATE_NOOP so that Qt's extraction tool finds it, since a literal passed through this
// function would not be seen there. Without a translation, the source text itself comes back.
QString tr_log_text(const char* source) { return QCoreApplication::translate("log", source); }

// The magnetometer calibration's view of the calibration guide (none in a
// window without the view panel).
class GuideOf final : public MagnetGuide {
public:
    // A null frame is accepted: each call below then does nothing, so a magnetometer calibration
    // runs the same way without a guide on screen.
    explicit GuideOf(CalibrateInfoFrame* frame) : frame_(frame) {}
    void change_video_state(int state) override {
        if (frame_) frame_->change_video_state(state);
    }
    void update_progress_bar(double fraction) override {
        if (frame_) frame_->update_progress_bar(fraction);
    }
    void update_cali_info(const QString& text) override {
        if (frame_) frame_->update_cali_info(text);
    }

private:
    // A QPointer turns null when the frame is destroyed, so the tests above cover a frame that has
    // gone as well as one that was not there from the start.
    QPointer<CalibrateInfoFrame> frame_;
};

// Runs `fn` when it leaves its scope, however it leaves it.
template <typename Fn>
struct AtExit {
    Fn fn;
    // Runs on an early return and while an exception unwinds. A destructor is noexcept by default,
    // so an exception leaving fn here would end the process.
    ~AtExit() { fn(); }
};
// AtExit is an aggregate without a constructor to deduce from; this guide lets a call site write
// AtExit name{lambda} and have Fn worked out.
template <typename Fn>
AtExit(Fn) -> AtExit<Fn>;

int int_of(const Config& cfg, ConfigItem& item) { return static_cast<int>(cfg.get(item).to_int()); }

}  // namespace

// What the maintenance keeps besides the controller's shared fields, and the
// engine-and-window halves of the core jobs' interfaces.
class MaintenanceParts {
public:
    // sync and channel are built from the controller, whose ControllerFields base holds the one
    // copy of the shared flags. The guide is resolved once, here: a window without a view panel
    // gives it a null frame. Reading panels_ relies on this class being a friend of UiManager.
    explicit MaintenanceParts(UiManager& m)
        : m_(m),
          sync(sync_fields(m)),
          channel(channel_fields(m)),
          guide(m.panels_.view_panel != nullptr ? m.panels_.view_panel->cali_info : nullptr) {}

    // Builds a new table of callbacks for one update. They refer to the controller rather than
    // copy it, so the table must not outlive it; shut_down waits for the pool's jobs, which keeps
    // that true. The job runs off the GUI thread, so widget changes go through the hub's signals
    // or hide_widget.
    FirmwareUpdateIo firmware_io() {
        FirmwareUpdateIo io;
        bind_driver(io, m_.drive);
        io.sleep = m_.clock_.sleep;
        // Every outcome is told here: what a close then shows is the last.
        io.notice = [&m = m_](const QString& title, const QString& text, MsgLevel level, int duration) {
            // Recorded before the toast is raised, so the stored outcome is already this one when
            // the user sees the message.
            m.firmware.set_outcome(text);
            m.show_toast_and_log(title, text, level, duration);
        };
        // The bar is the update's only width: its ratio is the progress a close shows.
        io.update_width_with_ref = [&m = m_](const QString& n, const QString& ref, double ratio) {
            // Adding 0.5 before the cast rounds to the nearest percent: a ratio of 0.426 gives
            // 43.1 and so 43, and 1.0 gives 100.5 and so 100.
            m.firmware.set_percent(static_cast<int>(ratio * 100.0 + 0.5));
            m.signals.update_width_with_ref(n, ref, ratio);
        };
        io.cancel_clicked = [&m = m_] { return m.firmware.cancel_clicked(); };
        io.phase = [&m = m_](FirmwarePhase p) { m.firmware.set_phase(p); };
        io.update_text = [&m = m_](const QString& n, const QString& t) { m.signals.update_text(n, t); };
        io.update_checked = [&m = m_](const QString& n, bool c) { m.signals.update_checked(n, c); };
        io.hide = [&m = m_](const QString& n) { m.hide_widget(n); };
        io.node_name = [&m = m_](int n) { return m.node_name(n); };
        io.print_trace = [](const QString& t) { print_trace(QStringLiteral("firmware update"), t); };
        return io;
    }

    GyroCalibrationIo gyro_io() {
        // A lambda that captures this local reference refers to the controller itself, not to a
        // variable of this function, so the callbacks stay valid after the return for as long as
        // the controller lives.
        UiManager& m = m_;
        // The callbacks are matched by position, not by name: their order here must follow the
        // order of the fields in GyroCalibrationIo.
        return GyroCalibrationIo{
            [&m] { return m.drive.get_alive_nodes(); },
            [&m](int node, HistType kind, int rows) { return m.worker_->get_hist(node, kind, rows); },
            [&m](JobStop& job, const ReadUtil::Floats3& offsets) { return m.drive.send_gyro_offsets(job, offsets); },
            m.clock_.sleep,
            [&m](const QString& text, GyroCalibrationIo::Level level, int duration) {
                // Success and warn have their own message level; whatever else the calibration
                // reports is shown as plain information.
                const MsgLevel l = level == GyroCalibrationIo::Level::success ? MsgLevel::Suc
                                   : level == GyroCalibrationIo::Level::warn  ? MsgLevel::Warn
                                                                              : MsgLevel::Info;
                m.show_toast_and_log(QStringLiteral("sensor_calibrate"), text, l, duration);
            },
            [](const QString& line) { logger().warning(line); },
        };
    }

    // Called from the calibration job, so the settings read here are those at the time the job
    // starts, not at the click.
    MagCalibrationIo mag_io() {
        MagCalibrationIo io;
        bind_driver(io, m_.drive);
        io.sleep = m_.clock_.sleep;
        io.now = m_.clock_.wall;
        io.notice = [&m = m_](const QString& title, const QString& text, MsgLevel level, const QString& help) {
            // The help link comes after the duration in the parameter list, so the duration must
            // be spelled out; 3000 is the same as the declared default.
            m.show_toast_and_log(title, text, level, 3000, help);
        };
        // Points at a member of this object, so the table must not be used after the
        // MaintenanceParts are gone.
        io.guide = &guide;
        // May be null: the pose manager link can come without a voice player, and is empty when no
        // pose manager is built.
        io.voice = m_.pose_manager_.voice;
        io.exists = [](const QString& path) { return QFileInfo::exists(path); };
        // Copied as text, so a language chosen during the calibration does not alter what this
        // table holds.
        io.language = QString::fromStdString(m_.cfg_.get(m_.cfg_.language).text());
        io.default_lang = m_.default_lang;
        io.node_name = [&m = m_](int n) { return m.node_name(n); };
        io.log_info = [](const QString& l) { logger().info(l); };
        io.log_debug = [](const QString& l) { logger().debug(l); };
        return io;
    }

    // Used from several threads: the channel buttons build it on the GUI thread, the button state
    // on the refresh thread. That is why enabling goes through the hub's signal and not to the
    // widget directly.
    ChannelIo channel_io() {
        ChannelIo io;
        bind_driver(io, m_.drive);
        io.notice = [&m = m_](const QString& title, const QString& text, MsgLevel level, int duration, const QString& help) {
            m.show_toast_and_log(title, text, level, duration, help);
        };
        io.update_enable = [&m = m_](const QString& n, bool en) { m.signals.update_enable(n, en); };
        return io;
    }

    SettingSyncIo sync_io() {
        SettingSyncIo io;
        bind_driver(io, m_.drive);
        io.sleep = m_.clock_.sleep;
        io.notice = [&m = m_](const QString& title, const QString& text, MsgLevel level) {
            m.show_toast_and_log(title, text, level);
        };
        io.update_enable = [&m = m_](const QString& n, bool en) { m.signals.update_enable(n, en); };
        io.update_value = [&m = m_](const QString& n, int v) { m.signals.update_value(n, v); };
        io.update_checked = [&m = m_](const QString& n, bool c) { m.signals.update_checked(n, c); };
        io.print_line = [](const QString& line) {
            // The newline is joined to the text first, so that line and ending go out in one call
            // and output from another thread does not land between them.
            std::fputs((line.toStdString() + "\n").c_str(), stdout);
            // Output sent to a file or a pipe is normally held back until a buffer fills; the
            // flush makes the line visible at once.
            std::fflush(stdout);
        };
        io.print_trace = [](const QString& t) { print_trace(QStringLiteral("sync sensor"), t); };
        return io;
    }

    SnapshotIo snapshot_io() {
        SnapshotIo io;
        bind_driver(io, m_.drive);
        io.wall = m_.clock_.wall;
        // Taken as one value before the loop, so the size and the entries read below belong to the
        // same map.
        const ConfigValue map = m_.cfg_.get(m_.cfg_.node_replace_config);
        // A setting that holds something other than a map adds no pairs. Otherwise each entry
        // becomes one pair of key and value: an entry 3 to 7 is appended as (3, 7), in the map's
        // own order.
        if (map.is_map()) {
            for (std::size_t i = 0; i < map.map().size(); ++i)
                io.replace_map.emplace_back(static_cast<int>(map.map().key_at(i).to_int()),
                                            static_cast<int>(map.map().value_at(i).to_int()));
        }
        io.node_name = [&m = m_](int n) { return m.node_name(n); };
        return io;
    }

private:
    UiManager& m_;

public:
    // Kept for the controller's life and not per job: the controls' slots, the sync jobs and the
    // pushes of adopted values all work on this one object.
    SettingSync sync;
    ChannelFields channel;
    GuideOf guide;
    // Carries the estimate from call to call, which the damping depends on; calls must therefore
    // not overlap.
    maint::BatteryEstimator battery;
    icon_font::Spin* spinner = nullptr;  // the refresh icon's, a child of toolButton_6
    // Copies of whether each list holds an image, for the finish step on the job's thread.
    std::atomic<bool> trackers_listed{false};
    std::atomic<bool> receivers_listed{false};
};

// ---- wiring -----------------------------------------------------------------------------

void UiManager::init_maintenance_ui() {
    // Made before the connections below, because several of the connected slots use it without
    // testing for null.
    maintenance_ = std::make_shared<MaintenanceParts>(*this);
    Ui_MainFrame& f = mf;
    connect(f.pushButton_12, &QPushButton::clicked, this, [this] { reset_freq(); });
    connect(f.pushButton_14, &QPushButton::clicked, this, [this] { update_freq(); });
    // One handler serves the three components: a change to any of them checks and repaints the
    // whole colour, not just that part.
    for (ConfigItem* item : {&cfg_.rgb_r, &cfg_.rgb_g, &cfg_.rgb_b})
        connect(item, &ConfigItem::valueChanged, this, [this](const ConfigValue&) { change_rgb_bg(); });
    connect(f.pushButton_9, &QPushButton::clicked, this, [this] { update_rgb_value(); });
    // This signal and the two below also fire when the program sets a different value, not just on
    // user input, unless the widget's signals are blocked. The slots leave it to control_changed
    // to decide whether a job follows.
    connect(f.SwitchButton_4, &QCheckBox::stateChanged, this, [this](int) { handle_update_merged_status(); });
    connect(f.CompactSpinBox, &QSpinBox::valueChanged, this, [this](int) { handle_update_mag_reject(); });
    connect(f.CompactSpinBox_2, &QSpinBox::valueChanged, this, [this](int) { handle_update_rf_power(); });

    connect(f.toolButton_6, &QToolButton::clicked, this, [this] { on_update_firmware_info(); });
    connect(f.pushButton_6, &QPushButton::clicked, this, [this] { on_update_firmware(); });
    connect(f.pushButton_16, &QPushButton::clicked, this, [this] { on_update_host_firmware(); });
    // Both cancel buttons share one action, because trackers and receiver share one update state,
    // firmware.
    connect(f.pushButton_13, &QPushButton::clicked, this, [this] { on_cancel_firm_update(); });
    connect(f.pushButton_17, &QPushButton::clicked, this, [this] { on_cancel_firm_update(); });
    // The firmware rows' buttons share their rows with captions: the rows
    // give them their captions' width, up to the form's small-button width,
    // before squeezing them, and a caption longer than that ends in an
    // ellipsis, with the whole caption as its tool tip.
    const auto fit_firmware_buttons = [this] {
        constexpr int small_button_width = 100;
        for (QPushButton* b : {mf.pushButton_6, mf.pushButton_16, mf.pushButton_13, mf.pushButton_17})
            give_caption_width(b, small_button_width);
    };
    for (QPushButton* b : {f.pushButton_6, f.pushButton_16, f.pushButton_13, f.pushButton_17}) elide_caption_at_end(b);
    fit_firmware_buttons();
    // Another language changes the captions and with them the width they need, so the fit is
    // repeated whenever the translator announces a change.
    connect(&trans, &UserTranslator::sig_translate, this, fit_firmware_buttons);
    // The scan emits this on a pool thread while the controller lives on the GUI thread, so Qt
    // queues the call with a copy of the catalogue. The copy needs the metatype declared in the
    // header.
    connect(this, &UiManager::sig_update_firm_version, this, &UiManager::update_firm_ui_info);
    connect(this, &UiManager::sig_update_anim, this, &UiManager::update_anim_state);
    maintenance_->spinner = new icon_font::Spin(f.toolButton_6, false);
    f.toolButton_6->setIcon(icon_font::icon("fa.refresh", QColor(QStringLiteral("gray")), maintenance_->spinner));

    connect(f.pushButton_8, &QPushButton::clicked, this, [this] { calibrate_sensor(QStringLiteral("gyro")); });
    connect(f.pushButton_7, &QPushButton::clicked, this, [this] { calibrate_sensor(QStringLiteral("magnet")); });
    // Looked up once, relative to the working directory: creating the file later has no effect
    // until the controller is built again. Without the file the button stays unconnected here.
    if (QFileInfo::exists(QStringLiteral("_simple_cal_.txt")))
        connect(f.pushButton_15, &QPushButton::clicked, this, [this] { calibrate_sensor(QStringLiteral("simple-magnet")); });
}

void UiManager::start_maintenance() {
    // The first scan goes to the pool so that reading the folder does not hold up the GUI thread.
    // It is left out when a scan has already finished.
    if (!firm_info_inited.load()) submit([this] { update_firmware_info_async(); });
}

QString UiManager::node_name(int place) const {
    const auto& names = HardwarePanel::slot_names();
    // A place outside the table is shown as its number, so -1 gives "-1" and a place equal to the
    // table's size gives that size. The test comes before the cast to an unsigned index, where a
    // negative value would turn into a huge one.
    if (place < 0 || place >= static_cast<int>(names.size())) return QString::number(place);
    // Translated at each call, so a name follows the language in use at that moment.
    return QCoreApplication::translate("har", names[static_cast<std::size_t>(place)]);
}

void UiManager::hide_widget(const QString& obj_name) {
    // Queued behind the hub's signals from the same thread, so it lands after them.
    QMetaObject::invokeMethod(
        this,
        [this, obj_name] {
            // The widget is looked up when the queued call runs on the GUI thread. An unknown
            // name, or an object that is no widget, yields null and is ignored.
            if (auto* w = qobject_cast<QWidget*>(mw.form_objects.value(obj_name).data())) w->hide();
        },
        Qt::QueuedConnection);
}

// ---- firmware catalogue -----------------------------------------------------------------

void UiManager::on_update_firmware_info() {
    // Locks the tracker row for the scan. The scan's end unlocks the refresh button, while the
    // update button and the list are unlocked by update_firm_ui_info, and then only if there is an
    // image to offer.
    mf.pushButton_6->setEnabled(false);
    mf.toolButton_6->setEnabled(false);
    mf.ComboBox->setEnabled(false);
    // Started directly, as this is the GUI thread; the stop has to come back from the pool thread
    // through sig_update_anim.
    maintenance_->spinner->start();
    submit([this] { update_firmware_info_async(); });
}

void UiManager::update_firmware_info_async() {
    if (is_updating_firmware.load()) return;
    auto scanned = scan_firmware_folder(QStringLiteral("data/data"));
    if (scanned) {
        // Emitted before the spinner's stop below. Both are queued from this thread to the same
        // object, so the lists are filled by the time the animation ends.
        Q_EMIT sig_update_firm_version(*scanned);
    } else {
        // The trace gets the full description of the error, the user just its message.
        print_trace(QStringLiteral("firmware catalogue"), QString::fromStdString(scanned.error().describe()));
        show_toast_and_log(QStringLiteral("firmware update info"),
                           tr_log_text(QT_TRANSLATE_NOOP("log", "异常错误")) + QStringLiteral(":\n") +
                               QString::fromStdString(scanned.error().message),
                           MsgLevel::Error);
    }
    // Reached after a failed scan too, so the spinner stops and the refresh button can be pressed
    // again.
    Q_EMIT sig_update_anim(0);
    signals.update_enable(QLatin1String(form::firmware_refresh), true);
    // Marks that a scan has been made, not that it succeeded: after a failure start_maintenance
    // does not start another, and the refresh button remains the way to repeat it.
    firm_info_inited.store(true);
}

void UiManager::update_firm_ui_info(const FirmwareCatalogue& catalogue) {
    // Replaced together with the boxes below. An item's index in a box is the image's index in the
    // list, and selected_image depends on the two staying in step.
    firmware_ = catalogue;
    const auto fill = [](const std::vector<FirmwareImage>& images, QComboBox* box, QPushButton* button) {
        // Clearing leaves the current index at -1, and an empty list keeps it there, which
        // selected_image reads as no selection.
        box->clear();
        for (const FirmwareImage& image : images) box->addItem(firmware_item_text(image.version));
        if (!images.empty()) box->setCurrentIndex(0);
        box->setEnabled(!images.empty());
        button->setEnabled(!images.empty());
    };
    fill(firmware_.trackers, mf.ComboBox, mf.pushButton_6);
    fill(firmware_.receivers, mf.ComboBox_7, mf.pushButton_16);
    // The finish step runs on a pool thread and must not read firmware_, which belongs to the GUI
    // thread, so the two facts it needs are copied into atomics.
    maintenance_->trackers_listed.store(!firmware_.trackers.empty());
    maintenance_->receivers_listed.store(!firmware_.receivers.empty());
}

void UiManager::update_anim_state(int state) {
    // Any positive state starts the animation; zero and negative values stop it. The scan sends 0.
    if (state > 0) maintenance_->spinner->start();
    else maintenance_->spinner->stop();
}

// ---- firmware updates -------------------------------------------------------------------

namespace {

// The image at the combo box's current item; none without a selection.
std::optional<FirmwareImage> selected_image(const std::vector<FirmwareImage>& images, const QComboBox* box) {
    const int index = box->currentIndex();
    // An empty box reports -1. The upper bound keeps an index beyond the list from being read
    // should box and list ever differ in length.
    if (index < 0 || index >= static_cast<int>(images.size())) return std::nullopt;
    return images[static_cast<std::size_t>(index)];
}

}  // namespace

void UiManager::on_update_firmware() {
    // The image shown is the image flashed: it travels with the job.
    const std::optional<FirmwareImage> image = selected_image(firmware_.trackers, mf.ComboBox);
    // With no image selected there is nothing to send, so the click ends without a message.
    if (!image) return;
    const auto alive = drive.get_alive_nodes();
    const QString title = QStringLiteral("reset");
    // Tested before the tracker list, so that a missing receiver is reported as such and not as
    // missing trackers.
    if (!dst.connected.load()) {
        show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "未连接到接收器，更新失败!")), MsgLevel::Warn);
        return;
    }
    // A failed query is treated like an empty list: without a tracker known to be alive no update
    // starts.
    if (!alive || alive->empty()) {
        show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "未检测到节点连接，更新失败!")), MsgLevel::Warn);
        return;
    }
    // Locked before the job is submitted; finish_update_firmware_async restores the controls at
    // the job's end.
    for (QWidget* w : std::initializer_list<QWidget*>{mf.frame_239, mf.pushButton_6, mf.toolButton_6, mf.ComboBox})
        w->setEnabled(false);
    // Shown while this slot still holds the GUI thread. A hide requested by the job is queued
    // behind it, so even a job that ends at once cannot have its hide overtaken by this call.
    mf.frame_33->show();
    mf.pushButton_13->setEnabled(true);
    submit_firmware_update(*image, FirmwareTarget::trackers);
}

void UiManager::on_update_host_firmware() {
    const std::optional<FirmwareImage> image = selected_image(firmware_.receivers, mf.ComboBox_7);
    // Unlike the tracker update this asks for no live tracker: the image is for the receiver, so
    // the connection is the one condition.
    if (!image) return;
    if (!dst.connected.load()) {
        show_toast_and_log(QStringLiteral("reset"), tr_log_text(QT_TRANSLATE_NOOP("log", "未连接到接收器，更新失败!")),
                           MsgLevel::Warn);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{mf.frame_31, mf.pushButton_16, mf.ComboBox_7}) w->setEnabled(false);
    mf.pushButton_17->setEnabled(true);
    mf.frame_243->show();
    submit_firmware_update(*image, FirmwareTarget::receiver);
}

void UiManager::submit_firmware_update(const FirmwareImage& image, FirmwareTarget target) {
    // Nothing of the last update is left to be read as this one's.
    firmware.reset();
    // Raised here and not in the job, so the flag also covers the time the job waits for a free
    // pool thread. A catalogue scan that starts in that time sees it and leaves the lists alone.
    is_updating_firmware.store(true);
    // Made now, not when the job starts: a lost receiver while the job waits
    // for a pool thread stops it before anything is sent. The close does not
    // end an update; only a lost receiver requests this stop.
    auto stop = std::make_shared<JobStop>(JobStop::Options{.close_stops = false, .watch_answers = false});
    // The image and the target are copied into the job, so a later change of selection or
    // catalogue does not touch them. The shared pointer keeps the stop alive until the job is done
    // with it.
    submit([this, image, target, stop] { update_firmware_async(image, target, *stop); });
}

void UiManager::update_firmware_async(const FirmwareImage& image, FirmwareTarget target, JobStop& stop) {
    // Declared first, so it runs last: the installed mark is set before the update counts as
    // finished. It also runs if the update throws, since otherwise is_updating_firmware would stay
    // set and block later scans.
    const AtExit finish{[this] { finish_update_firmware_async(); }};
    // Only an image installed and restarted as told leaves nothing to tell at a close.
    firmware.set_installed(run_firmware_update(maintenance_->firmware_io(), stop, target, image) ==
                           FirmwareOutcome::installed);
}

void UiManager::finish_update_firmware_async() {
    // The panel's controls are restored according to whether each list holds an image. This is the
    // job's thread, so they are reached through the hub's signal.
    finish_firmware_panel([this](const QString& n, bool en) { signals.update_enable(n, en); },
                          maintenance_->trackers_listed.load(), maintenance_->receivers_listed.load());
    // Cleared after the panel has been asked to unlock, so the update still counts as running
    // while its controls are being restored.
    is_updating_firmware.store(false);
}

// ---- sensor calibrations ----------------------------------------------------------------

void UiManager::calibrate_sensor(const QString& mode) {
    const auto alive = drive.get_alive_nodes();
    // No connection, a failed query and an empty list all end in the same message. The checks are
    // made on the GUI thread before anything is locked, so an early return leaves the buttons as
    // they were.
    if (!dst.connected.load() || !alive || alive->empty()) {
        show_toast_and_log(QStringLiteral("record"), tr_log_text(QT_TRANSLATE_NOOP("log", "未检测到节点连接！")),
                           MsgLevel::Warn);
        return;
    }
    // The two buttons are locked whichever mode was chosen, and the guard in
    // calibrate_sensor_async unlocks both.
    mf.pushButton_7->setEnabled(false);
    mf.pushButton_8->setEnabled(false);
    submit([this, mode] { calibrate_sensor_async(mode); });
}

void UiManager::calibrate_sensor_async(const QString& mode) {
    // Set up before the calibration starts, so the buttons come back after success, failure, a
    // stop or an exception alike.
    const AtExit enable{[this] {
        signals.update_enable(QStringLiteral("pushButton_7"), true);
        signals.update_enable(QStringLiteral("pushButton_8"), true);
    }};
    JobStop stop;
    // "gyro" selects the gyroscope run; any other text selects the magnetometer run. There
    // "simple-magnet" passes true as the last argument and "magnet" passes false.
    const Result<void> r = mode == QLatin1String("gyro")
                               ? run_gyro_calibration(maintenance_->gyro_io(), stop)
                               : run_mag_calibration(maintenance_->mag_io(), stop, mode == QLatin1String("simple-magnet"));
    // The driver cuts a radio exchange short at a stop: the calibration has reported its cause.
    if (!r && r.error().kind == ErrorKind::cancelled && stop.ended()) {
        // Needs both signs: the error says cancelled and this job's own stop has ended. A
        // cancelled error without an ended stop goes on to the error report below.
        logger().info(QStringLiteral("sensor calibration ended by its stop: nothing more sent"));
        return;
    }
    if (!r) {
        print_trace(QStringLiteral("sensor calibration"), QString::fromStdString(r.error().describe()));
        show_toast_and_log(QStringLiteral("sensor_calibrate"),
                           tr_log_text(QT_TRANSLATE_NOOP("log", "校准异常")) + QStringLiteral(":\n") +
                               QString::fromStdString(r.error().message),
                           MsgLevel::Error);
    }
}

// ---- LED colour ---------------------------------------------------------------------------

void UiManager::change_rgb_bg() {
    // Runs after each change of a component. The stored colour is compared with its corrected
    // form, and a colour that already meets the minimum is not written back, only shown.
    const std::array<int, 3> stored{int_of(cfg_, cfg_.rgb_r), int_of(cfg_, cfg_.rgb_g), int_of(cfg_, cfg_.rgb_b)};
    const std::array<int, 3> rgb = maint::led_min_brightness(stored);
    if (rgb != stored) {
        // Without a signal, so this slot is not entered again.
        ConfigItem* items[] = {&cfg_.rgb_r, &cfg_.rgb_g, &cfg_.rgb_b};
        for (std::size_t k = 0; k < 3; ++k) (void)cfg_.set(*items[k], ConfigValue(rgb[k]), true, false);
        // The write above sends no signal, so the fields are filled by hand. Their numbers do not
        // follow the colour order: green is lineEdit_6 and blue is lineEdit_5.
        mf.lineEdit_4->setText(QString::number(rgb[0]));
        mf.lineEdit_6->setText(QString::number(rgb[1]));
        mf.lineEdit_5->setText(QString::number(rgb[2]));
    }
    mf.frame_67->setStyleSheet(maint::led_swatch_style(rgb));
}

void UiManager::update_rgb_value() {
    if (!dst.connected.load()) {
        show_toast_and_log(QStringLiteral("reset"), led_not_connected_text(), MsgLevel::Warn);
        return;
    }
    // Read at the click and copied into the job, so a slider or field moved while the job waits
    // does not change the colour being sent.
    const std::array<int, 3> rgb{int_of(cfg_, cfg_.rgb_r), int_of(cfg_, cfg_.rgb_g), int_of(cfg_, cfg_.rgb_b)};
    submit([this, rgb] {
        // Filled by position, so the order of the callbacks must match the fields of LedIo.
        const LedIo io{
            [this](JobStop& job, int r, int g, int b) { return drive.send_update_rgb(job, r, g, b); },
            [this](const QString& text, MsgLevel level) { show_toast_and_log(QStringLiteral("reset"), text, level); },
            [this](int n) { return node_name(n); },
            [](const QString& t) { print_trace(QStringLiteral("LED colour"), t); },
            [this] { trigger_update_device_info.store(true); },
        };
        JobStop stop;
        update_rgb_value_async(io, stop, rgb);
    });
}

// ---- radio channel ------------------------------------------------------------------------

namespace {

// The two channel buttons' common action.
void change_channel(UiManager& m, MaintenanceParts& parts, int target, const std::function<void(std::function<void()>)>& submit) {
    if (!m.dst.connected.load()) {
        m.show_toast_and_log(QStringLiteral("reset"), channel_not_connected_text(), MsgLevel::Warn);
        return;
    }
    // Built once and used twice: for the decision here on the GUI thread, and as a copy inside the
    // job.
    const ChannelIo io = parts.channel_io();
    const auto wanted =
        channel_change_wanted(io, parts.channel, QFileInfo::exists(QString::fromLatin1(kSkipFreqCheckMarker)), target);
    // Three results are told apart: an error is traced and ends the action, false means no change
    // is to be made, and true goes on to the job.
    if (!wanted) {
        print_trace(QStringLiteral("channel change"), QString::fromStdString(wanted.error().describe()));
        return;
    }
    if (!*wanted) return;
    // Raised before the job is queued, so the time spent waiting for a pool thread already counts
    // as a channel change in progress.
    m.updating_channel.store(true);
    m.mf.pushButton_12->setEnabled(false);
    m.mf.pushButton_14->setEnabled(false);
    // The frequency set is worked out from the target now and travels with the job. parts is held
    // by reference, which is valid because the controller waits for its pool's jobs before it
    // goes.
    submit([io, &parts, freq = maint::channel_freq_set(target)] {
        JobStop stop;  // the driver starts the answer watch at its first frame
        update_freq_exec(io, stop, parts.channel, freq);
    });
}

}  // namespace

void UiManager::reset_freq() {
    // The two buttons differ just in the target they pass: 0 here, 1 in update_freq.
    change_channel(*this, *maintenance_, 0, [this](std::function<void()> job) { submit(std::move(job)); });
}

void UiManager::update_freq() {
    change_channel(*this, *maintenance_, 1, [this](std::function<void()> job) { submit(std::move(job)); });
}

int UiManager::detect_channel() {
    // The namespace is required: inside this member an unqualified detect_channel would name the
    // member itself.
    const auto code = tarvix::detect_channel(maintenance_->channel_io());
    return code ? *code : -1;
}

Result<void> UiManager::update_freq_change_button(bool force_update) {
    return tarvix::update_freq_change_button(maintenance_->channel_io(), maintenance_->channel, force_update);
}

// ---- tracker setting synchronisation ------------------------------------------------------

namespace {
bool any_alive(ReadUtil& drive) {
    const auto alive = drive.get_alive_nodes();
    // A failed query counts as no tracker alive, the same rule the firmware and calibration checks
    // use.
    return alive && !alive->empty();
}
}  // namespace

void UiManager::handle_update_merged_status() {
    // Stored before control_changed is asked and a job submitted, so a job started by this change
    // finds the new state.
    anti_magnetic_mode.store(mf.SwitchButton_4->isChecked());
    if (maintenance_->sync.control_changed(any_alive(drive))) submit_sync_job();
}

void UiManager::handle_update_mag_reject() {
    // The box shows the strength less a fixed offset: with the box at 3, the stored value is 3 +
    // kStrengthOffset. Code that puts a strength into the box has to subtract it again.
    anti_magnet_strength.store(mf.CompactSpinBox->value() + maint::kStrengthOffset);
    if (maintenance_->sync.control_changed(any_alive(drive))) submit_sync_job();
}

void UiManager::handle_update_rf_power() {
    // Stored exactly as the box shows it, without the offset the magnet strength has.
    rf_power_strength.store(mf.CompactSpinBox_2->value());
    if (maintenance_->sync.control_changed(any_alive(drive))) submit_sync_job();
}

void UiManager::submit_sync_job() {
    // The stop and the callback table are made inside the job, on its thread, and last for that
    // one run; what must survive between runs is kept in sync.
    submit([this] {
        JobStop stop;
        maintenance_->sync.run_job(maintenance_->sync_io(), stop);
    });
}

void UiManager::update_sync_sensor_control_widget_en(bool en) {
    SettingSync::update_sync_sensor_control_widget_en(maintenance_->sync_io(), en);
}

int UiManager::update_sync_sensor_value() {
    // Runs off the GUI thread as well, so it takes the cached copies and does not read the
    // widgets. The order is fixed by position: the switch, the strength box, the power box.
    return maintenance_->sync.update_sync_sensor_value(
        maintenance_->sync_io(), {SwitchButton_4_checked.load(), CompactSpinBox_value.load(), CompactSpinBox_2_value.load()});
}

// ---- snapshot and battery -----------------------------------------------------------------

Result<void> UiManager::update_device_info() { return tarvix::update_device_info(maintenance_->snapshot_io()); }

Result<std::vector<double>> UiManager::get_battery_percentage_list(const std::vector<int>& alive_nodes,
                                                                  const std::vector<double>& origin_vol_15) {
    // A failure of the estimator is handed on to the caller unchanged; nothing is reported to the
    // user here.
    return maintenance_->battery.get_battery_percentage_list(alive_nodes, origin_vol_15);
}

}  // namespace tarvix::ui
