// guide_video: draws the magnetometer-calibration guide video and encodes it
// with ffmpeg (H.264 in MP4, 16:9).
//
//   guide_video FFMPEG out.mp4
//
// Timeline: 0-11 s the trackers go into the charging box and it is closed;
// from 11 s (where the calibration's box-turning phase seeks to) six steps of
// 7 s, each turning the box onto its next face and holding it there with a
// countdown ring; then a short closing part. Frames go to ffmpeg's standard
// input as raw RGB.
#include <QGuiApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/tool_options.h"

namespace {

constexpr int width = 640;
constexpr int height = 360;
constexpr int fps = 15;
constexpr double box_turning_start = 11.0;
constexpr double step_seconds = 7.0;
constexpr int steps = 6;
// This comes to 11 + 6 * 7 + 3 = 56 s, the last 3 s being the closing part.
constexpr double length = box_turning_start + steps * step_seconds + 3.0;

const QColor background(30, 34, 38);
const QColor accent(120, 220, 140);

// Orientations that put each face of the box on top in turn.
QQuaternion step_orientation(int step) {
    // Built once, on the first call. The order matters: frame_at turns the box from one entry to
    // the next. A step outside 0 to 5 is clamped and gets the nearest end's orientation.
    static const std::array<QQuaternion, steps> o{
        QQuaternion(),
        QQuaternion::fromAxisAndAngle(1, 0, 0, 180),
        QQuaternion::fromAxisAndAngle(1, 0, 0, 90),
        QQuaternion::fromAxisAndAngle(1, 0, 0, -90),
        QQuaternion::fromAxisAndAngle(0, 0, 1, 90),
        QQuaternion::fromAxisAndAngle(0, 0, 1, -90),
    };
    return o[static_cast<std::size_t>(std::clamp(step, 0, steps - 1))];
}

struct Face {
    std::array<int, 4> corners;
    QColor colour;
};

void draw_box(QPainter& p, QPointF centre, double size, const QQuaternion& turn, bool open) {
    const std::array<QVector3D, 8> corners{
        QVector3D(-1, -0.6f, -0.8f), QVector3D(1, -0.6f, -0.8f), QVector3D(1, 0.6f, -0.8f), QVector3D(-1, 0.6f, -0.8f),
        QVector3D(-1, -0.6f, 0.8f),  QVector3D(1, -0.6f, 0.8f),  QVector3D(1, 0.6f, 0.8f),  QVector3D(-1, 0.6f, 0.8f)};
    // Each face lists its corners in order around its edge, so they can be drawn directly as a
    // polygon. Face 0 is the one at z = +0.8, the lid, which an open box leaves out.
    const std::array<Face, 6> faces{{{{4, 5, 6, 7}, QColor(90, 160, 230)},
                                     {{0, 3, 2, 1}, QColor(230, 150, 80)},
                                     {{0, 1, 5, 4}, QColor(200, 90, 120)},
                                     {{2, 3, 7, 6}, QColor(150, 110, 220)},
                                     {{1, 2, 6, 5}, QColor(220, 200, 90)},
                                     {{0, 4, 7, 3}, QColor(90, 200, 190)}}};
    // A fixed view from slightly above and to the side; y of the picture is up.
    QMatrix4x4 view;
    // Each rotate multiplies from the right, so a point meets them in reverse order: first the -90
    // that stands z upright, then 35 about the vertical, then the 28 tilt. Swapping the lines
    // changes the view.
    view.rotate(28, 1, 0, 0);
    view.rotate(35, 0, 1, 0);
    view.rotate(-90, 1, 0, 0);  // the box's z axis is up
    std::array<QVector3D, 8> seen;
    for (std::size_t i = 0; i < corners.size(); ++i) seen[i] = view.map(turn.rotatedVector(corners[i]));
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (open && f == 0) continue;
        double depth = 0;
        // The sum orders the faces just as their mean depth would, since each has four corners.
        for (int c : faces[f].corners) depth += seen[static_cast<std::size_t>(c)].z();
        order.emplace_back(depth, f);
    }
    // After the view z grows towards the viewer, so ascending order paints the far faces first and
    // the near ones cover them. No other hidden-surface test is made.
    std::sort(order.begin(), order.end());
    for (auto [depth, f] : order) {
        QPolygonF poly;
        for (int c : faces[f].corners) {
            const QVector3D v = seen[static_cast<std::size_t>(c)];
            // Picture coordinates grow downwards, hence the minus on y. The projection is
            // parallel: z only decides the order.
            poly << centre + QPointF(v.x() * size, -v.y() * size);
        }
        p.setPen(QPen(QColor(20, 20, 20), 2));
        p.setBrush(faces[f].colour);
        p.drawPolygon(poly);
    }
}

