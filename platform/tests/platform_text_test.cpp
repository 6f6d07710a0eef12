// The code page and the session-path splitting.
#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace karvel {
namespace {

TEST(CodePage, Windows1252ToUtf8) {
  EXPECT_EQ(Cp1252ToUtf8("abc"), "abc");
  EXPECT_EQ(Cp1252ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");  // undefined: U+FFFD
  EXPECT_EQ(Cp1252ToUtf8("\x9F\xFF"), "\xC5\xB8\xC3\xBF");
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePage, AsciiPrefixStopsAtTheFirstHighByteWhereverItLies) {
  // Lengths and positions across the 32- and 8-byte steps and the tail.
  for (std::size_t length = 0; length <= 80; ++length) {
    const std::string ascii(length, 'a');
    EXPECT_EQ(AsciiPrefixLength(ascii), length);
    for (std::size_t at = 0; at < length; ++at) {
      std::string text = ascii;
      text[at] = '\xE9';
      EXPECT_EQ(AsciiPrefixLength(text), at) << length << " " << at;
    }
  }
}

TEST(CodePage, Utf16ToWindows1252) {
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0\xE9\0", 4)), "A\xE9");
  EXPECT_EQ(Utf16leToCp1252(std::string("\xAC\x20", 2)), "\x80");  // U+20AC
  EXPECT_EQ(Utf16leToCp1252(std::string("\x42\x30", 2)), "?");     // not in the code page
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0\0\0B\0", 6)), "AB");
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0B", 3)), "A");  // odd byte left out
}

TEST(CodePage, LocalTextsIntoTheEightBitDocument) {
  EXPECT_EQ(Utf8ToCp1252("Caf\xC3\xA9 \xE2\x82\xAC", false), "Caf\xE9 \x80");
  EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5", false), "?");
  EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5", true), "&#x65E5;");
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x8E\xB5", true), "&#x1F3B5;");
  // Bytes that are no UTF-8 are taken as windows-1252 characters.
  EXPECT_EQ(Utf8ToCp1252("Caf\xE9", false), "Caf\xE9");
  EXPECT_EQ(Utf8ToCp1252("\xC3", false), "\xC3");
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80", false), "\xED\xA0\x80");  // a surrogate is no UTF-8
  EXPECT_EQ(Utf8ToAsciiWithReferences("a\xC3\xA9\xE9\x80"), "a&#xE9;&#xE9;&#x20AC;");
}

TEST(CodePage, Utf16ToTheChosenCharacterSet) {
  const std::string music("\xF3\x97\x7D\x69", 4);  // U+97F3 U+697D
  EXPECT_EQ(Utf16leToCharset(music, "SHIFT-JIS"), "\x89\xB9\x8A\x79");
  EXPECT_EQ(Utf16leToCharset(music, "x-euc"), "\xB2\xBB\xB3\xDA");
  EXPECT_EQ(Utf16leToCharset(std::string("A\0\x42\x30", 4), "ISO-8859-2"), "A?");
  EXPECT_EQ(Utf16leToCharset(std::string("A\0\0\0\xE9\0", 6), ""), "A\xE9");
  EXPECT_EQ(Utf16leToCharset(std::string("\x1A\x04", 2), "WINDOWS-1251"), "\xCA");  // U+041A
  EXPECT_EQ(Utf16leToCharset(std::string("\0\xD8"
                                         "A\0",
                                         4),
                             "BIG5"),
            "?A");  // a lone surrogate
  EXPECT_EQ(Utf16leToCharset(std::string("A\0", 2), "NO-SUCH-SET"), "A");
  // 東 (U+6771) and 똠 (U+B620) of CP936 and CP949 beyond GB2312 and EUC-KR;
  // · (U+00B7) as CP936 holds it.
  EXPECT_EQ(Utf16leToCharset(std::string("\x71\x67\xB7\x00", 4), "GB2312"), "\x96\x7C\xA1\xA4");
  EXPECT_EQ(Utf16leToCharset(std::string("\x20\xB6", 2), "EUC-KR"), "\x8C\x63");
  EXPECT_EQ(Utf16leToCharset(std::string("\x3D\xD8\x00\xDE", 4), "GB2312"), "??");  // U+1F600
}

// A name's zero units are left out, or kept with the pieces between them
// converted as texts of their own.
TEST(CodePage, ZeroUnitsAreLeftOutOrKept) {
  const struct {
    const char* charset;
    std::string units;
    std::string leftOut;
    std::string kept;
  } cases[] = {
      {"GB2312", std::string("\x71\x67\0\0\xB9\x65", 6), "\x96\x7C\xB7\xBD",
       std::string("\x96\x7C\0\xB7\xBD", 5)},  // 東, 方
      {"SHIFT-JIS", std::string("\0\0\0\0A\0\0\0", 8), "A", std::string("\0\0A\0", 4)},
      {"EUC-KR", std::string(4, '\0'), "", std::string(2, '\0')},
      // U+1F600 with a zero unit between its halves: joined, or two halves.
      {"UTF-8", std::string("\x3D\xD8\0\0\x00\xDE", 6), "\xF0\x9F\x98\x80", std::string("?\0?", 3)},
      {"", std::string("A\0\0\0\xE9\0", 6), "A\xE9", std::string("A\0\xE9", 3)},
      {"NO-SUCH-SET", std::string("A\0\0\0", 4), "A", std::string("A\0", 2)},
      {"BIG5", std::string("A\0\0\0B", 5), "A", std::string("A\0", 2)},  // an odd last byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + ::testing::PrintToString(c.units));
    EXPECT_EQ(Utf16leToCharset(c.units, c.charset), c.leftOut);
    EXPECT_EQ(Utf16leToCharset(c.units, c.charset, ZeroUnits::Kept), c.kept);
  }
}

struct DecodeCase {
  const char* charset;
  std::string bytes;
  std::string utf8;
};

TEST(CodePage, TextsOfAChosenCharacterSetAsUtf8) {
  const DecodeCase cases[] = {
      {"ISO-8859-1", "Caf\xE9", "Caf\xC3\xA9"},
      {"", "Caf\xE9\x80\x81", "Caf\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD"},  // windows-1252
      // Japanese: the yen-sign byte stays a backslash, as in Windows paths.
      {"SHIFT-JIS", "C:\\\x89\xB9\x8A\x79", "C:\\\xE9\x9F\xB3\xE6\xA5\xBD"},
      {"X-EUC", "\xB2\xBB\xB3\xDA", "\xE9\x9F\xB3\xE6\xA5\xBD"},
      {"koi8-r", "\xEB", "\xD0\x9A"},
      {"WINDOWS-1251", "\xCA", "\xD0\x9A"},
      // A byte the set cannot decode becomes U+FFFD and the rest is kept.
      {"SHIFT-JIS", "a\x81 b", "a\xEF\xBF\xBD b"},
      {"ISO-8859-7", "\xAE!", "\xEF\xBF\xBD!"},
      // A text that ends inside a character.
      {"BIG5", "x\xA4", "x\xEF\xBF\xBD"},
      {"GB2312", "", ""},
      // What Simplified Chinese and Korean systems write, CP936 and CP949, beyond
      // the strict sets the language table names: 東 (96 7C), 淺 (9C 5C), 똠 (8C 63).
      {"GB2312", "\x96\x7C\xB7\xBD", "\xE6\x9D\xB1\xE6\x96\xB9"},  // 東方
      {"GB2312", "C:\\\x9C\x5C\\x", "C:\\\xE6\xB7\xBA\\x"},
      {"GB2312", "\x80", "\xE2\x82\xAC"},  // the euro sign of CP936
      {"EUC-KR", "\x8C\x63", "\xEB\x98\xA0"},
      // Where the strict sets read a code apart, as the code pages read it
      // (· and — of CP936, not ・ and ― of GB2312); ㉾, which glibc's CP949
      // lacks, as EUC-KR reads it.
      {"GB2312", "\xA1\xA4\xA1\xAA", "\xC2\xB7\xE2\x80\x94"},
      {"EUC-KR", "\xA2\xE8", "\xE3\x89\xBE"},
      {"GB2312", "\x96", "\xEF\xBF\xBD"},  // a lead byte that ends the text
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(CharsetToUtf8(c.bytes, c.charset), c.utf8) << c.charset << " " << c.bytes;
  }
  EXPECT_THROW(CharsetToUtf8("a", "NO-SUCH-SET"), std::invalid_argument);
}

// UTF-8 into a character set converts whole or names the character that
// stops it; nothing stands in for one.
TEST(CodePage, Utf8IntoACharacterSetOrWhereItStops) {
  const struct {
    const char* charset;
    std::string utf8;
    bool converted;
    std::string bytes;     // when converted
    std::size_t failedAt;  // otherwise
    bool invalid;
  } cases[] = {
      {"", "Caf\xC3\xA9 \xE2\x82\xAC", true, "Caf\xE9 \x80", 0, false},
      {"windows-1252", "a\xC3\xA9", true, "a\xE9", 0, false},
      {"", std::string("a\0b", 3), true, std::string("a\0b", 3), 0, false},
      {"", "ab\xE2\x98\x85", false, "", 2, false},  // U+2605
      {"", "ab\xE9", false, "", 2, true},
      {"", "ab\xC3", false, "", 2, true},  // cut inside its character
      {"ISO-8859-7", "\xCE\x97\xCF\x87", true, "\xC7\xF7", 0, false},
      {"ISO-8859-7", "\xCE\x97\xC3\xA9", false, "", 2, false},  // no "é" in Greek
      {"SHIFT-JIS", "\xE6\x97\xA5\\", true, "\x93\xFA\\", 0, false},
      {"SHIFT-JIS", "\xE6\x97\xA5\xFF", false, "", 3, true},
      {"EUC-KR", "x\xED\xA0\x80", false, "", 1, true},  // a lone surrogate
      // Characters of CP936 and CP949 beyond the strict sets; the codes the
      // strict sets read apart as the code pages read them (· and —; no ・).
      {"GB2312", "\xE6\x9D\xB1\xE6\x96\xB9", true, "\x96\x7C\xB7\xBD", 0, false},
      {"EUC-KR", "\xEB\x98\xA0", true, "\x8C\x63", 0, false},
      {"GB2312", "\xC2\xB7\xE2\x80\x94", true, "\xA1\xA4\xA1\xAA", 0, false},
      {"GB2312", "\xE6\x9D\xB1\xE3\x83\xBB", false, "", 3, false},
      {"EUC-KR", "\xE3\x89\xBE", true, "\xA2\xE8", 0, false},
      {"GB2312", "\xE6\x9D\xB1\xE2\x98\x83", false, "", 3, false},  // no ☃ in GBK
      // Tag characters, which glibc's iconv would drop without a word.
      {"SHIFT-JIS",
       "ab\xF3\xA0\x81\x81"
       "c",
       false, "", 2, false},                                    // U+E0041
      {"BIG5", "\xF3\xA0\x80\x81", false, "", 0, false},        // U+E0001
      {"", "ab\xF3\xA0\x81\xBF", false, "", 2, false},          // U+E007F
      {"ISO-8859-7", "\xF3\xA0\x82\x80", false, "", 0, false},  // U+E0080: none in Greek
      // The first failure is the one reported: a byte that is no UTF-8, or a
      // character the set lacks, before a tag character.
      {"SHIFT-JIS", "a\xFF\xF3\xA0\x81\x81", false, "", 1, true},
      {"BIG5", "a\xE2\x98\x83\xF3\xA0\x81\x81", false, "", 1, false},
      {"SHIFT-JIS", "a\xF3\xA0\x81\x81\xFF", false, "", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + ::testing::PrintToString(c.utf8));
    const Utf8Conversion out = Utf8ToCharset(c.utf8, c.charset);
    EXPECT_EQ(out.converted, c.converted);
    if (c.converted) {
      EXPECT_EQ(out.bytes, c.bytes);
    } else {
      EXPECT_EQ(out.bytes, "");
      EXPECT_EQ(out.failedAt, c.failedAt);
      EXPECT_EQ(out.invalid, c.invalid);
    }
  }
}

// A text through glibc's iconv alone, from one set to another as glibc names
// them; empty when the text does not convert whole.
class GlibcConversion {
 public:
  GlibcConversion(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    EXPECT_NE(cd_, reinterpret_cast<iconv_t>(-1)) << to << " " << from;
  }
  ~GlibcConversion() { ::iconv_close(cd_); }
  GlibcConversion(const GlibcConversion&) = delete;
  GlibcConversion& operator=(const GlibcConversion&) = delete;

  std::string operator()(const std::string& text) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in = text;
    char out[32];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    const bool ok =
        ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    return ok && inLeft == 0 ? std::string(out, sizeof out - outLeft) : std::string();
  }

 private:
  iconv_t cd_;
};

// Every double-byte character of GB2312 and EUC-KR arrives as the code page
// of those systems reads it, CP936 and CP949, and converts back to its own
// code; a code the code page lacks keeps the strict set's reading. The two
// read apart only at A1 A4 and A1 AA of GB2312.
TEST(CodePage, TheStrictSetsCharactersArriveAsTheirCodePagesReadThem) {
  const struct {
    const char* charset;
    const char* codePage;
    std::vector<std::string> readApart;
  } sets[] = {{"GB2312", "CP936", {"\xA1\xA4", "\xA1\xAA"}}, {"EUC-KR", "CP949", {}}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.charset);
    GlibcConversion strict("UTF-8", set.charset);
    GlibcConversion codePage("UTF-8", set.codePage);
    std::size_t characters = 0;
    std::vector<std::string> apart;
    for (int lead = 0xA1; lead <= 0xFE; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        const std::string strictUtf8 = strict(pair);
        if (strictUtf8.empty()) continue;
        ++characters;
        const std::string pageUtf8 = codePage(pair);
        const std::string utf8 = pageUtf8.empty() ? strictUtf8 : pageUtf8;
        if (utf8 != strictUtf8) apart.push_back(pair);
        ASSERT_EQ(CharsetToUtf8(pair, set.charset), utf8) << lead << " " << trail;
        const Utf8Conversion back = Utf8ToCharset(utf8, set.charset);
        ASSERT_TRUE(back.converted) << lead << " " << trail;
        ASSERT_EQ(back.bytes, pair) << lead << " " << trail;
      }
    }
    EXPECT_GT(characters, 7000u);
    EXPECT_EQ(apart, set.readApart);
  }
}

