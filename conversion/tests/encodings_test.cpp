// Plug-in state encodings of libKarvel.so, called directly through
// the exports: reference values and edge cases, round trips of every encoding
// for lengths 0..7 in the three alphabets, and hostile inputs.
//
// Buffers carry guard bytes around what a function may write, so that a write
// past the documented buffer size shows (and AddressSanitizer sees reads past the
// inputs, which are allocated to their exact size).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/karvel_exports.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kGuard = 0xA5;

Bytes ToBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A text buffer of `size` bytes filled with `fill`, followed by guard bytes.
struct Buffer {
  explicit Buffer(std::size_t size, char fill = '#') : data(size + kGuards, kGuard), size(size) {
    std::memset(data.data(), fill, size);
  }
  char* chars() { return reinterpret_cast<char*>(data.data()); }
  unsigned char* bytes() { return data.data(); }
  std::string text() const {  // up to the first zero byte within the buffer
    std::size_t n = 0;
    while (n < size && data[n] != 0) ++n;
    return std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  }
  bool guards_intact() const {
    for (std::size_t i = size; i < data.size(); ++i) {
      if (data[i] != kGuard) return false;
    }
    return true;
  }
  static constexpr std::size_t kGuards = 16;
  std::vector<unsigned char> data;
  std::size_t size;
};

// A heap copy of a text of exactly its length plus its zero byte.
std::vector<char> CText(const std::string& s) {
  std::vector<char> v(s.begin(), s.end());
  v.push_back('\0');
  return v;
}

// ---- Letter base16 --------------------------------------------------------------------

TEST(Base16, Encode) {
  struct Row {
    Bytes in;
    std::string letters;
  };
  const std::string hello("Hello\0\x01\x02", 8);
  for (const Row& r : std::vector<Row>{
           {{0x01, 0x23}, "ABCD"},
           {ToBytes(hello), "EIGFGMGMGPAAABAC"},
           {{0x00}, "AA"},
           {{0xFF}, "PP"},
           {{0x10, 0xF0, 0x0F}, "BAPAAP"},
       }) {
    Buffer out(2 * r.in.size() + 1);
    EXPECT_EQ(static_cast<int32_t>(2 * r.in.size()),
              aabase16_encode(out.chars(), r.in.data(), static_cast<int32_t>(r.in.size())));
    EXPECT_EQ(r.letters, out.text());
    EXPECT_EQ(0, out.data[2 * r.in.size()]);
    EXPECT_TRUE(out.guards_intact());
  }
}

TEST(Base16, EncodeEmptyAndHostile) {
  const unsigned char one = 1;
  {
    Buffer out(2);
    EXPECT_EQ(0, aabase16_encode(out.chars(), &one, 0));  // an empty block is "0"
    EXPECT_EQ("0", out.text());
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(2);
    EXPECT_EQ(0, aabase16_encode(out.chars(), &one, -5));
    EXPECT_EQ("0", out.text());
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(2);
    EXPECT_EQ(0, aabase16_encode(out.chars(), nullptr, 4));
    EXPECT_EQ("0", out.text());
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(2);  // 2 x len would overflow a 32-bit result: the empty result
    EXPECT_EQ(0, aabase16_encode(out.chars(), &one, 0x40000000));
    EXPECT_EQ("0", out.text());
    EXPECT_TRUE(out.guards_intact());
  }
  EXPECT_EQ(0, aabase16_encode(nullptr, &one, 1));
}

TEST(Base16, Decode) {
  {
    Buffer out(2);
    EXPECT_EQ(2, aabase16_decode(out.bytes(), "ABCD", 4));
    EXPECT_EQ(0x01, out.data[0]);
    EXPECT_EQ(0x23, out.data[1]);
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(1);
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "ABC", 3));  // odd length
    EXPECT_EQ('#', out.data[0]);
  }
  {
    Buffer out(2);
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "abcd", 4));  // lower case
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "ABQA", 4));  // Q is outside A..P
    EXPECT_EQ(0x01, out.data[0]);                           // written bytes stay
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "AB@A", 4));
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "AB\xC1\xC1", 4));  // high bytes, unsigned
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(4);
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "ABCD", 0));
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "ABCD", -2));
    EXPECT_EQ(0, aabase16_decode(out.bytes(), "ABCD", -3));
    EXPECT_EQ(0, aabase16_decode(out.bytes(), nullptr, 4));
    EXPECT_EQ(0, aabase16_decode(nullptr, "ABCD", 4));
    EXPECT_EQ('#', out.data[0]);
  }
  {
    // A length beyond the letters: the zero byte stops the reading.
    const std::vector<char> letters = CText("ABCD");
    Buffer out(500);
    EXPECT_EQ(0, aabase16_decode(out.bytes(), letters.data(), 1000));
    EXPECT_EQ(0x01, out.data[0]);
    EXPECT_EQ(0x23, out.data[1]);
    EXPECT_EQ('#', out.data[2]);
  }
}

