/*
 * Records toasts, compares rotations and builds the pose objects that the tests run on the
 * simulated engine. SetUp seeds the engine before the base fixture starts, then creates the
 * context, the settings push and the calibration in that order, because the calibration takes both
 * others. Calibration jobs run in the calling thread, and their step prompts make the simulated
 * wearer change pose. Toasts and log lines are kept behind separate locks and handed out as
 * copies. TearDown disconnects the log and releases the objects in reverse order before the base
 * fixture ends.
 */
#include "core/manager/pose_test_util.h"

#include <QDir>

#include <cmath>
#include <numbers>

#include "core/common/my_logger.h"

namespace tarvix::testing {

void FakeReporter::show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                      const QString& help_link) {
    std::lock_guard g(lock_);
    // The clock is called with the lock held, so `now` must not call back into this reporter: the
    // mutex is not recursive.
    toasts_.push_back({title, msg, level, duration, help_link, now ? now() : 0.0});
}

std::vector<ToastRecord> FakeReporter::toasts() const {
    std::lock_guard g(lock_);
    return toasts_;
}

// Works on the copy from toasts(), so the lock is not held during the search. Order of arrival is
// kept.
std::vector<ToastRecord> FakeReporter::starting(const QString& prefix) const {
    std::vector<ToastRecord> out;
    for (const ToastRecord& t : toasts())
        if (t.msg.startsWith(prefix)) out.push_back(t);
    return out;
}

bool FakeReporter::has_level(MsgLevel level) const {
    for (const ToastRecord& t : toasts())
        if (t.level == level) return true;
    return false;
}

QString place_name(int place) {
    // The index is not checked: `place` must be 0 to 14.
    static const char* const names[15] = {"Waist",         "Left Upper Leg", "Right Upper Leg", "Left Lower Leg",
                                          "Right Lower Leg", "Left Foot",    "Right Foot",      "Chest",
                                          "Head",          "Left Upper Arm", "Right Upper Arm", "Left Lower Arm",
                                          "Right Lower Arm", "Left Hand",    "Right Hand"};
    return QString::fromLatin1(names[place]);
}

// Dividing by both lengths lets the inputs be unnormalised, but not zero. The absolute value
// treats q and -q as the same rotation, so the result lies between 0 and π.
double quat_angle(const Quat& a, const Quat& b) {
    const double d = std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]) /
                     std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]) *
                               (b[0] * b[0] + b[1] * b[1] + b[2] * b[2] + b[3] * b[3]));
    // Rounding can push the quotient just above 1, where acos would return NaN.
    return 2 * std::acos(std::min(d, 1.0));
}

// Brings an angle into -π to π: 3π/2 becomes -π/2.
double wrap(double a) { return std::remainder(a, 2 * std::numbers::pi); }

// Twice atan2 can reach ±2π, hence the wrap. For a quarter turn stored as -q, atan2 gives -3π/4,
// doubled -3π/2, which wraps to π/2 as for q.
double heading_of(const Quat& q) { return wrap(2 * std::atan2(q[3], q[0])); }

void PoseSimTest::SetUp() {
    // Every engine of the process draws from the seed set last: set ours.
    ASSERT_EQ(sim.zelvo_sim_set_seed(seed), ZELVO_SIM_OK);
    RadioSimTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("data")));  // as in the program's working folder
    settings = std::make_unique<Config>();
    dst.mark_connected(1000.0, 0.0);
    auto driver_model = PoseDriver::load(identity_quat, std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh");
    ASSERT_TRUE(driver_model) << driver_model.error().describe();
    pose_driver = std::move(*driver_model);
    ctx = std::make_unique<PoseContext>(PoseContext{*driver, *worker, *settings, dst, stepped_clock(), reporter, voice,
                                                    guide, place_name, QStringLiteral("zh_CN"),
                                                    work.path().toStdString(), &out});
    push = std::make_unique<SettingsPush>(SettingsPush::Links{
        *driver, *worker, *settings, dst, *pose_driver, state, reporter, [this] { return radio_vr.load(); },
        [this](QByteArray m) { preview.push_back(std::move(m)); }, nullptr});
    // The first hook runs the job at once, in the calling thread, instead of handing it to
    // another.
    cal = std::make_unique<BodyCalibration>(*ctx, *push, state,
                                            BodyCalibration::Hooks{[](std::function<void()> job) { job(); },
                                                                   [this] { ++enabled; }});
    // The wearer follows the guide's step pictures.
    guide.on_step = [this](int step) {
        static const std::array<int, 4> poses = {ZELVO_SIM_POSE_A, ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_S, ZELVO_SIM_POSE_B};
        // Read before the pose is taken, so it shows the switch as the first prompt found it.
        // Steps outside 0 to 3 leave the pose alone.
        if (step == 0) freeze_seen = sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE));
        if (step >= 0 && step < 4) take(poses[static_cast<std::size_t>(step)]);
    };
    // The wearer has stood in the room a while: every history is full.
    step(3.0);
    // A direct connection runs this in the thread that logs, so a line is stored without an event
    // loop; that is also why the list needs a lock.
    QObject::connect(&logger(), &MyLogger::console_line, &log_context_, [this](const QString& line) {
        std::lock_guard g(log_lock_);
        log_lines_.push_back(line.toStdString());
    }, Qt::DirectConnection);
}

void PoseSimTest::TearDown() {
    // close_window() may have begun closing; the flag is set back so that the next test starts
    // with a running program.
    app_status.app_running.store(true);
    QObject::disconnect(&logger(), nullptr, &log_context_, nullptr);
    cal.reset();
    push.reset();
    ctx.reset();
    RadioSimTest::TearDown();
}

void PoseSimTest::take(int pose) { ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(pose, sim.zelvo_sim_now()), ZELVO_SIM_OK); }

void PoseSimTest::calibrate(int mode) { cal->pose_calibrate_async(mode); }

double PoseSimTest::truth_heading(int node) {
    double m[4], g = 0;
    EXPECT_EQ(wearer.zelvo_sim_wearer_truth(node, m, &g), ZELVO_SIM_OK);
    return g;
}

Quat PoseSimTest::truth_reference(int node) {
    double m[4], g = 0, b[4];
    EXPECT_EQ(wearer.zelvo_sim_wearer_truth(node, m, &g), ZELVO_SIM_OK);
    // Nodes 0, 7 and 8 are the waist, chest and head, whose reference is the A-pose.
    const bool torso = node == 0 || node == 7 || node == 8;
    EXPECT_EQ(wearer.zelvo_sim_wearer_segment(node, torso ? ZELVO_SIM_POSE_A : ZELVO_SIM_POSE_T, b), ZELVO_SIM_OK);
    // The order matters, as quaternion products do not commute: segment on the left, mounting on
    // the right.
    return quat_product({b[0], b[1], b[2], b[3]}, {m[0], m[1], m[2], m[3]});
}

std::vector<std::string> PoseSimTest::log_lines() const {
    std::lock_guard g(log_lock_);
    return log_lines_;
}

bool PoseSimTest::logged(const QString& part) const {
    // Console lines hold HTML-escaped text, so `part` is given plain and escaped here: "<" is
    // searched as "&lt;".
    for (const std::string& l : log_lines())
        if (QString::fromStdString(l).contains(part.toHtmlEscaped())) return true;
    return false;
}

}  // namespace tarvix::testing
