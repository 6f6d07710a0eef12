// Sessions as the editors save them: the file list is "LISTFILE", its
// entries' byte count and the entries, with no chunk size; the container size
// is the file's length - 12; the tempo chunk is shorter than 36 bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/bytes.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::SessionBuilder;
using testing::SessionForm;

// Set as the charset whenever a test turns on the re-encoding option, so that option and charset
// change together.
constexpr char kWestern[] = "ISO-8859-1";

// Reads the 4 bytes at offset 8, the container size, in host byte order; memcpy avoids an
// unaligned read. The string must be at least 12 bytes long.
int32_t ContainerSizeOf(const std::string& bytes) {
  int32_t s = 0;
  std::memcpy(&s, bytes.data() + 8, 4);
  return s;
}

// Every helper writes its input to in.ses in the fixture's temp dir and resets model and options
// first, so no state from one conversion leaks into the next one in the same test.
class SavedSessions : public ::testing::Test {
 protected:
  // The document the session gives, or "" with the failure in error.
  std::string convert(const std::string& bytes, bool reEncode = false) {
    testing::WriteWholeFile(dir.file("in.ses"), bytes);
    // Removing the old target first keeps a document left by an earlier call from being read back
    // as this call's result.
    std::filesystem::remove(target());
    model = SessionModel{};
    options = Options{};
    // reEncode switches NonEnglishCheck and the charset on or off together; when it is off the
    // charset is left empty.
    options.NonEnglishCheck = reEncode;
    options.Charset = reEncode ? kWestern : "";
    std::string version;
    try {
      ImportSESFileInto(model, options, dir.file("in.ses"), version, target(), 0);
    } catch (const ReadError& e) {
      error = e.what();
      return {};
    }
    if (!options.LastDocumentWritten) {
      error = options.LastError;
      return {};
    }
    return testing::ReadWholeFile(target());
  }
  // Calls the import with an empty target path and -1 as its last argument, expects it to return
  // 0, and returns the version text that the call filled in.
  std::string identify(const std::string& bytes) {
    testing::WriteWholeFile(dir.file("in.ses"), bytes);
    model = SessionModel{};
    options = Options{};
    std::string version;
    EXPECT_EQ(ImportSESFileInto(model, options, dir.file("in.ses"), version, "", -1), 0);
    return version;
  }
  std::string target() const { return dir.file("out.sesx"); }

  testing::TempDir dir;
  SessionModel model;
  Options options;
  std::string error;
};

class SavedSessionsByVersion : public SavedSessions,
                               public ::testing::WithParamInterface<std::string> {};

// The saved and sized forms of the same session must give byte-identical documents, both as stored
// and re-encoded, and the clip count must match the builder's clips.
TEST_P(SavedSessionsByVersion, ASavedFileListGivesTheDocumentOfASizedOne) {
  const testing::RichSession saved = testing::BuildRichSession(GetParam(), SessionForm::Saved);
  const std::string sized = testing::RichSessionBytes(GetParam(), SessionForm::Sized);
  // The first "LIST" is the chunk's id (its entries end with "LISTFILE").
  ASSERT_EQ(saved.bytes.substr(saved.bytes.find("LIST"), 8), "LISTFILE");
  // The sized form must not start its list with "LISTFILE", or the comparison would set one layout
  // against itself.
  ASSERT_NE(sized.substr(sized.find("LIST"), 8), "LISTFILE");
  for (const bool reEncode : {false, true}) {
    SCOPED_TRACE(reEncode ? "re-encoded" : "as stored");
    const std::string fromSaved = convert(saved.bytes, reEncode);
    ASSERT_FALSE(fromSaved.empty()) << error;
    EXPECT_EQ(fromSaved, convert(sized, reEncode));
    const testing::XmlDocument doc(fromSaved);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.count("//audioClip"), saved.clips.size());
  }
}

// The builder stores length - 12, so a 1000-byte file holds 988. Rewriting the field as the full
// length, 1000, must give the same document, so neither value can cut off a chunk.
TEST_P(SavedSessionsByVersion, AContainerSizeOfTheLengthLessTwelveReadsEveryChunk) {
  std::string bytes = testing::RichSessionBytes(GetParam());
  ASSERT_EQ(ContainerSizeOf(bytes), static_cast<int32_t>(bytes.size()) - 12);
  const std::string saved = convert(bytes);
  ASSERT_FALSE(saved.empty()) << error;
  const std::string whole = Bytes().i32(static_cast<int32_t>(bytes.size())).str();
  // Bytes 8 to 11 are overwritten in the same encoding that Bytes uses for every other field.
  bytes.replace(8, 4, whole);
  EXPECT_EQ(saved, convert(bytes));
}

