// Clip groups of sessions whose tracks each hold a video clip and an audio
// clip in one group: every item of a group names one clip element of the
// document, by the track id and clip id the document writes, and no item
// repeats. The document writes every video clip with id 0 on its video track
// (id 0), so only the first of them can be named, and a track the document
// writes beside a video object never carries id 0 itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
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

constexpr int32_t kAudioFile = 100001;
constexpr int32_t kVideoFile = 100002;

std::string trackList(const std::string& version, int tracks) {
  if (version == "Audition 1.5") {
    std::vector<testing::TrksRecordLayout> records(static_cast<std::size_t>(tracks));
    for (int i = 0; i < tracks; ++i) {
      records[i].name = "Track " + std::to_string(i + 1);
      records[i].storedId = i + 1;
    }
    return testing::TrksChunkData(version, records).str();
  }
  std::vector<testing::Bytes> objects;
  for (int i = 1; i <= tracks; ++i) {
    testing::TrackObjectLayout t;
    t.id = 10000 + i;
    t.name = "Track " + std::to_string(i);
    objects.push_back(testing::TrackObjectBytes(t));
  }
  return testing::TracksChunkData(tracks, objects).str();
}

// A session of the video file and the audio file, its track list chunk,
// blockCount "bk25" blocks and the "grps" data.
std::string sessionOf(const std::string& version, const std::string& trackChunk,
                      const std::string& trackList, int32_t blockCount, const std::string& blocks,
                      const std::string& groups) {
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("LIST", testing::FileListData(
                         testing::NewerFileListEntry("VDEO", kVideoFile, "C:\\picture.avi", 0) +
                         testing::NewerFileListEntry("wav ", kAudioFile, "C:\\take.wav", 960000) +
                         testing::FileListEndMarker()))
      .chunk(trackChunk, trackList)
      .chunk("bk25", testing::Block25ChunkData(blockCount, 72, blocks))
      .chunk("grps", groups)
      .bytes();
}

// Track i (from 1) holds an audio clip of group i, and the first videoClips
// tracks a video clip of that group too.
std::string groupedSession(const std::string& version, int tracks, int videoClips) {
  const bool audition15 = version == "Audition 1.5";
  const bool audition30 = version == "Audition 3.0";
  std::string blocks;
  int32_t blockCount = 0;
  testing::Bytes groups;
  groups.i32(tracks);
  for (int i = 1; i <= tracks; ++i) {
    for (const int32_t file : {kAudioFile, kVideoFile}) {
      if (file == kVideoFile && i > videoClips) continue;
      ++blockCount;
      BlockRecord72 b;
      b.ClipId = 100000 + 2 * i + (file == kVideoFile ? 1 : 0);
      b.FileId = file;
      b.GainLeft = b.GainRight = 1;
      b.Start = i * 10000;
      b.Length = 5000;
      b.TrackId = audition15 ? i : 10000 + i;  // Audition 1.5 names the track's place
      b.GroupId = i;
      blocks += testing::StoredBlock72Bytes(b);
      if (audition30) blocks += testing::BlockFadeRecordBytes(BlockFadeRecord{});
    }
    groups.i32(i).i32(10 * i).zeros(8);
  }
  return sessionOf(version, audition15 ? "trks" : "TRKS", trackList(version, tracks), blockCount,
                   blocks, groups.str());
}

// Every item names exactly one clip element of the document, and no two
// items the same one; returns the items as (trackID, clipID).
std::set<std::pair<std::string, std::string>> NamedClips(const XmlDocument& doc) {
  const std::vector<std::string> tracks = doc.values("//item/@trackID");
  const std::vector<std::string> clips = doc.values("//item/@clipID");
  EXPECT_EQ(tracks.size(), clips.size());
  std::set<std::pair<std::string, std::string>> named;
  for (std::size_t i = 0; i < tracks.size() && i < clips.size(); ++i) {
    SCOPED_TRACE("item trackID=" + tracks[i] + " clipID=" + clips[i]);
    EXPECT_TRUE(named.emplace(tracks[i], clips[i]).second) << "the item repeats";
    EXPECT_EQ(
        doc.count("//*[self::audioTrack or self::busTrack or self::masterTrack or "
                  "self::videoTrack][@id='" +
                  tracks[i] + "']/*[self::audioClip or self::videoClip][@id='" + clips[i] + "']"),
        1u)
        << "the item names no clip element, or several";
  }
  return named;
}

