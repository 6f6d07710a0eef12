#include "platform/codepage.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace karvel {

namespace {
// windows-1252 bytes 0x80..0x9F; 0 marks a byte the code page leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t AsciiPrefixLength(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  // Thirty-two bytes at a time while none has its high bit set (the writer
  // checks whole documents), then eight at a time.
  for (; i + 32 <= n; i += 32) {
    uint64_t words[4];
    std::memcpy(words, p + i, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (i < n && static_cast<uint8_t>(p[i]) < 0x80) ++i;
  return i;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 8);
  while (!bytes.empty()) {
    const std::size_t ascii = AsciiPrefixLength(bytes);
    out.append(bytes.data(), ascii);
    bytes.remove_prefix(ascii);
    // A run of high bytes up to the next ASCII one.
    while (!bytes.empty() && static_cast<uint8_t>(bytes.front()) >= 0x80) {
      const auto b = static_cast<uint8_t>(bytes.front());
      if (b < 0xA0) {
        const char16_t u = kHigh[b - 0x80];
        AppendUtf8(out, u != 0 ? u : 0xFFFD);
      } else {
        AppendUtf8(out, b);
      }
      bytes.remove_prefix(1);
    }
  }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  AppendCp1252AsUtf8(out, bytes);
  return out;
}

namespace {

// The windows-1252 byte of a code point, or 0 when the code page has none.
char cp1252Byte(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (int k = 0; k < 32; ++k) {
    if (kHigh[k] != 0 && kHigh[k] == u) return static_cast<char>(0x80 + k);
  }
  return 0;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when invalid.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& out) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  std::size_t n = 0;
  char32_t c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  const char32_t minimum = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return n;
}

// Calls take(codePoint) for each character of a local text; a byte that is not
// part of valid UTF-8 counts as the windows-1252 character it would be.
template <class Take>
void forEachLocalCharacter(std::string_view utf8, Take take) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c = 0;
    const std::size_t n = b < 0x80 ? 0 : decodeUtf8(utf8, i, c);
    if (n == 0) {
      const char16_t high = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : 0;
      take(b >= 0x80 && b < 0xA0 ? (high != 0 ? char32_t{high} : char32_t{0xFFFD}) : char32_t{b});
      ++i;
    } else {
      take(c);
      i += n;
    }
  }
}

void appendReference(std::string& out, char32_t c) {
  char ref[16];
  std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(c));
  out += ref;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8, bool numericReferences) {
  std::string out;
  out.reserve(utf8.size());
  forEachLocalCharacter(utf8, [&](char32_t c) {
    if (const char mapped = cp1252Byte(c); mapped != 0 || c == 0) {
      out.push_back(mapped);
    } else if (numericReferences) {
      appendReference(out, c);
    } else {
      out.push_back('?');
    }
  });
  return out;
}

std::string Utf8ToAsciiWithReferences(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  forEachLocalCharacter(utf8, [&](char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      appendReference(out, c);
    }
  });
  return out;
}

std::string Utf16leToCp1252(std::string_view pairs) {
  std::string out;
  out.reserve(pairs.size() / 2);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const char16_t u = static_cast<char16_t>(static_cast<uint8_t>(pairs[i]) |
                                             (static_cast<uint8_t>(pairs[i + 1]) << 8));
    if (u == 0) continue;
    const char mapped = cp1252Byte(u);
    out.push_back(mapped != 0 ? mapped : '?');
  }
  return out;
}

Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {};
  const auto b = static_cast<uint8_t>(text[at]);
  if (b < 0x80) return {b, 1};
  Utf8Character c;
  c.length = decodeUtf8(text, at, c.codePoint);
  return c;
}

