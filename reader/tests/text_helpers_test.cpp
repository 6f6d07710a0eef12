/*
 * Checks the text, path, bit, number and attribute helpers, mostly through tables of cases whose
 * results are all compared as strings. The first table runs in one test, where each closure is
 * called inside a try block and a thrown HelperError becomes "error <code>". The overloads that
 * take a character set are wrapped in closures that receive the set only when ExpectCharsetCases
 * calls them, so one table mixes sets. A seeded random test compares Shift-JIS replacement against
 * the byte rules on a one-byte model. Other tests check the caller's text being changed in place,
 * long inputs finishing, and the attributes of real temporary files.
 */
#include "reader/text_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

// Every helper result as text, so that one table holds them all; a
// HelperError shows as "error <code>".
struct HelperCase {
  // Label streamed into the failure message, since the table has no other case id.
  const char* what;
  // Called only inside the test's try block, so a helper that throws is recorded as a result
  // instead of aborting the test.
  std::function<std::string()> run;
  // Either the helper's text or "error <code>" for a HelperError.
  std::string expected;
};

// Takes text by value: ReplaceString changes the text it is given, so only this copy changes and
// the result is returned as a string.
std::string Replaced(std::string find, std::string text, std::string replacement) {
  return ReplaceString(find, text, replacement);
}
// Turns the bool into "true" or "false" so bit results fit the string table.
std::string Bit(int32_t value, int32_t bit) {
  return IsBitSet(value, bit) ? "true" : "false";
}
// Renders a double as text so that range results compare with entries such as "0", "1.5" and
// "11035".
std::string Number(double x) {
  return GeneralNumberText(x, true);
}
// By value, like Replaced: AddBackslash changes its argument, so the change lands on this copy.
std::string Backslashed(std::string text) {
  return AddBackslash(text);
}

// 257 characters after ".\\" give 259, the longest relative result that passes; one more "x" makes
// 260, which yields "".
const std::string kLongName(257, 'n');

