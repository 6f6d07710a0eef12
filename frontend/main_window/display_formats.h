#pragma once
// The texts the window shows for numbers and times. They do not depend on the
// process locale: digits grouped by "," and times as dd/mm/yyyy hh:mm:ss.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace karvel {

// "0", "999", "1,000", "10,000,000", "-1,234".
QString GroupedNumberText(int64_t n);

// Day, month, four-digit year, hours 00 to 23, minutes, seconds, in the time
// zone of the QDateTime: "05/11/2024 17:03:09". An invalid time gives "".
QString CreatedText(const QDateTime& time);

// The same for a time in seconds since 1970, in the local time zone.
QString LocalTimeText(int64_t secondsSinceEpoch);

}  // namespace karvel
