// Per version: raw tables as the file list, track and bus readers leave them,
// the version's block chunks read from a built file, then the builds. Every
// clip must find its file and its track.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reader/builds.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

using testing::SessionBuilder;

// The session: three tracks, a bus, two files and four clips; clip 2 has
// fades (where the version stores them), clip 3 is grouped and looped.
struct PlannedClip {
  // clipId is the stored clip number from 1 to 4; group 0 means ungrouped.
  int32_t clipId;
  int32_t file;   // 1 or 2
  int32_t track;  // 1 to 3
  int32_t start;
  int32_t group;
};
// Clip 4 sits on track 1 after clips on tracks 2 and 3, so the track-number ordering check at the
// end only passes if the builds reorder clips.
const PlannedClip kClips[] = {
    {1, 1, 1, 0, 0},
    {2, 2, 2, 44100, 0},
    {3, 1, 3, 88200, 1},
    {4, 2, 1, 22050, 0},
};
// Row 0 is empty so files can be indexed from 1, as PlannedClip.file is.
const char* const kFileNames[] = {"", "drum.wav", "bass.wav"};

bool is(const std::string& v, const char* name) {
  // A prefix match (rfind at position 0), so "Cool Edit Pro 1.2" also matches "Cool Edit Pro
  // 1.2a", and both versions share one branch in blockChunks.
  return v.rfind(name, 0) == 0;
}
bool storesLargeIds(const std::string& v) {
  return is(v, "Audition 2.0") || is(v, "Audition 3.0");
}
bool readsBk25(const std::string& v) {
  return is(v, "Audition 1.5") || is(v, "Audition 2.0") || is(v, "Audition 3.0");
}

int32_t storedFileId(const std::string& v, int32_t file) {
  // Audition 3.0 stores file ids with 100000 added, so file 2 is stored as 100002; other versions
  // store 1 and 2.
  return is(v, "Audition 3.0") ? 100000 + file : file;
}
int32_t storedTrackId(const std::string& v, int32_t track) {
  // Audition 2.0 and 3.0 store tracks as 10001 to 10003.
  return storesLargeIds(v) ? 10000 + track : track;
}
// What a block stores for its track: Audition 1.5 its place in the track list.
int32_t blockTrackId(const std::string& v, int32_t track) {
  return is(v, "Audition 1.5") ? track : storedTrackId(v, track);
}

BlockRecord72 plannedBlock72(const std::string& v, const PlannedClip& c) {
  BlockRecord72 b;
  b.ClipId = c.clipId;
  // Colour 10 × clipId gives each clip a distinct colour for the check in the test.
  b.FileId = storedFileId(v, c.file);
  b.GainLeft = b.GainRight = 0.5;
  b.Start = c.start;
  b.Length = 1000;
  b.SourceIn = 300;
  b.TrackId = blockTrackId(v, c.track);
  b.GroupId = c.group;
  b.Colour = 10 * c.clipId;
  return b;
}

BlockRecord plannedBlock(const std::string& v, const PlannedClip& c) {
  BlockRecord b;
  b.GainLeft = b.GainRight = 0.5;
  b.Start = c.start;
  b.Length = 1000;
  b.SourceIn = 300;
  // This record family carries a second source-in field, set equal to the first.
  b.SourceIn2 = 300;
  b.ClipId = c.clipId;
  b.FileId = storedFileId(v, c.file);
  b.TrackId = blockTrackId(v, c.track);
  b.GroupId = c.group;
  return b;
}

