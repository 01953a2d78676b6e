// The preview's figure for the skeletons Tarvix sends (the built-in body, a
// VRM 0.x avatar and an A-pose PMX avatar, each made by the project's own
// tools and passed through the program's body model and its preview
// message) in the poses of the simulated wearer, whose frames come from the
// simulated engine as the program receives them.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "avatar_gen/avatar_gen.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/tarv3d_driver_pipe.h"
#include "core/manager/pose_settings_push.h"
#include "core/manager/skeleton_import.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "engine/zelvo_sim_wearer.h"
#include "humanoid.h"
#include "tarv3d/preview_link.h"
#include "tarv3d/preview_pose.h"

namespace tarv3d {
namespace {

using tarvix::testing::SimWorkerTest;

enum class Avatar { built_in, vrm, pmx };

// Joints by name, in the 24-joint order.
enum Joint : std::size_t {
    pelvis = 0, left_hip = 1, right_hip = 2, left_knee = 4, right_knee = 5, left_ankle = 7, right_ankle = 8, left_toe = 10, right_toe = 11,
    neck = 12, left_shoulder = 16, right_shoulder = 17, left_elbow = 18, right_elbow = 19,
    left_wrist = 20, right_wrist = 21, left_hand = 22, right_hand = 23
};
constexpr std::array<std::pair<std::size_t, std::size_t>, 9> kLeftRight = {
    {{1, 2}, {4, 5}, {7, 8}, {10, 11}, {13, 14}, {16, 17}, {18, 19}, {20, 21}, {22, 23}}};
constexpr std::array<std::size_t, 4> kFeet = {left_ankle, right_ankle, left_toe, right_toe};

std::string name_of(Avatar a) {
    switch (a) {
    case Avatar::built_in: return "built_in";
    case Avatar::vrm: return "vrm";
    case Avatar::pmx: return "pmx";
    }
    return "?";
}

// The skeleton as the preview receives it: the body model's 24 joints in the
// program's preview message, read back by the preview's own reader.
JointPositions received(const std::array<tarvix::Vec3, 24>& joints, bool vr_mode) {
    FrameReader reader;
    reader.append(tarvix::frame_message(tarvix::SettingsPush::skeleton_message(joints, vr_mode)));
    QString error;
    const auto message = reader.next(&error);
    EXPECT_TRUE(message && message->kind == FrameReader::Message::Kind::skeleton) << error.toStdString();
    return message ? message->joints : JointPositions{};
}

// The body model's 24 joints for `avatar`.
std::array<tarvix::Vec3, 24> body_model_joints(Avatar avatar) {
    const auto tpl = tarvix::load_body_template(TARVIX_BINARY_DIR "/work/data/data/data_hh");
    EXPECT_TRUE(tpl) << tpl.error().describe();
    if (!tpl) return {};
    auto driver = tarvix::PoseDriver::create(*tpl);
    EXPECT_TRUE(driver);
    if (!driver) return {};
    if (avatar == Avatar::built_in) {
        EXPECT_TRUE((*driver)->update_body_bone_by_setting(tarvix::BodyModelInputs{}));
    } else {
        QTemporaryDir dir;
        QString path;
        if (avatar == Avatar::vrm) {
            path = dir.filePath("avatar.vrm");
            const auto glb = tarvix::avatar_gen::make_humanoid().glb;
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(glb.data()), static_cast<qint64>(glb.size()));
        } else {
            path = dir.filePath("avatar.pmx");
            EXPECT_TRUE(tarvix::pmx_tools::write_model(path.toStdString(), tarvix::pmx_tools::build_humanoid(), {}));
        }
        const auto record = tarvix::read_skeleton_file(path, tarvix::skeleton_file_kind(path));
        EXPECT_TRUE(record && *record) << (record ? "no record" : record.error().describe());
        if (!record || !*record) return {};
        const auto data = tarvix::checked_skeleton_data(**record);
        EXPECT_TRUE(data) << data.error().describe();
        if (!data) return {};
        EXPECT_TRUE((*driver)->update_body_bone_by_import_skeleton(*data, tarvix::BodyModelInputs{}));
    }
    return (*driver)->get_joint_position_24();
}

// The skeleton the program sends for `avatar` (the default measurements for
// the built-in body, the avatar's own skeleton once imported), in VR mode
// turned half around.
JointPositions sent_skeleton(Avatar avatar, bool vr_mode = false) {
    static std::map<std::pair<Avatar, bool>, JointPositions> made;
    if (const auto it = made.find({avatar, vr_mode}); it != made.end()) return it->second;
    return made[{avatar, vr_mode}] = received(body_model_joints(avatar), vr_mode);
}

QVector3D mirrored(const QVector3D& v) { return {-v.x(), v.y(), v.z()}; }

std::string at(const QVector3D& v) {
    return "(" + std::to_string(v.x()) + ", " + std::to_string(v.y()) + ", " + std::to_string(v.z()) + ")";
}

float lowest_foot(const JointPositions& joints) {
    float y = joints[kFeet[0]].y();
    for (const std::size_t j : kFeet) y = std::min(y, joints[j].y());
    return y;
}

// The wearer's frames, as the engine hands them to the program.
class EngineFrames : public SimWorkerTest {
protected:
    void SetUp() override {
        SimWorkerTest::SetUp();
        set_pose_ = reinterpret_cast<decltype(set_pose_)>(tarvix::testing::sim_function("zelvo_sim_wearer_set_pose"));
        ASSERT_NE(set_pose_, nullptr);
        worker->regist_rotation_update([this](std::span<const std::uint8_t> bytes) {
            const auto frame = zelvo_sim::decode_frame(std::as_bytes(bytes));
            std::lock_guard g(lock_);
            if (frame) last_ = *frame;
        });
    }
    void TearDown() override {
        worker->regist_rotation_update(nullptr);
        SimWorkerTest::TearDown();
    }

