/*
 * Keeps the table in a function-local static, built on the first call and shared after it; the
 * main window fills its language list in this order, so a list index is an index into this table.
 */
#include "frontend/main_window/languages.h"

namespace karvel {

const std::array<LanguageCharset, kLanguageCount>& Languages() {
  static const std::array<LanguageCharset, kLanguageCount> table = {{
      {"Central European", "ISO-8859-2"},
      {"Cyrillic", "WINDOWS-1251"},
      {"Greek", "ISO-8859-7"},
      {"Japanese 1", "SHIFT-JIS"},
      {"Japanese 2", "X-EUC"},
      {"Korean", "EUC-KR"},
      {"Russian", "koi8-r"},
      {"Simple Chinese", "GB2312"},
      {"Thai", "WINDOWS-874"},
      {"Traditional Chinese", "BIG5"},
      {"Vietnamese", "WINDOWS-1258"},
      {"Western", "ISO-8859-1"},
  }};
  return table;
}

}  // namespace karvel
