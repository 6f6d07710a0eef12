// Sessions whose rows would make several video tracks: several video objects,
// an ordinary object stored with the video track's id, and old layouts whose
// video clips lie on many tracks. The document holds one video track, the
// first row that carries its id, and every video clip once on it, so it grows
// with the session and never with the square of its video rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

using testing::XmlDocument;

constexpr int kVideoRows = 100;
constexpr int32_t kVideoFile = 100001;
// What follows a "bk25" block of the video track in Audition 3.0.
constexpr std::size_t kVideoBlockTail = 522;

std::string videoFileList() {
  return testing::FileListData(testing::NewerFileListEntry("VDEO", kVideoFile, "C:\\v.avi", 0) +
                               testing::FileListEndMarker());
}

// Audition 3.0 "bk25" blocks of the video file on the video track.
std::string videoBlocks(int clips) {
  std::string blocks;
  for (int i = 1; i <= clips; ++i) {
    BlockRecord72 b;
    b.ClipId = 100000 + i;
    b.FileId = kVideoFile;
    b.GainLeft = b.GainRight = 1;
    b.Start = i * 1000;
    b.Length = 500;
    b.TrackId = kVideoTrackId;
    blocks += testing::StoredBlock72Bytes(b) + std::string(kVideoBlockTail, '\0');
  }
  return testing::Block25ChunkData(clips, 72, blocks);
}

std::string audition30Session(const std::vector<testing::Bytes>& objects, int clips) {
  return testing::SessionBuilder()
      .header(44100)
      .version("Audition 3.0")
      .chunk("LIST", videoFileList())
      .chunk("TRKS", testing::TracksChunkData(static_cast<int32_t>(objects.size()), objects).str())
      .chunk("bk25", videoBlocks(clips))
      .bytes();
}

testing::Bytes ordinaryObject(int32_t id, const std::string& name) {
  testing::TrackObjectLayout track;
  track.id = id;
  track.name = name;
  return testing::TrackObjectBytes(track);
}

// n video objects, each with the ordinary object that follows it, and n
// video clips.
std::string videoObjectsSession(int n) {
  std::vector<testing::Bytes> objects;
  for (int i = 1; i <= n; ++i) {
    objects.push_back(testing::ShortObjectBytes(kVideoTrackId, "Video " + std::to_string(i)));
    objects.push_back(ordinaryObject(10000 + i, "Track " + std::to_string(i)));
  }
  return audition30Session(objects, n);
}

// Cool Edit Pro 2.1 "trks" records and "bk20" blocks: one video clip on each
// of n tracks.
std::string oldLayoutSession(int n) {
  const std::string version = "Cool Edit Pro 2.1";
  std::vector<testing::TrksRecordLayout> records;
  std::string blocks;
  for (int i = 1; i <= n; ++i) {
    testing::TrksRecordLayout r;
    r.name = "Track " + std::to_string(i);
    r.storedId = i;
    records.push_back(r);
    BlockRecord72 b;
    b.ClipId = i;
    b.FileId = 1;
    b.GainLeft = b.GainRight = 1;
    b.Start = i * 1000;
    b.Length = 500;
    b.TrackId = i;
    blocks += testing::Block20RecordBytes(b);
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST", testing::FileListData(testing::NewerFileListEntry("VDEO", 1, "C:\\v.avi", 0) +
                                           testing::FileListEndMarker()))
      .chunk("trks", testing::TrksChunkData(version, records).str())
      .chunk("bk20", testing::Block20ChunkData(n, blocks))
      .bytes();
}

TEST(OneVideoTrack, SeveralVideoObjectsGiveOneVideoTrack) {
  XmlDocument doc(testing::ConvertedDocument(videoObjectsSession(kVideoRows)));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//videoTrack"), 1u);
  EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"), std::vector<std::string>{"Video 1"});
  EXPECT_EQ(doc.count("//videoTrack/videoClip"), static_cast<std::size_t>(kVideoRows));
  EXPECT_EQ(doc.count("//audioTrack"), static_cast<std::size_t>(kVideoRows));
  testing::ExpectDocumentGrowsLinearly(videoObjectsSession, kVideoRows / 2);
}

TEST(OneVideoTrack, AnOrdinaryObjectStoredWithTheVideoIdIsNoSecondVideoTrack) {
  // The first row with the id is the video track, whichever object it came from.
  const struct {
    std::vector<testing::Bytes> objects;
    const char* videoTrackName;
  } cases[] = {
      {{testing::ShortObjectBytes(kVideoTrackId, "Video"), ordinaryObject(kVideoTrackId, "Stored"),
        ordinaryObject(10001, "Track")},
       "Video"},
      {{ordinaryObject(kVideoTrackId, "Stored"), testing::ShortObjectBytes(kVideoTrackId, "Video"),
        ordinaryObject(10001, "Track")},
       "Stored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.videoTrackName);
    XmlDocument doc(testing::ConvertedDocument(audition30Session(c.objects, 3)));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"),
              std::vector<std::string>{c.videoTrackName});
    EXPECT_EQ(doc.count("//videoClip"), 3u);
    EXPECT_EQ(doc.values("//audioTrack/@id"), std::vector<std::string>{"10001"});
  }
}

TEST(OneVideoTrack, VideoClipsOnManyTracksOfAnOldLayoutGiveOneVideoTrack) {
  XmlDocument doc(testing::ConvertedDocument(oldLayoutSession(kVideoRows)));
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The first track becomes the video track; the others stay audio tracks,
  // without the video clip they held.
  EXPECT_EQ(doc.count("//videoTrack"), 1u);
  EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"), std::vector<std::string>{"Track 1"});
  EXPECT_EQ(doc.count("//videoTrack/videoClip"), static_cast<std::size_t>(kVideoRows));
  const std::vector<std::string> audioTracks = doc.values("//audioTrack/@id");
  ASSERT_EQ(audioTracks.size(), static_cast<std::size_t>(kVideoRows - 1));
  EXPECT_EQ(audioTracks.front(), "10002");
  EXPECT_EQ(doc.count("//audioClip"), 0u);
  testing::ExpectDocumentGrowsLinearly(oldLayoutSession, kVideoRows / 2);
}

}  // namespace
}  // namespace karvel