// The pairs that glibc's strict sets and its code pages map apart, both ways:
// the code page holds, but for ㉾ of EUC-KR, which CP949 lacks.
TEST(CodePage, WhereTheStrictSetAndTheCodePageDifferTheCodePageHolds) {
  const struct {
    const char* charset;
    std::string bytes;
    std::string utf8;
  } readings[] = {
      {"GB2312", "\xA1\xA4", "\xC2\xB7"},      // ·, not ・ (U+30FB)
      {"GB2312", "\xA1\xAA", "\xE2\x80\x94"},  // —, not ― (U+2015)
      {"EUC-KR", "\xA2\xE8", "\xE3\x89\xBE"},  // ㉾: none in glibc's CP949
      {"EUC-KR", "\x80", "\xEF\xBF\xBD"},      // no character, not U+0080
      {"EUC-KR", "\x8C", "\xEF\xBF\xBD"},      // a lead byte that ends the text
      // glibc's CP949 steps over A2 E8 as it reports it: what follows is read
      // as it stands.
      {"EUC-KR", "\xA2\xE8\x80\xB0\xA1\xA2\xE8",
       "\xE3\x89\xBE\xEF\xBF\xBD\xEA\xB0\x80\xE3\x89\xBE"},
  };
  for (const auto& r : readings) {
    EXPECT_EQ(CharsetToUtf8(r.bytes, r.charset), r.utf8)
        << r.charset << " " << ::testing::PrintToString(r.bytes);
  }
  // ㉾ split between two pieces.
  CharsetDecoder korean("EUC-KR");
  std::string out;
  korean.decode("a\xA2", out);
  korean.decode("\xE8", out);
  korean.finish(out);
  EXPECT_EQ(out, "a\xE3\x89\xBE");

  const struct {
    const char* charset;
    char16_t unit;
    std::string bytes;  // empty: the set has no code for it
  } codes[] = {
      {"GB2312", u'\u00B7', "\xA1\xA4"}, {"GB2312", u'\u2014', "\xA1\xAA"},
      {"GB2312", u'\u30FB', ""},                                     // GB2312: A1 A4
      {"GB2312", u'\u2015', "\xA8\x44"},                             // GB2312: A1 AA
      {"EUC-KR", u'\u327E', "\xA2\xE8"}, {"EUC-KR", u'\u20A9', ""},  // EUC-KR: A3 DC
      {"EUC-KR", u'\u0080', ""},                                     // EUC-KR: 80, as 8C and 9F
      {"EUC-KR", u'\u008C', ""},         {"EUC-KR", u'\u009F', ""},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(std::string(c.charset) + " " + std::to_string(static_cast<int>(c.unit)));
    std::string utf8;
    AppendUtf8(utf8, c.unit);
    const Utf8Conversion out = Utf8ToCharset("x" + utf8, c.charset);
    EXPECT_EQ(out.converted, !c.bytes.empty());
    EXPECT_EQ(out.bytes, c.bytes.empty() ? "" : "x" + c.bytes);
    if (c.bytes.empty()) {
      EXPECT_EQ(out.failedAt, 1u);
    }
    const std::string units{'x', '\0', static_cast<char>(c.unit & 0xFF),
                            static_cast<char>(c.unit >> 8)};
    EXPECT_EQ(Utf16leToCharset(units, c.charset), "x" + (c.bytes.empty() ? "?" : c.bytes));
  }
}

