#pragma once
// Text fitted into a box of a given width and number of lines, for windows
// that show texts of any length (a path of thousands of characters among
// them): long lines wrap, after a "/" or a blank where one falls in the
// line, anywhere else when none does. When the lines still do not fit, the
// empty lines between paragraphs go, and then the paragraphs of several
// lines are shortened in their middles with "…", the one of most lines
// first: in the path a paragraph quotes ('…' or "…"), so that the words
// around it stay, and before the path's last "/", so that the name after it
// stays whole. Lines are left out only when there are more paragraphs than
// lines.

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace karvel {

struct FittedText {
  QStringList lines;       // each no wider than the width asked for
  bool shortened = false;  // a part of the text was left out
};

// text: paragraphs separated by "\n". width: pixels, lines: the most lines.
FittedText FitText(const QString& text, const QFontMetrics& metrics, int width, int lines);

// The text, or where it is wider than width its start and end around "…":
// never an empty or unmarked cut, so "…" alone where the width leaves no
// room for a character beside it (Qt gives an empty text for a width
// narrower than "…").
QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width);

// The lines as one text for a label, each drawn from the left: a label takes
// a line that begins with a letter of a right-to-left script (a Hebrew
// folder's name where a path wraps or is shortened) as a line of that
// script and turns the program's words on it around, so such a line starts
// with a left-to-right mark (U+200E).
QString LeftToRightText(const QStringList& lines);

}  // namespace karvel