// Raw version strings contain spaces and dots, which gtest does not allow in test names, so
// VersionTestName builds each name.
INSTANTIATE_TEST_SUITE_P(Versions, SavedSessionsByVersion,
                         ::testing::ValuesIn(testing::SessionVersions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return testing::VersionTestName(info.param);
                         });

// With the Unicode names chosen, a session of these versions that has no
// "WLST" takes its names from "LIST" as it does without the option.
class ListWithoutWideList : public SavedSessions,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ListWithoutWideList, KeepsEveryClip) {
  const testing::RichSession session = testing::BuildRichSession(GetParam(), SessionForm::Sized);
  // Index 0 holds the plain run and index 1 the re-encoded one.
  std::vector<std::string> names[2];
  std::size_t clips[2] = {};
  for (const bool reEncode : {false, true}) {
    const testing::XmlDocument doc(convert(session.bytes, reEncode));
    ASSERT_TRUE(doc.ok()) << error;
    names[reEncode ? 1 : 0] = doc.values("/sesx/files/file/@absolutePath");
    clips[reEncode ? 1 : 0] = doc.count("//audioClip");
  }
  // The re-encoded run must keep every built clip and give the same paths as the plain run, and
  // those paths must not be empty.
  EXPECT_EQ(clips[1], session.clips.size());
  EXPECT_EQ(clips[1], clips[0]);
  EXPECT_EQ(names[1], names[0]);
  EXPECT_FALSE(names[1].empty());
}

// The list is moved ahead of "vers", so this test compares only how the option reads entries when
// no version is known yet.
TEST_P(ListWithoutWideList, AListBeforeTheVersionGivesWhatItGivesWithoutTheOption) {
  // Read before "vers", the list is read as no version is known yet (no
  // stored lengths): with the option its entries are read the same way.
  const std::string bytes =
      testing::WithFileListBeforeVersion(testing::RichSessionBytes(GetParam()));
  const std::string plain = convert(bytes, false);
  ASSERT_FALSE(plain.empty()) << error;
  const std::string reEncoded = convert(bytes, true);
  ASSERT_FALSE(reEncoded.empty()) << error;
  EXPECT_EQ(reEncoded, plain);
}

INSTANTIATE_TEST_SUITE_P(Versions, ListWithoutWideList,
                         ::testing::Values("Audition 1.5", "Audition 2.0", "Audition 3.0"));

// WLST is placed after LIST and then before it. With re-encoding the wide path wins; without it
// the LIST path does. The model is read directly so the chosen path can be inspected.
TEST_F(SavedSessions, AWideListStillGivesTheNamesWhereverItStands) {
  const std::string list = testing::FileListData(
      testing::NewerFileListEntry("wav ", 1, "C:\\list.wav", 100) + testing::FileListEndMarker());
  const std::string wide = testing::WideFileListEntry("wav ", 1, u"C:\\wide.wav");
  for (const bool wideFirst : {false, true}) {
    SessionBuilder b;
    b.header().version("Audition 2.0");
    if (wideFirst) b.chunk("WLST", wide);
    b.chunk("LIST", list);
    if (!wideFirst) b.chunk("WLST", wide);
    b.chunk("cues", Bytes().i32(0).zeros(8).str());
    testing::WriteWholeFile(dir.file("in.ses"), b.bytes());
    for (const bool reEncode : {false, true}) {
      SCOPED_TRACE(std::to_string(wideFirst) + std::to_string(reEncode));
      model = SessionModel{};
      options = Options{};
      options.NonEnglishCheck = reEncode;
      options.Charset = reEncode ? kWestern : "";
      ASSERT_TRUE(ReadSESFileInto(model, options, dir.file("in.ses")));
      ASSERT_EQ(model.SessionFiles.count(), 1u);
      // Looked up by 1, the number both entries were built with; count() of 1 shows the two chunks
      // merged into one file.
      EXPECT_EQ(model.SessionFiles[1].Path.str(), reEncode ? "C:\\wide.wav" : "C:\\list.wav");
    }
  }
}

