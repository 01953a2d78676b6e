/*
 * Ties the main window's controls to the command driver, the engine worker and the settings. The
 * constructor builds the thread pool, importer, playback and pose manager, then prepares the
 * panels and starts the background work. Slow actions such as connecting, loading a recording or
 * importing a skeleton first lock their controls on the GUI thread and then run through submit();
 * what they want shown goes back by widget name through MySignals. The configuration is shared
 * state, and its change signals drive the check boxes and the broadcast port. At the end
 * shut_down() has to stop the refresh thread before it waits for the jobs.
 */
#include "ui/manager/ui_manager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringDecoder>
#include <QThreadPool>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/manager/controller_values.h"
#include "core/manager/firmware_update.h"
#include "core/manager/settings_files.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "ui/common/file_dialog.h"
#include "ui/common/number_field.h"
#include "ui/common/theme.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_update.h"
#include "ui/manager/ui_update_host.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

// Called from the constructor's initialiser list, so a driver without an engine stops the
// construction, and the rest of the class can use worker_ without a null check.
ZelvoWorker& worker_of(ReadUtil& driver) {
    if (driver.workers == nullptr) throw std::invalid_argument("the command driver has no engine worker");
    return *driver.workers;
}

// The lookup happens at run time in the "log" context; QT_TRANSLATE_NOOP at the callers only marks
// the literals so that the translation tools find them.
QString tr_log_text(const char* source) { return QCoreApplication::translate("log", source); }

// A folder below the working folder's data/ (where every file of the program lives).
QString data_folder(const char* name) { return QDir::current().absoluteFilePath(QStringLiteral("data/") + QLatin1String(name)); }

}  // namespace

UiManager::UiManager(MainWindow& main_window, ReadUtil& driver, MySignals& hub, UserTranslator& translator,
                     UiManagerDeps deps)
    : QWidget(main_window.window()),
      mf(*main_window.main_frame),
      mw(main_window),
      drive(driver),
      signals(hub),
      trans(translator),
      cfg_(deps.config != nullptr ? *deps.config : setting()),
      clock_(std::move(deps.clock)),
      panels_(deps.panels),
      dialogs_(std::move(deps.dialogs)),
      developer_run_(deps.developer_run),
      worker_(&worker_of(driver)),
      guard_(clock_.monotonic) {
    // Never drawn: hidden, so it maps no window over the form and takes no
    // click meant for the widgets beneath.
    hide();
    // The finishing window reads the update's state, as the job left it.
    mw.still_running = [this]() -> std::optional<FinishingWindow::Running> {
        // The flag decides before the state is looked at, so whatever an earlier update left in
        // the view is not taken for a running one. `installed` is filled only in the restarting
        // phase; during the transfer it stays empty.
        if (!is_updating_firmware.load()) return std::nullopt;
        const FirmwareState::View update = firmware.view();
        FinishingWindow::Running running{update.percent, update.phase == FirmwarePhase::transfer, {}};
        if (update.phase == FirmwarePhase::restarting) running.installed = update.outcome;
        return running;
    };
    mw.update_failure = [this]() -> std::optional<QString> {
        const FirmwareState::View update = firmware.view();
        // An installed update is no failure and gives none; otherwise the stored outcome is passed
        // on as it stands.
        if (update.installed) return std::nullopt;
        return update.outcome;
    };
    mw.cancel_update = [this] { on_cancel_firm_update(); };
    // The pool of 6 before any step that could submit to it.
    thread_pool_ = std::make_unique<QThreadPool>();
    thread_pool_->setMaxThreadCount(pool_thread_count);
    // Only 0 is accepted until playback hands over a top frame through the callback below.
    frame_validator = new QIntValidator(0, 0, this);
    importer_ = std::make_unique<SkeletonImporter>(cfg_, *this);
    // Playback is made before the pose manager, so the bones callback looks at pose_manager_ when
    // it is called, not now. Until then, or without a pose manager, it answers null.
    playback_ = std::make_unique<OfflinePlayback>(OfflinePlayback::Links{
        *worker_, drive, cfg_, *this,
        [this]() -> std::shared_ptr<const BodyBones> {
            return pose_manager_.bones ? pose_manager_.bones() : nullptr;
        },
        [this](int top) {
            // The validator belongs to the GUI thread.
            QMetaObject::invokeMethod(this, [this, top] { frame_validator->setTop(top); }, Qt::QueuedConnection);
        },
        clock_.sleep});

    init_ws_port();
    // Without a factory the link's callbacks stay empty, which is why its users in this class test
    // each one before calling it.
    if (deps.make_pose_manager) pose_manager_ = deps.make_pose_manager(drive, mw, signals, dst, trans);
    set_dynamic_label_by_status();
    start_ts = clock_.wall();
    init_setting_panel_ui();
    init_main_panel_ui();
    init_other_panel_ui();
    default_lang = UserTranslator::get_default_lang();
    start_maintenance();
    // The refresh thread submits jobs itself, so it starts only after the pool and the panels are
    // in place.
    if (deps.start_refresh_loop) start_refresh_loop(std::move(deps.refresh_clock));
    report_save_failures(cfg_, *this);
    // Told once: a log file that was no file was moved aside at start-up, or
    // could not be and is not written.
    if (const QString moved = logger().take_set_aside_notice(); !moved.isEmpty())
        show_toast_and_log(QStringLiteral("log"), moved, MsgLevel::Warn);
}

