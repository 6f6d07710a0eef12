/*
 * Turns numbers and times into texts that ignore the process locale, writing each character into a
 * char16_t buffer and wrapping the used part in a QString. Times whose year does not fit four
 * digits go to QDateTime formatting instead.
 */
#include "frontend/main_window/display_formats.h"

#include <ctime>

namespace karvel {

QString GroupedNumberText(int64_t n) {
  // Digits of the magnitude, written from the right; unsigned so that the
  // lowest int64 has one too.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // At most 26 of the 32 places are used: the 19 digits of the lowest int64's magnitude, 6 commas
  // and a sign.
  char16_t text[32];
  int at = 32, digits = 0;
  do {
    // A comma goes in before the fourth, seventh and later digits from the right: 1234 writes 4,
    // 3, 2, then ',', then 1, giving "1,234".
    if (digits > 0 && digits % 3 == 0) text[--at] = u',';
    text[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (n < 0) text[--at] = u'-';
  return QString(reinterpret_cast<const QChar*>(text + at), 32 - at);
}

QString CreatedText(const QDateTime& time) {
  if (!time.isValid()) return {};
  return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString LocalTimeText(int64_t secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return {};
  // Years before 0 or after 9999 cannot fill the four fixed digits below, so QDateTime formats
  // them.
  if (local.tm_year < -1900 || local.tm_year > 9999 - 1900) {
    return CreatedText(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch));
  }
  char16_t text[19];
  const auto put = [&](int at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
  };
  put(0, local.tm_mday, 2);
  text[2] = u'/';
  put(3, local.tm_mon + 1, 2);
  text[5] = u'/';
  put(6, (local.tm_year + 1900) % 10000, 4);
  text[10] = u' ';
  put(11, local.tm_hour, 2);
  text[13] = u':';
  put(14, local.tm_min, 2);
  text[16] = u':';
  put(17, local.tm_sec, 2);
  return QString(reinterpret_cast<const QChar*>(text), 19);
}

}  // namespace karvel
