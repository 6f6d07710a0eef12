#pragma once
// Text fitted into a box of a given width and number of lines, for windows
// that show texts of any length (a path of thousands of characters among
// them): long lines wrap, after a "/" or a blank where one falls in the
// line, anywhere else when none does; when the lines still do not fit, the
// longest paragraph is shortened in its middle with "…", before its last "/"
// so that the name after it stays whole, and the other paragraphs are kept.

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

}  // namespace karvel