// The main window and the configuration can outlive this object, so the callbacks that lead back
// into it are removed first. Only then does shut_down() wait for the work still running; the
// members are destroyed after that.
UiManager::~UiManager() {
    mw.still_running = nullptr;
    mw.update_failure = nullptr;
    mw.cancel_update = nullptr;
    cfg_.on_save_failure(nullptr);
    shut_down();
}

// Once shut_down() has closed the gate, a job is dropped without a word. Jobs beyond the pool's
// thread limit wait in its queue. The job is moved into the pool's copy, so whatever it captures
// must stay valid until it has run.
void UiManager::submit(std::function<void()> job) {
    if (!accepting_jobs_.load()) return;
    thread_pool_->start([this, job = std::move(job)] {
        // QThreadPool does not allow an exception to leave a job. A standard exception becomes a
        // trace and an error toast here, and the thread goes on to the next job.
        try {
            job();
        } catch (const std::exception& e) {
            print_trace(QStringLiteral("controller job"), QString::fromUtf8(e.what()));
            show_toast_and_log(QStringLiteral("error"),
                               tr_log_text(QT_TRANSLATE_NOOP("log", "异常错误")) + QStringLiteral(":\n") +
                                   QString::fromUtf8(e.what()),
                               MsgLevel::Error);
        }
    });
}

void UiManager::shut_down() {
    // First the refresh thread, which submits jobs of its own.
    if (thread_update_ui_) thread_update_ui_->finish();
    // Closed after the refresh thread has ended and before the wait, so that nothing new joins the
    // queue. The wait covers queued jobs as well as running ones. It blocks the calling thread, so
    // no job may itself wait for an answer from that thread.
    accepting_jobs_.store(false);
    // A half-written tracker is worse than a late exit: an update keeps its own limits.
    if (thread_pool_) thread_pool_->waitForDone();
    // The pose manager's jobs run in a pool of its own, which the wait above does not cover.
    if (pose_manager_.wait_for_jobs) pose_manager_.wait_for_jobs();
}

// ---- reporting ----------------------------------------------------------------

void UiManager::show_toast(MsgLevel level, const QString& title, const QString& msg, const QString& help_link,
                           int duration) {
    signals.show_toast(static_cast<int>(level), title, msg, help_link, duration);
}

void UiManager::show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                   const QString& help_link, bool show_toast) {
    // The parameter hides the method of the same name, so the hub is called directly. With false,
    // only the log record is made.
    if (show_toast) signals.show_toast(static_cast<int>(level), title, msg, help_link, duration);
    log_at_level(level, msg, help_link);
}

// The importer, playback and connection jobs get this object as their host. These forwarders let
// them change a widget by name from a pool thread without touching it there.
void UiManager::update_text(const QString& obj_name, const QString& text) { signals.update_text(obj_name, text); }
void UiManager::update_enable(const QString& obj_name, bool enabled) { signals.update_enable(obj_name, enabled); }
void UiManager::update_stylesheet(const QString& obj_name, const QString& style) {
    signals.update_stylesheet(obj_name, style);
}

// ---- connection -------------------------------------------------------------------

