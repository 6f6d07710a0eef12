#include "frontend/display_formats.h"

namespace karvel {

QString GroupedNumberText(int64_t n) {
  // Digits of the magnitude; unsigned so that the lowest int64 has one too.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const QString digits = QString::number(magnitude);
  QString text;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
    text += digits[i];
  }
  return n < 0 ? u'-' + text : text;
}

QString CreatedText(const QDateTime& time) {
  if (!time.isValid()) return {};
  return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace karvel