namespace {

Utf8Conversion utf8ToCp1252Strictly(std::string_view utf8) {
  Utf8Conversion c;
  c.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character u = Utf8CharacterAt(utf8, i);
    const char mapped = u.length == 0 ? 0 : cp1252Byte(u.codePoint);
    if (u.length == 0 || (mapped == 0 && u.codePoint != 0)) {
      c.bytes.clear();
      c.failedAt = i;
      c.invalid = u.length == 0;
      return c;
    }
    c.bytes.push_back(mapped);
    i += u.length;
  }
  c.converted = true;
  return c;
}

// The offset of the first tag character (U+E0000 to U+E007F, F3 A0 80 80 to
// F3 A0 81 BF in UTF-8), or npos.
std::size_t firstTagCharacter(std::string_view utf8) {
  for (std::size_t at = utf8.find('\xF3'); at != std::string_view::npos;
       at = utf8.find('\xF3', at + 1)) {
    const Utf8Character u = Utf8CharacterAt(utf8, at);
    if (u.length != 0 && u.codePoint >= 0xE0000 && u.codePoint <= 0xE007F) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyondAscii = false;
  for (std::size_t at = AsciiPrefixLength(text); at < text.size();) {
    const Utf8Character u = Utf8CharacterAt(text, at);
    if (u.length == 0) return false;
    beyondAscii = beyondAscii || u.length > 1;
    at += u.length;
  }
  return beyondAscii;
}

bool IsUnmarkedUtf8(std::string_view text, std::string_view charset) {
  if (!IsUtf8BeyondAscii(text)) return false;
  if (ByteGroupingOf(charset) == ByteGrouping::Single) return true;
  if (!Utf8ToCharset(text, charset).converted) return false;
  // A two-byte UTF-8 sequence (U+0080 to U+07FF: Latin, Greek, Cyrillic) has
  // the bytes of a lead and a trail byte of these sets: a text whose
  // characters beyond ASCII are all of that kind, and which is whole 8-bit
  // text of the set as well, is the set's own ("징 Pro" in CP949 is C2 A1,
  // "¡" in UTF-8). The scripts of these languages take three bytes in UTF-8.
  for (std::size_t at = AsciiPrefixLength(text); at < text.size();) {
    const Utf8Character u = Utf8CharacterAt(text, at);
    if (u.length > 2) return true;
    at += u.length;
  }
  return CharsetToUtf8(text, charset).find("\xEF\xBF\xBD") != std::string::npos;
}

std::string IconvCharsetName(std::string_view charset) {
  static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
      {"X-EUC", "EUC-JP"}, {"SHIFT-JIS", "CP932"}, {"ks_c_5601-1987", "CP949"}};
  for (const auto& [name, iconvName] : kAliases) {
    if (charset.size() == name.size() &&
        ::strncasecmp(charset.data(), name.data(), name.size()) == 0) {
      return std::string(iconvName);
    }
  }
  return std::string(charset);
}

namespace {

// The code page that the Windows systems of a language write where the
// language table names its strict set: GBK holds all of GB2312 and UHC all of
// EUC-KR, but for three codes glibc maps apart (A1A4 and A1AA of GB2312, A2E8
// of EUC-KR). So a text is converted in the strict set first and only a
// character that set lacks in the code page: names of the strict sets convert
// as they always did, and the wider sets' characters arrive too.
std::string_view codePageBeyond(std::string_view iconvName) {
  static constexpr std::pair<std::string_view, std::string_view> kWider[] = {{"GB2312", "CP936"},
                                                                             {"EUC-KR", "CP949"}};
  for (const auto& [strict, wide] : kWider) {
    if (iconvName.size() == strict.size() &&
        ::strncasecmp(iconvName.data(), strict.data(), strict.size()) == 0) {
      return wide;
    }
  }
  return {};
}

// The conversion of a code page beyond the strict set (codePageBeyond), or
// none; closed with the object.
struct WideConversion {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  WideConversion(std::string_view iconvName, const char* to, const char* from) {
    const std::string wide(codePageBeyond(iconvName));
    if (wide.empty()) return;
    cd = ::iconv_open(to != nullptr ? to : wide.c_str(), from != nullptr ? from : wide.c_str());
  }
  ~WideConversion() {
    if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  }
  WideConversion(const WideConversion&) = delete;
  WideConversion& operator=(const WideConversion&) = delete;

