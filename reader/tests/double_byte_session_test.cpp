// A session with Japanese or Chinese file names, converted with re-encoding
// on: names whose second byte is that of "\" in the chosen set (表 in CP932,
// 功 in BIG5) reach the document whole, as paths, relative paths, bare names
// and video clip names.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "reader/import_ses.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/file_list_builder.h"
#include "testing/separator_byte_names.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::SessionBuilder;

// What the re-encoding after the write does: the document's bytes read in the
// chosen set, as UTF-8.
std::string ToUtf8(const std::string& bytes, const char* charset) {
  iconv_t cd = ::iconv_open("UTF-8", IconvCharsetName(charset).c_str());
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  EXPECT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
  ::iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf16le(const std::u16string& text) {
  std::string units;
  for (const char16_t u : text) {
    units.push_back(static_cast<char>(u & 0xFF));
    units.push_back(static_cast<char>(u >> 8));
  }
  return units;
}

std::string Utf8(const std::u16string& text) {
  return ToUtf8(Utf16le(text), "UTF-16LE");
}

BlockRecord72 Block(int32_t clipId, int32_t fileId, int32_t trackId, int32_t start) {
  BlockRecord72 b;
  b.ClipId = clipId;
  b.FileId = fileId;
  b.GainLeft = b.GainRight = 1;
  b.Start = start;
  b.Length = 1000;
  b.TrackId = trackId;
  return b;
}

struct Case {
  const char* charset;
  std::u16string folder;
  std::u16string audio;  // file names, each ending in a character with 0x5C
  std::u16string video;
};

class DoubleByteSession : public ::testing::TestWithParam<Case> {
 protected:
  // Converts an Audition 2.0 session: an audio clip on a track, a video clip
  // on the video track, and a third file whose path is 157 characters long.
  // With eightBit the names stand in "LIST" in the chosen set, as the file
  // list of a session saved on such a system holds them, and no "WLST".
  testing::XmlDocument convert(bool bareNames, bool eightBit = false) {
    const Case& c = GetParam();
    const std::u16string dir = u"C:\\" + c.folder + u"\\";
    const auto entry = [&](int32_t id, const std::u16string& name) {
      if (!eightBit) return testing::WideFileListEntry("wav ", id, name);
      return testing::NewerFileListEntry("wav ", id, Utf16leToCharset(Utf16le(name), c.charset), 0);
    };
    const std::string list =
        entry(100001, dir + c.audio) + entry(100002, dir + c.video) + entry(100003, longPath());
    testing::TrackObjectLayout track;
    track.id = 10001;
    const std::string blocks = testing::StoredBlock72Bytes(Block(1, 100001, 10001, 0)) +
                               testing::StoredBlock72Bytes(Block(2, 100002, kVideoTrackId, 0)) +
                               testing::StoredBlock72Bytes(Block(3, 100003, 10001, 5000));
    const std::string source =
        SessionBuilder()
            .header(44100)
            .version("Audition 2.0")
            .chunk(eightBit ? "LIST" : "WLST", eightBit ? testing::FileListData(list) : list)
            .chunk("TRKS",
                   testing::TracksChunkData(2, {testing::ShortObjectBytes(kVideoTrackId, "Video"),
                                                testing::TrackObjectBytes(track)}))
            .chunk("bk25", testing::Block25ChunkData(3, 72, blocks))
            .writeTo(dir_.file("in.ses"));
    options.NonEnglishCheck = true;
    options.Charset = c.charset;
    options.DontUseSESPathNames = bareNames;
    std::string version;
    EXPECT_EQ(ImportSESFileInto(model, options, source, version, dir_.file("out.sesx"), 0), 0);
    EXPECT_TRUE(options.LastDocumentWritten) << options.LastError;
    // With the language option the document arrives in UTF-8, decoded from
    // the language's character set.
    return testing::XmlDocument(testing::ReadWholeFile(dir_.file("out.sesx")));
  }
  std::u16string longPath() const {
    return u"C:\\" + std::u16string(150, GetParam().audio[0]) + u".wav";  // 157 characters
  }

  testing::TempDir dir_;
  SessionModel model;
  Options options;
};

TEST_P(DoubleByteSession, PathsAndNamesArriveWhole) {
  const Case& c = GetParam();
  const testing::XmlDocument doc = convert(false);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string dir = Utf8(u"C:\\" + c.folder + u"\\");
  EXPECT_EQ(doc.values("/sesx/files/file/@absolutePath"),
            (std::vector<std::string>{dir + Utf8(c.audio), dir + Utf8(c.video), Utf8(longPath())}));
  // The video file has no relative path.
  EXPECT_EQ(doc.values("/sesx/files/file/@relativePath"),
            (std::vector<std::string>{"./" + Utf8(c.audio), "./" + Utf8(longPath().substr(3))}));
  EXPECT_EQ(doc.values("//videoTrack/videoClip/@name"), std::vector<std::string>{Utf8(c.video)});
  EXPECT_EQ(doc.count("//audioTrack/audioClip"), 2u);
}

// The same names as 8-bit text of the chosen set in "LIST": a second byte of
// "\\" or "|" (淺 is 9C 5C, 東 96 7C in GBK) splits no folder, and every clip
// keeps its file.
TEST_P(DoubleByteSession, EightBitPathsOfTheFileListArriveWhole) {
  const Case& c = GetParam();
  const testing::XmlDocument doc = convert(false, true);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string dir = Utf8(u"C:\\" + c.folder + u"\\");
  EXPECT_EQ(doc.values("/sesx/files/file/@absolutePath"),
            (std::vector<std::string>{dir + Utf8(c.audio), dir + Utf8(c.video), Utf8(longPath())}));
  EXPECT_EQ(doc.values("//videoTrack/videoClip/@name"), std::vector<std::string>{Utf8(c.video)});
  EXPECT_EQ(doc.count("//audioTrack/audioClip"), 2u);
}

TEST_P(DoubleByteSession, BareNamesAreTheWholeLastComponent) {
  const Case& c = GetParam();
  const testing::XmlDocument doc = convert(true);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("/sesx/files/file/@absolutePath"),
            (std::vector<std::string>{Utf8(c.audio), Utf8(c.video), Utf8(longPath().substr(3))}));
}

