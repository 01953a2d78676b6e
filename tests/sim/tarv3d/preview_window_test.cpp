// The preview window says whether frames come, and draws a live figure only
// while they do.
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

#include "support/wait_limit.h"
#include "tarv3d/preview_window.h"

namespace tarv3d {
namespace {

zelvo_sim::SimFrame rest_frame(std::uint32_t number) {
    zelvo_sim::SimFrame f;
    f.number = number;
    f.root_position = {0.0f, 0.0f, 0.95f};
    for (auto& q : f.rotations) q = {1.0f, 0.0f, 0.0f, 0.0f};
    return f;
}

// Pixels of a live figure's bones in the window as it would be painted now.
int bone_pixels(PreviewWindow& w) {
    const QImage image = w.grab().toImage();
    const QRgb bone = PreviewWindow::bone_colour(false).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (bone & 0xFFFFFF) ? 1 : 0;
    return n;
}

TEST(PreviewWindow, SaysWhenNoFramesComeAndDrawsNoLiveFigureThen) {
    PreviewWindow w(false);
    w.resize(320, 240);
    QSignalSpy live(&w, &PreviewWindow::live_changed);

    w.set_connection(true, QStringLiteral("/run/Tarvix3D_1"), QString());
    EXPECT_EQ(w.state_text(), QStringLiteral("connected: /run/Tarvix3D_1, waiting for frames"));
    EXPECT_FALSE(w.live());
    EXPECT_EQ(bone_pixels(w), 0) << "no frame yet: no live figure";

    w.show_frame(rest_frame(7));
    EXPECT_EQ(w.state_text(), QStringLiteral("connected: /run/Tarvix3D_1"));
    EXPECT_TRUE(w.live());
    EXPECT_GT(bone_pixels(w), 100) << "the figure of the frame";
    ASSERT_EQ(live.count(), 1);

    // The frames stop.
    ASSERT_TRUE(live.wait(tarvix::testing::wait_limit_ms(PreviewWindow::kFramesStopMs + 5000)));
    EXPECT_EQ(live.last().at(0).toBool(), false);
    EXPECT_EQ(w.state_text(), QStringLiteral("connected: /run/Tarvix3D_1, waiting for frames"));
    EXPECT_EQ(bone_pixels(w), 0) << "the last frame's figure is not kept as if live";

    // Frames again, then the link goes: nothing is live without it.
    w.show_frame(rest_frame(8));
    EXPECT_TRUE(w.live());
    w.set_connection(false, QStringLiteral("/run/Tarvix3D_1"), QStringLiteral("disconnected"));
    EXPECT_FALSE(w.live());
    EXPECT_EQ(w.state_text(), QStringLiteral("waiting for Tarvix: /run/Tarvix3D_1 (disconnected)"));
    EXPECT_EQ(bone_pixels(w), 0);
    EXPECT_EQ(w.frames_drawn(), 2u);
}

// Counts the paints of a widget.
struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Frames that only repeat the pose (a held pose, a pulled receiver, a sway or
// a drift of the root too small to see) are not drawn 60 times a second: the
// window idles until the pose moves, and draws the frame counter again once a
// second. The window's clock is the test's, stepped a frame at a time.
TEST(PreviewWindow, FramesThatRepeatThePoseAreNotDrawnAgain) {
    qint64 now_ms = 0;
    PreviewWindow w(false, nullptr, [&now_ms] { return now_ms; });
    w.resize(320, 240);
    w.set_connection(true, QStringLiteral("/run/Tarvix3D_1"), QString());
    w.show();
    Paints paints;
    w.installEventFilter(&paints);
    std::uint32_t number = 0;
    const auto show = [&](zelvo_sim::SimFrame f) {
        f.number = ++number;
        w.show_frame(f);
        QCoreApplication::processEvents();
        now_ms += 16;
    };
    show(rest_frame(0));
    const int first = paints.count;
    ASSERT_GE(first, 1) << "the first frame is drawn";
    for (int n = 0; n < 28; ++n) show(rest_frame(0));
    EXPECT_EQ(paints.count, first) << "a repeated pose drawn again";
    EXPECT_EQ(w.frames_drawn(), 29u) << "every frame is counted";

    struct Still {
        const char* name;
        zelvo_sim::SimFrame (*frame)(int n);
    };
    const Still stills[] = {
        // A few hundredths of a degree from frame to frame.
        {"a sway", [](int n) {
             zelvo_sim::SimFrame f = rest_frame(0);
             const float half = 0.00005f * static_cast<float>(n);
             f.rotations[0] = {std::cos(half), 0.0f, std::sin(half), 0.0f};
             return f;
         }},
        // Ten micrometres a frame across the floor.
        {"a drift of the root", [](int n) {
             zelvo_sim::SimFrame f = rest_frame(0);
             f.root_position[1] = 0.00001f * static_cast<float>(n);
             return f;
         }},
    };
    for (const Still& still : stills) {
        for (int n = 1; n <= 10; ++n) show(still.frame(n));
        EXPECT_EQ(paints.count, first) << still.name << " the screen cannot show drawn again";
    }
    ASSERT_LT(now_ms, PreviewWindow::kRepeatRepaintMs);

    // A second after the last paint the frame counter is drawn again, once.
    now_ms = PreviewWindow::kRepeatRepaintMs;
    show(rest_frame(0));
    EXPECT_EQ(paints.count, first + 1) << "the counter follows once a second";
    show(rest_frame(0));
    EXPECT_EQ(paints.count, first + 1);

    const int before = paints.count;
    zelvo_sim::SimFrame turned = rest_frame(0);
    turned.rotations[0] = {0.9238795f, 0.0f, 0.0f, 0.3826834f};  // the pelvis turned
    show(turned);
    EXPECT_GT(paints.count, before) << "a pose that moves is drawn";
    const int after_turn = paints.count;
    zelvo_sim::SimFrame walked = turned;
    walked.root_position[0] += 0.05f;  // five centimetres on
    show(walked);
    EXPECT_GT(paints.count, after_turn) << "a figure that moves across the floor is drawn";
    EXPECT_TRUE(w.live()) << "the frames came within a second of each other on the window's clock";
}

}  // namespace
}  // namespace tarv3d