  bool open() const { return cd != reinterpret_cast<iconv_t>(-1); }

  // Converts the one character of length bytes at in, appending it to out
  // and stepping over it; false (nothing moved) when this set lacks it too.
  bool convertOne(char*& in, std::size_t length, std::string& out) {
    if (cd == reinterpret_cast<iconv_t>(-1) || length == 0) return false;
    char buffer[32];
    char* from = in;
    std::size_t fromLeft = length;
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    if (::iconv(cd, &from, &fromLeft, &o, &oLeft) == static_cast<std::size_t>(-1) ||
        fromLeft != 0) {
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    in = from;
    return true;
  }
};

// The offset of the first character at or after from that lies beyond the
// strict sets GB2312 and EUC-KR (whose characters are ASCII and pairs of bytes
// from 0xA1 up): one whose first byte is 0x80 to 0xA0. glibc's EUC-KR reads
// such a byte as a control character where the code page begins a syllable.
std::size_t beyondStrictSet(std::string_view text, std::size_t from, ByteGrouping grouping) {
  for (std::size_t at = from; at < text.size(); at += CharacterSize(text, at, grouping)) {
    const auto b = static_cast<uint8_t>(text[at]);
    if (b >= 0x80 && b <= 0xA0) return at;
  }
  return text.size();
}

// The byte length of the UTF-16LE character at in: a surrogate pair is two
// units.
std::size_t utf16CharacterLength(const char* in, std::size_t left) {
  if (left < 2) return left;
  const auto unit = [&](std::size_t at) {
    return static_cast<char16_t>(static_cast<uint8_t>(in[at]) |
                                 (static_cast<uint8_t>(in[at + 1]) << 8));
  };
  const char16_t first = unit(0);
  if (first >= 0xD800 && first <= 0xDBFF && left >= 4) {
    const char16_t second = unit(2);
    if (second >= 0xDC00 && second <= 0xDFFF) return 4;
  }
  return 2;
}

}  // namespace

std::string Utf16leToCharset(std::string_view pairs, std::string_view charset) {
  const std::string target = IconvCharsetName(charset);
  if (target.empty() || ::strcasecmp(target.c_str(), "windows-1252") == 0) {
    return Utf16leToCp1252(pairs);
  }
  iconv_t cd = ::iconv_open(target.c_str(), "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf16leToCp1252(pairs);

  std::string units;  // without the zero units
  units.reserve(pairs.size());
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] != '\0' || pairs[i + 1] != '\0') units.append(pairs.substr(i, 2));
  }
  std::string out;
  WideConversion wide(target, nullptr, "UTF-16LE");
  char buffer[256];
  char* in = units.data();
  std::size_t inLeft = units.size();
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (const std::size_t length = utf16CharacterLength(in, inLeft);
        wide.convertOne(in, length, out)) {
      inLeft -= length;
      continue;
    }
    // A character the set lacks, or a broken surrogate: "?" for its unit.
    out.push_back('?');
    const std::size_t skip = std::min<std::size_t>(2, inLeft);
    in += skip;
    inLeft -= skip;
  }
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &o, &oLeft);  // the set's closing shift, if any
  out.append(buffer, static_cast<std::size_t>(o - buffer));
  ::iconv_close(cd);
  return out;
}

