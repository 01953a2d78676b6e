// The main window's pages and when they are styled.
//
// Every page is built whole in its stack as the window is built, but only
// what the window shows is styled before it is shown: a page is styled when
// it is first shown, or before that while the GUI thread has nothing else to
// do once the window is up (style_hidden_pages_when_idle), so that the first
// switch to it does not wait for its style (60-100 ms on a page of 300
// widgets).
//
// GUI thread only.
#pragma once

#include <QStackedWidget>

class QWidget;

namespace tarvix::ui {

// A stacked widget sized by the page it shows, not by the largest of its
// pages as QStackedWidget is: measuring a page styles every widget in it.
class PageStack : public QStackedWidget {
    Q_OBJECT

public:
    using QStackedWidget::QStackedWidget;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};

// Once `window` (shown) is first exposed, styles the pages that the page
// stacks under it do not show, deepest widgets first, in slices of at most
// slice_ms whenever the event queue is empty: no event waits longer than a
// slice for them. What a page shown meanwhile has styled is passed over.
void style_hidden_pages_when_idle(QWidget& window);
inline constexpr int slice_ms = 4;

}  // namespace tarvix::ui
