// Hands a move or a resize of a top-level window over to the window system,
// which then follows the mouse itself.
//
// On Windows the move is the caption drag of user32 (ReleaseCapture, then
// WM_SYSCOMMAND SC_MOVE|HTCAPTION), and a resize through this entry does
// nothing; elsewhere both go through QWindow::startSystemMove/Resize.
// GUI thread only; on Windows startSystemMove returns when the move ends.
#pragma once

#include <QPoint>
#include <QWidget>

namespace tarvix::ui {

void startSystemMove(QWidget* window, const QPoint& globalPos);
// (So spelt by its callers.)
void starSystemResize(QWidget* window, const QPoint& globalPos, Qt::Edges edges);

}  // namespace tarvix::ui
