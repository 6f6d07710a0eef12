// The container walk and the entry point: identify-only reads, the version
// check, hostile containers, and what a full read leaves behind.
#include "reader/import_ses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "platform/read_error.h"
#include "testing/bytes.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::SessionBuilder;

const char* const kVersions[] = {
    "Cool Edit 2000 1.0", "Cool Edit Pro 1.2", "Cool Edit Pro 1.2a",
    "Cool Edit Pro 2.00", "Cool Edit Pro 2.1", "Audition 1.0",
    "Audition 1.5",       "Audition 2.0",      "Audition 3.0",
};

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHooks().showMessage = [this](const std::string& title, const std::string& text,
                                    MessageIcon) { messages.push_back(title + "|" + text); };
  }
  void TearDown() override { GetHooks() = Hooks{}; }

  int32_t identify(const SessionBuilder& b, std::string& version) {
    const std::string path = b.writeTo(dir.file("in.ses"));
    return ImportSESFileInto(model, options, path, version, "", -1);
  }
  // A full read into out.sesx; returns the result.
  int32_t convert(const SessionBuilder& b) {
    const std::string path = b.writeTo(dir.file("in.ses"));
    std::string version;
    return ImportSESFileInto(model, options, path, version, target(), 0);
  }
  std::string target() const { return dir.file("out.sesx"); }

  testing::TempDir dir;
  SessionModel model;
  Options options;
  std::vector<std::string> messages;
};

TEST_F(ImportTest, IdentifyReturnsEveryVersionText) {
  for (const char* v : kVersions) {
    std::string version(20, ' ');
    EXPECT_EQ(identify(SessionBuilder().header().version(v), version), 0);
    EXPECT_EQ(version, v);
    EXPECT_EQ(options.LastSessionVersion, v);
  }
  std::string version(20, ' ');
  identify(SessionBuilder().version("Cool Edit Pro 2.1D"), version);
  EXPECT_EQ(version, "Cool Edit Pro 2.1D");
}

