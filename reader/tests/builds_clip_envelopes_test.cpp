/*
 * Checks how BuildClipEnvelopesAndOrder turns envelope points into clip envelope rows and moves
 * clips of a listed video file onto the video track, and how ClipSortKey and SortSessionClips
 * order clips. Each test fills a fresh SessionModel through small helpers that append rows and set
 * only the fields under test. It then runs one build and reads the tables by 1-based row index or,
 * where the build rewrites ids, by a field the build leaves alone. The SessionVersion string set
 * per test picks version-dependent rules, such as where an envelope position counts from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/read_error.h"
#include "reader/builds.h"
#include "reader/builds/clip_order.h"
#include "reader/model.h"

namespace karvel {
namespace {

// Returns the appended row so a caller can set a further field, such as SourceIn or Length, in the
// same expression.
SessionClipRecord& addClip(SessionModel& m, int32_t clipId, int32_t trackId, double start = 0,
                           int32_t trackNumber = 0) {
  SessionClipRecord& c = m.SessionClips.append();
  c.ClipId = clipId;
  c.TrackId = trackId;
  c.Start = start;
  c.TrackNumber = trackNumber;
  return c;
}

// ownerId may be a small stored id; the build raises it into the clip id range before looking for
// the clip.
void addPoint(SessionModel& m, int32_t ownerId, int32_t kind, int32_t position, double value) {
  EnvelopePointRecord& p = m.EnvelopePointList.append();
  p.OwnerId = ownerId;
  p.Kind = kind;
  p.Position = position;
  p.Value = value;
}

TEST(ClipEnvelopes, PointsTiedToTheirClip) {
  SessionModel m;
  m.SessionVersion = "Audition 3.0";
  addClip(m, 300000007, 10001).SourceIn = 400;
  addClip(m, 100000, 10002);
  // Owner 7 plus 300000000 gives 300000007, which is how this point finds the first clip and takes
  // its track id 10001.
  addPoint(m, 7, 1, 1000, 0.5);
  // The negative position -20 comes out as 0 in the row built from it.
  addPoint(m, 100000, 2, -20, 0.25);
  addPoint(m, 100000, 3, 30, 0.75);
  addPoint(m, 8, 1, 50, 1.0);  // no such clip
  BuildClipEnvelopesAndOrder(m);
  // One row per point, including the point with no clip, in the order the points were added.
  ASSERT_EQ(m.ClipEnvelopes.count(), 4u);
  const ClipEnvelopeRecord& a = m.ClipEnvelopes[1];
  EXPECT_EQ(a.OwnerId, 300000007);
  EXPECT_EQ(a.TrackId, 10001);
  EXPECT_EQ(a.Kind, 1);
  EXPECT_EQ(a.Position, 1000);  // whatever the clip's source in
  EXPECT_EQ(a.Value, 0.5);
  EXPECT_EQ(m.ClipEnvelopes[2].OwnerId, 100000);
  EXPECT_EQ(m.ClipEnvelopes[2].Kind, 2);
  EXPECT_EQ(m.ClipEnvelopes[2].Position, 0);
  // Kind 3 comes out as 0, while kind 2 in the row before is kept.
  EXPECT_EQ(m.ClipEnvelopes[3].Kind, 0);
  EXPECT_EQ(m.ClipEnvelopes[3].Position, 30);
  EXPECT_EQ(m.ClipEnvelopes[3].Value, 0.75);
  // The unmatched point keeps only its raised owner id; its track, kind, position and value are
  // all zero.
  const ClipEnvelopeRecord& lost = m.ClipEnvelopes[4];
  EXPECT_EQ(lost.OwnerId, 300000008);
  EXPECT_EQ(lost.Kind, 0);
  EXPECT_EQ(lost.TrackId, 0);
  EXPECT_EQ(lost.Position, 0);
  EXPECT_EQ(lost.Value, 0);
}

TEST(ClipEnvelopes, OldestVersionsCountFromTheClipsSource) {
  for (const char* version : {"Cool Edit 2000 1.0", "Cool Edit Pro 1.2", "Cool Edit Pro 1.2a"}) {
    SCOPED_TRACE(version);
    SessionModel m;
    m.SessionVersion = version;
    addClip(m, 300000001, 1).SourceIn = 400;
    addClip(m, 300000002, 1).SourceIn = 1500;
    addPoint(m, 1, 1, 1000, 1);
    addPoint(m, 2, 1, 1000, 1);
    BuildClipEnvelopesAndOrder(m);
    // For these versions a position counts from the clip's SourceIn: 1000 - 400 = 600 for the
    // first clip, while 1000 - 1500 = -500 is clamped to 0 for the second.
    EXPECT_EQ(m.ClipEnvelopes[1].Position, 600);
    EXPECT_EQ(m.ClipEnvelopes[2].Position, 0);
  }
}

TEST(ClipEnvelopes, PositionBeyondTheRangeFails) {
  SessionModel m;
  m.SessionVersion = "Cool Edit 2000 1.0";
  addClip(m, 300000001, 1).SourceIn = -2000000000;
  // 2000000000 minus a SourceIn of -2000000000 gives 4000000000, past the 2147483647 an int32
  // holds, so the build throws ReadError instead of storing a wrapped value.
  addPoint(m, 1, 1, 2000000000, 1);
  EXPECT_THROW(BuildClipEnvelopesAndOrder(m), ReadError);
}

// The key is the track number followed by the start written in ten zero-padded places, with
// leading zeros dropped: track 2, start 5 gives "2" + "0000000005", and track 0, start 44100 gives
// "0" + "0000044100", read as "44100".
TEST(ClipSortKey, TrackNumberThenStart) {
  const struct {
    int32_t track;
    double start;
    const char* key;
  } cases[] = {
      {2, 5, "20000000005"},
      {10, 0, "100000000000"},
      {0, 44100, "44100"},
      {0, 0, "0"},
      {3, 9999999999.0, "39999999999"},
      {2, -123, "2000000"},               // digits before the "-" only
      {2, -999999999, "2"},               // "-" first in the ten places
      {2, -2147483648.0, "22147483648"},  // too long: the "-" falls off
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClipSortKey(c.track, c.start), c.key) << c.track << " " << c.start;
  }
}

TEST(ClipSortKey, OrderByKeyKeepsTiesInTheirOrder) {
  SessionModel m;
  addClip(m, 1, 0, 5, 10);
  addClip(m, 2, 0, 5, 2);
  addClip(m, 3, 0, 44100, 0);
  addClip(m, 4, 0, 5, 2);  // ties with clip 2
  addClip(m, 5, 0, -123, 2);
  addClip(m, 6, 0, 0, 2);
  // The clips come out ascending by the keys' numeric values, not as text, where "100000000005"
  // would sort first; clips 2 and 4 tie and keep their table order.
  SortSessionClips(m);
  std::vector<int32_t> order;
  for (const SessionClipRecord& c : m.SessionClips) order.push_back(c.ClipId);
  // Keys: 100000000005, 20000000005, 44100, 20000000005, 2000000, 20000000000.
  EXPECT_EQ(order, (std::vector<int32_t>{3, 5, 6, 2, 4, 1}));
  // The slot at elements()[0] lies before row 1, and the sort leaves its ClipId at 0.
  EXPECT_EQ(m.SessionClips.elements()[0].ClipId, 0);
}

// Each test starts as Audition 1.5. File kind 3 marks a video file, and each track is named "T"
// plus its id, so a video track row made from a track can be traced by its name.
class VideoClip : public ::testing::Test {
 protected:
  void SetUp() override { m.SessionVersion = "Audition 1.5"; }
  void file(int32_t id, int32_t kind) {
    SessionFileRecord& f = m.SessionFiles.append();
    f.Id = id;
    f.Kind = kind;
  }
  void track(int32_t id, int32_t number) {
    SessionTrackRecord& t = m.SessionTracks.append();
    t.Id = id;
    t.TrackNumber = number;
    t.Name = "T" + std::to_string(id);
  }
  SessionClipRecord& clip(int32_t clipId, int32_t fileId, int32_t trackId, int32_t number) {
    SessionClipRecord& c = addClip(m, clipId, trackId, 0, number);
    c.FileId = fileId;
    return c;
  }
  // Clips are told apart by their Length, which nothing here changes.
  const SessionClipRecord& clipMarked(double length) {
    for (const SessionClipRecord& c : m.SessionClips) {
      if (c.Length == length) return c;
    }
    // Throws rather than return a reference to nothing when no clip has the given length.
    throw std::logic_error("no clip");
  }
  std::vector<int32_t> trackIds() const {
    std::vector<int32_t> ids;
    for (const SessionTrackRecord& t : m.SessionTracks) ids.push_back(t.Id);
    return ids;
  }

  SessionModel m;
};

TEST_F(VideoClip, ClipsOfAVideoFileMoveToTheVideoTrack) {
  m.VideoFileListed = true;
  file(2000001, 3);
  file(2000002, 1);
  track(10001, 1);
  track(10002, 2);
  track(10003, 3);
  clip(300000001, 2000001, 10001, 1).Length = 1;
  clip(300000002, 2000001, 10003, 3).Length = 2;  // a second video clip, other track
  clip(300000003, 2000002, 10002, 2).Length = 3;
  m.ClipFades.append().ClipId = 300000001;
  BuildClipEnvelopesAndOrder(m);
  // Both video clips take kVideoClipId, so two rows carry the same clip id afterwards; the audio
  // clip keeps both its ids.
  EXPECT_EQ(clipMarked(1).ClipId, kVideoClipId);
  EXPECT_EQ(clipMarked(1).TrackId, kVideoTrackId);
  EXPECT_EQ(clipMarked(2).ClipId, kVideoClipId);
  EXPECT_EQ(clipMarked(2).TrackId, kVideoTrackId);
  EXPECT_EQ(clipMarked(3).ClipId, 300000003);
  EXPECT_EQ(clipMarked(3).TrackId, 10002);
  // One video track: the first track that held a video clip. The other
  // keeps its id, without the clip.
  EXPECT_EQ(trackIds(), (std::vector<int32_t>{kVideoTrackId, 10002, 10003}));
  EXPECT_EQ(m.ClipFades[1].ClipId, 300000001);  // made before, kept
}

TEST_F(VideoClip, TheVideoTrackIsTheFirstTrackHoldingAVideoClip) {
  m.VideoFileListed = true;
  file(2000001, 3);
  track(10001, 1);
  track(10002, 2);
  track(10003, 3);
  clip(300000001, 2000001, 10003, 3).Length = 1;  // first in the clip table
  clip(300000002, 2000001, 10002, 2).Length = 2;
  BuildClipEnvelopesAndOrder(m);
  // Track 10002 comes before 10003 in the track table, so it becomes the video track, even though
  // the clip on 10003 comes first in the clip table.
  EXPECT_EQ(trackIds(), (std::vector<int32_t>{10001, kVideoTrackId, 10003}));
}

TEST_F(VideoClip, AVideoTrackRowAlreadyThereIsTheVideoTrack) {
  m.VideoFileListed = true;
  file(2000001, 3);
  track(10001, 1);
  // A row already carrying kVideoTrackId is used as it is: 10001 keeps its id and no row is added.
  track(kVideoTrackId, 1);
  clip(300000001, 2000001, 10001, 1).Length = 1;
  BuildClipEnvelopesAndOrder(m);
  EXPECT_EQ(trackIds(), (std::vector<int32_t>{10001, kVideoTrackId}));
  EXPECT_EQ(clipMarked(1).TrackId, kVideoTrackId);
  EXPECT_EQ(clipMarked(1).ClipId, kVideoClipId);
}

TEST_F(VideoClip, TracksHoldingAudioAndVideoClipsGetOneVideoRowBetweenThem) {
  m.VideoFileListed = true;
  file(2000001, 3);
  file(2000002, 1);
  constexpr int kTracks = 50;
  // Every track also holds an audio clip, so none is renamed; a single video row is inserted
  // before the first of them and all 50 video clips go to it.
  std::vector<int32_t> ids{kVideoTrackId};
  for (int i = 1; i <= kTracks; ++i) {
    track(10000 + i, i);
    ids.push_back(10000 + i);
    clip(300000000 + 2 * i, 2000002, 10000 + i, i);
    clip(300000001 + 2 * i, 2000001, 10000 + i, i);
  }
  BuildClipEnvelopesAndOrder(m);
  EXPECT_EQ(trackIds(), ids);
  std::size_t videoClips = 0;
  // The bool adds as 0 or 1.
  for (const SessionClipRecord& c : m.SessionClips) videoClips += c.TrackId == kVideoTrackId;
  EXPECT_EQ(videoClips, static_cast<std::size_t>(kTracks));
}

TEST_F(VideoClip, NothingChangesWithoutAListedVideoFile) {
  file(2000001, 3);  // made a video file by the clip build only
  track(10001, 1);
  clip(300000001, 2000001, 10001, 1);
  BuildClipEnvelopesAndOrder(m);
  EXPECT_EQ(m.SessionClips[1].ClipId, 300000001);
  EXPECT_EQ(m.SessionClips[1].TrackId, 10001);
  EXPECT_EQ(m.SessionTracks[1].Id, 10001);
}

TEST_F(VideoClip, TrackNotFoundStillGivesTheVideoClip) {
  m.VideoFileListed = true;
  file(2000001, 3);
  track(10001, 1);
  // Track 10009 has no row. The clip is still renamed and placed on kVideoTrackId, and track 10001
  // keeps its id.
  clip(300000001, 2000001, 10009, 0);
  BuildClipEnvelopesAndOrder(m);
  EXPECT_EQ(m.SessionClips[1].ClipId, kVideoClipId);
  EXPECT_EQ(m.SessionClips[1].TrackId, kVideoTrackId);
  EXPECT_EQ(m.SessionTracks[1].Id, 10001);
}

// Renamed to the video track, a track would leave its audio clips on no
// track; it keeps its id and a video track row of its own stands before it.
TEST_F(VideoClip, TrackHoldingAudioClipsKeepsThem) {
  m.VideoFileListed = true;
  file(2000001, 3);
  file(2000002, 1);
  track(10001, 1);
  track(10002, 2);
  clip(300000001, 2000002, 10002, 2).Length = 1;
  clip(300000002, 2000001, 10002, 2).Length = 2;
  clip(300000003, 2000001, 10002, 2).Length = 3;  // a second video clip there
  BuildClipEnvelopesAndOrder(m);
  ASSERT_EQ(m.SessionTracks.count(), 3u);
  EXPECT_EQ(m.SessionTracks[1].Id, 10001);
  EXPECT_EQ(m.SessionTracks[2].Id, kVideoTrackId);
  // The inserted row copies the name and track number of the track it stands before.
  EXPECT_EQ(m.SessionTracks[2].Name.str(), "T10002");
  EXPECT_EQ(m.SessionTracks[2].TrackNumber, 2);
  EXPECT_EQ(m.SessionTracks[3].Id, 10002);
  EXPECT_EQ(clipMarked(1).TrackId, 10002);
  EXPECT_EQ(clipMarked(2).TrackId, kVideoTrackId);
  EXPECT_EQ(clipMarked(3).TrackId, kVideoTrackId);
}

TEST_F(VideoClip, ClipAlreadyOnTheVideoTrack) {
  m.SessionVersion = "Audition 3.0";
  m.VideoFileListed = true;
  file(100001, 3);
  file(100002, 1);
  track(kVideoTrackId, 1);
  clip(300000001, 100001, kVideoTrackId, 1);
  clip(300000002, 100009, kVideoTrackId, 1);  // its file was not found
  BuildClipEnvelopesAndOrder(m);
  // File 100009 is not in the file table, so that clip keeps its id. The track row already there
  // serves as the video track, so no row is added.
  ASSERT_EQ(m.SessionTracks.count(), 1u);
  EXPECT_EQ(m.SessionClips[1].ClipId, kVideoClipId);
  EXPECT_EQ(m.SessionClips[2].ClipId, 300000002);
}

}  // namespace
}  // namespace karvel
