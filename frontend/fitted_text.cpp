#include "frontend/fitted_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace karvel {
namespace {

// The places where a line may break: between two characters as the user
// sees them (never inside a surrogate pair or before a combining mark).
std::vector<qsizetype> Boundaries(const QString& text) {
  std::vector<qsizetype> places;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
    places.push_back(at);
  return places;
}

bool BreaksAfter(QChar c) {
  return c == u'/' || c == u' ';
}

// One paragraph in lines no wider than width; every line holds at least one
// character, however narrow the width.
QStringList Wrap(const QString& paragraph, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(paragraph) <= width) return {paragraph};
  const std::vector<qsizetype> places = Boundaries(paragraph);
  QStringList lines;
  qsizetype start = 0;
  auto first = places.begin();  // the first place after start
  while (first != places.end()) {
    const auto fits = [&](qsizetype end) {
      return metrics.horizontalAdvance(paragraph.mid(start, end - start)) <= width;
    };
    if (fits(places.back())) {
      lines << paragraph.sliced(start);
      break;
    }
    // The last place up to which the line fits (at least one character).
    auto last = std::partition_point(first, places.end(), fits);
    if (last != first) --last;
    qsizetype end = *last;
    for (qsizetype i = end - 1; i > start; --i) {
      if (BreaksAfter(paragraph[i])) {
        end = i + 1;
        break;
      }
    }
    lines << paragraph.sliced(start, end - start);
    start = end;
    first = std::upper_bound(first, places.end(), start);
  }
  return lines;
}

qsizetype LineCount(const QList<QStringList>& paragraphs) {
  qsizetype n = 0;
  for (const QStringList& p : paragraphs) n += p.size();
  return n;
}

// The paragraph shortened in the middle of its part before the last "/" (or
// of the whole when that part is too short to take the cut), so that it
// wraps into at most lines lines.
QStringList Shortened(const QString& paragraph, const QFontMetrics& metrics, int width,
                      qsizetype lines) {
  const qsizetype slash = paragraph.lastIndexOf(u'/');
  QString head = slash > 0 ? paragraph.left(slash) : paragraph;
  QString tail = slash > 0 ? paragraph.sliced(slash) : QString();
  if (Wrap(tail, metrics, width).size() >= lines) {
    head = paragraph;
    tail.clear();
  }
  const QString ellipsis(QChar(0x2026));
  QStringList wrapped;
  // Less room each time: a wrap at "/" leaves some of every line unused.
  for (qint64 room = qint64(width) * lines; room > 0; room -= std::max(1, width / 4)) {
    const int budget = int(std::min<qint64>(room, 1 << 30));
    wrapped = Wrap(metrics.elidedText(head, Qt::ElideMiddle, budget) + tail, metrics, width);
    if (wrapped.size() <= lines) return wrapped;
  }
  wrapped = Wrap(ellipsis + tail, metrics, width);
  return wrapped.size() <= lines ? wrapped : QStringList{ellipsis};
}

}  // namespace

FittedText FitText(const QString& text, const QFontMetrics& metrics, int width, int lines) {
  width = std::max(width, 1);
  lines = std::max(lines, 1);
  const QStringList paragraphs = text.split(u'\n');
  QList<QStringList> wrapped;
  for (const QString& p : paragraphs) wrapped << Wrap(p, metrics, width);
  FittedText fitted;
  if (LineCount(wrapped) > lines) {
    qsizetype longest = 0;
    for (qsizetype i = 1; i < paragraphs.size(); ++i) {
      if (paragraphs[i].size() > paragraphs[longest].size()) longest = i;
    }
    const qsizetype others = LineCount(wrapped) - wrapped[longest].size();
    wrapped[longest] =
        Shortened(paragraphs[longest], metrics, width, std::max<qsizetype>(1, lines - others));
    fitted.shortened = true;
    // Too many other paragraphs even so: the last lines go.
    while (LineCount(wrapped) > lines) {
      wrapped.last().removeLast();
      if (wrapped.last().isEmpty()) wrapped.removeLast();
    }
  }
  for (const QStringList& p : wrapped) fitted.lines << p;
  return fitted;
}

}  // namespace karvel
