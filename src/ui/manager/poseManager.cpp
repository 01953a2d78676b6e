/*
 * Connects the capture controls of the main window to the core objects that calibrate, record,
 * export and push settings. Buttons and hot keys end in the same slots; a calibration slot asks
 * the gate, locks the panel on the GUI thread and hands the work to the pool, and a hook given to
 * the calibration object unlocks the panel through the hub. Settings changes arrive by one
 * registered callback and go to SettingsPush, while engine frames pass through FrameFeed to the 3D
 * pipe when 3D rendering is on. The constructor builds these objects in order of need, and the
 * destructor cuts the settings and engine callbacks before it waits for running jobs.
 */
#include "ui/manager/poseManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/global_thread.h"
#include "core/common/my_logger.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/drive/tarv3d_driver_pipe.h"
#include "core/manager/form_names.h"
#include "core/manager/pose_gate.h"
#include "core/manager/pose_shortcuts.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "ui/common/file_dialog.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/voice_player.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

namespace text {
// QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens where it is shown. Qt
// finds a translation by context and source text together, so changing either here, or the context
// at the point of use, falls back to the untranslated text.
constexpr const char* calibrating = QT_TRANSLATE_NOOP("log", "校准中，请勿重复触发校准！");
constexpr const char* save_recording = QT_TRANSLATE_NOOP("MainFrame", "保存录制文件");
}  // namespace text

// Stands in when the options bring no node namer. Place 0 gives "Waist" and 14 "Right Hand"; a
// place outside 0 to 14 gives its number as text, so 15 gives "15" and -1 gives "-1".
QString english_place(int place) {
    static const char* const names[15] = {"Waist",          "Left Upper Leg", "Right Upper Leg", "Left Lower Leg",
                                          "Right Lower Leg", "Left Foot",     "Right Foot",      "Chest",
                                          "Head",           "Left Upper Arm", "Right Upper Arm", "Left Lower Arm",
                                          "Right Lower Arm", "Left Hand",     "Right Hand"};
    return place >= 0 && place < 15 ? QString::fromLatin1(names[place]) : QString::number(place);
}

// Takes the guide's calls and drops them, so the context can be built from a dereferenced guide
// even when the options name none.
class NoGuide final : public CalibrationGuide {
public:
    void change_step_img(int) override {}
    void update_cali_info(const QString&) override {}
    void update_progress_bar(double) override {}
};

}  // namespace

// show_toast_and_log: the hub's toast, then the log line (any thread).
class PoseManager::Reporter final : public PoseReporter {
public:
    explicit Reporter(MySignals& hub) : hub_(hub) {}
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link) override {
        // The hub takes the help link before the duration, the reverse of this method's own order.
        hub_.show_toast(static_cast<int>(level), title, msg, help_link, duration);
        log_at_level(level, msg, help_link);
    }

private:
    // Held by reference: the hub must outlive the reporter, and so the manager that owns it.
    MySignals& hub_;
};

// The form's object `name` as a T, or null. A name the form lacks is written
// to the standard error, as the signal hub writes it, and the caller goes on
// without the widget (an object of another class is no error: a caller may
// try a label, then a button).
namespace {

template <class T>
T* form_object(const FormObjects& objects, const QString& name) {
    // An entry that is present but null counts as missing, so it is written out as well and never
    // reaches the cast.
    const auto it = objects.constFind(name);
    if (it == objects.constEnd() || it->isNull()) {
        const QByteArray line = ("PoseManager: the form has no object named '" + name + "'\n").toLocal8Bit();
        std::fputs(line.constData(), stderr);
        return nullptr;
    }
    return qobject_cast<T*>(it->data());
}

}  // namespace

// The form's widgets by object name, changed directly (GUI thread).
class PoseManager::FormView final : public PanelView {
public:
    explicit FormView(const FormObjects& objects) : objects_(objects) {}
    void set_enabled(const QString& name, bool enabled) override {
        if (auto* w = find<QWidget>(name)) w->setEnabled(enabled);
    }
    void set_visible(const QString& name, bool visible) override {
        if (auto* w = find<QWidget>(name)) w->setVisible(visible);
    }
    void set_slider(const QString& name, int position) override {
        // QSlider clamps the position to its range and emits valueChanged only when the value
        // really changes; slots connected to the slider then run as they would for a drag by the
        // user.
        if (auto* s = find<QSlider>(name)) s->setValue(position);
    }
    void set_text(const QString& name, const QString& text) override {
        // The label is tried first; a button is looked up only when the name gives no label.
        if (auto* l = find<QLabel>(name)) l->setText(text);
        else if (auto* b = find<QAbstractButton>(name)) b->setText(text);
    }

private:
    template <class T>
    T* find(const QString& name) const {
        return form_object<T>(objects_, name);
    }
    // A reference to the main window's own table, not a copy, so each lookup sees its present
    // state.
    const FormObjects& objects_;
};

