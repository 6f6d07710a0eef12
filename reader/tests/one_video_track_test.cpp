// Sessions whose rows would make several video tracks: several video objects,
// an ordinary object stored with the video track's id, and old layouts whose
// video clips lie on many tracks. The document holds one video track, the
// first row that carries its id, and every video clip once on it, so it grows
// with the session and never with the square of its video rows. Where the
// track list marks its video objects, only they carry the video track's id:
// an ordinary object stored with it is a track of its own with its clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/converted_document.h"
#include "testing/effects_builder.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::XmlDocument;

constexpr int kVideoRows = 100;
constexpr int32_t kVideoFile = 100001;
constexpr int32_t kAudioFile = 100002;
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
  // The video object is the video track, before or after the ordinary object
  // stored with its id, which is an audio track of its own.
  const struct {
    std::vector<testing::Bytes> objects;
    const char* order;
  } cases[] = {
      {{testing::ShortObjectBytes(kVideoTrackId, "Video"), ordinaryObject(kVideoTrackId, "Stored"),
        ordinaryObject(10001, "Track")},
       "video object first"},
      {{ordinaryObject(kVideoTrackId, "Stored"), testing::ShortObjectBytes(kVideoTrackId, "Video"),
        ordinaryObject(10001, "Track")},
       "ordinary object first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    XmlDocument doc(testing::ConvertedDocument(audition30Session(c.objects, 3)));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"), std::vector<std::string>{"Video"});
    EXPECT_EQ(doc.count("//videoClip"), 3u);
    EXPECT_EQ(doc.values("//audioTrack/trackParameters/name"),
              (std::vector<std::string>{"Stored", "Track"}));
    const std::vector<std::string> ids = doc.values("//audioTrack/@id");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], "490000");
    EXPECT_EQ(ids[1], "10001");
  }
}

// A track "Vocals" stored with the video track's id, with an effect of its
// own, after a video object or without one, and two clips stored on that id:
// one of the video file, one of an audio file.
std::string vocalsSession(const std::string& version, bool videoObject) {
  std::vector<testing::Bytes> objects;
  if (videoObject) objects.push_back(testing::ShortObjectBytes(kVideoTrackId, "Video"));
  testing::TrackObjectLayout vocals;
  vocals.id = kVideoTrackId;
  vocals.name = "Vocals";
  vocals.volume = {{0, 0.5}};
  const std::string effect = "FX\\Hard Limiting";
  vocals.effectRack =
      testing::EffectRackBytes({{effect + std::string(effect.size(), '~'), "", {}, {}}}).str();
  objects.push_back(testing::TrackObjectBytes(vocals));
  objects.push_back(ordinaryObject(10001, "Track"));

  std::string blocks;
  for (const int32_t file : {kVideoFile, kAudioFile}) {
    BlockRecord72 b;
    b.ClipId = file;
    b.FileId = file;
    b.GainLeft = b.GainRight = 1;
    b.Length = 500;
    b.TrackId = kVideoTrackId;
    blocks += testing::StoredBlock72Bytes(b);
    // Audition 3.0 frames every block on the video track's id as a video block.
    if (version == "Audition 3.0") blocks += std::string(kVideoBlockTail, '\0');
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST", testing::FileListData(
                         testing::NewerFileListEntry("VDEO", kVideoFile, "C:\\v.avi", 0) +
                         testing::NewerFileListEntry("wav ", kAudioFile, "C:\\vocals.wav", 960000) +
                         testing::FileListEndMarker()))
      .chunk("TRKS", testing::TracksChunkData(static_cast<int32_t>(objects.size()), objects).str())
      .chunk("bk25", testing::Block25ChunkData(2, 72, blocks))
      .bytes();
}

TEST(OneVideoTrack, AnOrdinaryObjectStoredWithTheVideoIdKeepsItsTrackAndAudioClips) {
  for (const std::string version : {"Audition 2.0", "Audition 3.0"}) {
    for (const bool videoObject : {true, false}) {
      SCOPED_TRACE(version + (videoObject ? ", after a video object" : ", no video object"));
      XmlDocument doc(testing::ConvertedDocument(vocalsSession(version, videoObject)));
      ASSERT_TRUE(doc.ok()) << doc.error();
      // The track keeps its name, its effect and its level under an id of
      // its own, and holds the audio clip, as an audio clip.
      const std::string vocals = "//audioTrack[trackParameters/name='Vocals']";
      const std::vector<std::string> id = doc.values(vocals + "/@id");
      EXPECT_EQ(id.size(), 1u);
      for (const char* taken : {"490000", "10001"}) {
        EXPECT_EQ(std::count(id.begin(), id.end(), taken), 0) << taken;
      }
      EXPECT_EQ(doc.values(vocals + "/effectsRack/slot/component/@name"),
                std::vector<std::string>{"Hard Limiting"});
      EXPECT_EQ(doc.values(vocals + "/trackAudioParameters/component[@id='trackFader']/"
                                    "parameter[@index='0']/@parameterValue"),
                std::vector<std::string>{".5"});
      EXPECT_EQ(doc.values(vocals + "/audioClip/@fileID"),
                doc.values("//files/file[contains(@absolutePath, 'vocals.wav')]/@id"));
      EXPECT_EQ(doc.count("//audioClip"), 1u);
      EXPECT_EQ(doc.count("//videoClip[@name='vocals.wav']"), 0u);
      // Only the video object holds the video track's id: without it the
      // session has no video track, and the video clip stays out.
      if (videoObject) {
        EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"),
                  std::vector<std::string>{"Video"});
        EXPECT_EQ(doc.values("//videoClip/@name"), std::vector<std::string>{"v.avi"});
      } else {
        EXPECT_EQ(doc.count("//videoTrack"), 0u);
      }
    }
  }
}

