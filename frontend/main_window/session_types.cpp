/*
 * Names the nine session types, oldest first, in one array built on the first call and shared by
 * every later one; element i - 1 names type i.
 */
#include "frontend/main_window/session_types.h"

namespace karvel {

const std::array<QString, kSessionTypeCount>& SESFileTypeNames() {
  static const std::array<QString, kSessionTypeCount> names = {
      QStringLiteral("Cool Edit 2000 1.0"), QStringLiteral("Cool Edit Pro 1.2"),
      QStringLiteral("Cool Edit Pro 1.2a"), QStringLiteral("Cool Edit Pro 2.00"),
      QStringLiteral("Cool Edit Pro 2.1"),  QStringLiteral("Audition 1.0"),
      QStringLiteral("Audition 1.5"),       QStringLiteral("Audition 2.0"),
      QStringLiteral("Audition 3.0")};
  return names;
}

}  // namespace karvel
