// The document frame: preparation of the model, number forms, escaping, the
// trailing comments, and how a document reaches the disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "reader/builds.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/write_sesx.h"
#include "writer/writer_state.h"

namespace karvel {
namespace {

SessionTrackRecord track(int32_t id, const char* name) {
  SessionTrackRecord t;
  t.Id = id;
  t.Name = name;
  return t;
}

TEST(Preparation, MasterRowLastAndOnlyOnce) {
  SessionModel m;
  m.SessionTracks.append(track(10000, "first master"));
  m.SessionTracks.append(track(10001, "a"));
  m.SessionTracks.append(track(10000, "second master"));
  m.SessionTracks.append(track(490000, "video"));
  EXPECT_TRUE(PrepareModelForWriting(m));
  ASSERT_EQ(m.SessionTracks.count(), 3u);
  EXPECT_EQ(m.SessionTracks[1].Name, "a");
  EXPECT_EQ(m.SessionTracks[2].Name, "video");
  EXPECT_EQ(m.SessionTracks[3].Name, "first master");
  EXPECT_EQ(m.SessionHeader.BitDepth, 32);

  SessionModel none;
  none.SessionTracks.append(track(10001, "a"));
  none.SessionHeader.BitDepth = 24;
  EXPECT_FALSE(PrepareModelForWriting(none));
  EXPECT_EQ(none.SessionHeader.BitDepth, 24);
}

TEST(Preparation, ClipsByTrackThenStartKeepingTies) {
  SessionModel m;
  auto add = [&](int32_t track, double start, int32_t id) {
    auto& c = m.SessionClips.append();
    c.TrackNumber = track;
    c.Start = start;
    c.ClipId = id;
  };
  add(2, 500, 1);
  add(2, 100, 2);
  add(1, 300, 3);
  add(1, 300, 4);
  add(0, -5, 5);
  PrepareModelForWriting(m);
  std::vector<int32_t> order;
  for (const auto& c : m.SessionClips) order.push_back(c.ClipId);
  EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 4, 2, 1}));
  EXPECT_EQ(m.SessionClips[0].ClipId, 0);
}

TEST(NumberForms, Examples) {
  EXPECT_EQ(IntegerText(2.5), "3");
  EXPECT_EQ(IntegerText(-0.5), "-1");
  EXPECT_EQ(IntegerText(0.4), "0");
  EXPECT_EQ(PlainNumberText(0.5), ".5");
  EXPECT_EQ(PlainNumberText(-2), "-2");
  EXPECT_EQ(PlainNumberText(1234567.891), "1234567.891");
  EXPECT_EQ(PlainNumberText(0.00001), "1E-05");
  EXPECT_EQ(FixedPointText(-0.5, 8), "-0.50000000");
  EXPECT_EQ(FixedPointText(0.12345678, 7), "0.1234568");
  EXPECT_EQ(LocaleNumberText(0.5), "0.5");
}