// Cases are grouped by helper; each runs once, in order, and none depends on another.
const HelperCase kCases[] = {
    {"thousands separators go", [] { return Replaced(",", "1,234,567", ""); }, "1234567"},
    {"a replacement forms a new occurrence", [] { return Replaced("ab", "aabb", ""); }, ""},
    {"formed with the text after it", [] { return Replaced("ab", "abb", "a"); }, "a"},
    {"an empty text stays empty", [] { return Replaced("x", "", "y"); }, ""},
    {"an empty find changes nothing", [] { return Replaced("", "abc", "x"); }, "abc"},
    {"a replacement holding find is applied once", [] { return Replaced("&", "a&b&", "&amp;"); },
     "a&amp;b&amp;"},
    {"zero characters removed",
     [] { return Replaced(std::string(1, '\0'), std::string("C:\\a\0.wav", 9), ""); }, "C:\\a.wav"},

    {"sibling folder", [] { return GetRelativePath("C:\\a\\b", "C:\\a\\c\\x.wav"); },
     "..\\c\\x.wav"},
    {"file in the folder", [] { return GetRelativePath("C:\\a", "C:\\a\\x.wav"); }, ".\\x.wav"},
    {"file in the drive root", [] { return GetRelativePath("C:\\", "C:\\x.wav"); }, ".\\x.wav"},
    {"two folders up", [] { return GetRelativePath("C:\\a\\b", "C:\\x.wav"); }, "..\\..\\x.wav"},
    {"deeper than the folder", [] { return GetRelativePath("C:\\a", "C:\\a\\b\\c\\x.wav"); },
     ".\\b\\c\\x.wav"},
    {"case-insensitive, to's case kept",
     [] { return GetRelativePath("c:\\MEDIA", "C:\\media\\Take.wav"); }, ".\\Take.wav"},
    {"accented letters fold too", [] { return GetRelativePath("C:\\\xC4ra", "C:\\\xE4RA\\x.wav"); },
     ".\\x.wav"},
    {"a prefix of a name is no common folder",
     [] { return GetRelativePath("C:\\ab", "C:\\abc\\x.wav"); }, "..\\abc\\x.wav"},
    {"trailing separator on the folder", [] { return GetRelativePath("C:\\a\\", "C:\\a\\x.wav"); },
     ".\\x.wav"},
    {"forward slashes", [] { return GetRelativePath("C:/a/b", "C:/a/x.wav"); }, "..\\x.wav"},
    {"bare drive as root", [] { return GetRelativePath("C:", "C:\\a\\x.wav"); }, ".\\a\\x.wav"},
    {"other drive", [] { return GetRelativePath("C:\\a", "D:\\a\\x.wav"); }, ""},
    {"empty folder", [] { return GetRelativePath("", "C:\\x.wav"); }, ""},
    {"bare file name", [] { return GetRelativePath("C:\\a", "x.wav"); }, ""},
    {"root-relative path", [] { return GetRelativePath("\\a", "\\a\\x.wav"); }, ""},
    {"same share", [] { return GetRelativePath("\\\\srv\\share\\a", "\\\\SRV\\Share\\b\\x.wav"); },
     "..\\b\\x.wav"},
    {"share root", [] { return GetRelativePath("\\\\srv\\share", "\\\\srv\\share\\x.wav"); },
     ".\\x.wav"},
    {"other server", [] { return GetRelativePath("\\\\srv1\\s", "\\\\srv2\\s\\x.wav"); }, ""},
    {"other share", [] { return GetRelativePath("\\\\srv\\s1", "\\\\srv\\s2\\x.wav"); }, ""},
    {"a share against a drive", [] { return GetRelativePath("\\\\srv\\s", "C:\\x.wav"); }, ""},
    {"259 characters fit", [] { return GetRelativePath("C:\\a", "C:\\a\\" + kLongName); },
     ".\\" + kLongName},
    {"260 do not", [] { return GetRelativePath("C:\\a", "C:\\a\\" + kLongName + "x"); }, ""},

    {"backslash added", [] { return Backslashed("C:\\Data"); }, "C:\\Data\\"},
    {"backslash kept", [] { return Backslashed("C:\\"); }, "C:\\"},
    {"empty gets a backslash", [] { return Backslashed(""); }, "\\"},

    {"file name after the last backslash",
     [] { return GetFileNameFromPath("C:\\Audio\\take1.wav"); }, "take1.wav"},
    {"bare name", [] { return GetFileNameFromPath("take1.wav"); }, "take1.wav"},
    {"trailing backslash: last component", [] { return GetFileNameFromPath("C:\\Audio\\"); },
     "Audio"},
    {"forward slashes: last component", [] { return GetFileNameFromPath("C:/Audio/a.wav"); },
     "a.wav"},
    {"empty path", [] { return GetFileNameFromPath(""); }, ""},

    {"bit 1 of 6", [] { return Bit(6, 1); }, "true"},
    {"bit 2 of 6", [] { return Bit(6, 2); }, "true"},
    {"bit 0 of 6", [] { return Bit(6, 0); }, "false"},
    {"bit 30", [] { return Bit(1 << 30, 30); }, "true"},
    {"bit 31 of -1", [] { return Bit(-1, 31); }, "true"},
    {"bit 31 of a positive value", [] { return Bit(0x7FFFFFFF, 31); }, "false"},
    {"negative bit", [] { return Bit(-1, -1); }, "false"},
    {"bit 32", [] { return Bit(-1, 32); }, "error 6"},

    {"comma becomes point", [] { return SetDecimalPoint("3,1415927", 7); }, "3.1415927"},
    {"point stays", [] { return SetDecimalPoint("12.50", 2); }, "12.50"},
    {"negative number", [] { return SetDecimalPoint("-0,5", 1); }, "-0.5"},
    {"just the separator and digits", [] { return SetDecimalPoint(",25", 2); }, ".25"},
    {"text too short", [] { return SetDecimalPoint("5", 2); }, "error 5"},
    {"negative decimals", [] { return SetDecimalPoint("5", -1); }, "error 5"},

    {"fraction at low", [] { return Number(GetRangeFraction(20, 22050, 20)); }, "0"},
    {"fraction at high", [] { return Number(GetRangeFraction(20, 22050, 22050)); }, "1"},
    {"fraction beyond the range", [] { return Number(GetRangeFraction(0, 10, 15)); }, "1.5"},
    {"value at the middle", [] { return Number(GetRangeValue(20, 22050, 0.5)); }, "11035"},
    {"there and back",
     [] { return Number(GetRangeValue(20, 22050, GetRangeFraction(20, 22050, 440))); }, "440"},
    {"equal ends", [] { return Number(GetRangeFraction(5, 5, 7)); }, "error 11"},
    {"equal ends and value", [] { return Number(GetRangeFraction(5, 5, 5)); }, "error 6"},
    {"fraction too large", [] { return Number(GetRangeFraction(0, 1e-300, 1e300)); }, "error 6"},
    {"value too large", [] { return Number(GetRangeValue(-1e308, 1e308, 1)); }, "error 6"},
};

