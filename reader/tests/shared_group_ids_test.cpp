// Group rows that share a group number: the document holds one group per
// number with each member clip once, so it grows with the session and not
// with rows times clips.
#include <gtest/gtest.h>

#include <string>

#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/converted_document.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

constexpr int kRows = 100;

// One track, n clips of group 1 and n "grps" rows of group 1.
std::string sharedGroupSession(int n) {
  std::string blocks;
  testing::Bytes groups;
  groups.i32(n);
  for (int i = 1; i <= n; ++i) {
    BlockRecord72 b;
    b.ClipId = 100000 + i;
    b.FileId = 100001;
    b.GainLeft = b.GainRight = 1;
    b.Start = i * 1000;
    b.Length = 500;
    b.TrackId = 10001;
    b.GroupId = 1;
    blocks += testing::StoredBlock72Bytes(b);
    groups.i32(1).i32(i % 240).zeros(8);
  }
  testing::TrackObjectLayout track;
  track.id = 10001;
  return testing::SessionBuilder()
      .header(44100)
      .version("Audition 2.0")
      .chunk("LIST", testing::FileListData(
                         testing::NewerFileListEntry("wav ", 100001, "C:\\a.wav", 960000) +
                         testing::FileListEndMarker()))
      .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
      .chunk("bk25", testing::Block25ChunkData(n, 72, blocks))
      .chunk("grps", groups.str())
      .bytes();
}

TEST(SharedGroupIds, RowsOfOneGroupNumberGiveOneGroupWithEachClipOnce) {
  testing::XmlDocument doc(testing::ConvertedDocument(sharedGroupSession(kRows)));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//clipGroup"), 1u);
  EXPECT_EQ(doc.values("//clipGroup/@hue"), std::vector<std::string>{"2"});  // the first row's
  EXPECT_EQ(doc.count("//clipGroup/item"), static_cast<std::size_t>(kRows));
  EXPECT_EQ(doc.count("//audioClip"), static_cast<std::size_t>(kRows));
  testing::ExpectDocumentGrowsLinearly(sharedGroupSession, kRows / 2);
}

}  // namespace
}  // namespace karvel
