#pragma once
// A message box that may name many items (the files a batch could not
// convert, what a scan could not read), kept within the screen with its
// button in sight: its text names the first items, each on one line and
// shortened in the middle where it is too wide, and gives the number of the
// others; its details, a part of the box that scrolls, list every item in
// full, under its folder. Every other message of the program is fitted the
// same way.

#include <QList>
#include <QString>

#include "platform/hooks.h"

class QMessageBox;
class QWidget;

namespace karvel {

struct ListedItem {
  QString path;    // as it is shown (DisplayName)
  QString reason;  // as it is shown; may be empty
};

struct ListMessage {
  QString title;
  MessageIcon icon = MessageIcon::Information;
  QString text;  // what comes before the items, their heading last
  QList<ListedItem> items;
};

// The text names this many items at most (fewer where the screen is small).
inline constexpr int kItemsNamed = 10;

// "path: reason", or the path alone.
QString ItemLine(const ListedItem& item);

// The text with the first named items, whole, and the number of the others.
QString ListMessageText(const ListMessage& message, qsizetype named = kItemsNamed);

// Every item, one a line: a folder on a line of its own, then the names in
// it that follow one another, indented, each with its reason; empty when
// there are no items.
QString ListMessageDetails(const ListMessage& message);

// Shows the box modally over owner (the active window when none).
void ShowListMessage(QWidget* owner, const ListMessage& message);

// Gives a box built elsewhere (a question) its text fitted as above.
void SetFittedText(QMessageBox& box, const QString& text);

}  // namespace karvel