Utf8Conversion Utf8ToCharset(std::string_view utf8, std::string_view charset) {
  const std::string target = IconvCharsetName(charset);
  if (target.empty() || ::strcasecmp(target.c_str(), "windows-1252") == 0) {
    return utf8ToCp1252Strictly(utf8);
  }
  iconv_t cd = ::iconv_open(target.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8ToCp1252Strictly(utf8);
  Utf8Conversion c;
  WideConversion wide(target, nullptr, "UTF-8");
  // glibc's iconv drops the tag characters without an error: a text holding
  // one would arrive shortened. The text before the first one is converted,
  // so that a failure there is the one reported.
  const std::size_t tag = firstTagCharacter(utf8);
  std::string input(utf8.substr(0, tag));
  char buffer[256];
  char* in = input.data();
  std::size_t inLeft = input.size();
  bool failed = false;
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    c.bytes.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const std::size_t at = static_cast<std::size_t>(in - input.data());
    if (const std::size_t length = Utf8CharacterAt(input, at).length;
        wide.convertOne(in, length, c.bytes)) {
      inLeft -= length;
      continue;
    }
    failed = true;  // EILSEQ, or EINVAL for a sequence the text ends inside
    break;
  }
  if (!failed && tag != std::string_view::npos) {
    ::iconv_close(cd);
    c.bytes.clear();
    c.failedAt = tag;
    return c;
  }
  if (!failed) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &o, &oLeft);  // the set's closing shift, if any
    c.bytes.append(buffer, static_cast<std::size_t>(o - buffer));
  }
  ::iconv_close(cd);
  if (failed) {
    c.bytes.clear();
    c.failedAt = static_cast<std::size_t>(in - input.data());
    c.invalid = Utf8CharacterAt(utf8, c.failedAt).length == 0;
    return c;
  }
  c.converted = true;
  return c;
}

ByteGrouping ByteGroupingOf(std::string_view charset) {
  static constexpr std::pair<std::string_view, ByteGrouping> kSets[] = {
      {"CP932", ByteGrouping::ShiftJis},       {"SHIFT_JIS", ByteGrouping::ShiftJis},
      {"SHIFT-JIS", ByteGrouping::ShiftJis},   {"SJIS", ByteGrouping::ShiftJis},
      {"WINDOWS-31J", ByteGrouping::ShiftJis}, {"EUC-JP", ByteGrouping::EucJp},
      {"EUCJP", ByteGrouping::EucJp},          {"BIG5", ByteGrouping::LeadHigh},
      {"BIG-5", ByteGrouping::LeadHigh},       {"CP950", ByteGrouping::LeadHigh},
      {"BIG5-HKSCS", ByteGrouping::LeadHigh},  {"GB2312", ByteGrouping::LeadHigh},
      {"GBK", ByteGrouping::LeadHigh},         {"CP936", ByteGrouping::LeadHigh},
      {"GB18030", ByteGrouping::LeadHigh},     {"EUC-CN", ByteGrouping::LeadHigh},
      {"EUC-KR", ByteGrouping::LeadHigh},      {"CP949", ByteGrouping::LeadHigh},
      {"UHC", ByteGrouping::LeadHigh}};
  if (charset.empty()) return ByteGrouping::Single;
  const std::string name = IconvCharsetName(charset);
  for (const auto& [set, grouping] : kSets) {
    if (name.size() == set.size() && ::strncasecmp(name.data(), set.data(), set.size()) == 0) {
      return grouping;
    }
  }
  return ByteGrouping::Single;
}

std::size_t CharacterSize(std::string_view text, std::size_t at, ByteGrouping grouping) {
  const auto b = static_cast<uint8_t>(text[at]);
  std::size_t size = 1;
  switch (grouping) {
    case ByteGrouping::Single:
      break;
    case ByteGrouping::ShiftJis:
      if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) size = 2;
      break;
    case ByteGrouping::EucJp:
      if (b == 0x8F) {
        size = 3;
      } else if (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) {
        size = 2;
      }
      break;
    case ByteGrouping::LeadHigh:
      if (b >= 0x81 && b <= 0xFE) size = 2;
      break;
  }
  return std::min(size, text.size() - at);
}

