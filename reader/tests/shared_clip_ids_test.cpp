// Damaged sessions whose blocks all carry one clip id: the id's envelope
// points arrive once, with the clip the read gave them to, so the document
// stays as small as the file; the shared fade rows still mark every clip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

constexpr int32_t kSharedId = 7;
constexpr int kBlocks = 3;
constexpr int kPoints = 4;
// The block stored first starts last, so the clip that owns the points is
// written last.
constexpr int32_t kStarts[kBlocks] = {100000, 0, 50000};

std::string tracks(const char* version) {
  testing::TrksRecordLayout track;
  track.storedId = 1;
  return testing::TrksChunkData(version, {track}).str();
}

BlockRecord block(int32_t start) {
  BlockRecord b;
  b.ClipId = kSharedId;
  b.FileId = 1;
  b.TrackId = 1;
  b.GainLeft = b.GainRight = 1;
  b.Start = start;
  b.Length = 1000;
  return b;
}

// "blk " blocks and "envp" points.
std::string blockListSession() {
  const char* version = "Cool Edit 2000 1.0";
  std::string records;
  for (const int32_t start : kStarts) records += testing::BlockInputRecordBytes(block(start));
  testing::Bytes envelope;
  envelope.i32(1).i32(0).i32(kSharedId).i32(kPoints).i32(0);
  for (int p = 0; p < kPoints; ++p) envelope.i32(p * 100).i32(0).f64(0.5).i32(0).i32(0);
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST", testing::FileListData(testing::OlderFileListEntry("wav ", 1, "C:\\a.wav") +
                                           testing::FileListEndMarker()))
      .chunk("trks", tracks(version))
      .chunk("blk ", testing::BlockChunkData(kBlocks, records))
      .chunk("envp", envelope.str())
      .bytes();
}

// "bk20" blocks and "ep20" points.
std::string block20Session() {
  const char* version = "Cool Edit Pro 2.00";
  std::string records;
  for (const int32_t start : kStarts) {
    const BlockRecord b = block(start);
    BlockRecord72 b72;
    b72.ClipId = b.ClipId;
    b72.FileId = b.FileId;
    b72.TrackId = b.TrackId;
    b72.GainLeft = b72.GainRight = 1;
    b72.Start = b.Start;
    b72.Length = b.Length;
    records += testing::Block20RecordBytes(b72);
  }
  testing::Bytes envelope;
  envelope.i32(1).i32(0).i32(0).i32(kSharedId).i32(1).i32(kPoints).i32(1).i32(0);
  for (int p = 0; p < kPoints; ++p) envelope.i32(p * 100).f64(0.5);
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST",
             testing::FileListData(testing::NewerFileListEntry("wav ", 1, "C:\\a.wav", 44100) +
                                   testing::FileListEndMarker()))
      .chunk("trks", tracks(version))
      .chunk("bk20", testing::Block20ChunkData(kBlocks, records))
      .chunk("ep20", envelope.str())
      .bytes();
}

TEST(SharedClipIds, EnvelopePointsArriveOnceWithTheClipTheyWereGivenTo) {
  for (const std::string& bytes : {blockListSession(), block20Session()}) {
    testing::TempDir dir;
    testing::WriteWholeFile(dir.file("in.ses"), bytes);
    SessionModel model;
    Options options;
    std::string version;
    ASSERT_EQ(
        ImportSESFileInto(model, options, dir.file("in.ses"), version, dir.file("out.sesx"), 0), 0);
    ASSERT_TRUE(options.LastDocumentWritten) << version << ": " << options.LastError;
    testing::XmlDocument doc(testing::ReadWholeFile(dir.file("out.sesx")));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.count("//audioClip"), static_cast<std::size_t>(kBlocks)) << version;
    // The points read, not clips times points.
    EXPECT_EQ(doc.count("//audioClip//parameterKeyframe"), static_cast<std::size_t>(kPoints))
        << version;
    EXPECT_EQ(doc.count("//audioClip[@startPoint='100000']//parameterKeyframe"),
              static_cast<std::size_t>(kPoints))
        << version;
    // Every clip keeps its fade lines and its (empty) envelope lists.
    EXPECT_EQ(doc.count("//audioClip/fadeIn"), static_cast<std::size_t>(kBlocks)) << version;
    EXPECT_EQ(doc.count("//audioClip//parameterKeyframes"), static_cast<std::size_t>(2 * kBlocks))
        << version;
  }
}

}  // namespace
}  // namespace karvel