TEST(Base16, RoundTrip) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  for (std::size_t n = 0; n <= all.size(); n += (n < 8 ? 1 : 31)) {
    Buffer letters(2 * n + 1 + (n == 0 ? 1 : 0));
    const int32_t written = aabase16_encode(letters.chars(), all.data(), static_cast<int32_t>(n));
    ASSERT_EQ(static_cast<int32_t>(2 * n), written);
    ASSERT_TRUE(letters.guards_intact());
    if (n == 0) {
      EXPECT_EQ("0", letters.text());
      continue;
    }
    for (std::size_t i = 0; i < 2 * n; ++i) {
      ASSERT_TRUE(letters.data[i] >= 'A' && letters.data[i] <= 'P');
    }
    Buffer back(n);
    ASSERT_EQ(static_cast<int32_t>(n), aabase16_decode(back.bytes(), letters.chars(), written));
    ASSERT_TRUE(back.guards_intact());
    EXPECT_EQ(0, std::memcmp(back.bytes(), all.data(), n)) << n;
  }
}

// ---- 6-bit text coder -------------------------------------------------------------------------

std::size_t EncodedSize(int32_t alphabet, std::size_t n) {  // without the zero byte
  std::size_t size = 4 * (n / 3);
  if (n % 3 != 0) size += (alphabet == 0) ? 4 : (n % 3) + 1;
  return size;
}

std::string Encode(int32_t alphabet, const Bytes& in) {
  Buffer out(EncodedSize(alphabet, in.size()) + 1);
  uu_encode(alphabet, static_cast<int32_t>(in.size()), in.data(), out.chars());
  EXPECT_TRUE(out.guards_intact());
  EXPECT_EQ(0, out.data[out.size - 1]);
  return out.text();
}

TEST(SixBit, EncodeValues) {
  struct Row {
    int32_t alphabet;
    Bytes in;
    std::string text;
  };
  for (const Row& r : std::vector<Row>{
           {0, {0xFF}, "/w=="},
           {1, {0xFF}, "_P"},
           {2, {0xFF}, "zk"},
           {0, {0x01}, "AQ=="},
           {1, {0x01}, "`0"},
           {2, {0x01}, "+E"},
           {0, ToBytes("Man"), "TWFu"},
           {0, ToBytes("Ma"), "TWE="},
           {0, ToBytes("Hello"), "SGVsbG8="},
           {0, ToBytes(std::string("Hello\0", 6)), "SGVsbG8A"},
           {1, ToBytes("Cat"), "0V%T"},
           {1, {0x00, 0x00, 0x00}, "````"},
           {2, {0x00, 0x00, 0x00}, "++++"},
           {2, {0xFF, 0xFF, 0xFF}, "zzzz"},
           {0, {0xFB, 0xFF}, "+/8="},
       }) {
    EXPECT_EQ(r.text, Encode(r.alphabet, r.in)) << "alphabet " << r.alphabet;
  }
}

TEST(SixBit, EncodeEmptyAndHostile) {
  const unsigned char byte = 0x41;
  for (int32_t alphabet : {-1, 3, 100, INT32_MIN}) {
    Buffer out(1);
    uu_encode(alphabet, 1, &byte, out.chars());
    EXPECT_EQ(0, out.data[0]);
    EXPECT_TRUE(out.guards_intact());
  }
  for (int32_t len : {0, -1, INT32_MIN}) {
    Buffer out(1);
    uu_encode(0, len, &byte, out.chars());
    EXPECT_EQ(0, out.data[0]);
    EXPECT_TRUE(out.guards_intact());
  }
  Buffer out(1);
  uu_encode(0, 4, nullptr, out.chars());
  EXPECT_EQ(0, out.data[0]);
  EXPECT_TRUE(out.guards_intact());
  uu_encode(0, 1, &byte, nullptr);  // nothing written, no crash
  uu_encode(7, 1, &byte, nullptr);
}

