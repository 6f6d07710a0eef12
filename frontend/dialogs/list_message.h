#pragma once
// A message that may name many items (the files a batch could not convert,
// what a scan could not read, the source folders that cannot be written):
// its text names the first items, each on one line, and gives the number of
// the others; its details list every item in full, under its folder. The
// message window (message_window.h) shows it fitted to the screen; every
// other message and question of the program is fitted the same way.

#include <QFontMetrics>
#include <QList>
#include <QString>

#include "platform/hooks.h"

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

// Every item, one a line: each folder once, on a line of its own, in the
// order the folders first come, then every name in it in the items' order,
// indented, each with its reason; empty when there are no items.
QString ListMessageDetails(const ListMessage& message);

// The item on one line no wider than width. The file's name stays whole and
// what is cut is marked with "…": the folder before the name first (in its
// middle, down to "…/"), then the reason (in its middle, down to "…"); the
// name itself is cut in its middle only when even "…/name: …" is too wide.
QString FittedItemLine(const ListedItem& item, const QFontMetrics& metrics, int width);

struct FittedMessage {
  QString text;            // lines no wider than the width, each drawn from the left
  bool shortened = false;  // the text before the items was shortened
};

// The message in at most lines lines no wider than width: the text before
// the items (wrapped, and shortened where it must be), as many of the first
// items as there is room for, and the number of the others. The text comes
// first: items are named only in the lines it leaves.
FittedMessage FitListMessage(const ListMessage& message, const QFontMetrics& metrics, int width,
                             int lines);

// The lines the message needs to show its text whole and the number of its
// items, naming none of them.
int LeastListMessageLines(const ListMessage& message, const QFontMetrics& metrics, int width);

}  // namespace karvel
