// Helpers of the screenshot programs that run on a real X server (Xvfb).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <string>

#include "support/wait_limit.h"

namespace tarvix::testing {

// Whether the window system showed `w` within the tests' limit for a wait of ten seconds.
inline bool wait_exposed(QWidget& w) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < wait_limit_ms(10000)) {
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

// Where two pictures of one size first differ, and in how many pixels.
struct PixelDifference {
    int count = 0;
    QPoint first{-1, -1};

    std::string text() const {
        return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + "," +
               std::to_string(first.y());
    }
};
inline PixelDifference pixel_difference(const QImage& a, const QImage& b) {
    PixelDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && d.count++ == 0) d.first = QPoint(x, y);
    return d;
}

}  // namespace tarvix::testing