TEST(SixBit, Test) {
  EXPECT_EQ(0, uu_test(0, 4, "QQ=="));  // "=" has no value
  EXPECT_EQ(1, uu_test(0, 2, "QQ=="));
  EXPECT_EQ(0, uu_test(1, 1, " "));  // the blank is not used by uuencode
  EXPECT_EQ(1, uu_test(1, 1, "`"));
  EXPECT_EQ(1, uu_test(1, 3, "!=_"));
  EXPECT_EQ(0, uu_test(1, 1, "a"));
  EXPECT_EQ(1, uu_test(2, 4, "+-zA"));
  EXPECT_EQ(0, uu_test(2, 1, "/"));
  EXPECT_EQ(1, uu_test(0, 8, "TWFuTWFu"));
  EXPECT_EQ(0, uu_test(0, 1, "\x7F"));
  EXPECT_EQ(0, uu_test(0, 1, "\x80"));  // codes above 127, taken unsigned
  EXPECT_EQ(0, uu_test(0, 1, "\xC1"));
  EXPECT_EQ(0, uu_test(0, 1, "\xFF"));
  EXPECT_EQ(0, uu_test(1, 1, "\xE0"));
  EXPECT_EQ(0, uu_test(0, 1, "\x1F"));
  EXPECT_EQ(0, uu_test(3, 1, "A"));
  EXPECT_EQ(0, uu_test(-1, 1, "A"));
  EXPECT_EQ(0, uu_test(0, 0, "A"));
  EXPECT_EQ(0, uu_test(0, -4, "A"));
  EXPECT_EQ(0, uu_test(0, 4, nullptr));
  // A length beyond the text: the zero byte is not valid, and stops the test.
  const std::vector<char> text = CText("QQ");
  EXPECT_EQ(0, uu_test(0, 1000, text.data()));
}

TEST(SixBit, DecodeValues) {
  {
    Buffer out(2);
    EXPECT_EQ(1, uu_decode(0, 4, "QQ==", out.bytes()));
    EXPECT_EQ(0x41, out.data[0]);
    EXPECT_EQ(0x00, out.data[1]);
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(3);
    EXPECT_EQ(1, uu_decode(0, 4, "TWFu", out.bytes()));
    EXPECT_EQ(ToBytes("Man"), Bytes(out.data.begin(), out.data.begin() + 3));
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(1);  // one character: one byte
    EXPECT_EQ(1, uu_decode(0, 1, "/", out.bytes()));
    EXPECT_EQ((63 * 4) & 255, out.data[0]);
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(3);  // three characters: three bytes
    EXPECT_EQ(1, uu_decode(2, 3, "zzz", out.bytes()));
    EXPECT_EQ(0xFF, out.data[0]);
    EXPECT_EQ(0xFF, out.data[1]);
    EXPECT_EQ(0xC0, out.data[2]);
    EXPECT_TRUE(out.guards_intact());
  }
  {
    Buffer out(3);
    EXPECT_EQ(1, uu_decode(1, 4, "0V%T", out.bytes()));
    EXPECT_EQ(ToBytes("Cat"), Bytes(out.data.begin(), out.data.begin() + 3));
  }
  {
    Buffer out(3);  // "=" is a value in the uuencode alphabet, not padding
    EXPECT_EQ(1, uu_decode(1, 2, "==", out.bytes()));
    EXPECT_EQ((29 * 4 + (29 >> 4)) & 255, out.data[0]);
  }
}

TEST(SixBit, DecodeFailures) {
  {
    Buffer out(4);
    EXPECT_EQ(0, uu_decode(0, 4, "QQ!=", out.bytes()));  // invalid: dst untouched
    EXPECT_EQ(0, uu_decode(0, 4, "====", out.bytes()));  // the first character stays
    EXPECT_EQ(0, uu_decode(0, 1, "=", out.bytes()));
    EXPECT_EQ(0, uu_decode(0, 2, "\xC1\xC1", out.bytes()));
    EXPECT_EQ(0, uu_decode(1, 2, "ab", out.bytes()));
    EXPECT_EQ(0, uu_decode(3, 4, "TWFu", out.bytes()));
    EXPECT_EQ(0, uu_decode(-1, 4, "TWFu", out.bytes()));
    EXPECT_EQ('#', out.data[0]);
    EXPECT_TRUE(out.guards_intact());
  }
  for (int32_t len : {0, -1, INT32_MIN}) {
    Buffer out(4);
    EXPECT_EQ(0, uu_decode(0, len, "TWFu", out.bytes()));
    EXPECT_EQ(0, out.data[0]);  // a given dst receives a zero first byte
    EXPECT_EQ('#', out.data[1]);
  }
  {
    Buffer out(4);
    EXPECT_EQ(0, uu_decode(0, 4, nullptr, out.bytes()));
    EXPECT_EQ(0, out.data[0]);
    EXPECT_EQ('#', out.data[1]);
  }
  EXPECT_EQ(0, uu_decode(0, 4, "TWFu", nullptr));
  EXPECT_EQ(0, uu_decode(0, 0, nullptr, nullptr));
  {
    // A length beyond the text fails at its zero byte; nothing is written.
    const std::vector<char> text = CText("TWFu");
    Buffer out(600);
    EXPECT_EQ(0, uu_decode(2, 800, text.data(), out.bytes()));
    EXPECT_EQ('#', out.data[0]);
  }
}