TEST(Escaping, EveryMarkupCharacterAndNoControls) {
  std::string text = "Rock & Roll <Live>";
  EXPECT_EQ(EscapeXMLText(text), "Rock &amp; Roll &lt;Live&gt;");
  EXPECT_EQ(text, "Rock &amp; Roll &lt;Live&gt;");
  EXPECT_EQ(XmlEscaped("say \"hi\""), "say &quot;hi&quot;");
  EXPECT_EQ(XmlEscaped(std::string("a\0b\x01\x1f\tc\n", 8)), "ab\tc\n");
  EXPECT_EQ(XmlEscaped("\xE9\x80"), "\xE9\x80");  // 8-bit characters stay
  // In attribute values tab, carriage return and line feed are references.
  EXPECT_EQ(XmlAttributeEscaped("a\tb\rc\nd&\x01"), "a&#9;b&#13;c&#10;d&amp;");
  EXPECT_EQ(XmlEscaped("a\tb\rc\nd"), "a\tb\rc\nd");
  EXPECT_EQ(CommentSafeText("a--b"), "a- -b");
  EXPECT_EQ(CommentSafeText("---"), "- - -");
  // A field keeps an escaped text without half an entity.
  EXPECT_EQ(CutOutsideEntity("a&amp;b", 7), "a&amp;b");
  EXPECT_EQ(CutOutsideEntity("a&amp;b", 6), "a&amp;");
  EXPECT_EQ(CutOutsideEntity("a&amp;b", 4), "a");
  EXPECT_EQ(CutOutsideEntity("ab;c&lt;", 5), "ab;c");
  // Counted in characters of the text's set, never splitting one.
  EXPECT_EQ(CutOutsideEntity("\x95\x5C\x95\x5C&amp;", 3, "SHIFT-JIS"), "\x95\x5C\x95\x5C");
  EXPECT_EQ(CutOutsideEntity("\x95\x5C\x95\x5C"
                             "ab",
                             3, "SHIFT-JIS"),
            "\x95\x5C\x95\x5C"
            "a");
  EXPECT_EQ(CutOutsideEntity("\x95\x5C\x95\x5C"
                             "ab",
                             3),
            "\x95\x5C\x95");
}

TEST(Escaping, NonEnglishNames) {
  EXPECT_EQ(EncodeNonEnglishName("C:\\My Songs\\Caf\xE9.ses", true), "C:\\My%20Songs\\Caf%E9.ses");
  EXPECT_EQ(EncodeNonEnglishName("C:\\My Songs\\Caf\xE9.ses", false), "C:\\My Songs\\Caf\xE9.ses");
  EXPECT_EQ(EncodeNonEnglishName("\"%\t?!#$&~", true), "%60%5D%79@%21%23%24&~");
  EXPECT_EQ(EncodeNonEnglishName("\x7F\xFF", true), "%7F%FF");
}

TEST(Comments, SourceAndConverterLines) {
  EXPECT_EQ(GetConversionComment(1, "C:\\Sessions\\Song.ses", "Audition 1.5"),
            "<!-- Converted C:\\Sessions\\Song.ses (Audition 1.5) --> \n");
  EXPECT_EQ(GetConversionComment(2, "ignored", "ignored"),
            "<!-- Converted by Karvel - Version 1.5.00 --> \n");
  EXPECT_EQ(GetConversionComment(1, "/a--b/A&B.ses", "x"),
            "<!-- Converted /a- -b/A&amp;B.ses (x) --> \n");
}

class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHooks().showMessage = [this](const std::string& title, const std::string& text,
                                    MessageIcon) { messages.push_back(title + "|" + text); };
    PrepareTempoTexts(model);  // as every full read leaves them
  }
  void TearDown() override { GetHooks() = Hooks{}; }

  testing::TempDir dir;
  SessionModel model;
  Options options;
  std::vector<std::string> messages;
};

TEST_F(WriteTest, FrameLinesAndComments) {
  model.SessionHeader.SampleRate = 44100;
  options.CurrentSESFile = "  C:\\Sessions\\Caf\xE9.ses  ";
  options.LastSessionVersion = "Audition 1.5";
  const std::string target = dir.file("A&B.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  const std::string doc = testing::ReadWholeFile(target);
  EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                      "<!DOCTYPE sesx>\n<sesx appVersion=\"5.0\" version=\"1.0\">\n\n"
                      "<session audioChannelType=\"stereo\" bitDepth=\"32\" duration=\"0\" "
                      "sampleRate=\"44100\">\n<name>A&amp;B.sesx</name>\n<tracks>\n",
                      0),
            0u);
  // The document on disk is UTF-8: the windows-1252 e-acute arrives as two bytes.
  const std::string tail =
      "</sesx>\n<!-- Converted C:\\Sessions\\Caf\xC3\xA9.ses (Audition 1.5) --> \n"
      "<!-- Converted by Karvel - Version 1.5.00 --> \n";
  ASSERT_GE(doc.size(), tail.size());
  EXPECT_EQ(doc.substr(doc.size() - tail.size()), tail);
  EXPECT_EQ(options.CurrentSESFile, "C:\\Sessions\\Caf\xE9.ses");
  testing::XmlDocument xml(doc);
  EXPECT_TRUE(xml.ok()) << xml.error();

  options.NonEnglishCheck = true;
  options.CurrentSESFile = "C:\\My Songs\\Caf\xE9.ses";
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  EXPECT_NE(testing::ReadWholeFile(target).find("<!-- Converted C:\\My%20Songs\\Caf%E9.ses ("),
            std::string::npos);
}

