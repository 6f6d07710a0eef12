/*
 * Checks the 8-bit "LIST" reader and the UTF-16 "WLST" reader of source-file entries. ReadList
 * sets SessionVersion before each call because the LIST layout depends on it: some versions read
 * each entry's length field, some skip it, and the older ones use a shorter entry with no trailing
 * fields. The literal byte images are parsed directly and also compared with the testing builders,
 * so the builder-based tests rest on checked bytes. Other tests cover where the walk resumes
 * (next), how names are converted, which list Options::NonEnglishCheck keeps, and that malformed
 * lengths raise ReadError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reader/chunk_readers.h"
#include "reader/import_ses.h"
#include "testing/bytes.h"
#include "testing/chunk_call.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::CallChunkReader;
using testing::ChunkCall;
using testing::DispatchChunk;
using testing::FileListData;
using testing::NewerFileListEntry;
using testing::OlderFileListEntry;
using testing::WideFileListEntry;

// One entry of the later layout, written out byte by byte: L 33; kind "wav ";
// E 25; id 7; an unused value; "C:\a.wav" and its zero byte; an unused value;
// the length 1000.
const std::string kNewerListBytes(
    "\x21\x00\x00\x00"
    "wav "
    "\x19\x00\x00\x00"
    "\x07\x00\x00\x00"
    "\x00\x00\x00\x00"
    "C:\\a.wav\x00"
    "\x00\x00\x00\x00"
    "\xE8\x03\x00\x00",
    37);

// Two entries of the older layout: L 47; "wav ", E 17, id 7, unused,
// "C:\a.wav" and zero; "wav ", E 14, id 8, unused, "b.wav" and zero.
const std::string kOlderListBytes(
    "\x2F\x00\x00\x00"
    "wav "
    "\x11\x00\x00\x00"
    "\x07\x00\x00\x00"
    "\x00\x00\x00\x00"
    "C:\\a.wav\x00"
    "wav "
    "\x0E\x00\x00\x00"
    "\x08\x00\x00\x00"
    "\x00\x00\x00\x00"
    "b.wav\x00",
    51);

class FileLists : public ::testing::Test {
 protected:
  // The version is set first because the reader picks the entry layout from model.SessionVersion.
  ChunkCall ReadList(const std::string& version, const std::string& data) {
    model.SessionVersion = version;
    return CallChunkReader(ReadFileListChunk, model, options, "LIST", data);
  }
  ChunkCall ReadWide(const std::string& data) {
    return CallChunkReader(ReadWideFileListChunk, model, options, "WLST", data);
  }
  // Rows are numbered from 1.
  const SourceFileRecord& Row(std::size_t i) const { return model.SourceFileList[i]; }

  SessionModel model;
  Options options;
};

// The list length 33 plus its own 4-byte field gives next = 37. These three versions also store
// the trailing length 1000.
TEST_F(FileLists, NewerEntryAsLiteralBytes) {
  for (const char* v : {"Audition 1.5", "Audition 2.0", "Audition 3.0"}) {
    model.SourceFileList.clear();
    const ChunkCall call = ReadList(v, kNewerListBytes);
    ASSERT_EQ(model.SourceFileList.count(), 1u) << v;
    EXPECT_EQ(Row(1).Id, 7);
    EXPECT_EQ(Row(1).Name.str(), "C:\\a.wav");
    EXPECT_EQ(Row(1).Kind.str(), "wav");
    EXPECT_EQ(Row(1).Length, 1000);
    EXPECT_EQ(call.next(), 37);
    EXPECT_EQ(call.size, 33);  // the reader hands back the list's length
  }
}

// Length stays 0, yet next is still 37, so the unread field is passed over by the list length and
// not left in the stream.
TEST_F(FileLists, NewerEntryWithoutItsLength) {
  // The same layout, but these versions leave the length unread.
  for (const char* v : {"Cool Edit Pro 2.00", "Cool Edit Pro 2.1", "Audition 1.0"}) {
    model.SourceFileList.clear();
    const ChunkCall call = ReadList(v, kNewerListBytes);
    ASSERT_EQ(model.SourceFileList.count(), 1u) << v;
    EXPECT_EQ(Row(1).Name.str(), "C:\\a.wav") << v;
    EXPECT_EQ(Row(1).Length, 0) << v;
    EXPECT_EQ(call.next(), 37) << v;
  }
}

// The older layout has no length field, so Length is 0. next = 4 + 47 = 51 covers both entries.
TEST_F(FileLists, OlderEntriesAsLiteralBytes) {
  for (const char* v : {"Cool Edit 2000 1.0", "Cool Edit Pro 1.2", "Cool Edit Pro 1.2a"}) {
    model.SourceFileList.clear();
    const ChunkCall call = ReadList(v, kOlderListBytes);
    ASSERT_EQ(model.SourceFileList.count(), 2u) << v;
    EXPECT_EQ(Row(1).Id, 7) << v;
    EXPECT_EQ(Row(1).Name.str(), "C:\\a.wav") << v;
    EXPECT_EQ(Row(1).Length, 0) << v;
    EXPECT_EQ(Row(2).Id, 8) << v;
    EXPECT_EQ(Row(2).Name.str(), "b.wav") << v;
    EXPECT_EQ(Row(2).Kind.str(), "wav") << v;
    EXPECT_EQ(call.next(), 51) << v;
  }
}

// Ties the builders to the literal images above, so later tests built with them exercise the same
// layouts.
TEST_F(FileLists, TheBuilderWritesTheSameBytes) {
  EXPECT_EQ(FileListData(NewerFileListEntry("wav ", 7, "C:\\a.wav", 1000)), kNewerListBytes);
  EXPECT_EQ(FileListData(OlderFileListEntry("wav ", 7, "C:\\a.wav") +
                         OlderFileListEntry("wav ", 8, "b.wav")),
            kOlderListBytes);
}

// The 12 bytes of 0xFF sit after the end marker but inside the list's data. A next equal to the
// data size shows the reader jumps by the list length instead of stopping at the marker.
TEST_F(FileLists, EndMarkerEndsTheEntriesButNotTheChunk) {
  const std::string data = FileListData(NewerFileListEntry("VDEO", 3, "C:\\v.avi", 12) +
                                        testing::FileListEndMarker() + std::string(12, '\xFF'));
  const ChunkCall call = ReadList("Audition 3.0", data);
  ASSERT_EQ(model.SourceFileList.count(), 1u);
  EXPECT_EQ(Row(1).Kind.str(), "VDEO");
  EXPECT_EQ(call.next(), static_cast<int64_t>(data.size()));
}

TEST_F(FileLists, NamesAreCountedInRawBytes) {
  // Bytes above 127 are one character each, so the next entry is found.
  const std::string accented = "C:\\Caf\xE9 \x80.wav";
  const std::string data = FileListData(NewerFileListEntry("wav ", 1, accented, 5) +
                                        NewerFileListEntry("midi", 2, "x.mid", 6));
  // Row 2 comes out with id 2, kind midi and length 6, which is only possible if the first name's
  // length was taken in bytes.
  ReadList("Audition 3.0", data);
  ASSERT_EQ(model.SourceFileList.count(), 2u);
  EXPECT_EQ(Row(1).Name.str(), accented);
  EXPECT_EQ(Row(2).Id, 2);
  EXPECT_EQ(Row(2).Kind.str(), "midi");
  EXPECT_EQ(Row(2).Length, 6);
}

TEST_F(FileLists, LongPathsAreKeptWhole) {
  // A path cut to 255 characters would name another file.
  const std::string name = "C:\\" + std::string(300, 'p') + ".wav";
  ReadList("Audition 3.0", FileListData(NewerFileListEntry("wav ", 1, name, 0) +
                                        NewerFileListEntry("wav ", 2, "next.wav", 0)));
  ASSERT_EQ(model.SourceFileList.count(), 2u);
  EXPECT_EQ(Row(1).Name.str(), name);
  EXPECT_EQ(Row(2).Name.str(), "next.wav");
}

// For each version an empty chunk is followed by 40 bytes of 0xFF. The reader must advance by 16
// or 28 depending on the version, 28 for an empty version string, and must store no rows. An empty
// WLST also advances 28, and a LIST holding only a zero list length advances just the 4 bytes of
// that field.
TEST_F(FileLists, EmptyChunkForEachVersionGroup) {
  const std::pair<const char*, int64_t> cases[] = {
      {"Cool Edit Pro 2.00", 16}, {"Cool Edit Pro 2.1", 16},
      {"Cool Edit Pro 1.2", 16},  {"Cool Edit Pro 1.2a", 16},
      {"Audition 1.0", 16},       {"Cool Edit 2000 1.0", 28},
      {"Audition 1.5", 28},       {"Audition 2.0", 28},
      {"Audition 3.0", 28},       {"", 28},
  };
  for (const auto& [v, next] : cases) {
    model.SessionVersion = v;
    const ChunkCall call =
        CallChunkReader(ReadFileListChunk, model, options, "LIST", 0, "", std::string(40, '\xFF'));
    EXPECT_EQ(call.next(), next) << v;
    EXPECT_TRUE(model.SourceFileList.empty()) << v;
  }
  EXPECT_EQ(CallChunkReader(ReadWideFileListChunk, model, options, "WLST", 0, "", "").next(), 28);
  EXPECT_EQ(ReadList("Audition 3.0", Bytes().i32(0)).next(), 4);
}

TEST_F(FileLists, EmptyChunkInAWholeRead) {
  // The walk goes on behind the bytes an empty list leaves; landing anywhere
  // else reads 0xFF bytes as a chunk with a negative size.
  const std::pair<const char*, int> cases[] = {{"Cool Edit Pro 2.1", 16}, {"Audition 3.0", 28}};
  for (const auto& [v, tail] : cases) {
    testing::TempDir dir;
    // The 0xFF tail has exactly the length the reader skips for this version, so the grps chunk is
    // found only if the walk resumes right there.
    const std::string source = testing::SessionBuilder()
                                   .header()
                                   .version(v)
                                   .chunk("LIST", "")
                                   .raw(std::string(static_cast<std::size_t>(tail), '\xFF'))
                                   .chunk("grps", Bytes().i32(1).i32(5).i32(6).zeros(8))
                                   .writeTo(dir.file("empty-list.ses"));
    SessionModel wholeModel;
    Options wholeOptions;
    std::string versionText;
    // This is a whole import, not a single reader call. Group 5 in GroupList proves that the grps
    // chunk after the tail was reached.
    ImportSESFileInto(wholeModel, wholeOptions, source, versionText, dir.file("out.sesx"), 0);
    ASSERT_EQ(wholeModel.GroupList.count(), 1u) << v;
    EXPECT_EQ(wholeModel.GroupList[1].GroupId, 5) << v;
  }
}

struct CheckBoxCase {
  const char* version;
  bool nonEnglishCheck;
  std::size_t fromList;
  std::size_t fromWideList;
};

TEST_F(FileLists, LanguageCheckBoxChoosesTheList) {
  // For Audition 1.5 and later the check box keeps exactly one list: LIST when false and WLST when
  // true. In these cases the earlier versions keep their LIST rows either way and add the WLST
  // rows only when the box is checked.
  const CheckBoxCase cases[] = {
      {"Audition 3.0", false, 1, 0},      {"Audition 3.0", true, 0, 1},
      {"Audition 2.0", true, 0, 1},       {"Audition 1.5", true, 0, 1},
      {"Audition 1.5", false, 1, 0},      {"Audition 1.0", true, 1, 1},
      {"Cool Edit Pro 2.1", true, 1, 1},  {"Cool Edit Pro 2.1", false, 1, 0},
      {"Cool Edit Pro 2.00", true, 1, 1}, {"Cool Edit Pro 1.2", true, 1, 1},
      {"Cool Edit 2000 1.0", true, 1, 1},
  };
  for (const CheckBoxCase& c : cases) {
    model = SessionModel{};
    model.SessionVersion = c.version;
    options.NonEnglishCheck = c.nonEnglishCheck;
    const std::string v = c.version;
    // These two versions use the older entry layout, as in OlderEntriesAsLiteralBytes.
    const bool older = v == "Cool Edit Pro 1.2" || v == "Cool Edit 2000 1.0";
    const std::string list = FileListData(older ? OlderFileListEntry("wav ", 1, "a.wav")
                                                : NewerFileListEntry("wav ", 1, "a.wav", 0));
    const ChunkCall listCall = DispatchChunk(model, options, "LIST", list);
    DispatchChunk(model, options, "WLST", WideFileListEntry("wav ", 2, u"a.wav"));

    std::size_t fromList = 0;
    std::size_t fromWideList = 0;
    // LIST rows carry id 1 and WLST rows id 2, so counting by id tells which chunk each row came
    // from.
    for (const SourceFileRecord& row : model.SourceFileList)
      (row.Id == 1 ? fromList : fromWideList)++;
    EXPECT_EQ(fromList, c.fromList) << v << " " << c.nonEnglishCheck;
    EXPECT_EQ(fromWideList, c.fromWideList) << v << " " << c.nonEnglishCheck;
    // Even when its rows are dropped, the LIST chunk must be passed over whole.
    EXPECT_EQ(listCall.next(), static_cast<int64_t>(list.size())) << v << " " << c.nonEnglishCheck;
  }
}

// WLST names are converted to 8-bit text, Length stays 0, and a name's trailing zero unit is kept
// as a character.
TEST_F(FileLists, WideEntries) {
  const std::u16string accented = u"C:\\Caf\u00E9 \u20AC.wav";
  const std::string data = WideFileListEntry("wav ", 1, accented) +
                           WideFileListEntry("VDEO", 2, std::u16string(u"movie.avi") + u'\0');
  const ChunkCall call = ReadWide(data);
  ASSERT_EQ(model.SourceFileList.count(), 2u);
  EXPECT_EQ(Row(1).Id, 1);
  EXPECT_EQ(Row(1).Name.str(), "C:\\Caf\xE9 \x80.wav");  // in the 8-bit code page
  EXPECT_EQ(Row(1).Kind.str(), "wav");
  EXPECT_EQ(Row(1).Length, 0);
  EXPECT_EQ(Row(2).Id, 2);
  EXPECT_EQ(Row(2).Name.str(), std::string("movie.avi\0", 10));  // the zero unit stays
  EXPECT_EQ(Row(2).Kind.str(), "");                              // four blanks
  EXPECT_EQ(call.next(), static_cast<int64_t>(data.size()));
}

TEST_F(FileLists, WideNamesInTheChosenLanguagesCharacterSet) {
  // The document will be read back in that set, so the names are made in it.
  options.Charset = "SHIFT-JIS";
  ReadWide(WideFileListEntry("wav ", 1, u"C:\\\u97F3\u697D\\take.wav"));
  EXPECT_EQ(Row(1).Name.str(), "C:\\\x89\xB9\x8A\x79\\take.wav");
}

TEST_F(FileLists, WideEntryWithAnEmptyName) {
  // An empty name must not stop the walk, so the second entry is still read.
  const std::string data = WideFileListEntry("wav ", 1, u"") + WideFileListEntry("wav ", 2, u"b");
  ReadWide(data);
  ASSERT_EQ(model.SourceFileList.count(), 2u);
  EXPECT_EQ(Row(1).Name.str(), "");
  EXPECT_EQ(Row(2).Name.str(), "b");
}

struct BrokenListCase {
  const char* what;
  const char* version;
  std::string data;
};

// Each malformed LIST, read under a version whose layout it uses, must raise ReadError. The model
// is reset for each case.
TEST_F(FileLists, BrokenListsFail) {
  const std::string entry = NewerFileListEntry("wav ", 1, "a.wav", 0);
  const BrokenListCase cases[] = {
      {"a list length past the file", "Audition 3.0", Bytes().i32(0x7FFFFFFF).text(entry)},
      {"a negative list length", "Audition 3.0", Bytes().i32(-8).text(entry)},
      {"an entry length past the list", "Audition 3.0",
       FileListData(Bytes().text("wav ").i32(0x7FFFFFFF).i32(1).i32(0).zText("a.wav"))},
      {"no name byte, later layout", "Audition 3.0",
       FileListData(Bytes().text("wav ").i32(16).i32(1).i32(0).zeros(12))},
      {"no name byte, older layout", "Cool Edit Pro 1.2",
       FileListData(Bytes().text("wav ").i32(8).i32(1).i32(0).zeros(12))},
      {"a negative entry length", "Cool Edit 2000 1.0",
       FileListData(Bytes().text("wav ").i32(-100).i32(1).i32(0).zeros(12))},
      {"the length beyond the list", "Audition 3.0",
       FileListData(Bytes().text("wav ").i32(22).i32(1).i32(0).zText("a.wav"))},
  };
  for (const BrokenListCase& c : cases) {
    model = SessionModel{};
    EXPECT_THROW(ReadList(c.version, c.data), ReadError) << c.what;
  }
}

TEST_F(FileLists, BrokenWideListsFail) {
  // Each case sets the length field after the kind. A length of 17 leaves a single byte, not a
  // whole UTF-16 unit, for the name, and 8 bytes in all cannot hold an entry.
  const std::pair<const char*, std::string> cases[] = {
      // A length below 16 would move the walk back onto this entry or before it.
      {"a negative length", Bytes().text("wav ").i32(-100).i32(1).zeros(12).zeros(16)},
      {"a length of 8", Bytes().text("wav ").i32(8).i32(1).zeros(12).zeros(16)},
      {"a length past the chunk", Bytes().text("wav ").i32(0x7FFFFFFF).i32(1).zeros(12).zeros(16)},
      {"an odd name", Bytes().text("wav ").i32(17).i32(1).zeros(12).zeros(1)},
      {"shorter than an entry", Bytes().text("wav ").i32(16)},
  };
  for (const auto& [what, data] : cases) {
    model = SessionModel{};
    EXPECT_THROW(ReadWide(data), ReadError) << what;
  }
}

}  // namespace
}  // namespace karvel