TEST_F(SavedSessions, AFileListRunningPastTheEndIsRefusedAndWritesNothing) {
  const std::string entries =
      testing::NewerFileListEntry("wav ", 1, "C:\\a.wav", 100) + testing::FileListEndMarker();
  const std::string head = SessionBuilder().header().version("Audition 3.0").bytes();
  const std::string tail = Bytes().text("cues").i32(12).i32(0).zeros(8).str();
  // The list's length stands right after "LISTFILE"; from there to the end of
  // the file the bytes are its entries and the last chunk.
  const auto fromLengthToEnd = static_cast<int32_t>(4 + entries.size() + tail.size());
  // Negative lengths and the int32 maximum must be refused. fromLengthToEnd - 3 is one byte more
  // than the entries and tail that follow the length: if those came to 50 bytes, fromLengthToEnd
  // is 54 and the length is 51.
  for (const int32_t length : {-1, -100, fromLengthToEnd - 3, 0x7FFFFFFF}) {
    SCOPED_TRACE(length);
    const std::string bytes = SessionBuilder()
                                  .header()
                                  .version("Audition 3.0")
                                  .raw(Bytes().text("LISTFILE").i32(length).text(entries).str())
                                  .raw(tail)
                                  .bytes();
    // The 8 bytes are "LISTFILE"; this pins the layout so that the lengths above mean what they
    // are meant to.
    ASSERT_EQ(bytes.size(), head.size() + 8 + static_cast<std::size_t>(fromLengthToEnd));
    // A document is written beforehand so the test can show that a refused read leaves it
    // untouched.
    testing::WriteWholeFile(target(), "<old document/>");
    testing::WriteWholeFile(dir.file("in.ses"), bytes);
    options = Options{};
    std::string version;
    try {
      ImportSESFileInto(model, options, dir.file("in.ses"), version, target(), 0);
      ADD_FAILURE() << "no read error";
    } catch (const ReadError& e) {
      EXPECT_NE(std::string(e.what()).find(": the file list runs past the end of the file"),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(options.LastDocumentWritten);
    EXPECT_EQ(testing::ReadWholeFile(target()), "<old document/>");
    std::size_t files = 0;
    // Counting the directory's entries shows that no temporary or partial output was left behind.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      ++files;
    }
    EXPECT_EQ(files, 2u);  // the session and the old document, nothing left beside them
  }
}

TEST_F(SavedSessions, IdentifyingFindsTheVersionAfterASavedFileList) {
  // Sixty entries, each with a path of more than 100 characters, push the version past the first
  // part of the file that the scan reads.
  std::string longEntries;
  for (int i = 0; i < 60; ++i) {
    longEntries += testing::NewerFileListEntry("wav ", i + 1, "C:\\" + std::string(100, 'a'), 1);
  }
  ASSERT_GT(longEntries.size(), 6144u);  // well beyond the 4 KiB head the scan reads first
  struct Case {
    const char* what;
    const char* version;
    std::string entries;
  };
  // The empty case gives a list with no entries at all. The last case forces the scan to look
  // beyond its first read.
  const Case cases[] = {
      {"empty", "Audition 3.0", ""},
      {"one entry", "Audition 2.0", testing::NewerFileListEntry("wav ", 1, "C:\\a.wav", 100)},
      // Read before the version, older entries would not fit the newer layout.
      {"older entries", "Cool Edit 2000 1.0",
       testing::OlderFileListEntry("wav ", 1, "a.wav") + testing::FileListEndMarker()},
      {"longer than the head", "Cool Edit Pro 2.1", longEntries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // LIST is written before the version chunk, so identifying has to step over a saved file list
    // to reach "vers".
    const std::string bytes = SessionBuilder()
                                  .header()
                                  .chunk("LIST", testing::FileListData(c.entries))
                                  .version(c.version)
                                  .chunk("cues", Bytes().i32(0).zeros(8).str())
                                  .bytes();
    // Confirms the builder produced the saved "LISTFILE" layout that this test depends on.
    ASSERT_EQ(bytes.substr(bytes.find("LIST"), 8), "LISTFILE");
    EXPECT_EQ(identify(bytes), c.version);
  }
}

TEST_F(SavedSessions, ASavedTempoChunkGivesTheSessionsTempo) {
  // 24 bytes: tempo, beats per bar, ticks per beat, the first beat's offset.
  const std::string tempo = Bytes().f64(96.0).i32(7).i32(8).f64(0.0).str();
  // Only the 24-byte tempo chunk is present; the list and cues chunks let the conversion produce a
  // full document.
  const std::string document = convert(
      SessionBuilder()
          .header()
          .version("Audition 3.0")
          .chunk("tmpo", tempo)
          .chunk("LIST",
                 testing::FileListData(testing::NewerFileListEntry("wav ", 1, "C:\\a.wav", 100)))
          .chunk("cues", Bytes().i32(0).zeros(8).str())
          .bytes());
  ASSERT_FALSE(document.empty()) << error;
  const testing::XmlDocument doc(document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The tempo is written with two decimals, 96.0 becoming "96.00"; the beats per bar and
  // subdivisions come from the two int32 fields in order.
  EXPECT_EQ(doc.values("//timeFormatState/@beatsPerMinute"), std::vector<std::string>{"96.00"});
  EXPECT_EQ(doc.values("//timeFormatState/@beatsPerBar"), std::vector<std::string>{"7"});
  EXPECT_EQ(doc.values("//timeFormatState/@subdivisions"), std::vector<std::string>{"8"});
}

}  // namespace
}  // namespace karvel