std::size_t CharacterPrefixSize(std::string_view text, std::size_t n, std::string_view charset) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  if (grouping == ByteGrouping::Single) return std::min(n, text.size());
  std::size_t at = 0;
  for (std::size_t k = 0; k < n && at < text.size(); ++k) at += CharacterSize(text, at, grouping);
  return at;
}

std::size_t CharacterCount(std::string_view text, std::string_view charset) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  if (grouping == ByteGrouping::Single) return text.size();
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterSize(text, at, grouping)) ++count;
  return count;
}

std::size_t FindCharacter(std::string_view text, char c, std::string_view charset,
                          std::size_t from) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  if (grouping == ByteGrouping::Single) return text.find(c, from);
  for (std::size_t at = from; at < text.size();) {
    const std::size_t size = CharacterSize(text, at, grouping);
    if (size == 1 && text[at] == c) return at;
    at += size;
  }
  return std::string_view::npos;
}

std::string AsciiLowerCase(std::string_view text, std::string_view charset) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  std::string out(text);
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t size = CharacterSize(out, at, grouping);
    if (size == 1 && out[at] >= 'A' && out[at] <= 'Z') out[at] = static_cast<char>(out[at] + 32);
    at += size;
  }
  return out;
}

CharsetDecoder::CharsetDecoder(std::string_view charset) : grouping_(ByteGroupingOf(charset)) {
  std::string name = IconvCharsetName(charset);
  if (name.empty()) name = "WINDOWS-1252";
  iconv_t cd = ::iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::invalid_argument("the character set \"" + std::string(charset) +
                                "\" cannot be used");
  }
  cd_ = cd;
  wide_ = new WideConversion(name, "UTF-8", nullptr);
}

CharsetDecoder::~CharsetDecoder() {
  ::iconv_close(static_cast<iconv_t>(cd_));
  delete static_cast<WideConversion*>(wide_);
}

void CharsetDecoder::decode(std::string_view piece, std::string& out) {
  held_.append(piece);
  run(false, out);
}

void CharsetDecoder::finish(std::string& out) {
  run(true, out);
}

void CharsetDecoder::run(bool last, std::string& out) {
  const auto cd = static_cast<iconv_t>(cd_);
  WideConversion& wide = *static_cast<WideConversion*>(wide_);
  char buffer[4096];
  char* in = held_.data();
  std::size_t inLeft = held_.size();
  std::size_t end = 0;  // where the characters that the strict set may take end
  // The character at `at` in the code page beyond the strict set; else (a
  // byte no set here decodes, or a character the text ends inside) U+FFFD
  // for its first byte, and the rest is kept.
  const auto takeOne = [&](std::size_t at) {
    const std::size_t length = CharacterSize(held_, at, grouping_);
    if (wide.convertOne(in, length, out)) {
      inLeft -= length;
      return;
    }
    AppendUtf8(out, 0xFFFD);
    ++in;
    --inLeft;
  };
  while (inLeft > 0) {
    const std::size_t at = static_cast<std::size_t>(in - held_.data());
    if (at >= end) end = wide.open() ? beyondStrictSet(held_, at, grouping_) : held_.size();
    if (at == end) {
      // A character of the code page alone.
      if (inLeft == 1 && static_cast<uint8_t>(*in) >= 0x81 && !last) {
        break;  // the rest of this character comes with the next piece
      }
      takeOne(at);
      continue;
    }
    std::size_t segmentLeft = end - at;
    const std::size_t segment = segmentLeft;
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &segmentLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    inLeft -= segment - segmentLeft;
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL && !last && end == held_.size()) {
      break;  // the rest of this character comes with the next piece
    }
    takeOne(static_cast<std::size_t>(in - held_.data()));
  }
  held_.erase(0, static_cast<std::size_t>(in - held_.data()));
  if (last) {
    // Sets that hold back a character to combine it with the next one give
    // it up here.
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
  }
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset) {
  CharsetDecoder decoder(charset);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace karvel