TEST(SixBit, RoundTripLengthsZeroToSevenInAllAlphabets) {
  for (int32_t alphabet = 0; alphabet < 3; ++alphabet) {
    for (std::size_t n = 0; n <= 7; ++n) {
      for (unsigned seed : {0u, 1u, 2u}) {
        Bytes in(n);
        for (std::size_t i = 0; i < n; ++i) {
          in[i] = static_cast<unsigned char>(seed == 0 ? 0xFF - i : (seed == 1 ? i : i * 97 + 31));
        }
        const std::string text = Encode(alphabet, in);
        ASSERT_EQ(EncodedSize(alphabet, n), text.size()) << alphabet << " " << n;
        if (n == 0) {
          Buffer back(1);
          EXPECT_EQ(0, uu_decode(alphabet, 0, text.c_str(), back.bytes()));
          continue;
        }
        const std::vector<char> exact = CText(text);
        // Bytes decoded: 3 floor(L / 4) + (L mod 4), L without the padding.
        std::size_t unpadded = text.size();
        while (alphabet == 0 && unpadded > 1 && text[unpadded - 1] == '=') --unpadded;
        ASSERT_EQ(1, uu_test(alphabet, static_cast<int32_t>(unpadded), exact.data()))
            << "alphabet " << alphabet << " n " << n;
        const std::size_t decoded = 3 * (unpadded / 4) + unpadded % 4;
        EXPECT_EQ(n + (n % 3 != 0 ? 1 : 0), decoded);
        Buffer back(decoded, '#');
        ASSERT_EQ(
            1, uu_decode(alphabet, static_cast<int32_t>(text.size()), exact.data(), back.bytes()))
            << "alphabet " << alphabet << " n " << n << " text " << text;
        EXPECT_TRUE(back.guards_intact()) << alphabet << " " << n;
        EXPECT_EQ(in, Bytes(back.data.begin(), back.data.begin() + static_cast<std::ptrdiff_t>(n)))
            << "alphabet " << alphabet << " n " << n;
        if (n % 3 != 0) {
          EXPECT_EQ(0, back.data[n]);  // one zero byte follows
        }
      }
    }
  }
}

TEST(SixBit, StandardAlphabetMatchesRfc4648) {
  // RFC 4648 section 10 test vectors.
  const char* vectors[][2] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& v : vectors) EXPECT_EQ(v[1], Encode(0, ToBytes(v[0])));
}

// ---- deocde_aab16 -----------------------------------------------------------------------------

struct Parsed {
  int32_t result = 99;
  int32_t count1 = 99, count2 = 99, num1 = 99, num2 = 99, num3 = 99;
  unsigned char* block1 = reinterpret_cast<unsigned char*>(1);
  unsigned char* block2 = reinterpret_cast<unsigned char*>(1);

  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  ~Parsed() { Release(); }

  void Release() {
    if (block1 != reinterpret_cast<unsigned char*>(1)) std::free(block1);
    if (block2 != reinterpret_cast<unsigned char*>(1)) std::free(block2);
    block1 = block2 = reinterpret_cast<unsigned char*>(1);
  }
  Bytes bytes1() const { return Bytes(block1, block1 + count1); }
  Bytes bytes2() const { return Bytes(block2, block2 + count2); }
  void ExpectCleared() const {
    EXPECT_EQ(-1, result);
    EXPECT_EQ(0, count1);
    EXPECT_EQ(0, count2);
    EXPECT_EQ(0, num1);
    EXPECT_EQ(0, num2);
    EXPECT_EQ(0, num3);
    EXPECT_EQ(nullptr, block1);
    EXPECT_EQ(nullptr, block2);
  }
};

