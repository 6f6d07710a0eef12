// What a full read puts on disk: the bytes of a minimal session's document,
// and a session whose every text slot holds markup, controls and 8-bit
// characters still gives a well-formed document that keeps the texts.
#include <gtest/gtest.h>

#include <string>

#include "reader/import_ses.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::SessionBuilder;

TEST(DocumentText, MinimalSessionDocument) {
  testing::TempDir dir;
  SessionModel model;
  Options options;
  const std::string source =
      SessionBuilder().header(48000).version("Audition 3.0").writeTo(dir.file("song.ses"));
  options.CurrentSESFile = "C:\\Sessions\\song.ses";
  std::string version;
  ASSERT_EQ(ImportSESFileInto(model, options, source, version, dir.file("song.sesx"), 0), 0);
  ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
  const std::string doc = testing::ReadWholeFile(dir.file("song.sesx"));
  testing::ExpectMatchesGolden(doc, "reader/tests/golden/minimal_session.sesx");
  testing::XmlDocument xml(doc);
  EXPECT_TRUE(xml.ok()) << xml.error();
}

// Markup, a comment breaker, a CDATA end, two control bytes and e-acute.
const std::string kHostile = "<a&b \"q\" ]]> -- \x01\x7F\xE9>";
// What a reader of the document sees: controls gone, e-acute as UTF-8.
const std::string kHostileSeen = "<a&b \"q\" ]]> -- \x7F\xC3\xA9>";

std::string cue(int32_t start, int32_t length, const std::string& name, const char* type,
                const std::string& description) {
  return Bytes().i32(start).i32(length).i16(0).i16(0).zText(name).text(type).zText(description);
}

TEST(DocumentText, HostileTextsInEverySlotStayWellFormed) {
  testing::TempDir dir;
  SessionModel model;
  Options options;
  const std::string version = "Audition 3.0 " + kHostile;

  testing::TrackObjectLayout track;
  track.id = 10001;
  track.name = kHostile;
  const std::string files = testing::FileListData(
      testing::NewerFileListEntry("wav ", 100001, "C:\\" + kHostile + "\\take.wav", 96000) +
      testing::FileListEndMarker());
  BlockRecord72 block;
  block.ClipId = 1;
  block.FileId = 100001;
  block.GainLeft = block.GainRight = 1;
  block.Length = 1000;
  block.TrackId = 10001;
  const std::string blocks = testing::Block25ChunkData(
      1, 72,
      testing::StoredBlock72Bytes(block) +
          testing::BlockFadeRecordBytes(BlockFadeRecord{0, 0, 19, 19, 0, 0}));
  const std::string cues = Bytes()
                               .i32(2)
                               .append(cue(10, 0, kHostile, "cue ", kHostile))
                               .append(cue(20, 5, "region", "rgn ", std::string("]]>") + '\0'));

  const std::string source =
      SessionBuilder()
          .header(44100)
          .version(version)
          .chunk("LIST", files)
          .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}))
          .chunk("bk25", blocks)
          .chunk("cues", cues)
          .writeTo(dir.file("in.ses"));
  options.CurrentSESFile = "C:\\" + kHostile + ".ses";
  const std::string target = dir.file("a&b<c>--\xC3\xA9.sesx");
  std::string versionText;
  ASSERT_EQ(ImportSESFileInto(model, options, source, versionText, target, 0), 0);
  ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;

  const std::string doc = testing::ReadWholeFile(target);
  testing::XmlDocument xml(doc);
  ASSERT_TRUE(xml.ok()) << xml.error() << "\n" << doc;
  EXPECT_EQ(xml.values("//audioTrack/trackParameters/name"),
            std::vector<std::string>{kHostileSeen});
  EXPECT_EQ(xml.values("/sesx/files/file/@absolutePath"),
            std::vector<std::string>{"C:\\" + kHostileSeen + "\\take.wav"});
  EXPECT_EQ(xml.count("//audioTrack/audioClip"), 1u);

  // The marker packet inside its CDATA is a document of its own.
  const std::vector<std::string> packets = xml.values("/sesx/session/xmpMetadata");
  ASSERT_EQ(packets.size(), 1u);
  testing::XmlDocument xmp(packets[0]);
  ASSERT_TRUE(xmp.ok()) << xmp.error() << "\n" << packets[0];
  EXPECT_NE(packets[0].find("&lt;a&amp;b &quot;q&quot; ]]&gt; -- "), std::string::npos);

  // The two comments keep their texts without ever holding "--" inside.
  const std::size_t comments = doc.find("<!-- Converted ");
  ASSERT_NE(comments, std::string::npos);
  const std::string tail = doc.substr(comments);
  EXPECT_EQ(tail.find("--", 4), tail.find("-->"));
}

}  // namespace
}  // namespace karvel
