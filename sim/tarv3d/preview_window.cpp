#include "preview_window.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarv3d {

PreviewWindow::PreviewWindow(bool light, QWidget* parent, Clock clock)
    : QWidget(parent), light_(light), clock_(std::move(clock)), bind_(default_skeleton()), posed_(bind_) {
    if (!clock_) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock_ = [started] { return started->elapsed(); };
    }
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    resize(640, 480);
    frames_stopped_.setSingleShot(true);
    // The timer only wakes the window; the clock says whether a whole
    // second went by without a frame.
    connect(&frames_stopped_, &QTimer::timeout, this, [this] {
        const qint64 left = last_frame_ms_ + kFramesStopMs - clock_();
        if (left > 0) frames_stopped_.start(static_cast<int>(left));
        else set_live(false);
    });
}

QColor PreviewWindow::bone_colour(bool light) { return light ? QColor(0x00, 0x7F, 0xFF) : QColor(0x3E, 0xC1, 0x8F); }

void PreviewWindow::set_connection(bool connected, const QString& address, const QString& why) {
    connected_ = connected;
    address_ = address;
    why_ = why;
    // A new link has sent no frame yet; a lost one sends none.
    set_live(false);
    update();
}

void PreviewWindow::set_settings(bool stop_render, bool ws_open, std::uint32_t ws_port) {
    stop_render_ = stop_render;
    ws_open_ = ws_open;
    ws_port_ = ws_port;
    update();
}

void PreviewWindow::set_theme(bool light) {
    light_ = light;
    update();
}

void PreviewWindow::set_skeleton(const JointPositions& joints) {
    bind_ = joints;
    if (!live_) posed_ = bind_;
    update();
}

void PreviewWindow::show_frame(const zelvo_sim::SimFrame& frame) {
    posed_ = pose_figure(bind_, frame);
    const bool moved = !live_ || moved_on_screen();
    ++frames_drawn_;
    last_frame_ = frame.number;
    last_frame_ms_ = clock_();
    // Armed once: when it wakes, it reckons from the last frame's time.
    if (!frames_stopped_.isActive()) frames_stopped_.start(kFramesStopMs);
    set_live(true);
    if (stop_render_) return;
    // A pose that does not move on the screen (a held pose, the wearer's
    // slow sway of hundredths of a degree a frame, a pulled receiver) is not drawn 60
    // times a second; the frame counter beneath the figure follows once a
    // second.
    if (moved || !painted_ || clock_() - last_paint_ms_ >= kRepeatRepaintMs) update();
}

void PreviewWindow::set_live(bool live) {
    if (!live) {
        frames_stopped_.stop();
        posed_ = bind_;
    }
    if (live == live_) return;
    live_ = live;
    update();
    Q_EMIT live_changed(live);
}

QString PreviewWindow::state_text() const {
    if (connected_)
        return live_ ? QStringLiteral("connected: %1").arg(address_)
                     : QStringLiteral("connected: %1, waiting for frames").arg(address_);
    return why_.isEmpty() ? QStringLiteral("waiting for Tarvix: %1").arg(address_)
                          : QStringLiteral("waiting for Tarvix: %1 (%2)").arg(address_, why_);
}

ViewCamera PreviewWindow::camera() const {
    return ViewCamera{QVector3D(posed_[0].x(), 0.0f, posed_[0].z()), QSizeF(size())};
}

// The floor's nearest line moves the most on the screen as the figure's
// place moves; the place is compared there, in pixels, as the joints are, so
// a drift of the root too small to see keeps the kept floor.
bool PreviewWindow::floor_in_place(const ViewCamera& now, const QVector3D& then) {
    if (std::isnan(then.x())) return false;
    const QVector3D nearest = now.centre + QVector3D(0.0f, 0.0f, kFloorAhead * kFloorGrid);
    const QPointF d = now.project(nearest + (then - now.centre)) - now.project(nearest);
    return std::abs(d.x()) <= kStillPx && std::abs(d.y()) <= kStillPx;
}