// Every character the strict sets encode is encoded as they encode it, but
// for the few of the table above.
TEST(CodePage, TheStrictSetsEncodeAsTheirCodePagesElsewhere) {
  const struct {
    const char* charset;
    std::vector<char32_t> apart;
  } sets[] = {{"GB2312", {0x2015, 0x30FB}}, {"EUC-KR", {}}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.charset);
    GlibcConversion strict(set.charset, "UTF-8");
    std::vector<char32_t> apart;
    for (char32_t c = 1; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      std::string utf8;
      AppendUtf8(utf8, c);
      const std::string bytes = strict(utf8);
      if (bytes.empty()) continue;
      const Utf8Conversion ours = Utf8ToCharset(utf8, set.charset);
      if (!ours.converted || ours.bytes != bytes) apart.push_back(c);
    }
    // EUC-KR's C1 controls (U+0080 to U+009F) and ₩ (U+20A9, A3 DC, which CP949
    // reads as ￦) besides.
    std::vector<char32_t> expected = set.apart;
    if (std::string(set.charset) == "EUC-KR") {
      for (char32_t c = 0x80; c <= 0x9F; ++c) expected.push_back(c);
      expected.push_back(0x20A9);
    }
    EXPECT_EQ(apart, expected);
  }
}

TEST(CodePage, EveryLanguageCharacterSetCanBeUsed) {
  // The twelve character sets of the language list, as that list names them.
  for (const char* charset :
       {"ISO-8859-2", "WINDOWS-1251", "ISO-8859-7", "SHIFT-JIS", "X-EUC", "EUC-KR", "koi8-r",
        "GB2312", "WINDOWS-874", "BIG5", "WINDOWS-1258", "ISO-8859-1"}) {
    EXPECT_EQ(CharsetToUtf8("plain <ascii/> & text\n", charset), "plain <ascii/> & text\n")
        << charset;
  }
}

