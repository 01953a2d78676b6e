// The main window holds back the polish of its hidden pages' widgets until
// after its first expose. Code that measures such a widget with its final
// font calls this first: the widget is polished at once, with those of its
// ancestors whose polish was held.
#pragma once

class QWidget;

namespace tarvix::ui {

void polish_before_measuring(QWidget* widget);

}  // namespace tarvix::ui