void draw_countdown(QPainter& p, double fraction, int step) {
    const QRectF ring(540, 30, 70, 70);
    p.setPen(QPen(QColor(70, 70, 70), 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.setPen(QPen(accent, 8, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock and positive values
    // anticlockwise. The arc therefore starts at twelve o'clock and grows clockwise; a fraction of
    // 0.5 gives -2880, half the ring.
    p.drawArc(ring, 90 * 16, static_cast<int>(-360 * 16 * fraction));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(ring, Qt::AlignCenter, QStringLiteral("%1/%2").arg(step + 1).arg(steps));
}

void draw_trackers(QPainter& p, QPointF box_centre, double t) {
    // Eight trackers drop into the box one after another.
    for (int i = 0; i < 8; ++i) {
        const double start = 0.5 + i * 0.6;
        // k runs from 0 to 1 over the 0.8 s of a fall and stays at either end outside it, so a
        // waiting tracker is drawn at the top. The last one starts at 0.5 + 7 * 0.6 = 4.7 s and
        // lands at 5.5 s, before frame_at closes the box at 6 s.
        const double k = std::clamp((t - start) / 0.8, 0.0, 1.0);
        // Four columns 70 apart, centred on the box; the integer division i / 4 below picks one of
        // two rows.
        const double x = box_centre.x() - 105 + (i % 4) * 70;
        const double y_from = 40.0;
        const double y_to = box_centre.y() - 30 + (i / 4) * 30;
        // The fall slows towards its end: at k = 0.5 three quarters of the way is done.
        const double y = y_from + (y_to - y_from) * (1 - (1 - k) * (1 - k));
        p.setPen(QPen(QColor(20, 20, 20), 2));
        p.setBrush(k < 1 ? QColor(200, 200, 200) : accent);
        p.drawRoundedRect(QRectF(x - 22, y - 12, 44, 24), 6, 6);
    }
}

QImage frame_at(double t) {
    // This format must stay in step with the rgb24 input that main announces to ffmpeg.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width / 2.0, height / 2.0 + 20);
    if (t < box_turning_start) {
        const bool open = t < 6.0;
        draw_box(p, centre, 90, QQuaternion(), open);
        // Drawn after the box, so the trackers lie over its faces.
        if (open) draw_trackers(p, centre, t);
        return image;
    }
    const double into = t - box_turning_start;
    // Time 20 s gives into = 9, so step 1 with 2 s of it gone. From 53 s on the result is 6, which
    // stands for the closing part.
    const int step = std::min(static_cast<int>(into / step_seconds), steps);
    if (step >= steps) {
        draw_box(p, centre, 90, step_orientation(steps - 1), false);
        p.setPen(QPen(accent, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(520, 70);
        tick.lineTo(545, 95);
        tick.lineTo(595, 40);
        p.drawPath(tick);
        return image;
    }
    const double in_step = into - step * step_seconds;
    // The first 1.5 s of a step turn the box; the rest holds it still.
    const double k = std::clamp(in_step / 1.5, 0.0, 1.0);
    // Step 0 goes from the identity to the identity, so the box stays as it was closed and only
    // the ring moves.
    const QQuaternion from = step == 0 ? QQuaternion() : step_orientation(step - 1);
    // The cubic eases the turn in and out: k = 0.25 gives about 0.16 and k = 0.5 gives 0.5, with
    // no speed at either end.
    const QQuaternion turn = QQuaternion::slerp(from, step_orientation(step), static_cast<float>(k * k * (3 - 2 * k)));
    draw_box(p, centre, 90, turn, false);
    // The ring runs over all 7 s of the step, the turning included.
    draw_countdown(p, in_step / step_seconds, step);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // A returned value is the exit code, and no video is made.
    if (const auto done = tarvix::tools::check_options(argc, argv, "FFMPEG out.mp4", {})) return *done;
    // Must be set before the application object, which picks its platform plugin when constructed.
    // Offscreen lets the text be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object, which takes the options Qt knows out of argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: guide_video FFMPEG out.mp4\n");
        return 2;
    }
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    // The options before -i describe the raw input, which has no header of its own, so size, rate
    // and pixel format must match what the loop below writes.
    ffmpeg.start(QString::fromLocal8Bit(argv[1]),
                 {"-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                  QStringLiteral("%1x%2").arg(width).arg(height), "-r", QString::number(fps), "-i", "-", "-an",
                  "-c:v", "libx264", "-preset", "veryfast", "-crf", "30", "-pix_fmt", "yuv420p", "-movflags",
                  "+faststart", QString::fromLocal8Bit(argv[2])});
    if (!ffmpeg.waitForStarted()) {
        std::fprintf(stderr, "guide_video: cannot start %s\n", argv[1]);
        return 1;
    }
    // 56 s at 15 frames a second make 840 frames.
    const int frames = static_cast<int>(length * fps);
    for (int i = 0; i < frames; ++i) {
        const QImage image = frame_at(static_cast<double>(i) / fps);
        // Rows are written one by one because QImage may pad a scan line. The writes only queue
        // the data, so the loop after them waits while more than four frames are pending, which
        // bounds the memory used.
        for (int y = 0; y < height; ++y)
            ffmpeg.write(reinterpret_cast<const char*>(image.constScanLine(y)), width * 3);
        while (ffmpeg.bytesToWrite() > 4 * width * height * 3) ffmpeg.waitForBytesWritten(-1);
    }
    // Ends ffmpeg's input. Without it ffmpeg would wait for more frames and the unlimited wait
    // below would not return.
    ffmpeg.closeWriteChannel();
    // The exit code means something only after a normal exit, so the status is tested first.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "guide_video: ffmpeg failed\n");
        return 1;
    }
    return 0;
}