void Parse(const std::string& text, Parsed& p, int32_t len = 0) {
  const std::vector<char> exact = CText(text);  // exactly sized, on the heap
  p.result = deocde_aab16(exact.data(), len, &p.count1, &p.block1, &p.count2, &p.block2, &p.num1,
                          &p.num2, &p.num3);
}

TEST(StateText, ParsesTheSevenFields) {
  Parsed p;
  Parse("1, AB, 0, 0, 0, 0, 0", p);
  EXPECT_EQ(0, p.result);
  EXPECT_EQ(1, p.count1);
  EXPECT_EQ(Bytes{0x01}, p.bytes1());
  EXPECT_EQ(0, p.count2);
  EXPECT_EQ(nullptr, p.block2);
  EXPECT_EQ(0, p.num1);

  Parsed q;
  Parse("  +1 AB\t2\nABCD   7 -8 +9 trailing words", q);
  EXPECT_EQ(0, q.result);
  EXPECT_EQ(Bytes{0x01}, q.bytes1());
  EXPECT_EQ((Bytes{0x01, 0x23}), q.bytes2());
  EXPECT_EQ(7, q.num1);
  EXPECT_EQ(-8, q.num2);
  EXPECT_EQ(9, q.num3);

  Parsed r;  // commas count as blanks, also without blanks
  Parse("2,ABCD,1,PP,1,2,3", r);
  EXPECT_EQ(0, r.result);
  EXPECT_EQ((Bytes{0x01, 0x23}), r.bytes1());
  EXPECT_EQ(Bytes{0xFF}, r.bytes2());
  EXPECT_EQ(3, r.num3);

  Parsed s;  // a number ends at the first non-digit
  Parse("1AB 0 0 0 0 0", s);
  EXPECT_EQ(0, s.result);
  EXPECT_EQ(Bytes{0x01}, s.bytes1());

  Parsed t;  // the limits of a 32-bit integer
  Parse("0 0 0 0 2147483647 -2147483648 000000000000000000042", t);
  EXPECT_EQ(0, t.result);
  EXPECT_EQ(INT32_MAX, t.num1);
  EXPECT_EQ(INT32_MIN, t.num2);
  EXPECT_EQ(42, t.num3);
}

TEST(StateText, BlockRules) {
  Parsed odd;  // odd counts decode normally
  Parse("3, ABCDEF, 5, ABCDEFGHIJ, 0, 0, 0", odd);
  EXPECT_EQ((Bytes{0x01, 0x23, 0x45}), odd.bytes1());
  EXPECT_EQ((Bytes{0x01, 0x23, 0x45, 0x67, 0x89}), odd.bytes2());

  Parsed extra;  // letters beyond 2 x count are ignored, even bad ones
  Parse("1, ABCDxyz, 0, 0, 0, 0, 0", extra);
  EXPECT_EQ(0, extra.result);
  EXPECT_EQ(Bytes{0x01}, extra.bytes1());

  Parsed shortage;  // fewer letters than 2 x count: count 0, no block
  Parse("2, AB, 1, ABC, 0, 0, 0", shortage);
  EXPECT_EQ(0, shortage.result);
  EXPECT_EQ(0, shortage.count1);
  EXPECT_EQ(nullptr, shortage.block1);
  EXPECT_EQ(Bytes{0x01}, shortage.bytes2());

  Parsed lower;  // lower-case letters: count 0, no block
  Parse("1, ab, 1, Ab, 0, 0, 0", lower);
  EXPECT_EQ(0, lower.result);
  EXPECT_EQ(0, lower.count1);
  EXPECT_EQ(nullptr, lower.block1);
  EXPECT_EQ(0, lower.count2);
  EXPECT_EQ(nullptr, lower.block2);

  Parsed high;  // bytes above 127 are no letters
  Parse("1, \xC1\xC1, 0, 0, 0, 0, 0", high);
  EXPECT_EQ(0, high.result);
  EXPECT_EQ(0, high.count1);
  EXPECT_EQ(nullptr, high.block1);

  Parsed negative;  // a count of 0 or less: empty block, the count stays
  Parse("-5, AB, 0, 0, 0, 0, 0", negative);
  EXPECT_EQ(0, negative.result);
  EXPECT_EQ(-5, negative.count1);
  EXPECT_EQ(nullptr, negative.block1);
}