void UiManager::on_click_connect(ConnectTrigger trigger) {
    // begin() may refuse the attempt, and then neither the button nor the pool is touched. The
    // button is disabled before the job is queued, so a second click cannot slip in while the job
    // waits for a thread.
    if (!guard_.begin(trigger)) return;
    mf.pushButton_25->setEnabled(false);
    submit([this, trigger] {
        // The job description lives on the pool thread's stack and refers to members of this
        // object. click_connect_async() runs right here, in the pool thread, and an exception from
        // it ends in submit()'s handler.
        const ConnectJob job{[this] { return drive.read_serial_start(); }, dst, *this, guard_, clock_};
        click_connect_async(job, trigger);
    });
}

void UiManager::set_dynamic_label_by_status() {
    // The qualified name picks the free function, which this method would otherwise hide. When it
    // returns true, an automatic connection is requested by signal.
    if (tarvix::set_dynamic_label_by_status(dst, *this)) Q_EMIT sig_auto_connect();
}

// ---- websocket broadcast switch ---------------------------------------------------------

void UiManager::init_ws_port() {
    // While this is false, a failed opening is only logged. The first attempt below therefore
    // raises no toast, but any later failure does.
    port_init = false;
    mf.SwitchButton_17->setChecked(true);  // before the handler exists: no engine call
    connect(mf.SwitchButton_17, &QCheckBox::stateChanged, this, [this](int) { on_change_broadcast(); });
    // The port field is locked while the server is open, so only an import or
    // a restore changes the port under it; the 3D preview is told the stored
    // port, so the server moves there.
    connect(&cfg_.ws_port, &ConfigItem::valueChanged, this, [this](const ConfigValue& v) {
        // Nothing has to move while the server is closed or already on that port. If it is open on
        // 8000 and 9000 arrives, it is closed, the flag is cleared and on_change_broadcast() opens
        // it again on the port it reads from the configuration.
        if (!ws_port_open.load() || v.to_int() == ws_open_port_) return;
        (void)worker_->close_websocket_server();
        ws_port_open.store(false);
        on_change_broadcast();
    });
    on_change_broadcast();
    port_init = true;
}

// Brings the server in line with the switch, whether the user, start-up or a changed port led
// here. The port field is editable exactly when the server is not running, so each branch sets
// both the field and the flag.
void UiManager::on_change_broadcast() {
    const int port = static_cast<int>(cfg_.get(cfg_.ws_port).to_int());
    if (mf.SwitchButton_17->isChecked()) {
        if (worker_->open_websocket_server(port)) {
            logger().info(ws_log_text(QT_TRANSLATE_NOOP("log", "广播端口已启动"), port));
            signals.update_enable(QStringLiteral("lineEdit"), false);
            // The port is stored before the flag, so that whoever finds the flag true compares
            // against the port that belongs to it.
            ws_open_port_ = port;
            ws_port_open.store(true);
            return;
        }
        const QString text = ws_log_text(QT_TRANSLATE_NOOP("log", "广播端口启动失败"), port);
        logger().warning(text, QStringLiteral("/QA/#port_open_failed"));
        if (port_init) show_toast_and_log(QStringLiteral("websocket"), text, MsgLevel::Warn);
        // Without blocking, switching off would emit stateChanged and re-enter this method through
        // its closing branch, which would log a closed port right after the failure.
        mf.SwitchButton_17->blockSignals(true);
        mf.SwitchButton_17->setChecked(false);
        mf.SwitchButton_17->blockSignals(false);
        // The switch is off: the port can be edited (after a moved server failed, too).
        signals.update_enable(QStringLiteral("lineEdit"), true);
        ws_port_open.store(false);
        return;
    }
    (void)worker_->close_websocket_server();
    signals.update_enable(QStringLiteral("lineEdit"), true);
    ws_port_open.store(false);
    logger().info(ws_log_text(QT_TRANSLATE_NOOP("log", "广播端口已被关闭"), port));
}

// ---- settings reset, log window, notices -----------------------------------------------

void UiManager::reset_setting(Config& settings, const QString& tag) {
    // A failed reset is logged and not passed on, so the caller cannot tell it from a successful
    // one.
    if (auto r = settings.reset_setting(tag); !r)
        logger().error(QStringLiteral("reset %1: %2").arg(tag, QString::fromStdString(r.error().describe())));
}

void UiManager::reset_log_window() {
    mf.SwitchButton_14->setChecked(true);
    mf.SwitchButton_14->setEnabled(false);
}

