// A push button whose caption may be longer than the width its row can give
// it: the caption is drawn cut at its end with an ellipsis ("Update Fi…")
// rather than centred and cut at both ends, and while it is cut the whole
// caption is the button's tool tip. The button keeps its text, size hint and
// size limits; only the drawing changes.
#pragma once

#include <QString>

class QAbstractButton;
class QPushButton;

namespace tarvix::ui {

// Draws `button`'s caption cut at its end whenever it does not fit (from now
// on, whatever text the button is given later).
void elide_caption_at_end(QPushButton* button);

// The caption as `button` draws it now: its text, or the text cut at its end
// when the button elides its caption and it does not fit.
QString shown_caption(const QAbstractButton* button);

// Whether `button` draws its caption cut short now.
bool caption_elided(const QAbstractButton* button);

// A row's button gets the width its caption asks for, up to `up_to`, before
// the row squeezes it (never less than the least width it had): its least
// width from its caption, measured now and again whenever the button's style
// or font changes (as when its page goes into the window and takes the
// window's style sheet). Called again when the caption changes.
void give_caption_width(QPushButton* button, int up_to);

}  // namespace tarvix::ui