template <class T>
T* PoseManager::widget(const char* name) const {
    return form_object<T>(mw_.form_objects, QString::fromLatin1(name));
}

// The members are initialised in the order the header declares them: settings_ reads
// options_.config, so options_ must stay declared before it. The parameter `options` is moved
// from, so the body reads options_ instead.
PoseManager::PoseManager(ReadUtil& driver, MainWindow& main_window, MySignals& signals, DeviceStatus& device_status,
                         UserTranslator& trans, Options options, QWidget* parent)
    : QWidget(parent),
      read_util_(driver),
      mw_(main_window),
      mf_(*main_window.main_frame),
      signals_(signals),
      dst_(device_status),
      trans_(trans),
      options_(std::move(options)),
      settings_(options_.config ? *options_.config : setting()),
      default_lang_(UserTranslator::get_default_lang()),
      reporter_(std::make_unique<Reporter>(signals)),
      view_(std::make_unique<FormView>(main_window.form_objects)) {
    // Comes first because the context and the objects below dereference the worker.
    if (!read_util_.workers) throw std::invalid_argument("the command driver has no engine worker");
    // A player or guide from the options is borrowed and must outlive the manager; a default one
    // is kept in own_voice_ or own_guide_, which lives as long as the context that uses it.
    VoicePlayer* voice = options_.voice;
    if (!voice) {
        own_voice_ = std::make_unique<QtVoicePlayer>();
        voice = own_voice_.get();
    }
    CalibrationGuide* guide = options_.guide;
    if (!guide) {
        own_guide_ = std::make_unique<NoGuide>();
        guide = own_guide_.get();
    }
    ctx_ = std::make_unique<PoseContext>(PoseContext{read_util_, *read_util_.workers, settings_, dst_,
                                                     options_.clock, *reporter_, *voice, *guide,
                                                     options_.node_name ? options_.node_name : NodeNamer(english_place),
                                                     default_lang_, options_.work_dir, nullptr});

    // The slots use objects built further down. That is fine because clicks are delivered on the
    // GUI thread, which is still busy in this constructor.
    for (const auto& [button, slot] : {std::pair{"pushButton_27", &PoseManager::pose_calibrate},
                                       std::pair{"pushButton_28", &PoseManager::pose_calibrate_advanced},
                                       std::pair{"pushButton_29", &PoseManager::vr_calibrate_sensor_space}})
        if (auto* b = widget<QAbstractButton>(button)) connect(b, &QAbstractButton::clicked, this, slot);

    // Loaded before the engine feed, the settings callback and the hot keys are registered: a
    // throw from a constructor skips the destructor, which is what takes those registrations back.
    auto model = PoseDriver::load(identity_quat, (options_.work_dir / PoseDriver::template_path).string());
    if (!model) throw std::runtime_error(model.error().describe());
    pose_driver_ = std::move(*model);

    // A fifth job waits in the pool's queue until one of the four threads is free.
    thread_pool_.setMaxThreadCount(4);
    render_3d_ = options_.render_3d.value_or(settings_.get(settings_.global_render_3d).to_bool());
    if (render_3d_) {
        // The pipe is made before the feed that sends into it, and is declared before it in the
        // header, so it is also destroyed after it.
        pipe_ = std::make_unique<Tarv3DPipe>(app_status.app_running);
        frame_feed_ = std::make_unique<FrameFeed>(*read_util_.workers, [this](QByteArray f) { pipe_->send_engine_frame(std::move(f)); });
        frame_feed_->register_with_worker();
        // The tracker selected in the hardware panel is the one whose Euler data the engine reports.
        if (HardwarePanel* panel = mw_.hardware_panel.get())
            panel->register_change_show_id([self = QPointer<PoseManager>(this)](int idx) {
                // The panel keeps this callback and may outlive the manager; the QPointer is null
                // by then and the call does nothing.
                if (self) self->change_rotation_update_id(idx);
            });
    }
    // Without 3D rendering there is no pipe, so the sender is an empty function rather than a
    // lambda that would dereference a null pipe_.
    push_ = std::make_unique<SettingsPush>(SettingsPush::Links{
        read_util_, *read_util_.workers, settings_, dst_, *pose_driver_, state_, *reporter_,
        [this] { return mw_.is_vr_mode(); },
        render_3d_ ? std::function<void(QByteArray)>([this](QByteArray m) { pipe_->send_msg(std::move(m)); }) : nullptr,
        nullptr});
    // The calibration gets its way back to the manager as two hooks: one queues further work on
    // the pool, the other unlocks the panel. enable_all goes through the hub, so a pool thread may
    // call it.
    body_calibration_ = std::make_unique<BodyCalibration>(
        *ctx_, *push_, state_,
        BodyCalibration::Hooks{[this](std::function<void()> job) { submit(std::move(job)); }, [this] { enable_all(); }});
    vr_calibration_ = std::make_unique<VrHeadingCalibration>(*ctx_, *push_, state_, [this] { enable_all(); });
    switches_ = std::make_unique<PanelSwitches>(
        PanelSwitches::Links{*read_util_.workers, settings_, dst_, *reporter_, *view_, options_.work_dir, options_.marker_path});
    // Gets both ways to the widgets: the view changes them directly and belongs to the GUI thread,
    // while the last function enables them through the hub and suits pool jobs.
    recording_ = std::make_unique<PoseRecording>(PoseRecording::Links{
        *read_util_.workers, settings_, dst_, read_util_, state_, *reporter_, *view_,
        [this](std::function<void()> job) { submit(std::move(job)); },
        [this](const QString& name, bool on) { signals_.update_enable(name, on); }});

    setup_shortcuts();
    // Registered only once push_ exists, since the callback goes straight to it. The loop after it
    // runs the callback once for each kind, so the settings as loaded are handled without waiting
    // for a first change.
    settings_.register_callback([this](const QString& kind) { update_config_call_back(kind); });
    for (const char* kind : {"skeleton", "param", "pc_vr"}) update_config_call_back(QString::fromLatin1(kind));
    handle_fist_panel_change();
}