bool PreviewWindow::moved_on_screen() const {
    const ViewCamera now = camera();
    if (!floor_in_place(now, painted_centre_)) return true;  // the floor moves under it
    for (std::size_t j = 0; j < posed_.size(); ++j) {
        const QPointF d = now.project(posed_[j]) - drawn_[j];
        if (std::abs(d.x()) > kStillPx || std::abs(d.y()) > kStillPx) return true;
    }
    return false;
}

void PreviewWindow::draw_floor(QPainter& p, const ViewCamera& camera) const {
    p.fillRect(QRect(QPoint(0, 0), size()), light_ ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1E, 0x1F, 0x22));
    p.setPen(QPen(light_ ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x3A, 0x3C, 0x40), 1.0));
    constexpr float kGrid = kFloorGrid;
    constexpr int kAcross = 6, kBehind = 8, kAhead = kFloorAhead;  // grid lines each way, kGrid apart
    const QVector3D& centre = camera.centre;
    const auto line = [&](const QVector3D& a, const QVector3D& b) {
        if (camera.depth(a) > ViewCamera::kNear && camera.depth(b) > ViewCamera::kNear)
            p.drawLine(camera.project(a), camera.project(b));
    };
    const float gx = std::round(centre.x() / kGrid) * kGrid, gz = std::round(centre.z() / kGrid) * kGrid;
    for (int k = -kAcross; k <= kAcross; ++k)
        line(QVector3D(gx + k * kGrid, 0.0f, gz - kBehind * kGrid), QVector3D(gx + k * kGrid, 0.0f, gz + kAhead * kGrid));
    for (int k = -kBehind; k <= kAhead; ++k)
        line(QVector3D(gx - kAcross * kGrid, 0.0f, gz + k * kGrid), QVector3D(gx + kAcross * kGrid, 0.0f, gz + k * kGrid));
}

// The background and the floor's lines. While the figure stays in its place
// on the floor they are a picture drawn once (made at the second paint
// there) and only copied, so a figure streamed in place costs its bones
// alone; while it walks, the floor moves under it and is drawn afresh.
void PreviewWindow::paint_floor(QPainter& p, const ViewCamera& camera) {
    const bool in_place = floor_in_place(camera, painted_centre_);
    painted_centre_ = camera.centre;
    if (!in_place) {
        draw_floor(p, camera);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (floor_.isNull() || floor_.size() != size() * ratio || floor_light_ != light_ || !floor_in_place(camera, floor_centre_)) {
        floor_ = QPixmap(size() * ratio);
        floor_.setDevicePixelRatio(ratio);
        floor_light_ = light_;
        floor_centre_ = camera.centre;
        QPainter f(&floor_);
        f.setRenderHint(QPainter::Antialiasing);
        draw_floor(f, camera);
    }
    p.drawPixmap(0, 0, floor_);
}

void PreviewWindow::paintEvent(QPaintEvent*) {
    last_paint_ms_ = clock_();
    painted_ = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = light_ ? QColor(0x30, 0x30, 0x30) : QColor(0xE0, 0xE0, 0xE0);
    const QColor outline = light_ ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x70, 0x72, 0x76);
    const ViewCamera camera = this->camera();
    for (std::size_t j = 0; j < posed_.size(); ++j) drawn_[j] = camera.project(posed_[j]);
    paint_floor(p, camera);

    if (live_) p.setPen(QPen(bone_colour(light_), 3.0));
    else p.setPen(QPen(outline, 1.5, Qt::DashLine));
    for (std::size_t j = 1; j < posed_.size(); ++j)
        p.drawLine(drawn_[static_cast<std::size_t>(kParents[j])], drawn_[j]);
    if (live_) {
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        for (const QPointF& joint : drawn_) p.drawEllipse(joint, 3.0, 3.0);
    } else {
        p.setPen(ink);
        p.drawText(rect().adjusted(0, 80, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("waiting for frames"));
    }

    p.setPen(ink);
    p.drawText(10, 20, state_text());
    p.drawText(10, 38, QStringLiteral("frames drawn: %1 (last #%2)").arg(frames_drawn_).arg(last_frame_));
    p.drawText(10, 56, QStringLiteral("websocket: %1 port %2").arg(ws_open_ ? "open" : "closed").arg(ws_port_));
}

}  // namespace tarv3d
