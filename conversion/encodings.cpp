// Plug-in state encodings of the value conversion library: the
// letter base16, the 6-bit text coder with its three alphabets, the parser of
// the plug-in state text and its conversion to Base64.
//
// Hardened against hostile state texts: the text
// is parsed in place with bounded reads (no working copy sized by a caller's
// length), a block's letters are checked against its count before anything is
// allocated, 2 x count is computed in 64 bits, a number outside the 32-bit range
// fails the parse instead of overflowing, and every byte used as a table index
// is taken unsigned.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "conversion/karvel_exports.h"

namespace {

// ---- Alphabets and decode tables ------------------------------------------------

constexpr int kAlphabetCount = 3;

struct Alphabet {
  char chars[64];
  signed char decode[128];  // value of each character code, -1 for every other code
  bool padded;
};

constexpr Alphabet MakeAlphabet(const char* chars64, bool padded) {
  Alphabet a{};
  for (int c = 0; c < 128; ++c) a.decode[c] = -1;
  for (int v = 0; v < 64; ++v) {
    a.chars[v] = chars64[v];
    a.decode[static_cast<unsigned char>(chars64[v])] = static_cast<signed char>(v);
  }
  a.padded = padded;
  return a;
}

// uuencode: the backquote for 0, the character of code 32 + v for v = 1 to 63.
constexpr char kUuChars[65] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";

constexpr Alphabet kAlphabets[kAlphabetCount] = {
    MakeAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", true),
    MakeAlphabet(kUuChars, false),
    MakeAlphabet("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", false),
};

constexpr bool IsUuAlphabet(const Alphabet& a) {
  if (a.chars[0] != '`') return false;
  for (int v = 1; v < 64; ++v) {
    if (a.chars[v] != static_cast<char>(32 + v)) return false;
  }
  return true;
}
static_assert(IsUuAlphabet(kAlphabets[1]), "uuencode alphabet: backquote, then codes 33 to 95");
static_assert(kAlphabets[0].decode[static_cast<unsigned char>('=')] == -1, "padding is no value");
static_assert(kAlphabets[1].decode[static_cast<unsigned char>(' ')] == -1, "blank is unused");

bool ValidAlphabet(int32_t alphabet) {
  return alphabet >= 0 && alphabet < kAlphabetCount;
}

// Value of a character in an alphabet, or -1; codes outside 32..127 are invalid.
int CharValue(const Alphabet& a, char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  if (c < 32 || c > 127) return -1;
  return a.decode[c];
}

// ---- Letter base16 -----------------------------------------------------------------

// Decodes count bytes from the first 2 x count letters; false at the first
// letter outside "A" to "P" (bytes already written stay). Reads no further than
// the first bad letter, so a zero byte ends the reading.
bool DecodeLetters(unsigned char* dst, const char* src, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char hi = static_cast<unsigned char>(src[2 * i]);
    if (hi < 'A' || hi > 'P') return false;
    const unsigned char lo = static_cast<unsigned char>(src[2 * i + 1]);
    if (lo < 'A' || lo > 'P') return false;
    dst[i] = static_cast<unsigned char>((hi - 'A') * 16 + (lo - 'A'));
  }
  return true;
}

// ---- Text-like blocks ----------------------------------------------------------------

// The printable count when printable bytes (32..126) outnumber the others, else
// 0. The count stops after a zero byte at index 17 or later (counted among the
// others).
std::size_t is_mostly_text(const unsigned char* block, std::size_t n) {
  std::size_t printable = 0;
  std::size_t others = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = block[i];
    if (b >= 32 && b <= 126) {
      ++printable;
    } else {
      ++others;
    }
    if (b == 0 && i >= 17) break;
  }
  return printable > others ? printable : 0;
}

// Cuts a text-like block after its first zero byte: the count becomes that
// index plus one, and the bytes after it, up to the next zero byte or the old
// count, become zero. A block without a zero byte keeps its count.
std::size_t cut_at_terminator(unsigned char* block, std::size_t count) {
  std::size_t z = 0;
  while (z < count && block[z] != 0) ++z;
  if (z == count) return count;
  for (std::size_t i = z + 1; i < count && block[i] != 0; ++i) block[i] = 0;
  return z + 1;
}