TEST(GroupedVideoClips, EveryItemNamesOneClipElementOnce) {
  constexpr int kTracks = 3;
  for (const std::string version : {"Audition 1.5", "Audition 2.0", "Audition 3.0"}) {
    for (const int videoClips : {kTracks, 1}) {
      SCOPED_TRACE(version + ", video clips: " + std::to_string(videoClips));
      XmlDocument doc(testing::ConvertedDocument(groupedSession(version, kTracks, videoClips)));
      ASSERT_TRUE(doc.ok()) << doc.error();
      ASSERT_EQ(doc.count("//videoTrack"), 1u);
      ASSERT_EQ(doc.count("//videoClip"), static_cast<std::size_t>(videoClips));
      ASSERT_EQ(doc.count("//audioClip"), static_cast<std::size_t>(kTracks));
      const auto named = NamedClips(doc);
      EXPECT_EQ(doc.count("//item[@trackID='490000']"), 0u);
      // Every audio clip is named. A lone video clip is named by the ids the
      // document writes for it; of several, each would name them all.
      const std::vector<std::string> videoItems =
          doc.values("//clipGroup[name='Group 1']/item[@trackID='0']/@clipID");
      if (videoClips == 1) {
        EXPECT_EQ(named.size(), static_cast<std::size_t>(kTracks + 1));
        EXPECT_EQ(videoItems, std::vector<std::string>{"0"});
      } else {
        EXPECT_EQ(named.size(), static_cast<std::size_t>(kTracks));
        EXPECT_TRUE(videoItems.empty());
      }
    }
    testing::ExpectDocumentGrowsLinearly([&](int n) { return groupedSession(version, n, n); }, 50);
  }
}

// A track "Vocals" stored with vocalsId (and sharers - 1 more tracks with
// that id after it), with a level, equaliser settings, an effect and a send of
// its own, and one audio clip on that id per sharer; a track "Track" with an
// audio clip; a bus for the send; with videoObject, a video object first.
// Every clip, and a video clip on the video track's id, are in group 1.
std::string storedIdSession(const std::string& version, int32_t vocalsId, bool videoObject,
                            int sharers = 1) {
  const bool audition30 = version == "Audition 3.0";
  constexpr int32_t kBusNumber = 20001;
  std::vector<testing::Bytes> objects;
  if (videoObject) objects.push_back(testing::ShortObjectBytes(kVideoTrackId, "Video"));
  for (int i = 0; i < sharers; ++i) {
    testing::TrackObjectLayout vocals;
    vocals.id = vocalsId;
    vocals.name = i == 0 ? "Vocals" : "Vocals " + std::to_string(i);
    vocals.volume = {{0, 0.5}, {100, 0.6}};
    vocals.equaliser.resize(3);
    vocals.equaliser[1].value = 250;
    testing::SendLayout send;
    send.destination = kBusNumber;
    send.level = 0.25;
    send.params = {{"Level", {{0, 0.25}, {500, 0.3}}, 0.25, 0, {}}};
    vocals.sends = {send};
    const std::string effect = "FX\\Hard Limiting";
    vocals.effectRack =
        testing::EffectRackBytes({{effect + std::string(effect.size(), '~'), "", {}, {}}}).str();
    objects.push_back(testing::TrackObjectBytes(vocals));
  }
  testing::TrackObjectLayout track;
  track.id = 10001;
  track.name = "Track";
  objects.push_back(testing::TrackObjectBytes(track));
  testing::TrackObjectLayout bus;
  bus.id = 10002;
  bus.name = "Bus";
  bus.integers[3] = kBusNumber;
  objects.push_back(testing::TrackObjectBytes(bus));

  std::string blocks;
  int32_t blockCount = 0;
  const auto block = [&](int32_t file, int32_t trackId) {
    ++blockCount;
    BlockRecord72 b;
    b.ClipId = 100000 + blockCount;
    b.FileId = file;
    b.GainLeft = b.GainRight = 1;
    b.Start = blockCount * 10000;
    b.Length = 5000;
    b.TrackId = trackId;
    b.GroupId = 1;
    blocks += testing::StoredBlock72Bytes(b);
    // Audition 3.0 frames a block on the video track's id as a video block.
    if (audition30) {
      blocks += trackId == kVideoTrackId ? std::string(522, '\0')
                                         : testing::BlockFadeRecordBytes(BlockFadeRecord{});
    }
  };
  block(kVideoFile, kVideoTrackId);
  for (int i = 0; i < sharers; ++i) block(kAudioFile, vocalsId);
  block(kAudioFile, 10001);
  return sessionOf(version, "TRKS",
                   testing::TracksChunkData(static_cast<int32_t>(objects.size()), objects).str(),
                   blockCount, blocks, testing::Bytes().i32(1).i32(1).i32(10).zeros(8).str());
}