// EXPECT_EQ rather than ASSERT_EQ, so every failing case in the table is reported in one run.
TEST(TextHelpers, EdgeCases) {
  for (const HelperCase& c : kCases) {
    std::string got;
    try {
      got = c.run();
    } catch (const HelperError& error) {
      // A HelperError's code becomes text, so expected errors sit in the same column as results.
      got = "error " + std::to_string(error.code());
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// Double-byte names whose second byte is that of "\\": 表 in CP932, 許 and 功
// in BIG5; 音楽 ("music") as a folder. ア and the character after it in CP932
// differ only in the case of their second byte.
const std::string kHyo = "\x95\x5C";
const std::string kOngaku = "\x89\xB9\x8A\x79";
const std::string kKyo = "\xB3\x5C";
const std::string kKou = "\xA5\x5C";
const std::string kA = "\x83\x41";
const std::string kNotA = "\x83\x61";
// 257 characters of two bytes each: with ".\\" the longest relative path.
const std::string kLongName259 = [] {
  std::string name;
  // 257 two-byte characters make 514 bytes but 257 characters; with ".\\" that is 259 characters,
  // the same limit that kLongName meets with one-byte characters.
  for (int k = 0; k < 257; ++k) name += kHyo;
  return name;
}();

// The set is stored beside the closure and passed to it, so each closure can be built before its
// set is chosen.
struct CharsetCase {
  std::function<std::string(std::string_view charset)> run;
  const char* charset;
  std::string expected;
};

// Cases carry no description, so failures name the helper, the index and the set.
void ExpectCharsetCases(const char* helper, const std::vector<CharsetCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].run(cases[i].charset), cases[i].expected)
        << helper << " case " << i << " in " << cases[i].charset;
  }
}

TEST(TextHelpers, RelativePathsInDoubleByteCharacterSets) {
  auto relative = [](std::string from, std::string to) {
    // Captures from and to by copy, so the closure still holds them when the case list is run.
    return [=](std::string_view charset) { return GetRelativePath(from, to, charset); };
  };
  ExpectCharsetCases(
      "GetRelativePath",
      {
          {relative("C:\\" + kOngaku, "C:\\" + kOngaku + "\\" + kHyo + "1.wav"), "SHIFT-JIS",
           ".\\" + kHyo + "1.wav"},
          {relative("C:\\" + kHyo, "C:\\" + kHyo + "\\x.wav"), "SHIFT-JIS", ".\\x.wav"},
          {relative("C:\\" + kKyo, "C:\\" + kKou + "\\x.wav"), "BIG5", "..\\" + kKou + "\\x.wav"},
          {relative("C:\\" + kKyo + kKou, "C:\\" + kKyo + kKou + "\\" + kKou + ".wav"), "BIG5",
           ".\\" + kKou + ".wav"},
          // Second bytes are no letters to fold; ASCII letters still fold.
          {relative("C:\\" + kA, "C:\\" + kNotA + "\\x.wav"), "SHIFT-JIS",
           "..\\" + kNotA + "\\x.wav"},
          {relative("c:\\MEDIA", "C:\\media\\x.wav"), "SHIFT-JIS", ".\\x.wav"},
          // The length limit counts characters.
          {relative("C:\\a", "C:\\a\\" + kLongName259), "SHIFT-JIS", ".\\" + kLongName259},
          // Windows-1252 splits the same bytes.
          {relative("C:\\" + kOngaku + "\\\x95", "C:\\" + kOngaku + "\\" + kHyo + "1.wav"), "",
           ".\\1.wav"},
      });
}