TEST(CodePage, ACharacterSplitBetweenPiecesIsJoined) {
  CharsetDecoder decoder("SHIFT-JIS");
  std::string out;
  decoder.decode("a\x89", out);
  EXPECT_EQ(out, "a");
  decoder.decode("\xB9\x8A", out);
  decoder.decode("\x79", out);
  decoder.decode("\x8A", out);
  decoder.finish(out);
  EXPECT_EQ(out, "a\xE9\x9F\xB3\xE6\xA5\xBD\xEF\xBF\xBD");
  // A character of CP949 beyond EUC-KR: 똠 (8C 63) split, then at the end.
  CharsetDecoder korean("EUC-KR");
  std::string hangul;
  korean.decode("\xB0\xA1\x8C", hangul);
  EXPECT_EQ(hangul, "\xEA\xB0\x80");  // 가
  korean.decode("\x63\x8C", hangul);
  korean.finish(hangul);
  EXPECT_EQ(hangul, "\xEA\xB0\x80\xEB\x98\xA0\xEF\xBF\xBD");
}

struct PathCase {
  const char* path;
  const char* parent;
  const char* name;
};

TEST(SessionPaths, ParentAndName) {
  const PathCase cases[] = {
      {"C:\\media\\take.wav", "C:\\media", "take.wav"},
      {"C:\\take.wav", "C:\\", "take.wav"},
      {"take.wav", "", "take.wav"},
      {"", "", ""},
      {"\\\\server\\share\\a\\b.wav", "\\\\server\\share\\a", "b.wav"},
      {"\\\\server\\share\\b.wav", "\\\\server\\share\\", "b.wav"},
      {"C:/media/take.wav", "C:/media", "take.wav"},
      {"C:\\media\\", "C:\\", "media"},
      {"C:\\", "C:\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetParentFolderName(c.path), c.parent) << c.path;
    EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
  }
}

// Double-byte names whose second byte is that of "\\": 表 in CP932, 許 and 功
// in BIG5; 音楽 and 音樂 ("music") as folders.
const std::string kHyo = "\x95\x5C";
const std::string kOngaku = "\x89\xB9\x8A\x79";
const std::string kKyo = "\xB3\x5C";
const std::string kKou = "\xA5\x5C";
const std::string kOngakuBig5 = "\xAD\xB5\xBC\xD6";

TEST(SessionPaths, SeparatorsAreWholeCharactersOfTheCharacterSet) {
  struct Case {
    std::string path;
    const char* charset;
    std::string parent;
    std::string name;
  };
  const Case cases[] = {
      {"C:\\" + kOngaku + "\\" + kHyo + "1.wav", "SHIFT-JIS", "C:\\" + kOngaku, kHyo + "1.wav"},
      {"C:\\" + kHyo + "\\x.wav", "SHIFT-JIS", "C:\\" + kHyo, "x.wav"},
      {"C:\\" + kHyo + "\\", "SHIFT-JIS", "C:\\", kHyo},
      {"C:/" + kHyo + "/" + kHyo + ".avi", "SHIFT-JIS", "C:/" + kHyo, kHyo + ".avi"},
      {kHyo + ".wav", "SHIFT-JIS", "", kHyo + ".wav"},
      {"\\\\srv\\" + kHyo + "\\a.wav", "SHIFT-JIS", "\\\\srv\\" + kHyo + "\\", "a.wav"},
      {"C:\\" + kOngakuBig5 + "\\" + kKyo + kKou + ".wav", "BIG5", "C:\\" + kOngakuBig5,
       kKyo + kKou + ".wav"},
      {"C:\\" + kKou + "\\" + kKyo, "BIG5", "C:\\" + kKou, kKyo},
      {"C:\\a\\b\x95", "SHIFT-JIS", "C:\\a", "b\x95"},  // a lead byte that ends the text
      // In windows-1252 every byte is a character, so the same bytes split.
      {"C:\\" + kOngaku + "\\" + kHyo + "1.wav", "", "C:\\" + kOngaku + "\\\x95", "1.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.charset);
    EXPECT_EQ(GetParentFolderName(c.path, c.charset), c.parent);
    EXPECT_EQ(GetFileName(c.path, c.charset), c.name);
  }
}

TEST(CodePage, Utf8WithoutItsMarkIsToldFromEightBitText) {
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"Flanger \xC3\xA9t\xC3\xA9\r\n", true},
      {"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88", true},  // ソフト
      {"Flanger \xE9t\xE9", false},                    // windows-1252
      {"\x83\x5C\x83\x74\x83\x67", false},             // ソフト in CP932
      {"\xA5\x7C\xC1\x6E", false},                     // 四聲 in BIG5
      {"Caf\xC3\xA9 \xE9", false},                     // one byte that is not UTF-8
      {"Flanger", false},                              // ASCII alone: 8-bit text
      {"", false},
      {"ab\xC3", false},  // cut inside its last character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUtf8BeyondAscii(c.text), c.utf8) << ::testing::PrintToString(c.text);
    EXPECT_EQ(IsUnmarkedUtf8(c.text, ""), c.utf8) << ::testing::PrintToString(c.text);
  }
  // In a double-byte set only UTF-8 of that set's characters is UTF-8: 8-bit
  // names valid as UTF-8 by chance stay 8-bit text.
  const struct {
    std::string text;
    const char* charset;
    bool utf8;
  } sets[] = {
      {"\xC7\xBF\xD0\xA7", "GB2312", false},         // 强效 in GBK: "ǿЧ"
      {"\xE5\xBC\xBA\xE6\x95\x88", "GB2312", true},  // 强效
      {"\xC4\xA1\xC5\xB2", "EUC-KR", false},         // 치킨 in CP949: "ġŲ"
      {"\xEC\xB9\x98\xED\x82\xA8", "EUC-KR", true},  // 치킨
      // Two-byte UTF-8 alone, and whole text of the set: the set's own.
      {"\xC2\xA1 Pro", "EUC-KR", false},          // 징 Pro in CP949: "¡ Pro"
      {"Caf\xC3\xA9", "GB2312", false},           // "Café", or Caf茅 in GBK
      {"\xC2\xA1 \xEC\xA7\x95", "EUC-KR", true},  // "¡ 징": a three-byte character
      {"\xC2\xA1\x80", "EUC-KR", false},          // not UTF-8 at all
      {"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88", "SHIFT-JIS", true},  // ソフト
      {"\xE2\x98\x83", "BIG5", false},                              // ☃: no character of Big5
      {"\xE2\x98\x83", "ISO-8859-7", true},  // one byte per character: valid UTF-8 is UTF-8
      {"\xC7\xBF\xD0\xA7", "", true},
  };
  for (const auto& c : sets) {
    EXPECT_EQ(IsUnmarkedUtf8(c.text, c.charset), c.utf8)
        << ::testing::PrintToString(c.text) << " " << c.charset;
  }
}