    // The wearer takes `pose` and holds it past the blend; the frame then.
    zelvo_sim::SimFrame frame_in(int pose) {
        EXPECT_EQ(set_pose_(pose, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        step(1.0);
        return last_frame();
    }
    zelvo_sim::SimFrame last_frame() {
        std::lock_guard g(lock_);
        EXPECT_TRUE(last_) << "no frame came";
        return last_.value_or(zelvo_sim::SimFrame{});
    }
    JointPositions figure_in(int pose) { return pose_figure(skeleton, frame_in(pose)); }

    JointPositions skeleton;

private:
    std::int32_t (*set_pose_)(std::int32_t, double) = nullptr;
    std::mutex lock_;
    std::optional<zelvo_sim::SimFrame> last_;
};

class PreviewPose : public EngineFrames, public ::testing::WithParamInterface<Avatar> {
protected:
    void SetUp() override {
        EngineFrames::SetUp();
        skeleton = sent_skeleton(GetParam());
    }
};

TEST_P(PreviewPose, StandingHangsTheArmsBesideTheBodyAlikeOnBothSides) {
    const JointPositions f = figure_in(ZELVO_SIM_POSE_STAND);
    for (const auto& [wrist, shoulder, hip] : {std::tuple{left_wrist, left_shoulder, left_hip},
                                               std::tuple{right_wrist, right_shoulder, right_hip}}) {
        const float arm = skeleton[wrist].distanceToPoint(skeleton[shoulder]);
        EXPECT_LT(f[wrist].y(), f[shoulder].y() - 0.9f * arm) << "the wrist hangs below its shoulder: " << at(f[wrist]);
        EXPECT_GT(std::abs(f[wrist].x() - f[pelvis].x()), std::abs(f[hip].x() - f[pelvis].x()))
            << "outside the hip: " << at(f[wrist]) << " hip " << at(f[hip]);
        EXPECT_NEAR(f[wrist].z(), f[shoulder].z(), 0.05f) << "neither forward nor back: " << at(f[wrist]);
    }
    const QVector3D middle(f[pelvis].x(), 0.0f, f[pelvis].z());
    for (const auto& [left, right] : kLeftRight) {
        const QVector3D l = f[left] - middle, r = f[right] - middle;
        EXPECT_LT(l.distanceToPoint(mirrored(r)), 0.01f) << "joints " << left << " and " << right << ": " << at(l) << " "
                                                         << at(r);
        EXPECT_GT(l.x(), 0.0f) << "the left side is on the figure's left (+x): joint " << left;
    }
}

TEST_P(PreviewPose, TPoseHoldsTheArmsAlongTheShouldersLine) {
    const JointPositions f = figure_in(ZELVO_SIM_POSE_T);
    const QVector3D line = (f[left_shoulder] - f[right_shoulder]).normalized();
    for (const std::size_t j : {left_elbow, left_wrist, left_hand, right_elbow, right_wrist, right_hand}) {
        EXPECT_LT(f[j].distanceToLine(f[left_shoulder], line), 0.02f) << "joint " << j << " at " << at(f[j]);
        const std::size_t shoulder = j % 2 == 0 ? left_shoulder : right_shoulder;
        EXPECT_GT(std::abs(f[j].x() - f[pelvis].x()), std::abs(f[shoulder].x() - f[pelvis].x()) + 0.1f)
            << "joint " << j << " reaches out beyond its shoulder: " << at(f[j]);
    }
}

TEST_P(PreviewPose, SPoseBendsTheTorsoForward) {
    const JointPositions standing = figure_in(ZELVO_SIM_POSE_STAND);
    const JointPositions f = figure_in(ZELVO_SIM_POSE_S);
    const QVector3D spine = standing[neck] - standing[pelvis];
    // The wearer pitches its torso 0.6 rad forward.
    EXPECT_GT(f[neck].z() - f[pelvis].z(), 0.8f * std::sin(0.6f) * spine.length()) << "neck " << at(f[neck]);
    EXPECT_NEAR(f[neck].x(), f[pelvis].x(), 0.02f) << "not to a side: neck " << at(f[neck]);
    for (const std::size_t wrist : {left_wrist, right_wrist})
        EXPECT_GT(f[wrist].z() - f[neck].z(), 0.3f) << "the arms reach forward: " << at(f[wrist]);
}

// The wearer holds every still pose alike on both sides: each joint of the
// left is the mirror of its right twin, the wrists their sides and reach.
TEST_P(PreviewPose, EveryStillPoseMirrorsTheLeftOnTheRight) {
    for (const int pose : {ZELVO_SIM_POSE_STAND, ZELVO_SIM_POSE_A, ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_S, ZELVO_SIM_POSE_B}) {
        SCOPED_TRACE(::testing::Message() << "pose " << pose);
        const JointPositions f = figure_in(pose);
        const QVector3D middle(f[pelvis].x(), 0.0f, f[pelvis].z());
        for (const auto& [left, right] : kLeftRight) {
            const QVector3D l = f[left] - middle, r = f[right] - middle;
            EXPECT_LT(l.distanceToPoint(mirrored(r)), 0.02f)
                << "joints " << left << " and " << right << ": " << at(l) << " " << at(r);
        }
    }
}

TEST_P(PreviewPose, WalkingMovesTheFigureForwardOnItsFeet) {
    const JointPositions start = figure_in(ZELVO_SIM_POSE_WALK);
    step(0.5);
    const JointPositions later = pose_figure(skeleton, last_frame());
    // 1.2 m/s for half a second.
    EXPECT_NEAR(later[pelvis].z() - start[pelvis].z(), 0.6f, 0.05f) << at(start[pelvis]) << " to " << at(later[pelvis]);
    EXPECT_NEAR(later[pelvis].x(), start[pelvis].x(), 0.02f) << "straight on, not sideways";
    for (const JointPositions& f : {start, later})
        EXPECT_NEAR(lowest_foot(f), lowest_foot(skeleton), 0.005f) << "one foot stays on the floor";
}

// The skeleton comes with its floor (its soles at y = 0); standing, the
// figure's feet and pelvis are where the skeleton has them, whatever its
// leg length.
TEST_P(PreviewPose, StandingFeetTouchTheFloor) {
    const JointPositions f = figure_in(ZELVO_SIM_POSE_STAND);
    EXPECT_NEAR(lowest_foot(f), lowest_foot(skeleton), 0.005f);
    EXPECT_GE(lowest_foot(f), -0.005f);
    EXPECT_LT(lowest_foot(f), 0.12f) << "a foot joint lies on its sole";
    EXPECT_NEAR(f[pelvis].y(), skeleton[pelvis].y(), 0.02f) << "the legs are as long as the skeleton's";
}

// What the window draws: a pose the wearer holds alike on both sides is drawn
// alike on both sides, each joint of the left the mirror of its right twin
// about the pelvis's vertical (a camera off the centre line drew the S
// pose's arms held forward as one reaching out and one folded across the
// chest). Arms held forward run down the picture toward the viewer (a camera
// at arm height drew them rising, as an arm raised to the side); the T
// pose's run out level, to their own sides.
TEST_P(PreviewPose, TheCameraDrawsASymmetricPoseAsMirrorImages) {
    enum class Arms { forward, level, any };
    struct Case {
        int pose;
        Arms arms;
    };
    constexpr std::array<std::pair<std::size_t, std::size_t>, 4> kDrawnPairs = {
        {{left_wrist, right_wrist}, {left_elbow, right_elbow}, {left_knee, right_knee}, {left_ankle, right_ankle}}};
    for (const Case c : {Case{ZELVO_SIM_POSE_S, Arms::forward}, Case{ZELVO_SIM_POSE_A, Arms::any},
                         Case{ZELVO_SIM_POSE_B, Arms::any}, Case{ZELVO_SIM_POSE_T, Arms::level}}) {
        SCOPED_TRACE(::testing::Message() << "pose " << c.pose);
        const JointPositions f = figure_in(c.pose);
        const ViewCamera camera{QVector3D(f[pelvis].x(), 0.0f, f[pelvis].z()), QSizeF(800, 600)};
        const double middle = camera.project(f[pelvis]).x();
        for (const auto& [left, right] : kDrawnPairs) {
            const QPointF l = camera.project(f[left]), r = camera.project(f[right]);
            EXPECT_NEAR(l.x() - middle, middle - r.x(), 2.0) << "joints " << left << " and " << right << " across";
            EXPECT_NEAR(l.y(), r.y(), 2.0) << "joints " << left << " and " << right << " up the picture";
        }
        for (const auto& [wrist, shoulder] : {std::pair{left_wrist, left_shoulder}, std::pair{right_wrist, right_shoulder}}) {
            const QPointF arm = camera.project(f[wrist]) - camera.project(f[shoulder]);
            const double length = std::hypot(arm.x(), arm.y());
            if (c.arms != Arms::any) {
                EXPECT_GT(length, 20.0) << "the arm is drawn: " << arm.x() << ", " << arm.y();
            }
            if (c.arms == Arms::forward) {
                EXPECT_GT(arm.y(), 0.3 * length) << "runs down the picture: " << arm.x() << ", " << arm.y();
            } else if (c.arms == Arms::level) {
                EXPECT_LT(std::abs(arm.y()), 0.1 * length) << "runs out level: " << arm.x() << ", " << arm.y();
                EXPECT_GT((camera.project(f[wrist]).x() - middle) * (camera.project(f[shoulder]).x() - middle), 0.0)
                    << "out to its own side";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeSkeletons, PreviewPose,
                         ::testing::Values(Avatar::built_in, Avatar::vrm, Avatar::pmx),
                         [](const auto& info) { return name_of(info.param); });

// In VR mode the program sends the skeleton turned half around about the
// vertical; the figure stands turned so, its arms as the wearer's.
TEST_F(EngineFrames, ASkeletonSentTurnedForVrModeIsPosedTurned) {
    skeleton = sent_skeleton(Avatar::pmx, true);
    const JointPositions standing = figure_in(ZELVO_SIM_POSE_STAND);
    for (const std::size_t wrist : {left_wrist, right_wrist}) {
        const std::size_t shoulder = wrist == left_wrist ? left_shoulder : right_shoulder;
        EXPECT_LT(standing[wrist].y(), standing[shoulder].y() - 0.4f) << at(standing[wrist]);
        EXPECT_NEAR(standing[wrist].x(), standing[shoulder].x(), 0.02f) << at(standing[wrist]);
    }
    EXPECT_LT(standing[left_wrist].x(), standing[right_wrist].x()) << "the left side on -x, as sent";
    const JointPositions t = figure_in(ZELVO_SIM_POSE_T);
    const QVector3D line = (t[left_shoulder] - t[right_shoulder]).normalized();
    for (const std::size_t j : {left_wrist, right_wrist})
        EXPECT_LT(t[j].distanceToLine(t[left_shoulder], line), 0.02f) << "joint " << j << " at " << at(t[j]);
    EXPECT_LT(t[left_wrist].x(), t[left_shoulder].x() - 0.3f) << "out to its own side";
    const JointPositions s = figure_in(ZELVO_SIM_POSE_S);
    EXPECT_LT(s[neck].z() - s[pelvis].z(), -0.2f) << "bent toward its front, -z";
}

// The PMX avatar stands in an A pose as it was made: its sent skeleton
// keeps that rest (the preview poses it from the T rest the frames are
// relative to).
TEST(PreviewPoseSkeletons, ThePmxAvatarIsSentInItsAPose) {
    const JointPositions s = sent_skeleton(Avatar::pmx);
    for (const auto& [wrist, shoulder] : {std::pair{left_wrist, left_shoulder}, std::pair{right_wrist, right_shoulder}})
        EXPECT_LT(s[wrist].y(), s[shoulder].y() - 0.15f) << at(s[wrist]) << " below " << at(s[shoulder]);
    for (const Avatar a : {Avatar::built_in, Avatar::vrm}) {
        const JointPositions t = sent_skeleton(a);
        EXPECT_NEAR(t[left_wrist].y(), t[left_shoulder].y(), 0.05f) << name_of(a) << " is sent in a T pose";
    }
}

}  // namespace
}  // namespace tarv3d