// Encodes all four clips in every record family, then writes only the chunks the version's reader
// takes, so a chunk from the wrong family never enters the file.
SessionBuilder blockChunks(const std::string& v) {
  std::string bk20, bk25, blkA, blkB, blkC, blk2;
  for (const PlannedClip& c : kClips) {
    bk20 += testing::Block20RecordBytes(plannedBlock72(v, c));
    bk25 += testing::StoredBlock72Bytes(plannedBlock72(v, c));
    // Only Audition 3.0 follows each 72-byte block with a fade record. Clip 2 gets fade lengths
    // 100 and 200 with shapes 1 and 2, and every other clip gets zero lengths with shape 19; the
    // fade loop at the end expects exactly these.
    if (is(v, "Audition 3.0")) {
      const BlockFadeRecord fade = c.clipId == 2 ? BlockFadeRecord{100, 200, 1, 2, 1, 1}
                                                 : BlockFadeRecord{0, 0, 19, 19, 0, 0};
      bk25 += testing::BlockFadeRecordBytes(fade);
    }
    blkA += testing::BlockFileRecordBytes(plannedBlock(v, c));
    blkB += testing::BlockInputRecordBytes(plannedBlock(v, c));
    blkC += testing::StoredBlockRecordBytes(plannedBlock(v, c));
    // The colour byte 10 × clipId is the only place Cool Edit 2000 stores clip colours.
    blk2 += testing::Block2RecordBytes(c.clipId, static_cast<uint8_t>(10 * c.clipId));
  }
  // The record count written into every chunk header.
  const auto n = static_cast<int32_t>(std::size(kClips));
  SessionBuilder file;
  if (is(v, "Cool Edit 2000 1.0")) {
    file.chunk("blk ", testing::BlockChunkData(n, blkB))
        .chunk("blk2", testing::BlockChunkData(n, blk2));
  } else if (is(v, "Cool Edit Pro 1.2")) {
    file.chunk("blk ", testing::BlockChunkData(n, blkA));
  } else if (is(v, "Cool Edit Pro 2.00")) {
    // Its "blk " blocks give only their groups; were they the clips' source,
    // these blocks would win.
    file.chunk("bk20", testing::Block20ChunkData(n, bk20))
        .chunk("blk ", testing::BlockChunkData(n + 1, blkC + blkC.substr(0, 88)));
  } else if (is(v, "Cool Edit Pro 2.1")) {
    file.chunk("bk20", testing::Block20ChunkData(n, bk20))
        .chunk("blk ", testing::BlockChunkData(n, blkC));
  } else if (is(v, "Audition 1.0")) {
    // Its "bk25" records must not take the place of the "bk20" blocks.
    file.chunk("bk20", testing::Block20ChunkData(n, bk20))
        .chunk("bk25", testing::Block25ChunkData(n, 72, blkC, true));
  } else {
    // Audition 1.5 to 3.0 write their blocks in "bk25" only.
    file.chunk("bk25", testing::Block25ChunkData(n, 72, bk25));
  }
  return file;
}

// Two wav files of length 96000, three tracks, one bus numbered 20001, group 1 for clip 3, and a
// loop row. The loop row uses clip 3's built id, the same form as the 300000002 used for clip 2 in
// the fade check.
void fillRawTables(SessionModel& m, const std::string& v) {
  for (int32_t f = 1; f <= 2; ++f) {
    SourceFileRecord& s = m.SourceFileList.append();
    s.Id = storedFileId(v, f);
    s.Name = kFileNames[f];
    s.Kind = "wav ";
    s.Length = 96000;
  }
  for (int32_t t = 1; t <= 3; ++t) {
    TrackRecord& r = m.RawTrackList.append();
    r.Id = storedTrackId(v, t);
    r.Name = "Track " + std::to_string(t);
    r.GainA = 1;
  }
  TrackRecord& bus = m.RawBusList.append();
  bus.Name = "Bus 1";
  bus.BusNumber = 20001;
  m.GroupList.append().GroupId = 1;
  m.LoopList.append().ClipId = 300000003;
}

class EveryVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryVersion, EveryClipFindsItsFileAndItsTrack) {
  const std::string v = GetParam();
  SessionModel m;
  Options options;
  m.SessionVersion = v;
  fillRawTables(m, v);
  testing::TempDir dir;
  // The chunks go through a real file on disk and back through the chunk readers, so the raw block
  // rows come from bytes rather than being set directly.
  testing::ReadChunksInto(m, options, blockChunks(v).writeTo(dir.file("session.ses")));

  // Run in this order: the clip build looks up the files and tracks the first build made.
  BuildFileMarkerTrackTables(m, options);
  BuildClipTables(m);
  BuildClipEnvelopesAndOrder(m);

  // Three tracks plus the bus, which the builds put in row 4.
  ASSERT_EQ(m.SessionTracks.count(), 4u);
  const SessionTrackRecord& bus = m.SessionTracks[4];
  EXPECT_GT(bus.BusNumber, kBusNumberBase);
  ASSERT_EQ(m.SessionClips.count(), std::size(kClips));
  // Every clip gets a fade row, including versions that store no fades.
  ASSERT_EQ(m.ClipFades.count(), std::size(kClips));