// The "" cases show that, without a double-byte set, a 0x5C trail byte counts as a separator.
TEST(TextHelpers, FileNamesAndBackslashesInDoubleByteCharacterSets) {
  auto name = [](std::string path) {
    return [=](std::string_view charset) { return GetFileNameFromPath(path, charset); };
  };
  ExpectCharsetCases(
      "GetFileNameFromPath",
      {
          {name("C:\\" + kOngaku + "\\" + kHyo + ".avi"), "SHIFT-JIS", kHyo + ".avi"},
          {name("C:\\" + kOngaku + "\\" + kHyo + ".avi"), "", ".avi"},
          {name("C:\\" + kKyo + kKou + ".avi"), "BIG5", kKyo + kKou + ".avi"},
          {name("C:\\a\\" + kHyo), "SHIFT-JIS", kHyo},
          {name(kHyo + ".wav"), "SHIFT-JIS", kHyo + ".wav"},
      });
  auto backslashed = [](std::string text) {
    // mutable because AddBackslash changes the captured text; ExpectCharsetCases calls each
    // closure once, so each call starts from the original text.
    return [=](std::string_view charset) mutable { return AddBackslash(text, charset); };
  };
  ExpectCharsetCases("AddBackslash",
                     {
                         {backslashed("C:\\" + kHyo), "SHIFT-JIS", "C:\\" + kHyo + "\\"},
                         {backslashed("C:\\" + kKou), "BIG5", "C:\\" + kKou + "\\"},
                         {backslashed("C:\\" + kHyo + "\\"), "SHIFT-JIS", "C:\\" + kHyo + "\\"},
                         {backslashed("C:\\" + kHyo), "", "C:\\" + kHyo},
                     });
}

TEST(TextHelpers, ReplacementsInDoubleByteCharacterSets) {
  auto replaced = [](std::string find, std::string text, std::string replacement) {
    // mutable for the same reason: ReplaceString changes the captured text it is passed.
    return [=](std::string_view charset) mutable {
      return ReplaceString(find, text, replacement, charset);
    };
  };
  ExpectCharsetCases(
      "ReplaceString",
      {
          {replaced("\\", ".\\" + kHyo + "1.wav", "/"), "SHIFT-JIS", "./" + kHyo + "1.wav"},
          {replaced("\\", ".\\" + kKyo + "\\" + kKou, "/"), "BIG5", "./" + kKyo + "/" + kKou},
          {replaced("\\", ".\\" + kHyo + "1.wav", "/"), "", "./\x95/1.wav"},
          {replaced("\x5C"
                    "1",
                    kHyo + "1", "x"),
           "SHIFT-JIS", kHyo + "1"},
          // Occurrences formed by a replacement are replaced too, as without a set.
          {replaced("ab", kHyo + "aabb", ""), "SHIFT-JIS", kHyo},
          {replaced("ab", "abb", "a"), "BIG5", "a"},
          {replaced("\\", kHyo + "\\" + kHyo + "\\", "\\\\"), "SHIFT-JIS",
           kHyo + "\\\\" + kHyo + "\\\\"},
          {replaced("", kHyo, "x"), "SHIFT-JIS", kHyo},
      });
}

// "|" and "\" as the second byte of a character: ポ (83 7C) and ソ (83 5C) in
// CP932, 四 (A5 7C) and 功 (A5 5C) in BIG5.
const std::string kPo = "\x83\x7C";
const std::string kSo = "\x83\x5C";
const std::string kShi = "\xA5\x7C";