// The order matters. The settings callback and the engine's feed are cut first, as both lead into
// members about to be destroyed; then the pool is drained, because its jobs capture `this`. The
// hot keys are removed because their actions capture `this` too.
PoseManager::~PoseManager() {
    settings_.register_callback({});
    if (frame_feed_) read_util_.workers->regist_rotation_update(nullptr);
    thread_pool_.waitForDone();
    for (const auto& [name, binding] : hot_key_bind_) platform::global_hotkeys().remove_hotkey(binding.second);
}

// Jobs capture `this` without a guard and rely on the destructor's wait, so work for the manager
// should go through this pool and not a detached thread.
void PoseManager::submit(std::function<void()> job) { thread_pool_.start(std::move(job)); }

void PoseManager::save_data() {
    submit([this] {
        const auto saved = body_calibration_->save_data();
        if (!saved) logger().error(QString::fromStdString(saved.error().describe()));
    });
}

// ---- the gate and the panel lock ------------------------------------------------

bool PoseManager::check_connection() {
    // The qualification is needed: a plain check_connection here would name this member function.
    // A failed check is logged and returned as false, so callers see it as a closed gate.
    const auto gate = tarvix::check_connection(*ctx_);
    if (!gate) {
        logger().error(QString::fromStdString(gate.error().describe()));
        return false;
    }
    // Done before the result is returned, so the log window can be opened even when the gate
    // refuses.
    if (gate->show_log_window) signals_.update_checked(QLatin1String(form::log_window_switch), true);
    return gate->ok;
}

// The panel's enabled state is the lock itself; there is no separate flag. A form without the
// panel counts as unlocked.
bool PoseManager::locked() const {
    const auto* panel = widget<QWidget>("control_scroll");
    return panel && !panel->isEnabled();
}

// With sync_ the panel is disabled before the call returns, which is for the GUI thread only: a
// second click handled next already finds locked() true. Without it the request goes through the
// hub and can come from another thread.
void PoseManager::disable_all(bool sync_) {
    if (sync_) {
        if (auto* panel = widget<QWidget>("control_scroll")) panel->setEnabled(false);
    } else {
        signals_.update_enable(QStringLiteral("control_scroll"), false);
    }
}

void PoseManager::enable_all() { signals_.update_enable(QStringLiteral("control_scroll"), true); }

void PoseManager::show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                     const QString& help_link) {
    reporter_->show_toast_and_log(title, msg, level, duration, help_link);
}

// ---- calibration entries ------------------------------------------------------