TEST(DocumentName, TheTargetIsALocalPath) {
  // A UTF-8 file name arrives as itself; a character the 8-bit code page
  // lacks as a reference; a backslash is part of a local name.
  EXPECT_EQ(DocumentNameText("/out/Caf\xC3\xA9 & co.sesx", false), "Caf\xE9 &amp; co.sesx");
  EXPECT_EQ(DocumentNameText("/out/\xE6\x97\xA5.sesx", false), "&#x65E5;.sesx");
  EXPECT_EQ(DocumentNameText("/out/Rock\\Roll.sesx", false), "Rock\\Roll.sesx");
  EXPECT_EQ(DocumentNameText("/out/Caf\xC3\xA9.sesx", true), "Caf&#xE9;.sesx");
}

TEST_F(WriteTest, LocalNamesReadBackInTheDocument) {
  options.CurrentSESFile = "/home/u/Caf\xC3\xA9.ses";
  const std::string target = dir.file("\xE6\x97\xA5 Caf\xC3\xA9.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  const std::string doc = testing::ReadWholeFile(target);
  testing::XmlDocument xml(doc);
  ASSERT_TRUE(xml.ok()) << xml.error();
  EXPECT_EQ(xml.values("/sesx/session/name"),
            std::vector<std::string>{"\xE6\x97\xA5 Caf\xC3\xA9.sesx"});
  EXPECT_NE(doc.find("<!-- Converted /home/u/Caf\xC3\xA9.ses ("), std::string::npos);

  options.NonEnglishCheck = true;
  options.CurrentSESFile = "/home/u/Caf\xC3\xA9.ses";
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  EXPECT_NE(testing::ReadWholeFile(target).find("<!-- Converted /home/u/Caf%E9.ses ("),
            std::string::npos);
}

TEST_F(WriteTest, AReadOnlyTargetKeepsItsContent) {
  const std::string target = dir.file("locked.sesx");
  testing::WriteWholeFile(target, "old");
  ::chmod(target.c_str(), 0444);
  EXPECT_EQ(WriteSESXDocument(model, options, target), 70);
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Error 70|Error Writing to File '" + target + "'.  \n", 0), 0u);
  EXPECT_NE(messages[0].find("\n\nFile may be in use"), std::string::npos);
  // The reason once, with the file it is about.
  EXPECT_EQ(options.LastError, "Permission denied: '" + target + "'");
  EXPECT_EQ(messages[0].find("Permission denied"), messages[0].rfind("Permission denied"));
}

// Each failure says what the system found, and of which path: the target,
// or the folder that could not take it.
TEST_F(WriteTest, FailuresNameTheirCauseAndPath) {
  testing::WriteWholeFile(dir.file("plain"), "a file, not a folder");
  std::filesystem::create_directory(dir.file("folder.sesx"));
  std::filesystem::create_directory(dir.file("ro"));
  const std::string longName = dir.file(std::string(251, 'n') + ".sesx");  // 256 bytes
  // The system's error number goes with it, for a batch to tell a target
  // that can take no more files from one file's failure.
  const struct {
    std::string target;
    int32_t number;
    std::string reason;
    int err;
  } cases[] = {
      {longName, 52, "File name too long: '" + longName + "'", ENAMETOOLONG},
      {dir.file("no/such/x.sesx"), 76, "No such file or directory: '" + dir.file("no/such") + "'",
       ENOENT},
      {dir.file("plain/x.sesx"), 76, "Not a directory: '" + dir.file("plain") + "'", ENOTDIR},
      {dir.file("folder.sesx"), 75, "Is a directory: '" + dir.file("folder.sesx") + "'", EISDIR},
      {dir.file("ro/x.sesx"), 70, "Permission denied: '" + dir.file("ro") + "'", EACCES},
  };
  bool readOnlySkipped = false;
  for (const auto& c : cases) {
    std::optional<testing::ReadOnlyFolder> readOnly;
    if (c.number == 70) {  // the last case
      readOnly.emplace(dir.file("ro"));
      // Only where neither the permission bits nor dropping CAP_DAC_OVERRIDE
      // stop this process (root that may not change its capabilities).
      if (!readOnly->blocked()) {
        readOnlySkipped = true;
        continue;
      }
    }
    EXPECT_EQ(WriteSESXDocument(model, options, c.target), c.number) << c.target;
    EXPECT_EQ(options.LastError, c.reason);
    EXPECT_EQ(options.LastWriteErrno, c.err) << c.target;
  }
  ASSERT_EQ(WriteSESXDocument(model, options, dir.file("x.sesx")), 0);
  EXPECT_EQ(options.LastWriteErrno, 0);
  std::filesystem::remove(dir.file("x.sesx"));
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(longName, ec));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 3u);  // no temporary file left
  // Told only after the other cases and the folder have been checked.
  if (readOnlySkipped) GTEST_SKIP() << "no way to make a folder read-only here";
}