void UiManager::show_3d_render_toast(bool on) {
    show_toast_and_log(QStringLiteral("3D"), render_3d_notice(on), MsgLevel::Suc);
}

void UiManager::show_use_system_titlebar_toast(bool on) {
    show_toast_and_log(QStringLiteral("title bar"), titlebar_notice(on), MsgLevel::Suc);
}

void UiManager::show_alert_for_ai(bool status) {
    // Only switching on has something to tell: the motion calibration has to be done again
    // afterwards.
    if (!status) return;
    show_toast_and_log(QStringLiteral("ai_engine"),
                       tr_log_text(QT_TRANSLATE_NOOP(
                           "log", "请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！")),
                       MsgLevel::Info, 30000);
}

void UiManager::change_advanced_setting(bool status, bool init) {
    // The warning belongs to switching on with init false. With init true the frames below are
    // shown or hidden without a toast.
    if (status && !init) {
        // The line breaks, 14 above and 23 below, make the toast tall around its text. The same
        // padded string goes to the log.
        const QString msg = QString(14, QLatin1Char('\n')) +
                            tr_log_text(QT_TRANSLATE_NOOP(
                                "log", "请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都"
                                       "需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！")) +
                            QString(23, QLatin1Char('\n'));
        show_toast_and_log(tr_log_text(QT_TRANSLATE_NOOP("log", "警告")) + QStringLiteral("!!!"), msg, MsgLevel::Warn,
                           30000, QStringLiteral("/ui_help_doc/control/connect.html"));
    }
    for (const char* name : advanced_setting_frames) {
        // A name missing from the form, or an object already deleted, gives null here and is
        // passed over; the remaining frames are still switched.
        if (auto* w = qobject_cast<QWidget*>(mw.form_objects.value(QLatin1String(name)).data())) w->setVisible(status);
    }
    if (panels_.params_other_switch_1 != nullptr) panels_.params_other_switch_1->setVisible(status);
}

// Copies the widgets' state into atomics so that other threads can read it without touching a
// widget. It must run on the GUI thread, and the copies are only as fresh as its last call.
void UiManager::update_sensor_ui_state() {
    SwitchButton_4_checked.store(mf.SwitchButton_4->isChecked());
    CompactSpinBox_value.store(mf.CompactSpinBox->value());
    CompactSpinBox_2_value.store(mf.CompactSpinBox_2->value());
}

// ---- switches, offsets, shut-down -------------------------------------------------------

void UiManager::bind_check_box(QCheckBox* c, ConfigItem& item, Config& settings) {
    // Set before the connection exists, so the starting value is not written back to the settings.
    // The handler keeps references to the item and the settings, so both must outlive the check
    // box.
    c->setChecked(item.value().to_bool());
    connect(c, &QCheckBox::stateChanged, c, [&item, &settings](int state) {
        // The raw check state: 0 stays false, 2 becomes true.
        (void)settings.set(item, ConfigValue(state));
    });
    // The way back, for a value changed elsewhere, such as by a reset or an import. The two
    // connections do not chase each other, because setChecked emits nothing when the state is
    // already right.
    connect(&item, &ConfigItem::valueChanged, c, [c](const ConfigValue& v) { c->setChecked(v.to_bool()); });
}

void UiManager::set_switch(ControlSwitch switch_type, bool on) { worker_->set_switch(switch_type, on); }

void UiManager::update_pc_offset_value(int mode) {
    // A mode outside 0 to 3 uses the last field: -1 and 7 both pick entry 3.
    auto* field = qobject_cast<QLineEdit*>(mw.form_objects.value(QLatin1String(pc_offset_fields[mode < 0 || mode > 3 ? 3 : mode])).data());
    if (field == nullptr) return;
    const auto value = parse_pc_offset(field->text(), mode);
    // Text that cannot be parsed leaves the stored offset as it was; the field keeps what was
    // typed.
    if (!value) {
        std::fputs("convert pc offset error\n", stdout);
        std::fflush(stdout);
        return;
    }
    // Saved like any other change of a setting.
    if (auto r = cfg_.set(pc_offset_item(cfg_, mode), *value); !r)
        logger().error(QString::fromStdString(r.error().describe()));
}

