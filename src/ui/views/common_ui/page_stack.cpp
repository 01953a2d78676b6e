#include "ui/views/common_ui/page_stack.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWidgetItem>
#include <QWindow>

#include "ui/common/first_expose.h"

namespace tarvix::ui {

// ---- PageStack -------------------------------------------------------------
//
// As QStackedLayout measures each page (a hidden page counts for nothing),
// with the shown page alone; the frame and margins added as the stack's own
// layout adds them.

namespace {
QSize page_margins(const QWidget& stack) {
    const QMargins m = stack.contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}
}  // namespace

QSize PageStack::sizeHint() const {
    QWidget* page = currentWidget();
    if (page == nullptr) return page_margins(*this);
    QSize s = page->sizeHint();
    if (page->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) s.setWidth(0);
    if (page->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) s.setHeight(0);
    s = s.expandedTo(QSize(0, 0));
    if (page->hasHeightForWidth()) s.setHeight(page->heightForWidth(s.width()));
    return s + page_margins(*this);
}

QSize PageStack::minimumSizeHint() const {
    QWidget* page = currentWidget();
    if (page == nullptr) return page_margins(*this);
    QSize s = QWidgetItem(page).minimumSize();
    if (page->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) s.setWidth(0);
    if (page->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) s.setHeight(0);
    return s + page_margins(*this);
}

bool PageStack::hasHeightForWidth() const {
    QWidget* page = currentWidget();
    return page != nullptr && page->hasHeightForWidth();
}

int PageStack::heightForWidth(int width) const {
    QWidget* page = currentWidget();
    if (page == nullptr || !page->hasHeightForWidth()) return -1;
    const QSize margins = page_margins(*this);
    return page->heightForWidth(width - margins.width()) + margins.height();
}

// ---- styling the hidden pages ----------------------------------------------

namespace {

// Children before their parent: a widget whose children are styled is
// styled alone, so each step is one widget's work.
void deepest_first(QWidget* widget, QList<QPointer<QWidget>>& out) {
    for (QObject* child : widget->children())
        if (child->isWidgetType()) deepest_first(static_cast<QWidget*>(child), out);
    if (!widget->testAttribute(Qt::WA_WState_Polished)) out << widget;
}

class IdleStyling final : public QObject {
public:
    explicit IdleStyling(QWidget& window) : QObject(&window) {
        slices_.setInterval(0);  // whenever the event queue is empty
        connect(&slices_, &QTimer::timeout, this, &IdleStyling::slice);
        on_first_expose(*window.windowHandle(), *this, [this, &window] {
            for (PageStack* stack : window.findChildren<PageStack*>())
                for (int i = 0; i < stack->count(); ++i)
                    if (stack->widget(i) != stack->currentWidget()) deepest_first(stack->widget(i), widgets_);
            slices_.start();
        });
    }

private:
    void slice() {
        QElapsedTimer spent;
        spent.start();
        while (next_ < widgets_.size() && spent.elapsed() < slice_ms)
            if (QWidget* w = widgets_[next_++]) w->ensurePolished();
        if (next_ == widgets_.size()) {
            slices_.stop();
            deleteLater();
        }
    }

    QTimer slices_;
    QList<QPointer<QWidget>> widgets_;
    qsizetype next_ = 0;
};

}  // namespace

void style_hidden_pages_when_idle(QWidget& window) {
    (void)window.winId();  // its window handle, whether or not it is shown yet
    new IdleStyling(window);
}

}  // namespace tarvix::ui
