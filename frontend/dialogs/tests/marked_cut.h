#pragma once
// What tests of fitted text ask of a part that may have been shortened.

#include <QString>

namespace karvel::testing {

inline const QChar kEllipsis(0x2026);

// Whether shown is whole, or the start and end of whole around one "…".
inline bool WholeOrMarkedCut(const QString& shown, const QString& whole) {
  if (shown == whole) return true;
  const qsizetype mark = shown.indexOf(kEllipsis);
  if (mark < 0 || shown.indexOf(kEllipsis, mark + 1) >= 0) return false;
  const QString start = shown.left(mark), end = shown.sliced(mark + 1);
  return start.size() + end.size() < whole.size() && whole.startsWith(start) && whole.endsWith(end);
}

}  // namespace karvel::testing
