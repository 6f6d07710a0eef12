#include "frontend/dialogs/list_message.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "frontend/dialogs/fitted_text.h"

namespace karvel {

namespace {

const QString kEllipsis(QChar(0x2026));

// The line after the named items, where others are not named.
QString OthersLine(qsizetype others) {
  return QStringLiteral("... and %1 more (Show Details... lists every one).").arg(others);
}

QString Composed(const QString& text, const QStringList& itemLines, qsizetype others) {
  QString composed = text;
  for (const QString& line : itemLines) composed += u'\n' + line;
  if (others > 0) composed += u'\n' + OthersLine(others);
  return composed;
}

// before + part + after no wider than width, part shortened in its middle;
// empty when even "…" in place of part leaves the line too wide.
QString WithPartCut(const QString& before, const QString& part, const QString& after,
                    const QFontMetrics& metrics, int width) {
  const int least = metrics.horizontalAdvance(kEllipsis);
  // The parts' widths need not add up to the line's (kerning, shaping), so
  // the line is measured whole, with a little less room each time.
  for (int room = width - metrics.horizontalAdvance(before + after); room >= least; --room) {
    const QString line = before + ElidedMiddle(part, metrics, room) + after;
    if (metrics.horizontalAdvance(line) <= width) return line;
  }
  return {};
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
  // The folders in the order they first come among the items, each with the
  // lines of its names; an item without a folder or a name (a root, a bare
  // name) is a line of its own where it comes.
  struct Group {
    QString heading;
    QStringList lines;
  };
  QList<Group> groups;
  QHash<QString, qsizetype> groupOf;
  for (const ListedItem& item : message.items) {
    const qsizetype slash = item.path.lastIndexOf(u'/');
    const QString folder = item.path.left(slash + 1);
    const QString name = item.path.sliced(slash + 1);
    if (folder.isEmpty() || name.isEmpty()) {
      groups.append(Group{{}, {ItemLine(item)}});
      continue;
    }
    auto at = groupOf.constFind(folder);
    if (at == groupOf.cend()) {
      at = groupOf.insert(folder, groups.size());
      groups.append(Group{folder, {}});
    }
    groups[*at].lines << QStringLiteral("    ") + ItemLine({name, item.reason});
  }
  QStringList lines;
  for (const Group& group : groups) {
    if (!group.heading.isEmpty()) lines << group.heading;
    lines << group.lines;
  }
  return lines.join(u'\n');
}

QString FittedItemLine(const ListedItem& item, const QFontMetrics& metrics, int width) {
  const QString whole = ItemLine(item);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  // "/a/b/" "take.ses" ": reason": the folder without its last "/" (empty
  // for a file at the root or a path without one), the name, what follows.
  const qsizetype slash = item.path.lastIndexOf(u'/');
  QString folder = item.path.left(std::max<qsizetype>(slash, 0));
  const QString beforeName = slash >= 0 ? QStringLiteral("/") : QString();
  const QString name = item.path.sliced(slash + 1);
  const QString separator = item.reason.isEmpty() ? QString() : QStringLiteral(": ");
  QString reason = item.reason;

  if (!folder.isEmpty()) {
    const QString line =
        WithPartCut({}, folder, beforeName + name + separator + reason, metrics, width);
    if (!line.isEmpty()) return line;
    folder = kEllipsis;
  }
  if (!reason.isEmpty()) {
    const QString line =
        WithPartCut(folder + beforeName + name + separator, reason, {}, metrics, width);
    if (!line.isEmpty()) return line;
    reason = kEllipsis;
  }
  const QString line = WithPartCut(folder + beforeName, name, separator + reason, metrics, width);
  // Narrower than "…/…: …" (a box far too narrow for any text) only the
  // marks are left.
  return line.isEmpty() ? folder + beforeName + kEllipsis + separator + reason : line;
}

int LeastListMessageLines(const ListMessage& message, const QFontMetrics& metrics, int width) {
  const qsizetype lines = FitText(message.text, metrics, width, 1 << 20).lines.size();
  if (message.items.isEmpty()) return int(lines);
  return int(lines +
             FitText(OthersLine(message.items.size()), metrics, width, kItemsNamed).lines.size());
}

FittedMessage FitListMessage(const ListMessage& message, const QFontMetrics& metrics, int width,
                             int lines) {
  lines = std::max(lines, 1);
  const qsizetype items = message.items.size();
  qsizetype named = std::min<qsizetype>(items, kItemsNamed);
  // The line of the others wraps where the width is narrower than it (a
  // small screen), as the text does, rather than widen the box.
  const auto othersLines = [&](qsizetype others) {
    return others > 0 ? FitText(OthersLine(others), metrics, width, kItemsNamed).lines
                      : QStringList();
  };
  QStringList others = othersLines(items - named);
  FittedText fitted = FitText(message.text, metrics, width,
                              int(std::max<qsizetype>(1, lines - named - others.size())));
  // The message's own words before the names: a count cut in its middle
  // says another ("0 of 1…" for 0 of 11), where a name not shown is still
  // counted among the others.
  if (fitted.shortened && named > 0) {
    fitted = FitText(message.text, metrics, width,
                     int(std::max<qsizetype>(1, lines - othersLines(items).size())));
  }
  QStringList shown = fitted.lines;
  if (shown.size() + named + others.size() > lines) {
    others = othersLines(items);
    named = std::max<qsizetype>(0, lines - shown.size() - others.size());
    others = othersLines(items - named);
  }
  for (qsizetype i = 0; i < named; ++i) shown << FittedItemLine(message.items[i], metrics, width);
  shown << others;
  return {LeftToRightText(shown), fitted.shortened};
}

}  // namespace karvel
