// The stand-in preview's window: the figure of the latest engine frame in a
// simple perspective view over a floor, the theme Tarvix asks for, and the
// state of the link. While no frame comes (none yet, or none for a second)
// it says it is waiting for frames and shows the skeleton Tarvix sent only
// as a grey outline, never a figure that looks live. GUI thread only; the
// link's signals bring it its data.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "engine/sim_frame.h"
#include "preview_link.h"
#include "preview_pose.h"

namespace tarv3d {

// The top-level window's title, which the hardware panel looks for to embed it.
inline constexpr char kWindowTitle[] = "Tarvix3D_instance";

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    // Frames come 60 a second; one this long after the last means they stopped.
    static constexpr int kFramesStopMs = 1000;
    // Frames that repeat the pose drawn are drawn again this seldom.
    static constexpr int kRepeatRepaintMs = 1000;

    explicit PreviewWindow(bool light, QWidget* parent = nullptr);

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

    bool light_ = false;
    bool connected_ = false;
    bool stop_render_ = false;
    bool ws_open_ = false;
    std::uint32_t ws_port_ = 0;
    QString address_;
    QString why_;  // what the last attempt met, while unconnected
    QElapsedTimer last_paint_;
    JointPositions bind_;
    JointPositions posed_;
    bool live_ = false;
    QTimer frames_stopped_;
    std::uint32_t frames_drawn_ = 0;
    std::uint32_t last_frame_ = 0;
};

}  // namespace tarv3d