TEST(TextHelpers, FieldsAndBackslashesAreCharactersOfTheCharacterSet) {
  using Fields = std::vector<std::string_view>;
  // maxFields caps the number of fields; once it is reached, the last field keeps the rest of the
  // text.
  const struct {
    std::string text;
    const char* charset;
    std::size_t maxFields;
    Fields fields;
  } splits[] = {
      {"x|" + kPo + "|id", "SHIFT-JIS", 7, {"x", kPo, "id"}},
      {kShi + "|" + kShi, "BIG5", 7, {kShi, kShi}},
      {"a|b|c|d", "SHIFT-JIS", 2, {"a", "b|c|d"}},  // the last field runs to the end
      {kPo + "|", "SHIFT-JIS", 7, {kPo, ""}},
      {"", "SHIFT-JIS", 7, {""}},
      // One byte per character: every "|" byte separates.
      {"x|" + kPo + "|id", "", 7, {"x", "\x83", "", "id"}},
      {"x|" + kShi, "WINDOWS-1251", 7, {"x", "\xA5", ""}},
  };
  for (const auto& c : splits) {
    // PrintToString escapes the non-ASCII bytes, so a failing case's text can be read in the log.
    SCOPED_TRACE(::testing::PrintToString(c.text) + " " + c.charset);
    EXPECT_EQ(SplitAtCharacter(c.text, '|', c.charset, c.maxFields), c.fields);
  }
  // A "\" removed is one of the set's characters, as for a template's key.
  const auto withoutBackslashes = [](std::string text, std::string_view charset) {
    // text is a copy, so ReplaceString changes and returns it without touching the caller's
    // string.
    return ReplaceString("\\", text, "", charset);
  };
  EXPECT_EQ(withoutBackslashes("PSP\\" + kSo + "\\", "SHIFT-JIS"), "PSP" + kSo);
  EXPECT_EQ(withoutBackslashes(kKou + "\\" + kKou, "BIG5"), kKou + kKou);
  // Without a set, the trail byte 0x5C counts as a backslash and is removed, leaving the lone lead
  // byte.
  EXPECT_EQ(withoutBackslashes("PSP\\" + kSo, ""), "PSP\x83");
}

TEST(TextHelpers, ChangeTheCallersTextWhereTheyShould) {
  std::string text = "1,234,567";
  // ReplaceString both changes text and returns the result, so the two must be equal.
  const std::string result = ReplaceString(",", text, "");
  EXPECT_EQ(text, "1234567");
  EXPECT_EQ(result, text);

  std::string folder = "C:\\Data";
  EXPECT_EQ(AddBackslash(folder), "C:\\Data\\");
  // AddBackslash changes the caller's string as well as returning it.
  EXPECT_EQ(folder, "C:\\Data\\");

  // find and replacement may be views into the text they change.
  std::string self = "abab";
  // find "ab" and replacement "b" are views into self; each "ab" becomes "b", so "abab" gives "bb"
  // only if the views are read before self changes.
  ReplaceString(std::string_view(self).substr(0, 2), self, std::string_view(self).substr(1, 1));
  EXPECT_EQ(self, "bb");
}

TEST(TextHelpers, HelperErrorsEndAReadLikeAnyReadFault) {
  // Bit 40 is out of range, like the table's "bit 32" case.
  EXPECT_THROW(IsBitSet(1, 40), ReadError);
  // An empty text fails even with zero decimals.
  EXPECT_THROW(SetDecimalPoint("", 0), ReadError);
  // Equal ends with a different value, as in the table's "equal ends" case.
  EXPECT_THROW(GetRangeFraction(1, 1, 2), ReadError);
}

TEST(TextHelpers, ReplacementsThatGrowTheTextStillFinish) {
  // Each "ab" becomes "bba": the a's move right past ever more b's, and every
  // occurrence formed on the way is replaced too.
  std::string text = "aab";
  // One path: "aab" becomes "abba", then "bbaba", then "bbbbaa", which holds no "ab", so the loop
  // ends.
  EXPECT_EQ(ReplaceString("ab", text, "bba"), "bbbbaa");
  std::string many(10000, ',');
  // 10000 separate occurrences removed in one call; the result is empty.
  EXPECT_EQ(ReplaceString(",", many, ""), "");
}

