#include "frontend/dialogs/fitted_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>
#include <utility>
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

// Where the cut of a paragraph goes: between its first and last quote of one
// kind, where the program's messages put a path ("File '/a/b.sesx' Already
// Exists."), so that the words around the path stay whole; the whole
// paragraph when it quotes nothing.
std::pair<qsizetype, qsizetype> CutPart(const QString& paragraph) {
  for (const QChar quote : {QChar(u'\''), QChar(u'"')}) {
    const qsizetype open = paragraph.indexOf(quote);
    const qsizetype close = paragraph.lastIndexOf(quote);
    if (open >= 0 && close > open + 1) return {open + 1, close};
  }
  return {0, paragraph.size()};
}

// before + part shortened in its middle + after, wrapped into at most lines
// lines, or nothing when even the shortest form is too long. The cut goes
// into the part's text before its last "/", so that the name after it stays
// whole, or into the whole part when the name leaves no room.
std::optional<QStringList> ShortenedPart(const QString& before, const QString& part,
                                         const QString& after, const QFontMetrics& metrics,
                                         int width, qsizetype lines) {
  const QString ellipsis(QChar(0x2026));
  const auto fits = [&](const QString& text, QStringList& wrapped) {
    wrapped = Wrap(text, metrics, width);
    return wrapped.size() <= lines;
  };
  QStringList wrapped;
  if (!fits(before + ellipsis + after, wrapped)) return std::nullopt;
  const qsizetype slash = part.lastIndexOf(u'/');
  QString head = slash > 0 ? part.left(slash) : part;
  QString tail = (slash > 0 ? part.sliced(slash) : QString()) + after;
  if (!fits(before + ellipsis + tail, wrapped)) {
    head = part;
    tail = after;
  }
  // Less room each time: a wrap at "/" leaves some of every line unused.
  // Never less than "…" itself, or the cut would lose its mark.
  const int least = metrics.horizontalAdvance(ellipsis);
  for (qint64 room = qint64(width) * lines; room >= least; room -= std::max(1, width / 4)) {
    const int budget = int(std::min<qint64>(room, 1 << 30));
    if (fits(before + ElidedMiddle(head, metrics, budget) + tail, wrapped)) return wrapped;
  }
  fits(before + ellipsis + tail, wrapped);
  return wrapped;
}

// The paragraph shortened so that it wraps into at most lines lines: in its
// quoted path when it has one and the words around it leave room, else as a
// whole.
QStringList Shortened(const QString& paragraph, const QFontMetrics& metrics, int width,
                      qsizetype lines) {
  const auto [start, end] = CutPart(paragraph);
  if (const auto cut = ShortenedPart(paragraph.left(start), paragraph.sliced(start, end - start),
                                     paragraph.sliced(end), metrics, width, lines)) {
    return *cut;
  }
  if (const auto cut = ShortenedPart({}, paragraph, {}, metrics, width, lines)) return *cut;
  return {QString(QChar(0x2026))};
}

}  // namespace

FittedText FitText(const QString& text, const QFontMetrics& metrics, int width, int lines) {
  width = std::max(width, 1);
  lines = std::max(lines, 1);
  QStringList paragraphs = text.split(u'\n');
  QList<QStringList> wrapped;
  for (const QString& p : paragraphs) wrapped << Wrap(p, metrics, width);
  FittedText fitted;
  if (LineCount(wrapped) > lines) {
    fitted.shortened = true;
    // The empty lines between paragraphs go first.
    for (qsizetype i = paragraphs.size() - 1; i >= 0 && paragraphs.size() > 1; --i) {
      if (paragraphs[i].isEmpty()) {
        paragraphs.removeAt(i);
        wrapped.removeAt(i);
      }
    }
    // Then the paragraphs that take more than one line are shortened, the
    // one with the most lines first, each to what the others leave it.
    while (LineCount(wrapped) > lines) {
      qsizetype longest = -1;
      for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (wrapped[i].size() < 2) continue;
        if (longest < 0 || wrapped[i].size() > wrapped[longest].size() ||
            (wrapped[i].size() == wrapped[longest].size() &&
             paragraphs[i].size() > paragraphs[longest].size()))
          longest = i;
      }
      if (longest < 0) break;
      const qsizetype others = LineCount(wrapped) - wrapped[longest].size();
      wrapped[longest] =
          Shortened(paragraphs[longest], metrics, width, std::max<qsizetype>(1, lines - others));
    }
    // More paragraphs than lines even so: the last ones go.
    while (LineCount(wrapped) > lines) wrapped.removeLast();
  }
  for (const QStringList& p : wrapped) fitted.lines << p;
  return fitted;
}

QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  if (width <= metrics.horizontalAdvance(ellipsis)) return ellipsis;
  const QString elided = metrics.elidedText(text, Qt::ElideMiddle, width);
  // Qt hands back a text of one character as it is, however wide.
  return elided.contains(ellipsis) ? elided : ellipsis;
}

QString LeftToRightText(const QStringList& lines) {
  QStringList shown;
  for (const QString& line : lines) shown << (line.isRightToLeft() ? QChar(0x200E) + line : line);
  return shown.join(u'\n');
}

}  // namespace karvel
