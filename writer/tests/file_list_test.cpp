// The media file list: ids, absolute and relative paths, bare names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

// Each test writes the file list of its model into state.out and reads attributes back through
// XPath.
class FileList : public ::testing::Test {
 protected:
  void addFile(const std::string& path, int32_t kind = 1) {
    SessionFileRecord& file = model.SessionFiles.append();
    // Stored ids start at 2000001, since the count is taken after the append. The written ids are
    // still 0, 1, 2, 3, so the list is numbered by position, not by this field.
    file.Id = 2000000 + static_cast<int32_t>(model.SessionFiles.count());
    // Kind 3 is the video kind in these tests and gets no relative path. The other kinds tried, 0
    // and 1, do get one.
    file.Kind = kind;
    file.Path = path;
  }
  // The four kinds of path a session names, video first as the reader puts it.
  void addSampleFiles() {
    addFile("C:\\video\\clip.avi", 3);
    addFile("C:\\A&B\\x.wav");
    addFile("x.wav");
    addFile("\\\\server\\share\\takes\\y.wav");
  }
  std::vector<std::string> values(const std::string& xpath) {
    // Wrapped in a root element so the written text parses as one document.
    testing::XmlDocument doc("<doc>" + state.out + "</doc>");
    EXPECT_TRUE(doc.ok()) << doc.error();
    return doc.values(xpath);
  }

  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

TEST_F(FileList, PathsMatchGolden) {
  addSampleFiles();
  WriteFileList(state);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/files_paths.txt");
  EXPECT_EQ(values("//file/@id"), (std::vector<std::string>{"0", "1", "2", "3"}));
  // Only the drive path and the network share path get "./name". The video and the bare name
  // "x.wav" get none.
  EXPECT_EQ(values("//file/@relativePath"), (std::vector<std::string>{"./x.wav", "./y.wav"}));
  // The model keeps the escaped paths.
  EXPECT_EQ(model.SessionFiles[2].Path.str(), "C:\\A&amp;B\\x.wav");
}

TEST_F(FileList, BareNamesMatchGolden) {
  // With bare names, absolutePath keeps only the text after the last backslash, and no
  // relativePath is written.
  options.DontUseSESPathNames = true;
  addSampleFiles();
  WriteFileList(state);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/files_bare_names.txt");
  EXPECT_EQ(values("//file/@absolutePath"),
            (std::vector<std::string>{"clip.avi", "x.wav", "x.wav", "y.wav"}));
  EXPECT_TRUE(values("//file/@relativePath").empty());
}

TEST_F(FileList, EmptyList) {
  WriteFileList(state);
  // An empty model still writes the opening and closing files tags.
  EXPECT_EQ(state.out, "<files>\n</files>\n");
}

TEST_F(FileList, RelativePathFromTheFilesOwnFolder) {
  struct Case {
    const char* path;
    int32_t kind;
    const char* relative;  // "" for none
  };
  // The relative path is "./" plus the text after the last "\" or "/". A file at a drive root
  // gives the same result as one several folders deep, and a path without a separator gives none.
  const Case cases[] = {
      {"C:\\media\\x.wav", 1, "./x.wav"},
      {"C:\\x.wav", 1, "./x.wav"},
      {"c:/media/deep/x.wav", 1, "./x.wav"},
      {"C:\\A&B\\x&y.wav", 1, "./x&y.wav"},
      {"C:\\media\\x.wav", 0, "./x.wav"},  // every kind but video
      {"C:\\media\\clip.avi", 3, ""},
      {"x.wav", 1, ""},
      {"", 1, ""},
      // Tab, carriage return and line feed read back as themselves.
      {"C:\\a\\b\tc\rd\n.wav", 1, "./b\tc\rd\n.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // WriteFileList appends to state.out, so both the model and the output are reset for each
    // case.
    model = SessionModel();
    state.out.clear();
    addFile(c.path, c.kind);
    WriteFileList(state);
    EXPECT_EQ(values("//file/@absolutePath"), std::vector<std::string>{c.path});
    const std::vector<std::string> relative = values("//file/@relativePath");
    // An empty expected text marks the cases where no relativePath attribute may appear.
    if (*c.relative == 0) {
      EXPECT_TRUE(relative.empty());
    } else {
      EXPECT_EQ(relative, std::vector<std::string>{c.relative});
    }
  }
}

TEST_F(FileList, DoubleByteNamesKeepTheirCharacters) {
  // 表 (CP932), 許 and 功 (BIG5) end in the byte of "\\"; the document bytes
  // are those of the chosen set, re-encoded after writing.
  const std::string hyo = "\x95\x5C";
  const std::string ongaku = "\x89\xB9\x8A\x79";
  const std::string kyo = "\xB3\x5C";
  const std::string kou = "\xA5\x5C";
  const std::string qian = "\x9C\x5C";
  const std::string dong = "\x96\x7C";
  const std::string ttom = "\x8C\x63";
  struct Case {
    std::string path;
    const char* charset;
    bool bareNames;
    std::string line;
  };
  const Case cases[] = {
      {"C:\\" + ongaku + "\\" + hyo + "1.wav", "SHIFT-JIS", false,
       "<file absolutePath=\"C:\\" + ongaku + "\\" + hyo + "1.wav\" id=\"0\" relativePath=\"./" +
           hyo + "1.wav\"/>"},
      {"C:\\" + ongaku + "\\" + hyo + "1.wav", "SHIFT-JIS", true,
       "<file absolutePath=\"" + hyo + "1.wav\" id=\"0\"/>"},
      {"C:\\" + kyo + "\\" + kou + kyo + ".wav", "BIG5", false,
       "<file absolutePath=\"C:\\" + kyo + "\\" + kou + kyo + ".wav\" id=\"0\" relativePath=\"./" +
           kou + kyo + ".wav\"/>"},
      {"C:\\" + kyo + "\\" + kou + kyo + ".wav", "BIG5", true,
       "<file absolutePath=\"" + kou + kyo + ".wav\" id=\"0\"/>"},
      // 淺 (9C 5C) and 東 (96 7C) in GBK, 똠 (8C 63) in CP949.
      {"C:\\" + qian + "\\" + dong + qian + ".wav", "GB2312", false,
       "<file absolutePath=\"C:\\" + qian + "\\" + dong + qian +
           ".wav\" id=\"0\" relativePath=\"./" + dong + qian + ".wav\"/>"},
      {"C:\\" + qian + "\\" + dong + qian + ".wav", "GB2312", true,
       "<file absolutePath=\"" + dong + qian + ".wav\" id=\"0\"/>"},
      {"C:\\" + ttom + "\\" + ttom + ".wav", "EUC-KR", true,
       "<file absolutePath=\"" + ttom + ".wav\" id=\"0\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + (c.bareNames ? " bare" : ""));
    model = SessionModel();
    state.out.clear();
    // With the check on and a double-byte set chosen, a 0x5C trail byte belongs to its character
    // and is never taken as a folder separator. Bare and relative names therefore keep whole
    // characters.
    options.NonEnglishCheck = true;
    options.Charset = c.charset;
    options.DontUseSESPathNames = c.bareNames;
    addFile(c.path);
    WriteFileList(state);
    // The whole output is compared byte for byte, so the attribute order absolutePath, id,
    // relativePath is checked as well.
    EXPECT_EQ(state.out, "<files>\n" + c.line + "\n</files>\n");
  }
}

TEST_F(FileList, EveryPathIsWrittenWholeAndWellFormed) {
  // Escaped, this path is far longer than the model's field: the document
  // still holds all of it.
  const std::string longPath =
      "C:\\" + std::string(60, '&') + "\\" + std::string(180, 'n') + ".wav";
  addFile(longPath);
  // Quotes and angle brackets in an attribute value must be escaped for the line to parse, and the
  // relative name keeps its quote.
  addFile("C:\\q\"<>\\a\"b.wav");
  WriteFileList(state);
  EXPECT_EQ(values("//file/@absolutePath"),
            (std::vector<std::string>{longPath, "C:\\q\"<>\\a\"b.wav"}));
  EXPECT_EQ(values("//file/@relativePath"),
            (std::vector<std::string>{"./" + std::string(180, 'n') + ".wav", "./a\"b.wav"}));
}

}  // namespace
}  // namespace karvel