void PoseManager::pose_calibrate() {
    // The test of the lock and the locking both run on the GUI thread with nothing in between, so
    // two triggers in a row cannot both start a calibration. The lock is set before the job is
    // queued, so that the job's unlocking cannot come ahead of it.
    if (!check_connection()) return;
    if (locked()) return;
    disable_all(true);
    submit([this] { body_calibration_->pose_calibrate_async(0); });
}

void PoseManager::pose_calibrate_advanced() {
    if (!check_connection()) return;
    disable_all(true);
    submit([this] { body_calibration_->pose_calibrate_async(1); });
}

void PoseManager::vr_calibrate_sensor_space() {
    // This calibration has a gate of its own, which also looks at the pose state, in place of
    // check_connection.
    const auto may = vr_calibration_may_start(*ctx_, state_);
    if (!may) {
        logger().error(QString::fromStdString(may.error().describe()));
        return;
    }
    if (may->show_log_window) signals_.update_checked(QLatin1String(form::log_window_switch), true);
    if (!may->ok || locked()) return;
    disable_all(true);
    submit([this] { vr_calibration_->vr_calibrate_sensor_space_(); });
}

// ---- hot keys -----------------------------------------------------------------

void PoseManager::setup_shortcuts() {
    // A row whose editor the form lacks is skipped here, but its hot key is still registered
    // below, since that works from the settings alone.
    for (const ShortcutRow& row : key_bind_rows)
        if (auto* field = widget<QShortCutWidget>(row.editor_field))
            field->setup_shortcut(widget<QToolButton>(row.reset_button), &settings_.shortcut_config,
                                  QString::fromLatin1(row.name), &settings_);
    // With the table empty, the first pass compares the settings against no bound keys at all.
    hot_key_bind_.clear();
    register_shortcuts(true);
    connect(&settings_.shortcut_config, &ConfigItem::valueChanged, this, [this] { register_shortcuts(false); });
    // An automatic connection: emitted from another thread, the signal is queued to the GUI
    // thread, where shortcut_trigger may touch widgets.
    connect(this, &PoseManager::sig_shortcut_trigger, this, &PoseManager::shortcut_trigger);
}

// Compares the configured keys with those bound now and applies only the differences, so unchanged
// hot keys stay registered throughout.
void PoseManager::register_shortcuts(bool init) {
    platform::GlobalHotkeys& service = platform::global_hotkeys();
    std::map<QString, QStringList> bound;
    for (const auto& [name, binding] : hot_key_bind_) bound[name] = binding.first;
    for (const ShortcutChange& change : shortcut_changes(settings_.get(settings_.shortcut_config), bound)) {
        if (change.remove) {
            // A change may carry both a removal and a new registration; the old binding goes
            // first, so that one name never holds two. The lookup with at() throws for a name that
            // is not bound.
            service.remove_hotkey(hot_key_bind_.at(change.name).second);
            hot_key_bind_.erase(change.name);
        }
        if (!change.register_) continue;
        // The release action only emits; the action runs on the GUI thread.
        const QString name = change.name;
        // The name is copied into the action, because `change` ends with the loop while the action
        // lives as long as the hot key.
        auto id = service.add_hotkey(*change.register_, [this, name] { Q_EMIT sig_shortcut_trigger(name); });
        // A failed registration leaves no entry, so the next pass sees the name as unbound and the
        // destructor has nothing to remove for it.
        if (id) hot_key_bind_[name] = {*change.register_, *id};
        else report_hotkey_failure(signals_, *change.register_, QString::fromStdString(id.error().describe()));
    }
    if (init) service.start_checking();
}

// While the panel is locked every hot key is refused with a warning, recording and the position
// reset included. A name that matches no branch does nothing.
void PoseManager::shortcut_trigger(const QString& t) {
    if (locked()) {
        show_toast_and_log(QStringLiteral("calibrate"), tr_log(text::calibrating), MsgLevel::Warn);
        return;
    }
    if (t == QLatin1String("head_angle_cal")) vr_calibrate_sensor_space();
    else if (t == QLatin1String("pose_cal")) pose_calibrate();
    else if (t == QLatin1String("advanced_pose_cal")) pose_calibrate_advanced();
    else if (t == QLatin1String("reset_position")) switches_->reset_origin();
    else if (t == QLatin1String("fbx_record")) on_fbx_record_click();
    else if (t == QLatin1String("wip_switch")) {
        // Works as a toggle: the stored value is read, inverted and written back, and a failed
        // write is only logged.
        const auto flipped = settings_.set(settings_.wip_switch, !settings_.get(settings_.wip_switch).to_bool());
        if (!flipped) logger().error(QString::fromStdString(flipped.error().describe()));
    }
}

