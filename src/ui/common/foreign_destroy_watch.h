// ForeignDestroyWatch: tells when another client of the X server destroys a
// top-level window of ours (`xdotool windowclose`, a script's
// XDestroyWindow): Qt 6 takes no notice of it, so the program ran on with no
// window, as if the close had been lost. The owner treats it as a close.
//
//   ForeignDestroyWatch watch(window, [&] { window.close(); });
//
// Threads: made, destroyed and called back on the GUI thread; the callback
// is queued, so it never runs inside Qt's handling of the X event. Watches
// whatever native window `window` has when the event comes (Qt may make it
// anew). Does nothing off X11.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tarvix::ui {

class ForeignDestroyWatch final : public QAbstractNativeEventFilter {
public:
    ForeignDestroyWatch(QWidget& window, std::function<void()> destroyed);
    ~ForeignDestroyWatch() override;
    ForeignDestroyWatch(const ForeignDestroyWatch&) = delete;
    ForeignDestroyWatch& operator=(const ForeignDestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> destroyed_;
};

}  // namespace tarvix::ui
