// The first time a window is shown on screen.
//
// GUI thread only.
#pragma once

#include <functional>

class QObject;
class QWindow;

namespace tarvix::ui {

// Runs `then` once, at the first expose of `window` after this call (not at
// once when it is exposed already); never once `context` is gone.
void on_first_expose(QWindow& window, QObject& context, std::function<void()> then);

}  // namespace tarvix::ui