// ---- the panels -------------------------------------------------------------------

void PoseManager::handle_fist_panel_change() {
    // Runs before the connections below, so widget values it sets do not come back through those
    // slots as if the user had changed them.
    switches_->handle_fist_panel_change();
    if (auto* b = widget<QAbstractButton>("pushButton_31")) connect(b, &QAbstractButton::clicked, this, [this] { switches_->reset_origin(); });
    if (auto* slider = widget<QSlider>(form::vmc_scale_slider)) {
        connect(slider, &QSlider::valueChanged, this, [this](int p) { switches_->update_scale_value(p); });
        slider->installEventFilter(no_wheel_filter());
    }
    recording_->wire();
    if (auto* b = widget<QAbstractButton>(form::record_button)) connect(b, &QAbstractButton::clicked, this, &PoseManager::on_fbx_record_click);
    if (auto* b = widget<QAbstractButton>(form::export_button)) connect(b, &QAbstractButton::clicked, this, &PoseManager::on_fbx_export);
    // stateChanged gives 0 for unchecked, 1 for partly checked and 2 for checked; comparing with
    // Unchecked makes both 1 and 2 count as on.
    if (auto* freeze = widget<QCheckBox>("SwitchButton_36"))
        connect(freeze, &QCheckBox::stateChanged, this, [this](int s) { switches_->pose_freeze_changed(s != Qt::Unchecked); });
    if (auto* six = widget<QCheckBox>("SwitchButton")) connect(six, &QCheckBox::stateChanged, this, [this] { switches_->six_axis_toggled(); });
    // The form's text pass of a language switch writes the buttons' first captions.
    connect(&trans_, &UserTranslator::sig_translate, this, [this] {
        // Sets the captions again after the translation pass, which would otherwise leave the
        // first ones in place whatever the recording is doing.
        recording_->set_record_text();
        recording_->set_fbx_button_text();
    });
    if (auto* b = widget<QAbstractButton>(form::data_recording_button))
        connect(b, &QAbstractButton::clicked, this, [this] { recording_->on_change_record_st(); });
}

// ---- recording and export -----------------------------------------------------------

void PoseManager::on_fbx_record_click() {
    // The playback button's enabled state is passed in as a fact about the form; a missing button
    // counts as disabled.
    const auto* play = widget<QWidget>(form::playback_button);
    recording_->on_fbx_record_click(play && play->isEnabled());
}

void PoseManager::record_ui_reset() { recording_->record_ui_reset(); }

// Works out the format and start folder from the settings, asks for a path and hands the answer
// on. An unknown format falls back to the extension "fbx", giving the filter "save file (*.fbx)".
void PoseManager::on_fbx_export() {
    const auto format = export_format(QString::fromStdString(settings_.get(settings_.export_format).text()));
    const QString start = export_start_folder(QString::fromStdString(settings_.get(settings_.export_path).text()), QDir::homePath());
    const QString extension = QString::fromLatin1(format ? format->extension : "fbx");
    const QString filter = QStringLiteral("save file (*.") + extension + QLatin1Char(')');
    std::optional<QString> chosen;
    // A dialog supplied in the options replaces Qt's own and returns the path itself, so the
    // default suffix below is not applied to it.
    if (options_.save_dialog) {
        chosen = options_.save_dialog(start, filter);
    } else {
        QFileDialog dialog(mw_.window(), QCoreApplication::translate("MainFrame", text::save_recording), start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets the format's, before the
        // dialog asks whether to replace a file of that name.
        dialog.setDefaultSuffix(extension);
        localise_file_dialog(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().constFirst();
    }
    // Called after a cancelled dialog too, with no path: the recording object decides what that
    // means.
    recording_->on_fbx_export(chosen);
}

// ---- the settings push and the feed ---------------------------------------------------

void PoseManager::update_config_call_back(const QString& update_type) { push_->update_config_call_back(update_type); }

void PoseManager::update_worker_setting(bool calibrate) {
    const auto pushed = push_->update_worker_setting(calibrate);
    if (!pushed) logger().error(QString::fromStdString(pushed.error().describe()));
}

// Without 3D rendering no feed exists, and both the frames and the choice of tracker below are
// dropped.
void PoseManager::rotation_update(std::span<const std::uint8_t> data_bytes) {
    if (frame_feed_) frame_feed_->rotation_update(data_bytes);
}

void PoseManager::change_rotation_update_id(int idx) {
    if (frame_feed_) frame_feed_->change_rotation_update_id(idx);
}

}  // namespace tarvix::ui