// ---- The plug-in state text ------------------------------------------------------

// A bounded cursor over the text: [p, end), end at the first zero byte within
// the length. A comma counts as a blank, as the state text has always allowed.
struct Cursor {
  const char* p;
  const char* end;

  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',';
  }

  void SkipBlanks() {
    while (p < end && IsBlank(*p)) ++p;
  }

  // "%d": blanks skipped, an optional sign, at least one digit, the number ending
  // at the first non-digit. A value outside the 32-bit range fails.
  bool ReadInt(int32_t& out) {
    SkipBlanks();
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
      negative = *q == '-';
      ++q;
    }
    if (q >= end || *q < '0' || *q > '9') return false;
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    while (q < end && *q >= '0' && *q <= '9') {
      value = value * 10 + (*q - '0');
      if (value > limit) return false;
      ++q;
    }
    out = static_cast<int32_t>(negative ? -value : value);
    p = q;
    return true;
  }

  // "%s": blanks skipped, then one token of at least one non-blank character.
  bool ReadToken(const char*& token, std::size_t& length) {
    SkipBlanks();
    if (p >= end) return false;
    token = p;
    while (p < end && !IsBlank(*p)) ++p;
    length = static_cast<std::size_t>(p - token);
    return true;
  }
};

struct StateFields {
  int32_t count1, count2, num1, num2, num3;
  const char* letters1;
  std::size_t letters1_length;
  const char* letters2;
  std::size_t letters2_length;
};

// Reads the seven fields "%d %s %d %s %d %d %d" from [text, text + len), the
// text ending earlier at a zero byte.
bool ParseState(const char* text, std::size_t len, StateFields& f) {
  std::size_t n = 0;
  while (n < len && text[n] != '\0') ++n;
  Cursor c{text, text + n};
  return c.ReadInt(f.count1) && c.ReadToken(f.letters1, f.letters1_length) && c.ReadInt(f.count2) &&
         c.ReadToken(f.letters2, f.letters2_length) && c.ReadInt(f.num1) && c.ReadInt(f.num2) &&
         c.ReadInt(f.num3);
}

enum class BlockResult { kDone, kNoMemory };

// Step 6 for one block. The letters are checked against the count before
// anything is allocated; a block that yields no bytes has a null address.
BlockResult DecodeBlock(int32_t& count, const char* letters, std::size_t letters_length,
                        unsigned char*& block) {
  block = nullptr;
  if (count <= 0) return BlockResult::kDone;  // empty: null, the count stays
  const std::size_t bytes = static_cast<std::size_t>(count);
  // 2 x count in 64 bits: no overflow for any 32-bit count.
  if (letters_length / 2 < bytes) {
    count = 0;  // the letters run short
    return BlockResult::kDone;
  }
  unsigned char* data = static_cast<unsigned char*>(std::malloc(bytes));
  if (data == nullptr) return BlockResult::kNoMemory;
  if (!DecodeLetters(data, letters, bytes)) {
    std::free(data);
    count = 0;  // a letter outside "A" to "P"
    return BlockResult::kDone;
  }
  std::size_t kept = bytes;
  if (is_mostly_text(data, kept) != 0) kept = cut_at_terminator(data, kept);
  count = static_cast<int32_t>(kept);
  block = data;
  return BlockResult::kDone;
}

template <class T>
void Store(T* target, T value) {
  if (target != nullptr) *target = value;
}