TEST(StateText, TextLikeBlocksAreCut) {
  Parsed hello;  // 'Hello', a zero byte, 1, 2: cut to 6 bytes
  Parse("8, EIGFGMGMGPAAABAC, 0, 0, 0, 0, 0", hello);
  EXPECT_EQ(6, hello.count1);
  EXPECT_EQ(ToBytes(std::string("Hello\0", 6)), hello.bytes1());

  Parsed hi;  // 'Hi' and four zero bytes: 2 printable, 4 others, kept whole
  Parse("6, EIGJAAAAAAAA, 0, 0, 0, 0, 0", hi);
  EXPECT_EQ(6, hi.count1);

  // The count stops after a zero byte at index 17 or later: 17 letters, a zero
  // byte and 30 bytes of 1 are text-like (17 printable, 1 other) and cut to 18.
  std::string block(17, 'x');
  block += '\0';
  block += std::string(30, '\x01');
  Buffer letters(2 * block.size() + 1);
  aabase16_encode(letters.chars(), reinterpret_cast<const unsigned char*>(block.data()),
                  static_cast<int32_t>(block.size()));
  Parsed late;
  Parse("48 " + letters.text() + " 0 0 0 0 0", late);
  EXPECT_EQ(0, late.result);
  EXPECT_EQ(18, late.count1);

  // A zero byte before index 17 does not stop the count: 5 printable, 11 others.
  std::string early = std::string("Hello\0", 6) + std::string(10, '\x01');
  Buffer early_letters(2 * early.size() + 1);
  aabase16_encode(early_letters.chars(), reinterpret_cast<const unsigned char*>(early.data()),
                  static_cast<int32_t>(early.size()));
  Parsed not_text;
  Parse("16 " + early_letters.text() + " 0 0 0 0 0", not_text);
  EXPECT_EQ(16, not_text.count1);

  // The bytes after the first zero byte, up to the next one, become zero.
  const std::string cut("Hi\0AB\0CD", 8);
  Buffer cut_letters(2 * cut.size() + 1);
  aabase16_encode(cut_letters.chars(), reinterpret_cast<const unsigned char*>(cut.data()), 8);
  Parsed cutting;
  Parse("0 0 8 " + cut_letters.text() + " 0 0 0", cutting);
  EXPECT_EQ(3, cutting.count2);
  EXPECT_EQ(0, cutting.block2[3]);
  EXPECT_EQ(0, cutting.block2[4]);
  EXPECT_EQ(0, cutting.block2[5]);
  EXPECT_EQ('C', cutting.block2[6]);
  EXPECT_EQ('D', cutting.block2[7]);

  Parsed no_zero;  // text-like without a zero byte keeps its count
  Parse("5 EIGFGMGMGP 0 0 0 0 0", no_zero);
  EXPECT_EQ(ToBytes("Hello"), no_zero.bytes1());
}

