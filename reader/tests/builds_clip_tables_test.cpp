/*
 * Checks how BuildClipTables turns a session's stored block rows into SessionClips and ClipFades
 * rows. The build reads one of Block25List, Block20List and BlockList as the clip source. It
 * raises small stored clip, file and track ids by version-dependent offsets, looks files and
 * tracks up by those ids, and writes raised file ids back into the block rows. The ClipBuild
 * fixture appends rows with only the fields under test set. Its build helper sets SessionVersion
 * before each call, because the offsets, colour sources and fade rules all follow that string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/read_error.h"
#include "reader/builds.h"
#include "reader/model.h"

namespace karvel {
namespace {

class ClipBuild : public ::testing::Test {
 protected:
  void track(int32_t id, int32_t number) {
    SessionTrackRecord& t = m.SessionTracks.append();
    t.Id = id;
    t.TrackNumber = number;
  }
  void file(int32_t id, int32_t kind) {
    SessionFileRecord& f = m.SessionFiles.append();
    f.Id = id;
    f.Kind = kind;
  }
  // Fills distinct gains, times and a colour, so a test can see each value copied into the clip.
  BlockRecord72& block25(int32_t clipId, int32_t fileId, int32_t trackId) {
    BlockRecord72& b = m.Block25List.append();
    b.ClipId = clipId;
    b.FileId = fileId;
    b.TrackId = trackId;
    b.GainLeft = 0.5;
    b.GainRight = 0.25;
    b.Start = 100;
    b.Length = 200;
    b.SourceIn = 300;
    b.Colour = 40;
    return b;
  }
  // BlockList rows carry only ids here; every other field keeps its default.
  BlockRecord& block(int32_t clipId, int32_t fileId, int32_t trackId) {
    BlockRecord& b = m.BlockList.append();
    b.ClipId = clipId;
    b.FileId = fileId;
    b.TrackId = trackId;
    return b;
  }
  BlockRecord72& block20(int32_t clipId, int32_t fileId, int32_t trackId) {
    BlockRecord72& b = m.Block20List.append();
    b.ClipId = clipId;
    b.FileId = fileId;
    b.TrackId = trackId;
    return b;
  }
  void build(const std::string& version) {
    m.SessionVersion = version;
    BuildClipTables(m);
  }

  SessionModel m;
};

TEST_F(ClipBuild, ClipAndFileIdRules) {
  // Under Audition 3.0, ids below 100000 are raised. Clip ids gain 300000000 (99999 gives
  // 300099999, -5 gives 299999995) and file ids gain 2000000 (5 gives 2000005). Ids from 100000 up
  // stay as stored.
  const struct {
    int32_t clipId;
    int32_t expectedClipId;
    int32_t fileId;
    int32_t expectedFileId;
  } cases[] = {
      {99999, 300099999, 5, 2000005},
      {100000, 100000, 99999, 2099999},
      {0, 300000000, 100000, 100000},
      {-5, 299999995, 2000005, 2000005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clipId);
    // A fresh model for each case, since the build writes raised ids back into the block row.
    m = SessionModel{};
    block25(c.clipId, c.fileId, 1);
    build("Audition 3.0");
    ASSERT_EQ(m.SessionClips.count(), 1u);
    EXPECT_EQ(m.SessionClips[1].ClipId, c.expectedClipId);
    EXPECT_EQ(m.SessionClips[1].FileId, c.expectedFileId);
    EXPECT_EQ(m.Block25List[1].FileId, c.expectedFileId);  // the row is raised too
  }
}

TEST_F(ClipBuild, Block25CopiesTheBlock) {
  // Stored file id 1 plus 2000000 finds this file, and the clip copies its kind 1.
  file(2000001, 1);
  track(10001, 1);
  BlockRecord72& b = block25(7, 1, 10001);
  // Flags 6 holds both the lock bit (2) and the mute bit (4).
  b.Flags = 6;
  b.GroupId = 3;
  build("Audition 2.0");
  const SessionClipRecord& c = m.SessionClips[1];
  EXPECT_EQ(c.GainLeft, 0.5);
  EXPECT_EQ(c.Start, 100);
  EXPECT_EQ(c.Length, 200);
  EXPECT_EQ(c.SourceIn, 300);
  EXPECT_EQ(c.Colour, 40);
  EXPECT_EQ(c.GroupId, 3);
  EXPECT_EQ(c.Locked, 1);
  EXPECT_EQ(c.Muted, 1);
  EXPECT_EQ(c.FileKind, 1);
  EXPECT_EQ(c.TrackNumber, 1);
  EXPECT_EQ(c.SesxClipId, 0);
  // Audition 2.0 keeps no fades: the defaults.
  ASSERT_EQ(m.ClipFades.count(), 1u);
  const ClipFadeRecord& f = m.ClipFades[1];
  EXPECT_EQ(f.ClipId, 300000007);
  EXPECT_EQ(f.FadeInLength, 0);
  EXPECT_EQ(f.FadeOutLength, 0);
  EXPECT_EQ(f.FadeInShape, 19);
  EXPECT_EQ(f.FadeOutShape, 19);
  EXPECT_EQ(f.FadeInCosine, 0);
  EXPECT_EQ(f.FadeOutCosine, 0);
}

TEST_F(ClipBuild, LockAndMuteFlags) {
  const struct {
    int32_t flags;
    int32_t locked;
    int32_t muted;
  } cases[] = {{6, 1, 1}, {1, 0, 0}, {2, 1, 0}, {4, 0, 1}, {-1, 1, 1}};
  // Bit value 2 sets Locked and bit value 4 sets Muted. -1 has every bit set, and 1 has neither of
  // these two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    m = SessionModel{};
    block(1, 1, 1).Flags = c.flags;
    block25(1, 1, 1).Flags = c.flags;
    build("Audition 3.0");
    EXPECT_EQ(m.SessionClips[1].Locked, c.locked);
    EXPECT_EQ(m.SessionClips[1].Muted, c.muted);
    // With Block25List emptied, the second build takes the clip from the BlockList row, which must
    // read the flags the same way.
    m.Block25List.clear();
    build("Audition 3.0");
    EXPECT_EQ(m.SessionClips[1].Locked, c.locked);
    EXPECT_EQ(m.SessionClips[1].Muted, c.muted);
  }
}

// The track lookup adds the version's offset; the clip then carries the id of
// the track it found (also for Cool Edit 2000 and 1.2, whose blocks store the
// small id), so that the writer places it on that track.
TEST_F(ClipBuild, Block25TrackIdsByVersion) {
  const struct {
    const char* version;
    int32_t storedTrackId;
  } cases[] = {
      {"Cool Edit 2000 1.0", 3}, {"Cool Edit Pro 1.2", 3}, {"Cool Edit Pro 1.2a", 3},
      {"Cool Edit Pro 2.00", 3}, {"Cool Edit Pro 2.1", 3}, {"Audition 1.0", 3},
      {"Audition 1.5", 3},       {"Audition 2.0", 10003},  {"Audition 3.0", 10003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    m = SessionModel{};
    track(10001, 1);
    track(10003, 2);
    block25(1, 100000, c.storedTrackId);
    block25(2, 100000, 99);  // no such track
    build(c.version);
    EXPECT_EQ(m.SessionClips[1].TrackId, 10003);
    EXPECT_EQ(m.SessionClips[1].TrackNumber, 2);
    // Track 99 is found in no version, and a Block25List clip with no track gets track id 0 and
    // number 0.
    EXPECT_EQ(m.SessionClips[2].TrackId, 0);
    EXPECT_EQ(m.SessionClips[2].TrackNumber, 0);
  }
}

TEST_F(ClipBuild, Block25ClipsOfVideoFiles) {
  // Versions that keep the clip on its own track, and those that move it to
  // the video track.
  const struct {
    const char* version;
    int32_t trackId;
    int32_t trackNumber;
  } cases[] = {
      {"Cool Edit Pro 2.1", 10009, 0},
      {"Audition 1.5", 10009, 0},
      {"Audition 3.0", kVideoTrackId, 1},
      {"Cool Edit 2000 1.0", kVideoTrackId, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    m = SessionModel{};
    file(100001, 3);
    block25(1, 100001, 9);
    build(c.version);
    // Versions that keep the clip on its own track give stored track 9 the offset, making 10009.
    // That id stays with number 0 even though no such row exists, whereas an audio clip with a
    // missing track gets 0.
    EXPECT_EQ(m.SessionClips[1].TrackId, c.trackId);
    EXPECT_EQ(m.SessionClips[1].TrackNumber, c.trackNumber);
    EXPECT_EQ(m.SessionClips[1].FileKind, 3);
    EXPECT_TRUE(m.ClipFades.empty());  // video clips get no fades
  }
}

TEST_F(ClipBuild, Audition30FadesKeepTheirBlocksIndex) {
  track(kVideoTrackId, 1);
  track(10001, 2);
  file(100001, 1);
  file(100002, 3);
  block25(1, 100001, 10001);
  block25(2, 100002, kVideoTrackId);
  block25(3, 100001, 10001);
  // Fade rows 1 and 3 are set and row 2 is left at its default.
  m.BlockFadeList.resize(3);
  m.BlockFadeList[1] = BlockFadeRecord{10, 11, 1, 2, 1, 0};
  m.BlockFadeList[3] = BlockFadeRecord{30, 31, 3, 4, 0, 1};
  build("Audition 3.0");
  ASSERT_EQ(m.SessionClips.count(), 3u);
  // Clip 2 is a video clip and gets no fade. Clips 1 and 3 read the fade row at their own block's
  // index, 1 and 3, not the next unused one.
  ASSERT_EQ(m.ClipFades.count(), 2u);
  EXPECT_EQ(m.ClipFades[1].ClipId, 300000001);
  EXPECT_EQ(m.ClipFades[1].FadeInLength, 10);
  EXPECT_EQ(m.ClipFades[1].FadeOutLength, 11);
  EXPECT_EQ(m.ClipFades[1].FadeInShape, 1);
  EXPECT_EQ(m.ClipFades[1].FadeOutShape, 2);
  EXPECT_EQ(m.ClipFades[1].FadeInCosine, 1);
  EXPECT_EQ(m.ClipFades[1].FadeOutCosine, 0);
  EXPECT_EQ(m.ClipFades[2].ClipId, 300000003);
  EXPECT_EQ(m.ClipFades[2].FadeInLength, 30);
  EXPECT_EQ(m.ClipFades[2].FadeOutCosine, 1);
  EXPECT_EQ(m.SessionClips[2].TrackId, kVideoTrackId);
  EXPECT_EQ(m.SessionClips[2].TrackNumber, 1);
}

TEST_F(ClipBuild, BlockOnTheVideoTrackMakesItsFileAVideoFile) {
  track(kVideoTrackId, 1);
  file(100001, 1);
  block25(1, 100001, kVideoTrackId);
  build("Audition 2.0");
  // A block placed on kVideoTrackId turns its file's kind from 1 to 3 in the file table itself,
  // and the clip then gets no fade.
  EXPECT_EQ(m.SessionFiles[1].Kind, 3);
  EXPECT_EQ(m.SessionClips[1].FileKind, 3);
  EXPECT_TRUE(m.ClipFades.empty());
}

TEST_F(ClipBuild, HasLoopFromTheLoopList) {
  m.LoopList.append().ClipId = 300000002;
  m.LoopList.append().ClipId = 100000;
  block25(1, 1, 1);
  block25(2, 1, 1);
  block25(100000, 1, 1);
  build("Audition 3.0");
  // Clip 2 is raised to 300000002 and clip 100000 stays as stored, so each matches a loop row;
  // clip 1 matches none.
  EXPECT_EQ(m.SessionClips[1].HasLoop, 0);
  EXPECT_EQ(m.SessionClips[2].HasLoop, 1);
  EXPECT_EQ(m.SessionClips[3].HasLoop, 1);
}

TEST_F(ClipBuild, ALoopNamingASmallBlockIdFindsItsClip) {
  // Blocks with small ids are raised into the clip range; their loops with
  // them, for clips of "bk25" and of "bk20" blocks alike.
  for (const bool fromBlock20 : {false, true}) {
    SCOPED_TRACE(fromBlock20 ? "bk20" : "bk25");
    m = SessionModel{};
    m.LoopList.append().ClipId = 3;
    if (fromBlock20) {
      block20(3, 1, 1);
      block20(4, 1, 1);
    } else {
      block25(3, 1, 1);
      block25(4, 1, 1);
    }
    build(fromBlock20 ? "Cool Edit Pro 2.00" : "Audition 1.5");
    EXPECT_EQ(m.SessionClips[1].HasLoop, 1);
    EXPECT_EQ(m.SessionClips[2].HasLoop, 0);
    EXPECT_EQ(m.LoopList[1].ClipId, 300000003);  // the writer finds the loop by the clip's id
  }
}

TEST_F(ClipBuild, SourceChoice) {
  // The longer of "bk20" and "blk " blocks; "blk " on a tie.
  block20(1, 1, 1);
  block20(2, 1, 1);
  block(3, 1, 1);
  build("Cool Edit Pro 2.1");
  ASSERT_EQ(m.SessionClips.count(), 2u);
  // Two Block20List rows beat one BlockList row, so the clips come from Block20List, starting with
  // stored id 1.
  EXPECT_EQ(m.SessionClips[1].ClipId, 300000001);

  m = SessionModel{};
  block20(1, 1, 1);
  block(3, 1, 1);
  build("Cool Edit Pro 2.1");
  ASSERT_EQ(m.SessionClips.count(), 1u);
  // One row each is a tie, and BlockList wins with stored id 3 raised to 300000003.
  EXPECT_EQ(m.SessionClips[1].ClipId, 300000003);

  m = SessionModel{};
  build("Cool Edit Pro 2.1");
  // With no block rows at all, the build makes neither clips nor fades.
  EXPECT_TRUE(m.SessionClips.empty());
  EXPECT_TRUE(m.ClipFades.empty());
}

TEST_F(ClipBuild, Block25WinsButTheOtherPassStillMarksVideoFiles) {
  file(100001, 1);
  file(100002, 1);
  block(1, 100001, kVideoTrackId);  // makes file 100001 a video file
  block(2, 100001, 1);
  block25(3, 100002, 1);
  build("Audition 3.0");
  ASSERT_EQ(m.SessionClips.count(), 1u);
  // Only the Block25List row becomes a clip and gets a fade, yet the BlockList pass has still set
  // file 100001 to kind 3.
  EXPECT_EQ(m.SessionClips[1].ClipId, 300000003);
  ASSERT_EQ(m.ClipFades.count(), 1u);
  EXPECT_EQ(m.ClipFades[1].ClipId, 300000003);
  EXPECT_EQ(m.SessionFiles[1].Kind, 3);
}

TEST_F(ClipBuild, BlockListColoursOfCoolEditPro21TakeTheBk20ColourOnATie) {
  for (int i = 1; i <= 3; ++i) {
    block(i, 1, 1);
    block20(i, 1, 1).Colour = 10 * i;
  }
  build("Cool Edit Pro 2.1");
  ASSERT_EQ(m.SessionClips.count(), 3u);
  // On the tie BlockList is the source, and each clip takes the colour of the Block20List row at
  // the same index.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.SessionClips[i].Colour, 10 * i);

  m = SessionModel{};
  block(1, 1, 1);
  build("Cool Edit Pro 2.1");
  // Without Block20List rows, a Cool Edit Pro 2.1 clip gets colour 112.
  EXPECT_EQ(m.SessionClips[1].Colour, 112);
  build("Audition 3.0");
  EXPECT_EQ(m.SessionClips[1].Colour, 0);  // keeps no colour

  m = SessionModel{};
  block20(1, 1, 1).Colour = 77;
  build("Cool Edit Pro 2.1");
  EXPECT_EQ(m.SessionClips[1].Colour, 77);
  // The first build wrote the raised file id back into this row; setting it to 1 again lets the
  // Cool Edit Pro 2.00 build start from the stored value.
  m.Block20List[1].FileId = 1;
  build("Cool Edit Pro 2.00");
  // Under Cool Edit Pro 2.00, the clip does not take the Block20List colour 77.
  EXPECT_EQ(m.SessionClips[1].Colour, 0);
}

TEST_F(ClipBuild, CoolEdit2000ColoursFromBlk2) {
  block(5, 1, 1);
  build("Cool Edit 2000 1.0");
  EXPECT_EQ(m.SessionClips[1].Colour, 112);  // no "blk2" rows

  m.BlockList[1].FileId = 1;
  Block2Record& other = m.Block2List.append();
  other.BlockId = 6;
  other.Colour = 50;
  build("Cool Edit 2000 1.0");
  EXPECT_EQ(m.SessionClips[1].Colour, 0);  // rows, but none for this clip

  m.BlockList[1].FileId = 1;
  Block2Record& mine = m.Block2List.append();
  // Block2List rows are matched by BlockId against the block's stored clip id 5; the row with
  // BlockId 6 gave colour 0 above.
  mine.BlockId = 5;
  mine.Colour = 60;
  build("Cool Edit 2000 1.0");
  EXPECT_EQ(m.SessionClips[1].Colour, 60);
}

TEST_F(ClipBuild, BlocksOfEveryVersionKeepTheirGroup) {
  for (const char* version :
       {"Cool Edit 2000 1.0", "Cool Edit Pro 1.2", "Cool Edit Pro 1.2a", "Cool Edit Pro 2.1",
        "Audition 1.0", "Audition 1.5", "Audition 2.0", "Audition 3.0"}) {
    m = SessionModel{};
    block(1, 1, 1).GroupId = 4;
    build(version);
    EXPECT_EQ(m.SessionClips[1].GroupId, 4) << version;
  }
  m = SessionModel{};
  block20(1, 1, 1).GroupId = 4;
  build("Cool Edit Pro 2.1");
  EXPECT_EQ(m.SessionClips[1].GroupId, 4);
}

TEST_F(ClipBuild, Block20AndBlockListTracksAndFiles) {
  track(10002, 2);
  file(2000005, 1);
  block20(1, 5, 2);
  block20(2, 6, 3);
  build("Cool Edit Pro 2.1");
  const SessionClipRecord& found = m.SessionClips[1];
  EXPECT_EQ(found.FileId, 2000005);
  EXPECT_EQ(m.Block20List[1].FileId, 2000005);
  EXPECT_EQ(found.FileKind, 1);
  EXPECT_EQ(found.TrackId, 10002);
  EXPECT_EQ(found.TrackNumber, 2);
  // Not found: the computed ids stay, track number and kind 0, fades all the same.
  const SessionClipRecord& lost = m.SessionClips[2];
  EXPECT_EQ(lost.FileId, 2000006);
  EXPECT_EQ(lost.FileKind, 0);
  // A Block20List clip keeps the computed 10003, unlike a Block25List clip, whose missing track
  // gives 0.
  EXPECT_EQ(lost.TrackId, 10003);
  EXPECT_EQ(lost.TrackNumber, 0);
  EXPECT_EQ(m.ClipFades.count(), 2u);
  // The second clip still gets a fade with the default shape 19, although neither its file nor its
  // track was found.
  EXPECT_EQ(m.ClipFades[2].FadeInShape, 19);
}

TEST_F(ClipBuild, VersionRaiseAddsTheOffsetWhateverTheSize) {
  file(4000005, 1);
  block20(1, 2000005, 1);
  build("Cool Edit Pro 2.1");
  // Cool Edit Pro 2.1 adds 2000000 even to a stored 2000005, giving 4000005, while Audition 3.0
  // leaves ids from 100000 up as stored.
  EXPECT_EQ(m.SessionClips[1].FileId, 4000005);
  EXPECT_EQ(m.SessionClips[1].FileKind, 1);
}

TEST_F(ClipBuild, FilesStoredFromTheRaisedZeroAreLookedUpWithTheOffset) {
  file(2000000, 1);
  file(2000001, 1);
  block(1, 0, 1);
  block(2, 1, 1);
  build("Audition 1.5");
  // Stored 0 becomes 2000000 and stored 1 becomes 2000001, and each is found in the file table.
  EXPECT_EQ(m.SessionClips[1].FileId, 2000000);
  EXPECT_EQ(m.SessionClips[1].FileKind, 1);
  EXPECT_EQ(m.SessionClips[2].FileId, 2000001);
  EXPECT_EQ(m.SessionClips[2].FileKind, 1);
}

// Versions whose file list keeps small ids while the clip rules raise them:
// the clip still finds its file, and names it by the id the file has.
TEST_F(ClipBuild, SmallFileIdsFindTheirFile) {
  for (const char* version : {"Audition 1.5", "Audition 2.0", "Audition 3.0"}) {
    SCOPED_TRACE(version);
    m = SessionModel{};
    file(5, 1);
    block25(1, 5, 1);
    build(version);
    // No file has id 2000005, but one has id 5, so the clip names file 5 and takes its kind.
    EXPECT_EQ(m.SessionClips[1].FileId, 5);
    EXPECT_EQ(m.SessionClips[1].FileKind, 1);
  }
  m = SessionModel{};
  file(5, 1);
  block20(1, 5, 1);
  build("Cool Edit Pro 2.00");
  EXPECT_EQ(m.SessionClips[1].FileId, 5);
  EXPECT_EQ(m.SessionClips[1].FileKind, 1);
}

TEST_F(ClipBuild, IdSumsOutsideTheIdRangeFail) {
  block20(1, std::numeric_limits<int32_t>::max(), 1);
  // 2147483647 plus the file offset 2000000 does not fit in int32, so the build throws ReadError.
  EXPECT_THROW(build("Cool Edit Pro 2.1"), ReadError);
  m = SessionModel{};
  block(1, 1, std::numeric_limits<int32_t>::max());
  // Likewise 2147483647 plus the track offset 10000 under Audition 1.5.
  EXPECT_THROW(build("Audition 1.5"), ReadError);
}

}  // namespace
}  // namespace karvel
