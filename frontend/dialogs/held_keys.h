#pragma once
// A key held down on one window repeats into the window that the first press
// opened: a Return held on Convert would answer the question that follows,
// and a Return held on Yes the next Overwrite question. Such a window takes
// its answers from keys pressed while it is up, never from repeats.
//
// A repeat is a release and a press of the same key. The platform marks
// them, but on X11 only when the press has reached the program by the time
// the release is handled; on a busy machine many pairs come unmarked. The
// server gives a repeat's release and press the same time stamp, which a
// real release and a new press never share, so a press whose time stamp is
// that of the key's last release is a repeat, marked or not. Events without
// a time stamp (synthetic ones) have only the mark.

class QKeyEvent;
class QWidget;

namespace karvel {

// Whether a key press (or its shortcut override) is a held key's repeat, or
// a release ends such a press. Every key event of the application is
// followed from its start, so this holds for any key event the application
// is handling.
bool IsKeyRepeat(const QKeyEvent& key);

// From now on the window and every widget in it pass over the repeats of a
// held key, presses and releases, except those of the keys that move within
// a text (arrows, pages, Home and End), which a held key may scroll.
void IgnoreHeldKeys(QWidget& window);

}  // namespace karvel
