#include "platform/codepage.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/kept_conversions.h"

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
      {"X-EUC", "EUC-JP"},
      {"SHIFT-JIS", "CP932"},
      {"GB2312", "CP936"},
      {"EUC-KR", "CP949"},
      {"ks_c_5601-1987", "CP949"}};
  for (const auto& [name, iconvName] : kAliases) {
    if (charset.size() == name.size() &&
        ::strncasecmp(charset.data(), name.data(), name.size()) == 0) {
      return std::string(iconvName);
    }
  }
  return std::string(charset);
}

namespace {

// A character that a strict set has and its code page does not, at a code
// the code page leaves unused, so that it keeps the strict set's reading:
// ㉾ (A2 E8), a later addition to the Korean set that glibc's EUC-KR has and
// its CP949 lacks. (GB2312's ・ and ― are no such characters: their codes,
// A1 A4 and A1 AA, are · and — in CP936.)
struct StrictSetCharacter {
  std::string_view set;  // as iconv names it
  std::string_view bytes;
  char32_t codePoint;
};
constexpr StrictSetCharacter kStrictSetCharacters[] = {{"CP949", "\xA2\xE8", 0x327E}};

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Such a character of the set whose bytes begin text, or none.
const StrictSetCharacter* strictSetCharacterAt(std::string_view set, std::string_view text) {
  for (const StrictSetCharacter& c : kStrictSetCharacters) {
    if (sameName(set, c.set) && text.starts_with(c.bytes)) return &c;
  }
  return nullptr;
}

// Such a character of the set whose bytes end text, or none.
const StrictSetCharacter* strictSetCharacterEnding(std::string_view set, std::string_view text) {
  for (const StrictSetCharacter& c : kStrictSetCharacters) {
    if (sameName(set, c.set) && text.ends_with(c.bytes)) return &c;
  }
  return nullptr;
}

// The bytes of such a character of that code point, or empty.
std::string_view strictSetBytesOf(std::string_view set, char32_t codePoint) {
  for (const StrictSetCharacter& c : kStrictSetCharacters) {
    if (sameName(set, c.set) && c.codePoint == codePoint) return c.bytes;
  }
  return {};
}

bool isWindows1252(const std::string& iconvName) {
  return iconvName.empty() || ::strcasecmp(iconvName.c_str(), "windows-1252") == 0;
}

char16_t unitAt(const char* in) {
  return static_cast<char16_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8));
}

// The code point of the UTF-16LE character at in and its byte length (a
// surrogate pair is two units); length 2 and code point 0 for a lone
// surrogate.
std::pair<char32_t, std::size_t> utf16CharacterAt(const char* in, std::size_t left) {
  const char16_t first = unitAt(in);
  if (first < 0xD800 || first > 0xDFFF) return {first, 2};
  if (first <= 0xDBFF && left >= 4) {
    const char16_t second = unitAt(in + 2);
    if (second >= 0xDC00 && second <= 0xDFFF) {
      return {0x10000 + ((char32_t{first} - 0xD800) << 10) + (second - 0xDC00), 4};
    }
  }
  return {0, 2};
}

// Appends UTF-16LE units (an even count, no zero unit among them) in the set
// that cd converts into, and the set's closing shift: "?" for a unit the set
// lacks, or for each half of a broken surrogate pair.
void appendUtf16Units(iconv_t cd, std::string_view set, std::string_view units, std::string& out) {
  char buffer[256];
  char* in = const_cast<char*>(units.data());  // iconv does not write its input
  std::size_t inLeft = units.size();
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const auto [codePoint, length] = utf16CharacterAt(in, inLeft);
    if (const std::string_view kept = strictSetBytesOf(set, codePoint);
        !kept.empty() && length <= inLeft) {
      out.append(kept);
      in += length;
      inLeft -= length;
      continue;
    }
    out.push_back('?');
    const std::size_t skip = std::min<std::size_t>(2, inLeft);
    in += skip;
    inLeft -= skip;
  }
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &o, &oLeft);  // the set's closing shift, if any
  out.append(buffer, static_cast<std::size_t>(o - buffer));
}

}  // namespace

std::string Utf16leToCharset(std::string_view pairs, std::string_view charset, ZeroUnits zeros) {
  const std::size_t end = pairs.size() & ~std::size_t{1};  // an odd last byte is left out
  const std::string target = IconvCharsetName(charset);
  std::optional<KeptConversion> cd;
  if (!isWindows1252(target)) cd.emplace(target, "UTF-16LE");
  std::string out;
  out.reserve(end / 2);
  const auto appendUnits = [&](std::string_view units) {
    if (cd && cd->ok()) {
      appendUtf16Units(cd->get(), target, units, out);
    } else {
      out += Utf16leToCp1252(units);
    }
  };
  if (zeros == ZeroUnits::LeftOut) {
    std::string units;
    units.reserve(end);
    for (std::size_t i = 0; i < end; i += 2) {
      if (pairs[i] != '\0' || pairs[i + 1] != '\0') units.append(pairs.substr(i, 2));
    }
    appendUnits(units);
    return out;
  }
  // Each piece between zero units is a text of its own, as the system reads
  // it up to its zero; the zero units cost only their bytes.
  std::size_t start = 0;
  for (std::size_t i = 0; i < end; i += 2) {
    if (pairs[i] != '\0' || pairs[i + 1] != '\0') continue;
    if (i > start) appendUnits(pairs.substr(start, i - start));
    out.push_back('\0');
    start = i + 2;
  }
  if (end > start) appendUnits(pairs.substr(start, end - start));
  return out;
}

