#pragma once
// A key held down on one window repeats into the window that the first press
// opened: a Return held on Convert would answer the question that follows,
// and a Return held on Yes the next Overwrite question. Such a window takes
// its answers from keys pressed while it is up, never from repeats.

class QWidget;

namespace karvel {

// From now on the window and every widget in it pass over auto-repeated key
// presses, except the keys that move within a text (arrows, pages, Home and
// End), which a held key may scroll.
void IgnoreHeldKeys(QWidget& window);

}  // namespace karvel
