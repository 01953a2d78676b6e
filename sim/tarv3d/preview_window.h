// The stand-in preview's window: the figure of the latest engine frame in a
// simple perspective view over a floor, the theme Tarvix asks for, and the
// state of the link. While no frame comes (none yet, or none for a second)
// it says it is waiting for frames and shows the skeleton Tarvix sent only
// as a grey outline, never a figure that looks live. GUI thread only; the
// link's signals bring it its data.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <functional>

#include "engine/sim_frame.h"
#include "preview_link.h"
#include "preview_pose.h"

class QPainter;

namespace tarv3d {

// The top-level window's title, which the hardware panel looks for to embed it.
inline constexpr char kWindowTitle[] = "Tarvix3D_instance";

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    // Frames come 60 a second; one this long after the last means they stopped.
    static constexpr int kFramesStopMs = 1000;
    // Frames that leave the figure drawn where it is are drawn again this seldom.
    static constexpr int kRepeatRepaintMs = 1000;
    // A joint that moved less than this on the screen (pixels) stays where it is drawn.
    static constexpr double kStillPx = 0.25;
    // The floor's lines, this far apart (m), reach this many of them in front of the figure.
    static constexpr float kFloorGrid = 0.5f;
    static constexpr int kFloorAhead = 3;

    // Milliseconds of a steady clock: when the figure was last drawn and when
    // the last frame came. Empty: the window's own (QElapsedTimer).
    using Clock = std::function<qint64()>;

    explicit PreviewWindow(bool light, QWidget* parent = nullptr, Clock clock = {});

    void set_connection(bool connected, const QString& address, const QString& why);
    void set_settings(bool stop_render, bool ws_open, std::uint32_t ws_port);
    void set_theme(bool light);
    void set_skeleton(const JointPositions& joints);
    void show_frame(const zelvo_sim::SimFrame& frame);
    std::uint32_t frames_drawn() const { return frames_drawn_; }

    // Frames are coming: the figure drawn is the latest frame's.
    bool live() const { return live_; }
    // The first line of the window: the link, and whether frames come.
    QString state_text() const;
    // The colour of a live figure's bones in a theme.
    static QColor bone_colour(bool light);

Q_SIGNALS:
    void live_changed(bool live);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void set_live(bool live);
    ViewCamera camera() const;
    // Whether the figure posed now would be drawn elsewhere than it is.
    bool moved_on_screen() const;
    // Whether the floor drawn for a figure at `then` lies where it would be drawn now.
    static bool floor_in_place(const ViewCamera& now, const QVector3D& then);
    void draw_floor(QPainter& p, const ViewCamera& camera) const;
    void paint_floor(QPainter& p, const ViewCamera& camera);

    bool light_ = false;
    bool connected_ = false;
    bool stop_render_ = false;
    bool ws_open_ = false;
    std::uint32_t ws_port_ = 0;
    QString address_;
    QString why_;  // what the last attempt met, while unconnected
    Clock clock_;
    qint64 last_paint_ms_ = 0;
    bool painted_ = false;
    qint64 last_frame_ms_ = 0;
    JointPositions bind_;
    JointPositions posed_;
    std::array<QPointF, zelvo_sim::kFrameJoints> drawn_{};  // posed_ on the screen at the last paint
    bool live_ = false;
    QTimer frames_stopped_;
    std::uint32_t frames_drawn_ = 0;
    std::uint32_t last_frame_ = 0;
    QPixmap floor_;  // the floor as drawn for:
    bool floor_light_ = false;
    QVector3D floor_centre_;
    QVector3D painted_centre_{NAN, NAN, NAN};  // the figure's place at the last paint
};

}  // namespace tarv3d