Utf8Conversion Utf8ToCharset(std::string_view utf8, std::string_view charset) {
  const std::string target = IconvCharsetName(charset);
  if (isWindows1252(target)) return utf8ToCp1252Strictly(utf8);
  KeptConversion cd(target, "UTF-8");
  if (!cd.ok()) return utf8ToCp1252Strictly(utf8);
  Utf8Conversion c;
  // glibc's iconv drops the tag characters without an error: a text holding
  // one would arrive shortened. The text before the first one is converted,
  // so that a failure there is the one reported.
  const std::size_t tag = firstTagCharacter(utf8);
  const std::string_view input = utf8.substr(0, tag);
  char buffer[256];
  char* in = const_cast<char*>(input.data());  // iconv does not write its input
  std::size_t inLeft = input.size();
  bool failed = false;
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd.get(), &in, &inLeft, &o, &oLeft);
    c.bytes.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const Utf8Character u = Utf8CharacterAt(input, static_cast<std::size_t>(in - input.data()));
    if (const std::string_view kept = strictSetBytesOf(target, u.codePoint);
        u.length != 0 && !kept.empty()) {
      c.bytes.append(kept);
      in += u.length;
      inLeft -= u.length;
      continue;
    }
    failed = true;  // EILSEQ, or EINVAL for a sequence the text ends inside
    break;
  }
  if (!failed && tag != std::string_view::npos) {
    c.bytes.clear();
    c.failedAt = tag;
    return c;
  }
  if (failed) {
    c.bytes.clear();
    c.failedAt = static_cast<std::size_t>(in - input.data());
    c.invalid = Utf8CharacterAt(utf8, c.failedAt).length == 0;
    return c;
  }
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  ::iconv(cd.get(), nullptr, nullptr, &o, &oLeft);  // the set's closing shift, if any
  c.bytes.append(buffer, static_cast<std::size_t>(o - buffer));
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
      {"BIG5-HKSCS", ByteGrouping::LeadHigh},  {"GBK", ByteGrouping::LeadHigh},
      {"CP936", ByteGrouping::LeadHigh},       {"GB18030", ByteGrouping::LeadHigh},
      {"EUC-CN", ByteGrouping::LeadHigh},      {"CP949", ByteGrouping::LeadHigh},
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

CharsetDecoder::CharsetDecoder(std::string_view charset) : set_(IconvCharsetName(charset)) {
  if (set_.empty()) set_ = "WINDOWS-1252";
  conversion_ = std::make_unique<KeptConversion>("UTF-8", set_);
  if (!conversion_->ok()) {
    throw std::invalid_argument("the character set \"" + std::string(charset) +
                                "\" cannot be used");
  }
}

CharsetDecoder::~CharsetDecoder() = default;

void CharsetDecoder::decode(std::string_view piece, std::string& out) {
  held_.append(piece);
  run(false, out);
}

void CharsetDecoder::finish(std::string& out) {
  run(true, out);
}

void CharsetDecoder::run(bool last, std::string& out) {
  const iconv_t cd = conversion_->get();
  char buffer[4096];
  char* in = held_.data();
  std::size_t inLeft = held_.size();
  while (inLeft > 0) {
    const char* const from = in;
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL && !last) break;  // the rest of this character comes with the next piece
    // glibc's CP949 steps over A2 E8 as it reports it: the bytes this call
    // took then end with it (no character of the set ends so).
    if (const StrictSetCharacter* kept = strictSetCharacterEnding(
            set_, std::string_view(from, static_cast<std::size_t>(in - from)))) {
      AppendUtf8(out, kept->codePoint);
      continue;
    }
    if (const StrictSetCharacter* kept = strictSetCharacterAt(set_, std::string_view(in, inLeft))) {
      AppendUtf8(out, kept->codePoint);
      in += kept->bytes.size();
      inLeft -= kept->bytes.size();
      continue;
    }
    // A byte the set cannot decode, or a character the text ends inside:
    // U+FFFD for its first byte, and the rest is kept.
    AppendUtf8(out, 0xFFFD);
    if (inLeft == 0) break;  // a set that stepped over what it could not decode
    ++in;
    --inLeft;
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
