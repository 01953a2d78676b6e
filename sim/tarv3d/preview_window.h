// The stand-in preview's window: the figure of the latest engine frame in a
// simple perspective view over a floor, the theme Tarvix asks for, and the
// state of the link.
#pragma once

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
    explicit PreviewWindow(bool light, QWidget* parent = nullptr);

    void set_connection(bool connected, const QString& address, const QString& why);
    void set_settings(bool stop_render, bool ws_open, std::uint32_t ws_port);
    void set_theme(bool light);
    void set_skeleton(const JointPositions& joints);
    void show_frame(const zelvo_sim::SimFrame& frame);
    std::uint32_t frames_drawn() const { return frames_drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool light_ = false;
    bool connected_ = false;
    bool stop_render_ = false;
    bool ws_open_ = false;
    std::uint32_t ws_port_ = 0;
    QString address_;
    QString why_;  // what the last attempt met, while unconnected
    JointPositions bind_;
    JointPositions posed_;
    std::uint32_t frames_drawn_ = 0;
    std::uint32_t last_frame_ = 0;
};

}  // namespace tarv3d