TEST(StateText, Failures) {
  for (const char* text : {
           "",
           "   ,, ",
           "1, AB, 0, 0, 0, 0",               // six fields
           "1, AB",                           //
           "x, AB, 0, 0, 0, 0, 0",            // no number
           "1, AB, 0, 0, 0, 0, z",            //
           "+, AB, 0, 0, 0, 0, 0",            // a sign alone
           "- 1, AB, 0, 0, 0, 0, 0",          // a sign followed by a blank
           "2147483648, AB, 0, 0, 0, 0, 0",   // %d overflow
           "-2147483649, AB, 0, 0, 0, 0, 0",  //
           "1, AB, 0, 0, 0, 0, 99999999999999999999",
           "1, AB, 0, 0, 4294967297, 0, 0",
       }) {
    Parsed p;
    Parse(text, p);
    p.ExpectCleared();
  }
  Parsed null_text;
  null_text.result =
      deocde_aab16(nullptr, 10, &null_text.count1, &null_text.block1, &null_text.count2,
                   &null_text.block2, &null_text.num1, &null_text.num2, &null_text.num3);
  null_text.ExpectCleared();
  EXPECT_EQ(
      -1, deocde_aab16(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(StateText, HugeCountsAllocateNothing) {
  // The letters are checked against the count before anything is allocated
  // (DecodeBlock): a count beyond its letters gives count 0 and no block, so
  // there is nothing for the caller to release.
  Parsed huge;
  Parse("999999999, AB, 0, 0, 0, 0, 0", huge);
  EXPECT_EQ(0, huge.result);
  EXPECT_EQ(0, huge.count1);
  EXPECT_EQ(nullptr, huge.block1);

  Parsed largest;  // 2 x count does not fit 32 bits
  Parse("2147483647, AB, 2147483647, ABCD, 0, 0, 0", largest);
  EXPECT_EQ(0, largest.result);
  EXPECT_EQ(0, largest.count1);
  EXPECT_EQ(nullptr, largest.block1);
  EXPECT_EQ(0, largest.count2);
  EXPECT_EQ(nullptr, largest.block2);

  Parsed wrap;  // 2 x 1073741824 wraps to 0 in 32 bits; must not "decode"
  Parse("1073741824, AB, 0, 0, 0, 0, 0", wrap);
  EXPECT_EQ(0, wrap.count1);
  EXPECT_EQ(nullptr, wrap.block1);

  Parsed negative_wrap;
  Parse("-1073741824, AB, -2147483648, AB, 0, 0, 0", negative_wrap);
  EXPECT_EQ(0, negative_wrap.result);
  EXPECT_EQ(-1073741824, negative_wrap.count1);
  EXPECT_EQ(nullptr, negative_wrap.block1);
  EXPECT_EQ(INT32_MIN, negative_wrap.count2);
  EXPECT_EQ(nullptr, negative_wrap.block2);
}

TEST(StateText, TheLengthArgument) {
  const std::string text = "1, AB, 0, 0, 0, 0, 0";  // 20 characters
  {
    Parsed p;
    Parse(text, p, 20);
    EXPECT_EQ(0, p.result);
  }
  {
    Parsed p;  // the last field cut off
    Parse(text, p, 19);
    p.ExpectCleared();
  }
  {
    Parsed p;  // below 1: up to the zero byte
    Parse(text, p, -7);
    EXPECT_EQ(0, p.result);
    EXPECT_EQ(Bytes{0x01}, p.bytes1());
  }
  {
    Parsed p;  // a length past the zero byte: the zero byte ends the text
    Parse(text, p, 100000);
    EXPECT_EQ(0, p.result);
  }
  {
    Parsed p;  // a zero byte inside the length ends the text earlier
    Parse(std::string("1, AB, 0\0, 0, 0, 0, 0", 21), p, 21);
    p.ExpectCleared();
  }
  {
    // A text without a zero byte, read within its length only.
    std::vector<char> unterminated(text.begin(), text.end());
    Parsed p;
    p.result = deocde_aab16(unterminated.data(), static_cast<int32_t>(unterminated.size()),
                            &p.count1, &p.block1, &p.count2, &p.block2, &p.num1, &p.num2, &p.num3);
    EXPECT_EQ(0, p.result);
    EXPECT_EQ(Bytes{0x01}, p.bytes1());
    EXPECT_EQ(0, p.num3);
  }
  {
    // Letters cut off by the length: fewer letters than 2 x count.
    std::vector<char> unterminated = CText("2 ABCD 0 0 0 0 0");
    Parsed p;
    p.result = deocde_aab16(unterminated.data(), 5, &p.count1, &p.block1, &p.count2, &p.block2,
                            &p.num1, &p.num2, &p.num3);
    p.ExpectCleared();  // and only 2 fields within 5 characters
  }
}

TEST(StateText, NullOutputsAreNotProduced) {
  const std::vector<char> text = CText("2, ABCD, 1, PP, 4, 5, 6");
  EXPECT_EQ(0, deocde_aab16(text.data(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr));
  int32_t count1 = 0;
  int32_t count2 = 0;
  int32_t num2 = 0;
  EXPECT_EQ(
      0, deocde_aab16(text.data(), 0, &count1, nullptr, &count2, nullptr, nullptr, &num2, nullptr));
  EXPECT_EQ(2, count1);  // not decoded: the parsed count
  EXPECT_EQ(1, count2);
  EXPECT_EQ(5, num2);

  // A block that is not asked for is not decoded: its huge count comes back.
  const std::vector<char> huge = CText("999999999 AB 1 PP 0 0 0");
  unsigned char* block2 = nullptr;
  EXPECT_EQ(0, deocde_aab16(huge.data(), 0, &count1, nullptr, &count2, &block2, nullptr, nullptr,
                            nullptr));
  EXPECT_EQ(999999999, count1);
  ASSERT_NE(nullptr, block2);
  EXPECT_EQ(1, count2);
  EXPECT_EQ(0xFF, block2[0]);
  std::free(block2);

  // Only the block address, not the count.
  unsigned char* block1 = nullptr;
  EXPECT_EQ(0, deocde_aab16(text.data(), 0, nullptr, &block1, nullptr, nullptr, nullptr, nullptr,
                            nullptr));
  ASSERT_NE(nullptr, block1);
  EXPECT_EQ(0x01, block1[0]);
  EXPECT_EQ(0x23, block1[1]);
  std::free(block1);
}

// ---- aab16_to_base64 --------------------------------------------------------------------------

// Calls aab16_to_base64 the way the reader does: the text followed by a zero
// byte, and as out blanks one longer than the text followed by a zero byte.
struct Converted {
  std::string out;  // up to the zero byte the library wrote
  bool blanks_after = true;
  bool unchanged = false;
};

Converted Convert(const std::string& text) {
  const std::vector<char> in = CText(text);
  Buffer out(text.size() + 2, ' ');
  out.data[text.size() + 1] = 0;
  EXPECT_EQ(1, aab16_to_base64(in.data(), out.chars()));
  EXPECT_TRUE(out.guards_intact());
  Converted c;
  c.out = out.text();
  c.unchanged = c.out == std::string(text.size() + 1, ' ');
  for (std::size_t i = c.out.size() + 1; i < text.size() + 1; ++i) {
    if (out.data[i] != ' ') c.blanks_after = false;
  }
  return c;
}

TEST(ToBase64, ReferenceValues) {
  EXPECT_EQ("AQ==", Convert("1, AB, 0, 0, 0, 0, 0").out);
  EXPECT_EQ("ASM=", Convert("1, AB, 2, ABCD, 0, 0, 0").out);  // block 2 wins
  EXPECT_EQ("/w==", Convert("1, AB, 1, PP, 0, 0, 0").out);
  EXPECT_EQ("SGVsbG8A", Convert("8, EIGFGMGMGPAAABAC, 0, 0, 0, 0, 0").out);
  EXPECT_EQ("SGkAAAAA", Convert("6, EIGJAAAAAAAA, 0, 0, 0, 0, 0").out);
  const Converted c = Convert("1, AB, 0, 0, 0, 0, 0");
  EXPECT_TRUE(c.blanks_after);  // the bytes after the zero byte keep the blanks
}

TEST(ToBase64, OutUnchanged) {
  for (const char* text : {
           "2, AB, 0, 0, 0, 0, 0",  // a count larger than its letters
           "1, ab, 0, 0, 0, 0, 0",  // lower case
           "1, AB, 0, 0, 0, 0",     // only six fields
           "0, 0, 0, 0, 0, 0, 0",   // no block
           "-1, AB, -1, AB, 0, 0, 0",
           "999999999, AB, 0, 0, 0, 0, 0",
           "2147483648, AB, 0, 0, 0, 0, 0",
           "1, AB, 0, 0, 0, 0, 2147483648",
           "",
           "garbage",
       }) {
    const Converted c = Convert(text);
    EXPECT_TRUE(c.unchanged) << "'" << text << "' gave '" << c.out << "'";
  }
}

TEST(ToBase64, FallsBackToBlockOne) {
  EXPECT_EQ("AQ==", Convert("1, AB, 1, ZZ, 0, 0, 0").out);   // block 2 bad letters
  EXPECT_EQ("AQ==", Convert("1, AB, 2, AB, 0, 0, 0").out);   // block 2 runs short
  EXPECT_EQ("AQ==", Convert("1, AB, -3, AB, 0, 0, 0").out);  // block 2 negative
}

TEST(ToBase64, LongBlockAndTheBufferRule) {
  // A 200-byte block, not text-like: its Base64 and the two-bytes-longer rule.
  Bytes block(200);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 128);
  Buffer letters(2 * block.size() + 1);
  aabase16_encode(letters.chars(), block.data(), static_cast<int32_t>(block.size()));
  const std::string text = "200 " + letters.text() + " 0 0 0 0 0";
  EXPECT_EQ(Encode(0, block), Convert(text).out);
  // Exactly 4 ceil(n / 3) + 1 bytes are enough.
  const std::vector<char> in = CText(text);
  Buffer exact(4 * ((block.size() + 2) / 3) + 1, ' ');
  EXPECT_EQ(1, aab16_to_base64(in.data(), exact.chars()));
  EXPECT_TRUE(exact.guards_intact());
  EXPECT_EQ(Encode(0, block), exact.text());
}

TEST(ToBase64, NullPointers) {
  Buffer out(4, ' ');
  EXPECT_EQ(1, aab16_to_base64(nullptr, out.chars()));
  EXPECT_EQ("    ", out.text());
  const std::vector<char> in = CText("1, AB, 0, 0, 0, 0, 0");
  EXPECT_EQ(1, aab16_to_base64(in.data(), nullptr));
  EXPECT_EQ(1, aab16_to_base64(nullptr, nullptr));
}

}  // namespace