// 音楽 / 表1.wav, 表.avi in CP932; 音樂 / 許功.wav, 功.avi in BIG5; 音乐 /
// 東淺.wav (96 7C, 9C 5C), 淺.avi in GBK; 음악 / 똠.wav (8C 63, beyond EUC-KR)
// in CP949.
INSTANTIATE_TEST_SUITE_P(
    Sets, DoubleByteSession,
    ::testing::Values(Case{"SHIFT-JIS", u"\u97F3\u697D", u"\u88681.wav", u"\u8868.avi"},
                      Case{"BIG5", u"\u97F3\u6A02", u"\u8A31\u529F.wav", u"\u529F.avi"},
                      Case{"GB2312", u"\u97F3\u4E50", u"\u6771\u6DFA.wav", u"\u6DFA.avi"},
                      Case{"EUC-KR", u"\uC74C\uC545", u"\uB620.wav", u"\uB620.avi"}),
    [](const auto& info) {
      const std::string set = info.param.charset;
      return set == "BIG5" ? "Big5" : set == "GB2312" ? "Gbk" : set == "EUC-KR" ? "Uhc" : "Cp932";
    });

// An Audition 1.5 session's 8-bit texts in the chosen set: a track name of
// the "trks" records and a cue's name and description reach the document
// whole, in UTF-8, names whose second bytes are "\\" or "|" and names of
// CP936 and CP949 beyond GB2312 and EUC-KR among them.
TEST(DoubleByteTexts, TrackNamesAndCuesArriveWhole) {
  for (const testing::SeparatorByteName& name : testing::kSeparatorByteNames) {
    SCOPED_TRACE(std::string(name.charset) + " " + name.utf8);
    testing::TempDir dir;
    testing::TrksRecordLayout track;
    track.name = name.inSet;
    track.storedId = 1;
    const std::string cues = testing::Bytes()
                                 .i32(1)
                                 .i32(10)
                                 .i32(0)
                                 .i16(0)
                                 .i16(0)
                                 .zText(name.inSet + "|" + name.inSet)
                                 .text("cue ")
                                 .zText(name.inSet)
                                 .str();
    const std::string source =
        SessionBuilder()
            .header(44100)
            .version("Audition 1.5")
            .chunk("trks", testing::TrksChunkData("Audition 1.5", {track}).str())
            .chunk("cues", cues)
            .writeTo(dir.file("in.ses"));
    SessionModel model;
    Options options;
    options.NonEnglishCheck = true;
    options.Charset = name.charset;
    std::string version;
    ASSERT_EQ(ImportSESFileInto(model, options, source, version, dir.file("out.sesx"), 0), 0);
    ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
    const std::string doc = testing::ReadWholeFile(dir.file("out.sesx"));
    const testing::XmlDocument xml(doc);
    ASSERT_TRUE(xml.ok()) << xml.error();
    EXPECT_EQ(xml.values("//audioTrack/trackParameters/name"), std::vector<std::string>{name.utf8});
    const std::vector<std::string> packets = xml.values("/sesx/session/xmpMetadata");
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_NE(packets[0].find("<xmpDM:name>" + name.utf8 + "|" + name.utf8 + "</xmpDM:name>"),
              std::string::npos)
        << packets[0];
    EXPECT_NE(packets[0].find("<xmpDM:comment>" + name.utf8 + "</xmpDM:comment>"),
              std::string::npos)
        << packets[0];
    EXPECT_EQ(packets[0].find("\xEF\xBF\xBD"), std::string::npos) << packets[0];
  }
}

