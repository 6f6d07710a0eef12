#pragma once
// Names in CP932, BIG5 and GBK whose characters have "\" (0x5C) or "|"
// (0x7C) as their second byte: ソフト (83 5C ..), ポップ (83 7C ..), 功夫
// (A5 5C ..), 四聲道 (A5 7C ..), 淺草 (9C 5C ..), 東方 (96 7C ..); and 똠방
// (8C 63 ..), a Korean name of CP949 beyond EUC-KR (whose 8C would be a
// control character). A reader that cuts at bytes rather than characters, or
// reads the strict set alone, breaks each of them.

#include <string>

namespace karvel::testing {

struct SeparatorByteName {
  const char* charset;  // as the language table names it
  std::string inSet;    // the session's bytes
  std::string utf8;
};

inline const SeparatorByteName kSeparatorByteNames[] = {
    {"SHIFT-JIS", "\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"},
    {"SHIFT-JIS", "\x83\x7C\x83\x62\x83\x76", "\xE3\x83\x9D\xE3\x83\x83\xE3\x83\x97"},
    {"BIG5", "\xA5\x5C\xA4\xD2", "\xE5\x8A\x9F\xE5\xA4\xAB"},
    {"BIG5", "\xA5\x7C\xC1\x6E\xB9\x44", "\xE5\x9B\x9B\xE8\x81\xB2\xE9\x81\x93"},
    {"GB2312", "\x9C\x5C\xB2\xDD", "\xE6\xB7\xBA\xE8\x8D\x89"},
    {"GB2312", "\x96\x7C\xB7\xBD", "\xE6\x9D\xB1\xE6\x96\xB9"},
    {"EUC-KR", "\x8C\x63\xB9\xE6", "\xEB\x98\xA0\xEB\xB0\xA9"},
};

}  // namespace karvel::testing