TEST_F(WriteTest, FailuresLeaveNothingBehind) {
  EXPECT_EQ(WriteSESXDocument(model, options, dir.file("no/such/folder/x.sesx")), 76);
  EXPECT_EQ(WriteSESXDocument(model, options, ""), 52);
  std::filesystem::create_directory(dir.file("folder.sesx"));
  EXPECT_EQ(WriteSESXDocument(model, options, dir.file("folder.sesx")), 75);
  EXPECT_TRUE(messages.empty());  // only a permission failure shows a box
  // No temporary file is left in the folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(WriteTest, AMissingLibraryOrExportIsAFailureWithItsNumber) {
  // Volume automation needs the library's fader conversion.
  SessionTrackRecord& t = model.SessionTracks.append(track(10001, "a"));
  t.GainA = 1;
  for (int32_t offset : {0, 1000, 2000}) model.TrackVolumePoints.append({10001, offset, 0.5});
  const std::string target = dir.file("x.sesx");
  lib::SetLibraryPathForTesting(dir.file("missing.so"));
  EXPECT_EQ(WriteSESXDocument(model, options, target), 53);
  lib::SetLibraryPathForTesting("libm.so.6");  // loads, but has none of the exports
  EXPECT_EQ(WriteSESXDocument(model, options, target), 453);
  lib::SetLibraryPathForTesting("");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(WriteSESXDocument(model, options, target), 0);
}

// Enough tracks, each named with a windows-1252 character, for a document of
// several write buffers.
void addManyTracks(SessionModel& model, int count) {
  for (int i = 1; i <= count; ++i) {
    model.SessionTracks.append(track(10000 + i, ("Caf\xE9 " + std::to_string(i)).c_str()));
  }
}

