// Helpers of the screenshot programs that run on a real X server (Xvfb).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>

namespace tarvix::testing {

// Whether the window system showed `w` within ten seconds.
inline bool wait_exposed(QWidget& w) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (w.windowHandle() && w.windowHandle()->isExposed()) return true;
    }
    return false;
}

// Lets layouts and style changes take effect.
inline void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A picture of one colour means nothing was drawn.
inline bool drawn(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace tarvix::testing