  int32_t previousTrackNumber = 0;
  for (const SessionClipRecord& c : m.SessionClips) {
    // Undoes the clip-id offset to recover the stored number from 1 to 4 and the matching plan.
    const int32_t stored = c.ClipId - kClipIdOffset;
    SCOPED_TRACE("clip " + std::to_string(stored));
    ASSERT_TRUE(stored >= 1 && stored <= 4);
    const PlannedClip& plan = kClips[stored - 1];

    const SessionFileRecord* file = nullptr;
    for (const SessionFileRecord& f : m.SessionFiles) {
      // Any built file with the clip's id satisfies the check; no match fails at the ASSERT below.
      if (f.Id == c.FileId) file = &f;
    }
    ASSERT_NE(file, nullptr) << "file id " << c.FileId;
    EXPECT_EQ(file->Path.str(), kFileNames[plan.file]);
    EXPECT_EQ(c.FileKind, 1);

    const SessionTrackRecord* track = nullptr;
    for (const SessionTrackRecord& t : m.SessionTracks) {
      if (t.Id == c.TrackId && track == nullptr) track = &t;
    }
    ASSERT_NE(track, nullptr) << "track id " << c.TrackId;
    EXPECT_EQ(track->Name.str(), "Track " + std::to_string(plan.track));
    EXPECT_EQ(c.TrackNumber, track->TrackNumber);
    EXPECT_NE(c.TrackId, bus.Id);

    EXPECT_EQ(c.Start, plan.start);
    EXPECT_EQ(c.SourceIn, 300);
    EXPECT_EQ(c.GainLeft, 0.5);
    EXPECT_EQ(c.GroupId, plan.group);
    // The loop rows mark the clips built from "bk25" and from "bk20".
    const bool fromBk20 = is(v, "Cool Edit Pro 2.00") || is(v, "Audition 1.0");
    // Only clip 3 is looped, and its loop shows only where the clips come from "bk25" or "bk20".
    EXPECT_EQ(c.HasLoop, (readsBk25(v) || fromBk20) && stored == 3 ? 1 : 0);
    // Colour is checked only for versions whose block records carry it.
    if (is(v, "Cool Edit 2000 1.0") || is(v, "Cool Edit Pro 2.1") || is(v, "Audition 1.0") ||
        readsBk25(v)) {
      EXPECT_EQ(c.Colour, 10 * stored);
    }

    // Clips must come out in non-decreasing track-number order, so clip 4 on track 1 has to come
    // before clips 2 and 3.
    EXPECT_GE(c.TrackNumber, previousTrackNumber);
    previousTrackNumber = c.TrackNumber;
  }

  for (const ClipFadeRecord& f : m.ClipFades) {
    // Only clip 2 in Audition 3.0 stores fades; every other fade row holds the zero-length,
    // shape-19 values.
    if (is(v, "Audition 3.0") && f.ClipId == 300000002) {
      EXPECT_EQ(f.FadeInLength, 100);
      EXPECT_EQ(f.FadeOutLength, 200);
      EXPECT_EQ(f.FadeInShape, 1);
      EXPECT_EQ(f.FadeOutShape, 2);
      EXPECT_EQ(f.FadeInCosine, 1);
      EXPECT_EQ(f.FadeOutCosine, 1);
    } else {
      EXPECT_EQ(f.FadeInLength, 0);
      EXPECT_EQ(f.FadeInShape, 19);
      EXPECT_EQ(f.FadeOutShape, 19);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion,
                         ::testing::Values("Cool Edit 2000 1.0", "Cool Edit Pro 1.2",
                                           "Cool Edit Pro 1.2a", "Cool Edit Pro 2.00",
                                           "Cool Edit Pro 2.1", "Audition 1.0", "Audition 1.5",
                                           "Audition 2.0", "Audition 3.0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           // Keeps only letters and digits for the test name, so "Cool Edit Pro
                           // 1.2a" becomes "CoolEditPro12a".
                           for (const char* p = info.param; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
}  // namespace karvel
