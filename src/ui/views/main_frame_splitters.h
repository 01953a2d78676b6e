// Where the main window's form makes the panels that sit in splitters: the
// right column's control panel in a vertical splitter of that column (the
// window puts its view panel above it), and the left column's two panels
// (frame_2 over frame_3) in one of theirs. Made there, rather than moved
// there once built, each styled subtree is styled once.
//
//   ui.hostOf = [&](const QString& name, QWidget* parent) { return splitter_host(name, parent, left, right); };
//
// GUI thread only, while the form's setupUi runs.
#pragma once

class QSplitter;
class QString;
class QWidget;

namespace tarvix::ui {

// The parent the form makes the object `name` under: a column's splitter for
// its panels, made in the column's layout (and kept in `left` or `right`)
// when its first panel is made; `form_parent` for every other object. The
// splitters belong to the form's widget tree.
QWidget* splitter_host(const QString& name, QWidget* form_parent, QSplitter*& left, QSplitter*& right);

}  // namespace tarvix::ui