TEST_F(ImportTest, IdentifyStopsAtVersAndStoresNoHeader) {
  // Whatever follows the version chunk is never looked at, broken or not.
  SessionBuilder b;
  b.header(48000, 0.5).version("Audition 3.0").chunkWithSize("junk", -50, "").raw("xx");
  std::string version;
  EXPECT_EQ(identify(b, version), 0);
  EXPECT_EQ(version, "Audition 3.0");
  EXPECT_EQ(model.SessionHeader.SampleRate, 0);
  EXPECT_EQ(model.SessionHeader.MasterVolume, 1.0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ImportTest, VersionTextDropsZeroBytes) {
  std::string version;
  identify(SessionBuilder().chunk("vers", std::string("Audi\0tion 1.5\0\0\0", 16)), version);
  EXPECT_EQ(version, "Audition 1.5");
}

TEST_F(ImportTest, WithoutVersIdentifyLeavesTheTextAsPassed) {
  std::string version(20, ' ');
  EXPECT_EQ(identify(SessionBuilder().header().chunk("cues", ""), version), 0);
  EXPECT_EQ(version, std::string(20, ' '));
}

TEST_F(ImportTest, WrongMagicGivesMinusOne) {
  for (const char* magic : {"coolness", "COOLNESs", "XXXXXXXX"}) {
    std::string version = "kept";
    EXPECT_EQ(identify(SessionBuilder().magic(magic).version("Audition 3.0"), version), -1);
    EXPECT_EQ(version, "kept");
  }
  testing::WriteWholeFile(dir.file("short.ses"), "COOL");
  std::string version;
  EXPECT_EQ(ImportSESFileInto(model, options, dir.file("short.ses"), version, target(), 0), -1);
  EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(ImportTest, UnsupportedVersionsAreRefusedWithTheirMessage) {
  // The version as stored, and as the message shows it.
  const std::pair<const char*, const char*> versions[] = {
      {"Cool Edit Pro 2.0x", "Cool Edit Pro 2.0x"},
      {"Cool Edit Pro 1.0", "Cool Edit Pro 1.0"},
      {"Audition 4.0", "Audition 4.0"},
      {"", ""},
      {"Audition 4.0\r\n\x7F", "Audition 4.0\\x0D\\x0A\\x7F"},
  };
  for (const auto& [v, shown] : versions) {
    messages.clear();
    // S the file's length: a saved S would end the walk before the short
    // version chunk of "".
    EXPECT_EQ(convert(SessionBuilder().sizedForm().header().version(v)), 0);
    ASSERT_EQ(messages.size(), 1u) << v;
    EXPECT_EQ(messages[0], std::string("Importing Audition Session file|") + shown +
                               " is not currently supported");
    EXPECT_FALSE(options.LastDocumentWritten);
    EXPECT_FALSE(std::filesystem::exists(target())) << v;
  }
}

// A run given a sink of its own tells its messages there, not in a box.
TEST_F(ImportTest, ARunsOwnSinkTakesItsMessages) {
  std::vector<std::string> held;
  RunHooks run;
  run.message = [&held](const std::string& title, const std::string& text, MessageIcon) {
    held.push_back(title + "|" + text);
  };
  const std::string path =
      SessionBuilder().header().version("Audition 4.0").writeTo(dir.file("in.ses"));
  std::string version;
  EXPECT_EQ(ImportSESFileInto(model, options, path, version, target(), 0, run), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(held, (std::vector<std::string>{
                      "Importing Audition Session file|Audition 4.0 is not currently supported"}));
}

// A run whose caller holds the pointer leaves it alone; any other run, the
// writer's included, ends with the default pointer.
TEST_F(ImportTest, ARunMayLeaveThePointerToItsCaller) {
  std::vector<bool> pointer;
  GetHooks().setBusyPointer = [&pointer](bool busy) { pointer.push_back(busy); };
  const std::string path =
      SessionBuilder().header().version("Audition 3.0").writeTo(dir.file("in.ses"));
  for (const int32_t identifyOnly : {-1, 0}) {
    SCOPED_TRACE(identifyOnly);
    std::string version;
    pointer.clear();
    RunHooks run;
    run.keepPointer = true;
    ImportSESFileInto(model, options, path, version, target(), identifyOnly, run);
    EXPECT_TRUE(pointer.empty());
    ImportSESFileInto(model, options, path, version, target(), identifyOnly);
    ASSERT_FALSE(pointer.empty());
    EXPECT_FALSE(pointer.back());
  }
}

TEST_F(ImportTest, FullReadWithoutVersWritesNothing) {
  EXPECT_EQ(convert(SessionBuilder().header()), 0);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(options.LastDocumentWritten);
  EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(ImportTest, EverySupportedVersionWritesAWellFormedDocument) {
  for (const char* v : kVersions) {
    std::filesystem::remove(target());
    EXPECT_EQ(convert(SessionBuilder().header().version(v)), 0);
    EXPECT_TRUE(options.LastDocumentWritten) << v << ": " << options.LastError;
    testing::XmlDocument doc(testing::ReadWholeFile(target()));
    EXPECT_TRUE(doc.ok()) << v << ": " << doc.error();
    EXPECT_EQ(doc.values("/sesx/session/@sampleRate"), std::vector<std::string>{"44100"});
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ImportTest, HeaderAndFixedOffsets) {
  // A filler chunk makes the file long enough for the two fixed positions.
  auto build = [](int32_t fillerSize, double scale) {
    SessionBuilder b;
    b.header(32000, 0.25, 777).version("Audition 1.5").chunk("fill", std::string(fillerSize, '\0'));
    if (fillerSize > 400) b.patch(320, Bytes().i16(3).str()).patch(372, Bytes().f64(scale).str());
    return b;
  };
  convert(build(500, 2.0));
  EXPECT_EQ(model.SessionHeader.SampleRate, 32000);
  EXPECT_EQ(model.SessionHeader.MasterVolume, 0.25);
  EXPECT_EQ(model.SessionHeader.CTIPosition, 777);
  EXPECT_EQ(model.SessionHeader.TimeFormat, 3);
  EXPECT_EQ(model.VolumeEnvelopeScale, 2.0);

  convert(build(500, 2.0000001));
  EXPECT_EQ(model.VolumeEnvelopeScale, 1.0);

  // A short file keeps nothing of the file read before it.
  convert(build(10, 0));
  EXPECT_EQ(model.SessionHeader.TimeFormat, 0);
  EXPECT_EQ(model.VolumeEnvelopeScale, 1.0);
  EXPECT_TRUE(options.LastDocumentWritten);
}

TEST_F(ImportTest, AShortHeaderChunkTakesNothingFromTheNextChunk) {
  SessionBuilder b;
  b.chunk("hdr ", Bytes().i32(22050).str()).version("Audition 3.0");
  EXPECT_EQ(convert(b), 0);
  EXPECT_EQ(model.SessionHeader.SampleRate, 22050);
  EXPECT_EQ(model.SessionHeader.MasterVolume, 1.0);
  EXPECT_EQ(model.SessionHeader.CTIPosition, 0);
  EXPECT_TRUE(options.LastDocumentWritten);
}

TEST_F(ImportTest, ZeroSizeChunksAndSmallContainers) {
  SessionBuilder b;
  b.header().version("Audition 3.0").chunk("ABCD", "").chunk("TRKM", "").chunk("MTRO", "");
  EXPECT_EQ(convert(b), 0);
  EXPECT_TRUE(options.LastDocumentWritten);

  // With S at most 13 no chunk is read: no version, so no document.
  std::string version = "x";
  EXPECT_EQ(identify(SessionBuilder().version("Audition 3.0").containerSize(13), version), 0);
  EXPECT_EQ(version, "x");
}

TEST_F(ImportTest, NegativeSizesMoveOnWhereTheirChunksReaderSaysSo) {
  // A "tmpo" chunk marks where the walk goes on: its tempo is read only when
  // the walk finds it there. -1 and -100 alike.
  const std::string tempo = Bytes().f64(97).i32(3).i32(8).zeros(16).i32(4).str();
  const std::string tempoChunk = Bytes().text("tmpo").i32(36).text(tempo).str();
  struct Case {
    const char* id;
    const char* version;
    int64_t gap;  // bytes from the data start to where the walk goes on
    bool reencode;
  };
  const Case cases[] = {
      {"LIST", "Cool Edit Pro 2.1", 16, false}, {"LIST", "Audition 3.0", 28, false},
      {"WLST", "Audition 3.0", 28, true},       {"cues", "Audition 3.0", 0, false},
      {"ep20", "Audition 3.0", 0, false},       {"envp", "Audition 3.0", 0, false},
      {"blk ", "Audition 3.0", 0, false},       {"bk20", "Cool Edit Pro 2.1", 0, false},
      {"bk25", "Audition 3.0", 0, false},       {"blk2", "Cool Edit 2000 1.0", 0, false},
  };
  for (const Case& c : cases) {
    for (const int32_t size : {-1, -100}) {
      SCOPED_TRACE(std::string(c.id) + " " + c.version + " " + std::to_string(size));
      options.NonEnglishCheck = c.reencode;
      SessionBuilder b;
      b.header().version(c.version).chunkWithSize(c.id, size,
                                                  std::string(c.gap, '\0') + tempoChunk);
      ASSERT_EQ(convert(b), 0);
      EXPECT_TRUE(options.LastDocumentWritten) << options.LastError;
      EXPECT_EQ(model.SessionHeader.Tempo, 97);
      model.SessionHeader.Tempo = 0;
    }
  }
  options.NonEnglishCheck = false;
  // Where no reader gives a move of its own, or the chunk is skipped, the
  // file is refused as before.
  const std::pair<const char*, const char*> refused[] = {
      {"tmpo", "Audition 3.0"}, {"stat", "Audition 3.0"},       {"TRKS", "Audition 3.0"},
      {"xxxx", "Audition 3.0"}, {"WLST", "Audition 3.0"},       {"blk2", "Audition 3.0"},
      {"hdr ", "Audition 3.0"}, {"blk ", "Cool Edit Pro 2.00"},
  };
  for (const auto& [id, version] : refused) {
    SCOPED_TRACE(id);
    SessionBuilder b;
    b.header().version(version).chunkWithSize(id, -1, tempoChunk);
    EXPECT_THROW(convert(b), ReadError);
  }
}

TEST_F(ImportTest, HostileContainersFailWithoutADocument) {
  const std::string existing = "<old document/>";
  struct Case {
    const char* what;
    SessionBuilder builder;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"negative size",
       SessionBuilder().header().version("Audition 3.0").chunkWithSize("tmpo", -8, "")});
  cases.push_back(
      {"size past the end",
       SessionBuilder().header().version("Audition 3.0").chunkWithSize("xxxx", 1000, "ab")});
  cases.push_back({"header size past the end",
                   SessionBuilder().header().version("Audition 3.0").containerSize(100000)});
  cases.push_back(
      {"size that overflows",
       SessionBuilder().header().version("Audition 3.0").chunkWithSize("xxxx", 0x7FFFFFFF, "")});
  cases.push_back(
      {"huge version chunk", SessionBuilder().chunkWithSize("vers", 0x7FFFFFF0, "Audition 3.0")});
  cases.push_back(
      {"half a chunk header", SessionBuilder().header().version("Audition 3.0").raw("abc")});
  for (auto& c : cases) {
    // S the file's length: a saved S would end the walk before these short
    // last chunks.
    c.builder.sizedForm();
    testing::WriteWholeFile(target(), existing);
    EXPECT_THROW(convert(c.builder), ReadError) << c.what;
    EXPECT_FALSE(options.LastDocumentWritten);
    EXPECT_FALSE(options.LastError.empty());
    EXPECT_EQ(testing::ReadWholeFile(target()), existing) << c.what;
  }
}

// A chunk id is four raw bytes: the message shows each byte outside
// printable ASCII as \xNN, and nothing of the message is lost at a zero byte.
TEST_F(ImportTest, ChunkIdsInMessagesAreShownVisibly) {
  const struct {
    std::string id;
    int32_t size;
    const char* reason;
  } cases[] = {
      {std::string("\0\0\0\0", 4), 1000,
       "chunk \"\\x00\\x00\\x00\\x00\" runs past the end of the file"},
      {std::string("\0abc", 4), -5, "chunk \"\\x00abc\" has a negative size"},
      {"a\nb\xFF", 1000, "chunk \"a\\x0Ab\\xFF\" runs past the end of the file"},
      {"xy z", 1000, "chunk \"xy z\" runs past the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // S the file's length: a saved S would end the walk before so short a
    // last chunk.
    const std::string path = SessionBuilder()
                                 .sizedForm()
                                 .header()
                                 .version("Audition 3.0")
                                 .chunkWithSize(c.id, c.size, "ab")
                                 .writeTo(dir.file("in.ses"));
    std::string version;
    try {
      ImportSESFileInto(model, options, path, version, target(), 0);
      ADD_FAILURE() << "no read error";
    } catch (const ReadError& error) {
      EXPECT_EQ(error.message(), "\"" + path + "\": " + c.reason);
    }
    EXPECT_EQ(options.LastError, "\"" + path + "\": " + c.reason);
  }
}

TEST_F(ImportTest, TruncatedAnywhereNeverWritesADocument) {
  // S the file's length, so that every byte is one the walk reads.
  const std::string whole = SessionBuilder()
                                .sizedForm()
                                .header()
                                .version("Audition 3.0")
                                .chunk("cues", Bytes().i32(0).str())
                                .bytes();
  for (std::size_t n = 0; n < whole.size(); ++n) {
    testing::WriteWholeFile(dir.file("cut.ses"), whole.substr(0, n));
    std::string version;
    try {
      EXPECT_EQ(ImportSESFileInto(model, options, dir.file("cut.ses"), version, target(), 0), -1)
          << n;
    } catch (const ReadError& e) {
      EXPECT_NE(std::string(e.what()).find("cut.ses"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(target())) << "cut at " << n;
  }
}

TEST_F(ImportTest, IdentifyNeedsNoConversionLibrary) {
  lib::SetLibraryPathForTesting(dir.file("missing/libKarvel.so"));
  std::string version;
  EXPECT_EQ(identify(SessionBuilder().header().version("Audition 2.0"), version), 0);
  EXPECT_EQ(version, "Audition 2.0");
  lib::SetLibraryPathForTesting("");
}

TEST_F(ImportTest, AMissingFileIsAReadError) {
  std::string version;
  EXPECT_THROW(ImportSESFileInto(model, options, dir.file("none.ses"), version, "", -1), ReadError);
  EXPECT_THROW(ImportSESFileInto(model, options, dir.path(), version, "", -1), ReadError);
}

}  // namespace
}  // namespace karvel