TEST(CodePage, ASeparatorIsACharacterOfTheSetNeverAByteInsideOne) {
  const struct {
    std::string text;
    char c;
    const char* charset;
    std::size_t from;
    std::size_t at;
  } cases[] = {
      {"\x83\x5C\x83\x74\x83\x67", '\\', "SHIFT-JIS", 0, std::string::npos},  // ソフト
      {"FX\\\x83\x5C", '\\', "SHIFT-JIS", 0, 2},
      {"\x83\x7C|x", '|', "SHIFT-JIS", 0, 2},    // ポ|x
      {"\xA5\x7C\xC1\x6E|", '|', "BIG5", 0, 4},  // 四聲|
      {kKou + "\\" + kKou, '\\', "BIG5", 2, 2},
      {kKou + "\\" + kKou, '\\', "BIG5", 3, std::string::npos},
      {"\xB1\\", '\\', "SHIFT-JIS", 0, 1},  // half-width katakana are one byte
      // One byte per character: every byte is a character, a plain search.
      {"\x83\x5C\x83\x74", '\\', "", 0, 1},
      {"\xA5\x7C", '|', "WINDOWS-1251", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " " + c.charset);
    EXPECT_EQ(FindCharacter(c.text, c.c, c.charset, c.from), c.at);
  }
  EXPECT_EQ(AsciiLowerCase("A\x83\x41"
                           "B",
                           "SHIFT-JIS"),
            "a\x83\x41"
            "b");  // ア stays ア
  EXPECT_EQ(AsciiLowerCase("A\x83\x41"
                           "B",
                           ""),
            "a\x83\x61"
            "b");
}

