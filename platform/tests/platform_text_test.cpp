// The code page and the session-path splitting.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace karvel {
namespace {

TEST(CodePage, Windows1252ToUtf8) {
  EXPECT_EQ(Cp1252ToUtf8("abc"), "abc");
  EXPECT_EQ(Cp1252ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");      // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");      // undefined: U+FFFD
  EXPECT_EQ(Cp1252ToUtf8("\x9F\xFF"), "\xC5\xB8\xC3\xBF");
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePage, Utf16ToWindows1252) {
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0\xE9\0", 4)), "A\xE9");
  EXPECT_EQ(Utf16leToCp1252(std::string("\xAC\x20", 2)), "\x80");  // U+20AC
  EXPECT_EQ(Utf16leToCp1252(std::string("\x42\x30", 2)), "?");     // not in the code page
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0\0\0B\0", 6)), "AB");
  EXPECT_EQ(Utf16leToCp1252(std::string("A\0B", 3)), "A");         // odd byte left out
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

TEST(LocalFiles, FileExistsNeverThrows) {
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("/nonexistent/folder/file.wav"));
  EXPECT_FALSE(FileExists("/"));  // a folder is not a file
  EXPECT_FALSE(FileExists("C:\\media\\take.wav"));
}

}  // namespace
}  // namespace karvel