// deocde_aab16 over a text of a known length.
int32_t DecodeState(const char* text, std::size_t len, int32_t* count1, unsigned char** block1,
                    int32_t* count2, unsigned char** block2, int32_t* num1, int32_t* num2,
                    int32_t* num3) {
  auto fail = [&]() {
    Store(count1, int32_t{0});
    Store(count2, int32_t{0});
    Store(num1, int32_t{0});
    Store(num2, int32_t{0});
    Store(num3, int32_t{0});
    Store(block1, static_cast<unsigned char*>(nullptr));
    Store(block2, static_cast<unsigned char*>(nullptr));
    return int32_t{-1};
  };
  if (text == nullptr) return fail();

  StateFields f{};
  if (!ParseState(text, len, f)) return fail();

  unsigned char* data1 = nullptr;
  unsigned char* data2 = nullptr;
  if (block1 != nullptr &&
      DecodeBlock(f.count1, f.letters1, f.letters1_length, data1) == BlockResult::kNoMemory) {
    return fail();
  }
  if (block2 != nullptr &&
      DecodeBlock(f.count2, f.letters2, f.letters2_length, data2) == BlockResult::kNoMemory) {
    std::free(data1);
    return fail();
  }
  Store(count1, f.count1);
  Store(block1, data1);
  Store(count2, f.count2);
  Store(block2, data2);
  Store(num1, f.num1);
  Store(num2, f.num2);
  Store(num3, f.num3);
  return 0;
}

std::size_t TextLength(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

}  // namespace

extern "C" {

// ---- 6-bit text coder ------------------------------------------------------------

KARVEL_EXPORT void KARVEL_CALL uu_encode(int32_t alphabet, int32_t len, const unsigned char* src,
                                         char* dst) {
  if (dst == nullptr) return;
  if (!ValidAlphabet(alphabet) || len <= 0 || src == nullptr) {
    dst[0] = '\0';
    return;
  }
  const Alphabet& a = kAlphabets[alphabet];
  const std::size_t n = static_cast<std::size_t>(len);
  std::size_t i = 0;
  std::size_t o = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8) | src[i + 2];
    dst[o++] = a.chars[(v >> 18) & 63];
    dst[o++] = a.chars[(v >> 12) & 63];
    dst[o++] = a.chars[(v >> 6) & 63];
    dst[o++] = a.chars[v & 63];
  }
  const std::size_t rest = n - i;
  if (rest == 1) {
    const uint32_t v = uint32_t{src[i]} << 16;
    dst[o++] = a.chars[(v >> 18) & 63];
    dst[o++] = a.chars[(v >> 12) & 63];
    if (a.padded) {
      dst[o++] = '=';
      dst[o++] = '=';
    }
  } else if (rest == 2) {
    const uint32_t v = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8);
    dst[o++] = a.chars[(v >> 18) & 63];
    dst[o++] = a.chars[(v >> 12) & 63];
    dst[o++] = a.chars[(v >> 6) & 63];
    if (a.padded) dst[o++] = '=';
  }
  dst[o] = '\0';
}

KARVEL_EXPORT int32_t KARVEL_CALL uu_test(int32_t alphabet, int32_t len, const char* text) {
  if (!ValidAlphabet(alphabet) || len <= 0 || text == nullptr) return 0;
  const Alphabet& a = kAlphabets[alphabet];
  for (int32_t i = 0; i < len; ++i) {
    if (CharValue(a, text[i]) < 0) return 0;  // a zero byte stops here too
  }
  return 1;
}