// A video object, a track "Vocals" stored with storedId and a track "Track"
// stored with 10001, with audio blocks of one table ("bk25" or "blk ") on
// the tracks given, in that order; the "bk25" blocks not on the video
// track's id with the fade record given.
std::string claimedIdSession(const std::string& version, int32_t storedId, const std::string& table,
                             const std::vector<int32_t>& blockTracks,
                             const BlockFadeRecord& fade = {}) {
  const std::vector<testing::Bytes> objects = {testing::ShortObjectBytes(kVideoTrackId, "Video"),
                                               ordinaryObject(storedId, "Vocals"),
                                               ordinaryObject(10001, "Track")};
  std::string blocks;
  int32_t clipId = 100000;
  for (const int32_t track : blockTracks) {
    const auto audioBlock = [&]<class Block>(Block b) {
      b.ClipId = ++clipId;
      b.FileId = kAudioFile;
      b.GainLeft = b.GainRight = 1;
      b.Length = 500;
      b.TrackId = track;
      return b;
    };
    if (table == "blk ") {
      blocks += testing::StoredBlockRecordBytes(audioBlock(BlockRecord{}));
      continue;
    }
    blocks += testing::StoredBlock72Bytes(audioBlock(BlockRecord72{}));
    if (version == "Audition 3.0") {
      blocks += track == kVideoTrackId ? std::string(kVideoBlockTail, '\0')
                                       : testing::BlockFadeRecordBytes(fade);
    }
  }
  const auto count = static_cast<int32_t>(blockTracks.size());
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST", testing::FileListData(
                         testing::NewerFileListEntry("wav ", kAudioFile, "C:\\take.wav", 960000) +
                         testing::FileListEndMarker()))
      .chunk("TRKS", testing::TracksChunkData(static_cast<int32_t>(objects.size()), objects).str())
      .chunk(table, table == "blk " ? testing::BlockChunkData(count, blocks)
                                    : testing::Block25ChunkData(count, 72, blocks))
      .bytes();
}

// An audio clip stored on an id that only the video object keeps (the video
// track's, and 0, which the document writes for it) goes to the ordinary
// track stored with that id, from either block table.
TEST(OneVideoTrack, AudioClipsOnAKeptIdGoToTheTrackStoredWithIt) {
  for (const std::string version : {"Audition 2.0", "Audition 3.0"}) {
    for (const int32_t storedId : {kVideoTrackId, 0}) {
      for (const std::string table : {"bk25", "blk "}) {
        SCOPED_TRACE(version + ", stored " + std::to_string(storedId) + ", " + table);
        XmlDocument doc(
            testing::ConvertedDocument(claimedIdSession(version, storedId, table, {storedId})));
        ASSERT_TRUE(doc.ok()) << doc.error();
        const std::string vocals = "//audioTrack[trackParameters/name='Vocals']";
        const std::vector<std::string> id = doc.values(vocals + "/@id");
        ASSERT_EQ(id.size(), 1u);
        for (const char* taken : {"0", "490000", "10001"}) EXPECT_NE(id[0], taken);
        EXPECT_EQ(doc.count("//audioClip"), 1u);
        EXPECT_EQ(doc.values(vocals + "/audioClip/@fileID"),
                  doc.values("//files/file[contains(@absolutePath, 'take.wav')]/@id"));
        EXPECT_EQ(doc.count("//videoClip"), 0u);
      }
    }
  }
}

// Audition 3.0 frames a block on the video track's id as a video block, which
// stores no fade record: its audio clip keeps the default fades, whatever
// fade record a later block stores.
TEST(OneVideoTrack, AnAudioClipOfAVideoBlockHasTheDefaultFades) {
  const BlockFadeRecord fade{10, 20, 5, 6, 1, 0};
  XmlDocument doc(testing::ConvertedDocument(
      claimedIdSession("Audition 3.0", kVideoTrackId, "bk25", {kVideoTrackId, 10001}, fade)));
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto shapes = [&doc](const std::string& name) {
    const std::string clip = "//audioTrack[trackParameters/name='" + name + "']/audioClip";
    return doc.values(clip + "/fadeIn/@shape | " + clip + "/fadeOut/@shape");
  };
  EXPECT_EQ(shapes("Vocals"), (std::vector<std::string>{"19", "19"}));
  EXPECT_EQ(shapes("Track"), (std::vector<std::string>{"5", "6"}));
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