// The opposite direction of update_pc_offset_value(): a stored value is written to the field and
// passed to the engine. The engine is told even when the form has no such field.
void UiManager::update_pc_offset_text(const ConfigValue& value, int mode) {
    const int m = mode < 0 || mode > 3 ? 3 : mode;
    if (auto* field = qobject_cast<QLineEdit*>(mw.form_objects.value(QLatin1String(pc_offset_fields[m])).data()))
        field->setText(pc_offset_text(value, m));
    (void)worker_->update_pc_offset(value.to_double(), mode);
}

void UiManager::send_shutdown(bool only_selected_node) {
    std::optional<std::vector<int>> targets;
    if (only_selected_node) {
        // Without a hardware panel the selection counts as -1, the same as nothing selected.
        // Returning then matters: a request for one tracker must not go out with `targets` unset,
        // which is the form used when the request is not limited to the selection.
        const int selected = panels_.hardware_panel != nullptr ? panels_.hardware_panel->current_select_item() : -1;
        if (selected < 0) return;
        targets = std::vector<int>{selected};
    }
    JobStop stop;
    // The driver notes in `stop` why it ended, and that is looked at before the result. A lost
    // receiver therefore gives one toast, and its error is not traced a second time.
    const Result<std::vector<int>> still_on = drive.send_shutdown(stop, targets);
    // The shut-down says nothing of its outcome but a lost receiver, which it names.
    if (stop.cause() == StopCause::receiver_lost)
        show_toast_and_log(QStringLiteral("shutdown"), receiver_lost_text(), MsgLevel::Error);
    else if (!still_on)
        print_trace(QStringLiteral("shut-down"), QString::fromStdString(still_on.error().describe()));
}

// ---- settings files ----------------------------------------------------------------------

QString UiManager::dialog_open(const QString& caption, const QString& folder, const QString& filter) {
    // Dialogs handed in with the dependencies take the place of the program's own and get the same
    // arguments, so the callers need not know which one ran.
    if (dialogs_.open_file) return dialogs_.open_file(mw.window(), caption, folder, filter);
    return open_file_name(mw.window(), caption, folder, filter);
}

QString UiManager::dialog_save(const QString& caption, const QString& folder, const QString& filter) {
    if (dialogs_.save_file) return dialogs_.save_file(mw.window(), caption, folder, filter);
    return save_file_name(mw.window(), caption, folder, filter);
}

void UiManager::load_setting() {
    // The start folder comes from the remembered path, with data/user_setting as the alternative.
    // A warning about it is shown but does not keep the dialog from opening.
    const DialogFolder start =
        dialog_start_folder(QString::fromStdString(cfg_.get(cfg_.import_setting_path).text()), data_folder("user_setting"));
    if (start.warning) show_toast_and_log(QStringLiteral("export"), *start.warning, MsgLevel::Warn);
    const QString path = dialog_open(QCoreApplication::translate("MainFrame", "打开设置文件"), start.folder,
                                     QStringLiteral("load tarvix setting (*.tarv_setting)"));
    // The path is handed on unchecked, even when the dialog was cancelled and it is empty.
    load_setting_chosen(path, cfg_, *this);
}

void UiManager::save_setting() {
    // Export starts from the same remembered folder as import, since both read
    // import_setting_path.
    const QString start = export_start_folder(QString::fromStdString(cfg_.get(cfg_.import_setting_path).text()));
    const QString path = dialog_save(QCoreApplication::translate("MainFrame", "导出设置"), start,
                                     QStringLiteral("export tarvix setting (*.tarv_setting)"));
    save_setting_chosen(path, cfg_, *this);
}

void UiManager::restore_default_setting() { tarvix::restore_default_setting(cfg_, *this); }

// ---- offline playback ---------------------------------------------------------------------

void UiManager::load_offline_data() {
    const DialogFolder start =
        dialog_start_folder(QString::fromStdString(cfg_.get(cfg_.import_offline_path).text()), data_folder("anim_data"));
    if (start.warning) show_toast_and_log(QStringLiteral("export"), *start.warning, MsgLevel::Warn);
    const QString path = dialog_open(QCoreApplication::translate("MainFrame", "打开录制文件"), start.folder,
                                     QStringLiteral("load offline animation (*.tarv_anim)"));
    if (path.isEmpty()) return;  // cancelled: nothing chosen, nothing to say
    // The folder is remembered only once it is known to exist, so the next dialog has a real place
    // to start. For a missing folder the method stops before any control is locked.
    const auto folder = existing_folder_of(path);
    if (!folder) {
        show_toast_and_log(QStringLiteral("export"), tr_log_text(QT_TRANSLATE_NOOP("log", "所选路径不存在")),
                           MsgLevel::Error);
        return;
    }
    (void)cfg_.set(cfg_.import_offline_path, folder->toStdString());
    // The button is locked and the recording display reset here, before the job is queued, so that
    // neither can undo something the job shows later.
    mf.pushButton_36->setEnabled(false);
    if (pose_manager_.record_ui_reset) pose_manager_.record_ui_reset();
    submit([this, path] { playback_->load_offline_data_async(path); });
}