KARVEL_EXPORT int32_t KARVEL_CALL uu_decode(int32_t alphabet, int32_t len, const char* src,
                                            unsigned char* dst) {
  if (src == nullptr || dst == nullptr || len <= 0) {
    if (dst != nullptr) dst[0] = 0;
    return 0;
  }
  if (!ValidAlphabet(alphabet)) return 0;  // uu_test fails: dst untouched
  const Alphabet& a = kAlphabets[alphabet];
  int32_t length = len;
  if (a.padded) {
    while (length > 1 && src[length - 1] == '=') --length;
  }
  if (uu_test(alphabet, length, src) == 0) return 0;

  const std::size_t n = static_cast<std::size_t>(length);
  std::size_t i = 0;
  std::size_t o = 0;
  for (; i + 4 <= n; i += 4) {
    const uint32_t v = (static_cast<uint32_t>(CharValue(a, src[i])) << 18) |
                       (static_cast<uint32_t>(CharValue(a, src[i + 1])) << 12) |
                       (static_cast<uint32_t>(CharValue(a, src[i + 2])) << 6) |
                       static_cast<uint32_t>(CharValue(a, src[i + 3]));
    dst[o++] = static_cast<unsigned char>((v >> 16) & 255);
    dst[o++] = static_cast<unsigned char>((v >> 8) & 255);
    dst[o++] = static_cast<unsigned char>(v & 255);
  }
  const std::size_t rest = n - i;
  if (rest >= 1) {
    const uint32_t t0 = static_cast<uint32_t>(CharValue(a, src[i]));
    if (rest == 1) {
      dst[o++] = static_cast<unsigned char>((t0 * 4) & 255);
    } else {
      const uint32_t t1 = static_cast<uint32_t>(CharValue(a, src[i + 1]));
      dst[o++] = static_cast<unsigned char>((t0 * 4 + (t1 >> 4)) & 255);
      if (rest == 2) {
        dst[o++] = 0;
      } else {
        const uint32_t t2 = static_cast<uint32_t>(CharValue(a, src[i + 2]));
        dst[o++] = static_cast<unsigned char>((t1 & 15) * 16 + (t2 >> 2));
        dst[o++] = static_cast<unsigned char>((t2 & 3) * 64);
      }
    }
  }
  return 1;
}

// ---- Letter base16 ------------------------------------------------------------------

KARVEL_EXPORT int32_t KARVEL_CALL aabase16_encode(char* dst, const unsigned char* src,
                                                  int32_t len) {
  if (dst == nullptr) return 0;
  if (len <= 0 || src == nullptr || len > std::numeric_limits<int32_t>::max() / 2) {
    dst[0] = '0';
    dst[1] = '\0';
    return 0;
  }
  const std::size_t n = static_cast<std::size_t>(len);
  for (std::size_t i = 0; i < n; ++i) {
    dst[2 * i] = static_cast<char>('A' + (src[i] >> 4));
    dst[2 * i + 1] = static_cast<char>('A' + (src[i] & 15));
  }
  dst[2 * n] = '\0';
  return 2 * len;
}

KARVEL_EXPORT int32_t KARVEL_CALL aabase16_decode(unsigned char* dst, const char* src,
                                                  int32_t len) {
  if (len <= 0 || (len % 2) != 0 || dst == nullptr || src == nullptr) return 0;
  if (!DecodeLetters(dst, src, static_cast<std::size_t>(len / 2))) return 0;
  return len / 2;
}

// ---- Plug-in state text ---------------------------------------------------------------

KARVEL_EXPORT int32_t KARVEL_CALL deocde_aab16(const char* text, int32_t len, int32_t* count1,
                                               unsigned char** block1, int32_t* count2,
                                               unsigned char** block2, int32_t* num1, int32_t* num2,
                                               int32_t* num3) {
  std::size_t length = std::numeric_limits<std::size_t>::max();  // up to the zero byte
  if (len >= 1) length = static_cast<std::size_t>(len);
  return DecodeState(text, length, count1, block1, count2, block2, num1, num2, num3);
}

KARVEL_EXPORT int32_t KARVEL_CALL aab16_to_base64(const char* text, char* out) {
  if (text == nullptr) return 1;
  int32_t count1 = 0;
  int32_t count2 = 0;
  unsigned char* block1 = nullptr;
  unsigned char* block2 = nullptr;
  if (DecodeState(text, TextLength(text), &count1, &block1, &count2, &block2, nullptr, nullptr,
                  nullptr) != 0) {
    return 1;  // out stays exactly as passed
  }
  const unsigned char* chosen = nullptr;
  int32_t n = 0;
  if (count2 > 0 && block2 != nullptr) {
    chosen = block2;
    n = count2;
  } else if (count1 > 0 && block1 != nullptr) {
    chosen = block1;
    n = count1;
  }
  if (chosen != nullptr && out != nullptr) uu_encode(0, n, chosen, out);
  std::free(block1);
  std::free(block2);
  return 1;
}

}  // extern "C"