TEST(CodePage, CharactersOfTheCharacterSet) {
  struct Case {
    std::string text;
    const char* charset;
    std::size_t count;
    std::size_t firstTwo;  // bytes of the first two characters
  };
  const Case cases[] = {
      {kHyo + "1" + kOngaku, "SHIFT-JIS", 4, 3},
      {"\xB1\xB2" + kHyo, "SHIFT-JIS", 3, 2},  // half-width katakana are single bytes
      {kKyo + kKou + "x", "BIG5", 3, 4},
      {"\xB2\xBB\x8E\xB1\x8F\xB0\xA1", "X-EUC", 3, 4},  // two, two and three bytes
      {kKyo + kKou, "WINDOWS-1251", 4, 2},
      {kKyo + kKou, "", 4, 2},
      {"a\x95", "SHIFT-JIS", 2, 2},  // a lead byte at the end stands alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    EXPECT_EQ(CharacterCount(c.text, c.charset), c.count);
    EXPECT_EQ(CharacterPrefixSize(c.text, 2, c.charset), c.firstTwo);
    EXPECT_EQ(CharacterPrefixSize(c.text, 100, c.charset), c.text.size());
  }
}

TEST(LocalFiles, FileExistsNeverThrows) {
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("/nonexistent/folder/file.wav"));
  EXPECT_FALSE(FileExists("/"));  // a folder is not a file
  EXPECT_FALSE(FileExists("C:\\media\\take.wav"));
}

}  // namespace
}  // namespace karvel