void UiManager::play_state_change() { playback_->play_state_change(); }

void UiManager::update_offline_frame_num() {
    // A field without a readable whole number leaves playback at its current frame.
    const auto frame = ui::field_int(mf.lineEdit_8);
    if (!frame) return;
    playback_->update_offline_frame_num(*frame);
}

// ---- skeleton import ----------------------------------------------------------------------

void UiManager::upload_skeleton(const QString& path) {
    // The drop area and the switch are locked, and the importer is told that a file is coming,
    // before the job is queued. No second import can then start from them while the first waits
    // for a thread. The drop area may not exist, hence the test.
    if (file_drop != nullptr) file_drop->setEnabled(false);
    mf.SwitchButton_8->setEnabled(false);
    importer_->file_import_queued();
    submit([this, path] { importer_->handle_skeleton(path); });
}

// Unlike upload_skeleton(), this runs on the caller's thread and returns the importer's result
// directly.
Result<bool> UiManager::handle_import_from_dict(const SkeletonRecord& data) {
    return importer_->handle_import_from_dict(data);
}

// ---- developer style sheet ------------------------------------------------------------------

namespace {

// A file read whole and decoded as strict UTF-8; none when it is missing,
// unreadable or not UTF-8 (said on the standard error stream).
std::optional<QString> read_utf8_strict(const QString& path) {
    QFile f(path);
    // Checked before opening, because opening a FIFO for reading can block until someone writes to
    // it.
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "_load_qss: %s: not a regular file\n", qPrintable(printable_name(path)));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "_load_qss: %s: %s\n", qPrintable(printable_name(path)), qPrintable(f.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // Stateless makes a character cut off at the end of the data an error instead of keeping it
    // for a next call. The conversion happens on assignment to the QString, so hasError() may only
    // be asked after that.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) {
        std::fprintf(stderr, "_load_qss: %s is not UTF-8 text\n", qPrintable(printable_name(path)));
        return std::nullopt;
    }
    return text;
}

}  // namespace

// Rebuilds new.qss from dark.qss and the colours in replace.css, then applies it. If the table
// holds no colours, the building is skipped and the new.qss already on disk is used. Every failure
// returns before setStyleSheet(), so the window keeps the sheet it wears. The paths are relative
// to the working folder.
void UiManager::_load_qss() {
    logger().info(QStringLiteral("start load new qss"));
    const QString dir = QStringLiteral("resource/qss/");
    const auto table = read_utf8_strict(dir + QStringLiteral("replace.css"));
    if (!table) return;
    const theme::ColorMap colors = theme::extract_background_colors(*table);
    if (!colors.empty()) {
        const auto base = read_utf8_strict(dir + QStringLiteral("dark.qss"));
        if (!base) return;
        // A table of colours must name the accent; without it nothing is written.
        bool has_accent = false;
        for (const auto& [from, to] : colors) has_accent = has_accent || from == QLatin1String(theme::accent_colour);
        if (!has_accent) {
            std::fprintf(stderr, "_load_qss: the colour table has no entry for %s\n", theme::accent_colour);
            return;
        }
        const QString sheet = theme::themed_sheet(*base, colors, QStringLiteral("replace"));
        // Never into a FIFO or a device standing there, and through a link
        // into the file it names.
        if (const auto written = write_file_atomic(dir + QStringLiteral("new.qss"), sheet.toUtf8()); !written) {
            std::fprintf(stderr, "_load_qss: %snew.qss cannot be written: %s\n", qPrintable(printable_name(dir)),
                         written.error().describe().c_str());
            return;
        }
    }
    // Read from disk even when it has just been written, so that a fresh and an existing file pass
    // through the same checks.
    const auto sheet = read_utf8_strict(dir + QStringLiteral("new.qss"));
    if (!sheet) return;
    mw.main_widget->setStyleSheet(*sheet);
}

}  // namespace tarvix::ui