// In a double-byte set a replacement works on the characters of the set: with
// find and replacement in ASCII, the text's double-byte characters stand
// apart as characters no occurrence holds, so the result is what the byte
// rules give for the same text with each of them as one letter of its own.
TEST(TextHelpers, ReplacementsInADoubleByteSetAreThoseOfItsCharacters) {
  // pieces and letters share indices, so 'X' stands for kSo and 'Y' for kHyo in the model text.
  const std::string pieces[] = {"a", "b", "\\", kSo, kHyo};  // ソ and 表 end in 0x5C
  const std::string letters = "ab\\XY";                      // the same, one byte each
  // A fixed seed makes the 3000 rounds the same on every run, so a failure repeats.
  uint32_t seed = 46;
  const auto next = [&seed](uint32_t n) {
    // Linear congruential step; uint32_t arithmetic wraps modulo 2^32.
    seed = seed * 1664525u + 1013904223u;
    // Uses the upper bits, since the low bits of such a generator repeat with short periods.
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    std::string model;
    // Between 0 and 11 pieces, so empty texts are tested too.
    for (uint32_t n = next(12); n > 0; --n) {
      const uint32_t k = next(5);
      text += pieces[k];
      model += letters[k];
    }
    std::string find;
    // find is 1 to 3 characters drawn only from 'a', 'b' and '\\', so it never holds 'X' or 'Y'.
    for (uint32_t n = 1 + next(3); n > 0; --n) find += letters[next(3)];
    // Shorter than find, so that the occurrences a replacement forms end.
    std::string replacement;
    // Between 0 and find.size() - 1 characters, always shorter than find.
    for (uint32_t n = next(static_cast<uint32_t>(find.size())); n > 0; --n) {
      replacement += letters[next(3)];
    }
    // The expected result comes from the byte rules on the one-byte model.
    std::string expected = ReplaceString(find, model, replacement);
    // Runs backward, so growing a letter into two bytes never shifts positions not yet visited.
    for (std::size_t at = expected.size(); at-- > 0;) {
      if (expected[at] == 'X') expected.replace(at, 1, kSo);
      if (expected[at] == 'Y') expected.replace(at, 1, kHyo);
    }
    SCOPED_TRACE(::testing::PrintToString(text) + " " + find + " -> " + replacement);
    // ASSERT_EQ stops at the first mismatch, leaving one round's trace in the log.
    ASSERT_EQ(ReplaceString(find, text, replacement, "SHIFT-JIS"), expected);
  }
}

// A name of a million "\" loses them all in a double-byte set as in any
// other (the benchmark BM_RemoveBackslashes times the same).
TEST(TextHelpers, AMillionBackslashesAreRemovedFromADoubleByteName) {
  for (const char* charset : {"SHIFT-JIS", "BIG5", "GB2312"}) {
    // 1 << 20 is 1048576 backslashes, then kSo, whose trail byte is 0x5C, then one more backslash.
    std::string name = "DirectX" + std::string(1 << 20, '\\') + kSo + "\\";
    // Only kSo's own trail byte survives; the last backslash, a character of its own, goes.
    EXPECT_EQ(ReplaceString("\\", name, "", charset), "DirectX" + kSo) << charset;
  }
}

TEST(PathAttributes, LocalFilesAndFolders) {
  testing::TempDir dir;
  const std::string file = dir.file("take.wav");
  const std::string hidden = dir.file(".hidden");
  const std::string readOnly = dir.file("locked.wav");
  testing::WriteWholeFile(file, "x");
  testing::WriteWholeFile(readOnly, "x");
  std::filesystem::create_directory(hidden);
  // ASSERT_EQ, so the read-only check never runs against a file that is still writable.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

  // Both an empty path and a missing file give -1, not a set of attributes.
  EXPECT_EQ(GetPathAttributes(""), -1);
  EXPECT_EQ(GetPathAttributes(dir.file("missing.wav")), -1);
  EXPECT_EQ(GetPathAttributes(file), 0);
  EXPECT_EQ(GetPathAttributes(dir.path()), 16);
  // A trailing "/" does not change the folder's result.
  EXPECT_EQ(GetPathAttributes(dir.path() + "/"), 16);
  // A folder whose name starts with a dot gets 2 on top of the folder value 16.
  EXPECT_EQ(GetPathAttributes(hidden), 16 | 2);
  EXPECT_EQ(GetPathAttributes(readOnly), 1);
  // "/." names the folder itself: despite the dot it gets no 2, only 16.
  EXPECT_EQ(GetPathAttributes(dir.path() + "/."), 16);
}

}  // namespace
}  // namespace karvel