// Everything the elements inside a track write, in document order: their
// attribute values and texts (the track's own id left out).
std::vector<std::string> contentOf(const XmlDocument& doc, const std::string& track) {
  std::vector<std::string> parts = doc.values(track + "//*/@*");
  const std::vector<std::string> texts = doc.values(track + "//text()");
  parts.insert(parts.end(), texts.begin(), texts.end());
  return parts;
}

// Beside a video object no audio track carries id 0: an object stored so
// gets an id of its own, with everything it holds and the clips stored on 0,
// and the items of its clips and of the video clip each name one element.
// Without a video object the track keeps id 0, as before.
TEST(GroupedVideoClips, ATrackStoredWithIdZeroBesideAVideoObjectIsNamedApart) {
  for (const std::string version : {"Audition 2.0", "Audition 3.0"}) {
    for (const bool videoObject : {true, false}) {
      SCOPED_TRACE(version + (videoObject ? ", video object" : ", no video object"));
      XmlDocument doc(testing::ConvertedDocument(storedIdSession(version, 0, videoObject)));
      ASSERT_TRUE(doc.ok()) << doc.error();
      const std::string vocals = "//audioTrack[trackParameters/name='Vocals']";
      const std::vector<std::string> id = doc.values(vocals + "/@id");
      ASSERT_EQ(id.size(), 1u);
      if (videoObject) {
        EXPECT_EQ(doc.count("//videoTrack/videoClip"), 1u);
        for (const char* taken : {"0", "490000", "10001", "10002"}) EXPECT_NE(id[0], taken);
      } else {
        EXPECT_EQ(doc.count("//videoTrack"), 0u);
        EXPECT_EQ(id[0], "0");
      }
      EXPECT_EQ(doc.count(vocals + "/audioClip"), 1u);
      EXPECT_EQ(doc.count("//audioClip"), 2u);
      EXPECT_EQ(NamedClips(doc).size(), videoObject ? 3u : 2u);
      // The track holds what it holds when stored with an ordinary id.
      XmlDocument reference(
          testing::ConvertedDocument(storedIdSession(version, 10005, videoObject)));
      ASSERT_TRUE(reference.ok()) << reference.error();
      EXPECT_EQ(contentOf(doc, vocals), contentOf(reference, vocals));
      EXPECT_EQ(doc.count(vocals + "/effectsRack/slot"), 1u);
      EXPECT_EQ(doc.values(vocals + "/sendList/sendSlot[@slotIndex='0']/@sendOutputID"),
                doc.values("//busTrack[trackParameters/name='Bus']/@id"));
    }
    // Many objects stored with 0: the first holds the clips on 0, and each
    // holds what it holds once.
    testing::ExpectDocumentGrowsLinearly(
        [&](int n) { return storedIdSession(version, 0, true, n); }, 50);
  }
}

}  // namespace
}  // namespace karvel
