// Stand-in until the shared widgets arrive: only the rounded border frame,
// with the shared widgets' interface.
#pragma once

#include <QFrame>

namespace tarvix::ui {

// A QFrame whose visible area is a rounded rectangle (the mask follows every resize).
class QBorderFrame : public QFrame {
    Q_OBJECT

public:
    explicit QBorderFrame(QWidget* parent = nullptr, int radius = 20, int padding_border = 0);

    int radius;
    int padding_border;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace tarvix::ui
