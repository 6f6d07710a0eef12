#include "frontend/list_message.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>

#include "frontend/fitted_text.h"
#include "frontend/qt_hooks.h"

namespace karvel {

namespace {

// The share of the screen's height the box may take, so that its frame and
// title bar fit too.
constexpr int kScreenShareNumerator = 4, kScreenShareDenominator = 5;
// The box widens with its text up to half the screen, and this much at most;
// past that it would wrap the lines itself, so they are fitted within it.
constexpr int kMostBoxWidth = 500;
constexpr int kLeastLines = 3;

QString Composed(const QString& text, const QStringList& itemLines, qsizetype others) {
  QString composed = text;
  for (const QString& line : itemLines) composed += u'\n' + line;
  if (others > 0) {
    composed += QStringLiteral("\n... and %1 more (Show Details... lists every one).").arg(others);
  }
  return composed;
}

QString OneLine(const QString& text, const QFontMetrics& metrics, int width) {
  return FitText(text, metrics, std::max(width, 1), 1).lines.value(0);
}

// The item on one line no wider than width: the reason keeps the room it
// needs up to two thirds of the line, the path takes the rest; each is shortened in
// its middle, the path before its last "/" so that the file's name stays.
QString FittedItemLine(const ListedItem& item, const QFontMetrics& metrics, int width) {
  const QString whole = ItemLine(item);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  if (item.reason.isEmpty()) return OneLine(item.path, metrics, width);
  const QString separator = QStringLiteral(": ");
  const int room = width - metrics.horizontalAdvance(separator);
  const int pathWidth = metrics.horizontalAdvance(item.path);
  const int reasonRoom =
      std::min(metrics.horizontalAdvance(item.reason), std::max(room * 2 / 3, room - pathWidth));
  const QString reason = OneLine(item.reason, metrics, reasonRoom);
  const QString path = OneLine(item.path, metrics, room - metrics.horizontalAdvance(reason));
  const QString line = path + separator + reason;
  return metrics.horizontalAdvance(line) <= width
             ? line
             : metrics.elidedText(line, Qt::ElideMiddle, width);
}

QRect AvailableScreen(const QWidget* widget) {
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The box's text: as much of the message as the screen has room for, with
// the box's icon, button and (once shown) details. The text before the
// items, when it had to be shortened, is the label's tool tip (the items are
// whole in the details).
QString BoxText(QMessageBox& box, const ListMessage& message) {
  const QRect screen = AvailableScreen(box.parentWidget());
  QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const QLabel* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  const QFontMetrics metrics(label ? label->font() : box.font());

  // Across: the box's margins, the icon and the gaps beside it.
  const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
  const int gap = std::max(box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 6);
  const int besideText = margins.left() + margins.right() + 3 * gap +
                         (icon ? icon->sizeHint().width() : 0) +
                         (label ? 2 * (label->margin() + label->frameWidth()) : 0);
  const int width = std::max(std::min(screen.width() / 2, kMostBoxWidth) - besideText,
                             metrics.averageCharWidth() * 20);

  // Down: the box with one line of text, and its details once shown.
  box.setText(QStringLiteral("x"));
  int aboveAndBelow = box.sizeHint().height() - metrics.lineSpacing();
  if (const QTextEdit* details = box.findChild<QTextEdit*>()) {
    const QWidget* part = details->parentWidget() ? details->parentWidget() : details;
    aboveAndBelow += std::max(part->sizeHint().height(), details->maximumHeight()) + gap;
  }
  const int height = screen.height() * kScreenShareNumerator / kScreenShareDenominator;
  const int lines = std::max<int>(kLeastLines, (height - aboveAndBelow) / metrics.lineSpacing());

  const qsizetype items = message.items.size();
  qsizetype named = std::min<qsizetype>(items, kItemsNamed);
  const auto moreLine = [&] { return items > named ? 1 : 0; };
  const FittedText fitted = FitText(message.text, metrics, width,
                                    int(std::max<qsizetype>(1, lines - named - moreLine())));
  const QStringList& text = fitted.lines;
  if (label) label->setToolTip(fitted.shortened ? message.text : QString());
  if (text.size() + named + moreLine() > lines) {
    named = std::max<qsizetype>(0, lines - text.size() - 1);
  }
  QStringList itemLines;
  for (qsizetype i = 0; i < named; ++i)
    itemLines << FittedItemLine(message.items[i], metrics, width);
  return LeftToRightText(Composed(text.join(u'\n'), itemLines, items - named).split(u'\n'));
}

}  // namespace

QString ItemLine(const ListedItem& item) {
  return item.reason.isEmpty() ? item.path : item.path + QStringLiteral(": ") + item.reason;
}

QString ListMessageText(const ListMessage& message, qsizetype named) {
  named = std::clamp<qsizetype>(named, 0, message.items.size());
  QStringList itemLines;
  for (qsizetype i = 0; i < named; ++i) itemLines << ItemLine(message.items[i]);
  return Composed(message.text, itemLines, message.items.size() - named);
}

QString ListMessageDetails(const ListMessage& message) {
  QStringList lines;
  QString heading;  // the folder of the lines that follow
  for (const ListedItem& item : message.items) {
    const qsizetype slash = item.path.lastIndexOf(u'/');
    const QString folder = item.path.left(slash + 1);
    const QString name = item.path.sliced(slash + 1);
    if (folder.isEmpty() || name.isEmpty()) {
      lines << ItemLine(item);
      heading.clear();
      continue;
    }
    if (folder != heading) {
      lines << folder;
      heading = folder;
    }
    lines << QStringLiteral("    ") + ItemLine({name, item.reason});
  }
  return lines.join(u'\n');
}

void SetFittedText(QMessageBox& box, const QString& text) {
  box.setText(BoxText(box, {box.windowTitle(), MessageIcon::Information, text, {}}));
}

void ShowListMessage(QWidget* owner, const ListMessage& message) {
  if (!owner) owner = QApplication::activeWindow();
  QMessageBox box(BoxIcon(message.icon), message.title, QString(), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  const QString details = ListMessageDetails(message);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.setText(BoxText(box, message));
  box.exec();
}

}  // namespace karvel