// From a Simplified Chinese system, an Audition 1.5 session: a folder and a
// track named after a singer, with the middle dot of transliterated names (A1
// A4 in CP936), and a clip of a file named with a dash (A1 AA). Converted
// with "Simple Chinese", the names are those the system wrote (·, —) and the
// path names the file that is there; the path stands in "LIST" in the set,
// or in "WLST" in UTF-16.
TEST(SimplifiedChineseNames, ASingersNameAndADashArriveAsTheSystemWroteThem) {
  const std::u16string singer = u"\u8FC8\u514B\u5C14\u00B7\u6770\u514B\u900A";  // 迈克尔·杰克逊
  const std::u16string file = u"\u98A4\u6817\u2014\u73B0\u573A.wav";  // 颤栗—现场.wav
  const std::string singerInSet = "\xC2\xF5\xBF\xCB\xB6\xFB\xA1\xA4\xBD\xDC\xBF\xCB\xD1\xB7";
  const std::string fileInSet = "\xB2\xFC\xC0\xF5\xA1\xAA\xCF\xD6\xB3\xA1.wav";
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "WLST" : "LIST");
    testing::TempDir dir;
    testing::TrksRecordLayout track;
    track.name = singerInSet;
    track.storedId = 1;
    const std::string list = testing::FileListData(
        testing::NewerFileListEntry("wav ", 1, "C:\\" + singerInSet + "\\" + fileInSet, 0) +
        testing::FileListEndMarker());
    SessionBuilder session;
    session.header(44100)
        .version("Audition 1.5")
        .chunk("LIST", list)
        .chunk("trks", testing::TrksChunkData("Audition 1.5", {track}).str());
    if (wide) {
      session.chunk("WLST", testing::WideFileListEntry("wav ", 1, u"C:\\" + singer + u"\\" + file));
    }
    const std::string source =
        session
            .chunk("bk25",
                   testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(Block(1, 1, 1, 0))))
            .writeTo(dir.file("in.ses"));
    SessionModel model;
    Options options;
    options.NonEnglishCheck = true;
    options.Charset = "GB2312";  // "Simple Chinese"
    std::string version;
    ASSERT_EQ(ImportSESFileInto(model, options, source, version, dir.file("out.sesx"), 0), 0);
    ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
    const testing::XmlDocument doc(testing::ReadWholeFile(dir.file("out.sesx")));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//audioTrack/trackParameters/name"),
              std::vector<std::string>{Utf8(singer)});
    EXPECT_EQ(doc.values("/sesx/files/file/@absolutePath"),
              std::vector<std::string>{Utf8(u"C:\\" + singer + u"\\" + file)});
    EXPECT_EQ(doc.values("/sesx/files/file/@relativePath"),
              std::vector<std::string>{"./" + Utf8(file)});
    EXPECT_EQ(doc.values("//audioTrack/audioClip/@fileID"), std::vector<std::string>{"0"});
  }
}

}  // namespace
}  // namespace karvel