TEST_F(WriteTest, ADocumentOfManyBuffersArrivesWhole) {
  const int tracks = 3000;
  addManyTracks(model, tracks);
  const std::string target = dir.file("big.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  const std::string doc = testing::ReadWholeFile(target);
  ASSERT_GT(doc.size(), 3 * WriterState::kFlushSize);
  // Every track in order, each name converted once, nothing lost or repeated
  // where one buffer ends and the next begins.
  std::size_t at = 0;
  for (int i = 1; i <= tracks; ++i) {
    const std::string name = "<name>Caf\xC3\xA9 " + std::to_string(i) + "</name>";
    const std::size_t found = doc.find(name, at);
    ASSERT_NE(found, std::string::npos) << name;
    EXPECT_EQ(doc.find("<audioTrack ", at), doc.rfind("<audioTrack ", found)) << name;
    at = found + name.size();
  }
  EXPECT_EQ(doc.find("<audioTrack ", at), std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 12), "1.5.00 --> \n");
}

TEST_F(WriteTest, AWriteThatFailsMidwayLeavesTheTargetAsItWas) {
  addManyTracks(model, 3000);
  const std::string target = dir.file("x.sesx");
  testing::WriteWholeFile(target, "old");
  // A file size limit below the document's size makes a later write fail.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 2 * WriterState::kFlushSize;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int32_t result = WriteSESXDocument(model, options, target);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 75);
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(WriteTest, ReplacesAnExistingDocumentWhole) {
  const std::string target = dir.file("x.sesx");
  testing::WriteWholeFile(target, std::string(100000, 'x'));
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0);
  EXPECT_EQ(testing::ReadWholeFile(target).find('x' + std::string(10, 'x')), std::string::npos);
}

TEST_F(WriteTest, TheLanguageOptionWritesUtf8FromTheChosenCharacterSet) {
  // Track names arrive in the chosen language's character set; the document
  // on disk is UTF-8 all the same, without a byte-order mark.
  struct Case {
    const char* charset;
    const char* name;  // as the model holds it
    const char* utf8;  // as the parsed document gives it
  };
  const Case cases[] = {
      {"ISO-8859-1", "Caf\xE9", "Caf\xC3\xA9"},
      {"SHIFT-JIS", "\x89\xB9\x8A\x79", "\xE9\x9F\xB3\xE6\xA5\xBD"},
      {"WINDOWS-1251", "\xCA\x81", "\xD0\x9A\xD0\x83"},
      // GB2312 and EUC-KR as the code pages of those systems: 東方 (96 7C B7 BD)
      // and 똠방 (8C 63 B9 E6) beyond the strict sets.
      {"GB2312", "\x96\x7C\xB7\xBD", "\xE6\x9D\xB1\xE6\x96\xB9"},
      {"EUC-KR", "\x8C\x63\xB9\xE6", "\xEB\x98\xA0\xEB\xB0\xA9"},
  };
  const std::string target = dir.file("x.sesx");
  options.NonEnglishCheck = true;
  for (const Case& c : cases) {
    model.SessionTracks.clear();
    model.SessionTracks.append(track(10001, c.name));
    options.Charset = c.charset;
    ASSERT_EQ(WriteSESXDocument(model, options, target), 0) << c.charset;
    const std::string doc = testing::ReadWholeFile(target);
    EXPECT_EQ(doc.rfind("<?xml ", 0), 0u);
    testing::XmlDocument xml(doc);
    ASSERT_TRUE(xml.ok()) << c.charset << ": " << xml.error();
    EXPECT_EQ(xml.values("//audioTrack/trackParameters/name"), std::vector<std::string>{c.utf8})
        << c.charset;
  }
}

TEST_F(WriteTest, ACharacterSetThatCannotBeUsedLeavesTheTargetAsItWas) {
  const std::string target = dir.file("x.sesx");
  testing::WriteWholeFile(target, "old");
  options.NonEnglishCheck = true;
  options.Charset = "NO-SUCH-SET";
  EXPECT_EQ(WriteSESXDocument(model, options, target), 5);
  EXPECT_EQ(testing::ReadWholeFile(target), "old");
  EXPECT_NE(options.LastError.find("NO-SUCH-SET"), std::string::npos);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace karvel
