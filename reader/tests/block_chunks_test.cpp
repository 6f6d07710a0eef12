/*
 * Checks the block chunk readers ("bk20", "bk25", "blk ", "blk2") against the session version that
 * picks their layout. The fixture sets SessionVersion, writes a built session file into a
 * temporary folder and reads its chunks into one model that persists within a test, so a later
 * read meets the rows of an earlier one. readOne instead calls the reader that FindChunkReader
 * returns on a single chunk, so the position after the read can be compared with 21 plus the chunk
 * size. Literal-byte cases check layouts apart from the builder; the others cover gain rules,
 * video tails, trailing runs, track indexes, replacement by later chunks and failing counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/binary_reader.h"
#include "reader/chunk_readers.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::SessionBuilder;

class BlockChunks : public ::testing::Test {
 protected:
  // The version is set before the read because the readers choose their layout and gain rule from
  // SessionVersion.
  void read(const std::string& version, const SessionBuilder& file) {
    model.SessionVersion = version;
    testing::ReadChunksInto(model, options, file.writeTo(dir.file("blocks.ses")));
  }
  void readChunk(const std::string& version, const std::string& id, const std::string& data) {
    read(version, SessionBuilder().chunk(id, data));
  }
  // Calls the reader directly on a file holding one chunk; returns pos after.
  int64_t readOne(const std::string& version, const std::string& id, const std::string& data,
                  int32_t size) {
    model.SessionVersion = version;
    const std::string path =
        SessionBuilder().chunkWithSize(id, size, data).writeTo(dir.file("one.ses"));
    BinaryReader file(path);
    ChunkContext ctx{file, model, options, id};
    int64_t pos = 21;  // data of the first chunk
    // The reader advances pos itself; a pos of 21 plus the size shows that it consumed exactly its
    // chunk.
    FindChunkReader(id, model, options)(ctx, pos, size);
    return pos;
  }
  void expectBlockFileLayoutFromLiteralBytes(const std::string& version);

  SessionModel model;
  Options options;
  testing::TempDir dir;
};

// Start is 1000 times the clip id so that blocks differ. Flags 4 is muted, as the model's flag
// comment gives it.
BlockRecord72 block72(int32_t clipId, int32_t trackId) {
  BlockRecord72 b;
  b.ClipId = clipId;
  b.FileId = 2;
  b.GainLeft = b.GainRight = 0.5;
  b.Start = 1000 * clipId;
  b.Length = 500;
  b.SourceIn = 20;
  b.Flags = 4;
  b.TrackId = trackId;
  b.GroupId = 1;
  b.Colour = 30;
  return b;
}

BlockFadeRecord fade(int32_t in, int32_t out) {
  // The aggregate fills fields in declaration order: fade in and out lengths, then in shape 1, out
  // shape 2, in cosine 1 and out cosine 0.
  return BlockFadeRecord{in, out, 1, 2, 1, 0};
}

// The bytes as a file of this kind holds them, written out by hand so that a
// layout mistake shared by the test builder and the reader still shows.
TEST_F(BlockChunks, Audition30BlockAndFadeFromLiteralBytes) {
  // The length is given explicitly because the literal holds NUL bytes; a plain C-string
  // constructor would stop at the first one. The 120 bytes are 8 of head, a 72-byte block and a
  // 40-byte fade record, the last 16 bytes of which are the 0xFF run.
  const std::string data(
      "\x01\x00\x00\x00"                  // count
      "\x48\x00\x00\x00"                  // video tail offset 72
      "\x07\x00\x00\x00"                  // clip id 7
      "\x02\x00\x00\x00"                  // file id 2
      "\x00\x00\x00\x00\x00\x00\xF0\x3F"  // left gain 1.0
      "\x00\x00\x00\x00\x00\x00\xF0\x3F"  // right gain 1.0
      "\x44\xAC\x00\x00"                  // start 44100
      "\xE8\x03\x00\x00"                  // length 1000
      "\x0A\x00\x00\x00"                  // source in 10
      "\x06\x00\x00\x00"                  // flags: locked, muted
      "\x11\x27\x00\x00"                  // track 10001
      "\x03\x00\x00\x00"                  // group 3
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\xC8\x00\x00\x00"  // colour 200
      "\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x64\x00\x00\x00"                  // fade in 100
      "\xC8\x00\x00\x00"                  // fade out 200
      "\x01\x00\x00\x00\x02\x00\x00\x00"  // shapes
      "\x01\x00\x00\x00\x00\x00\x00\x00"  // cosine in, not out
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
      8 + 72 + 40);
  readChunk("Audition 3.0", "bk25", data);
  ASSERT_EQ(model.Block25List.count(), 1u);
  const BlockRecord72& b = model.Block25List[1];
  EXPECT_EQ(b.ClipId, 7);
  EXPECT_EQ(b.FileId, 2);
  EXPECT_EQ(b.GainLeft, 1.0);
  EXPECT_EQ(b.Start, 44100);
  EXPECT_EQ(b.Length, 1000);
  EXPECT_EQ(b.SourceIn, 10);
  // 6 is 2 (locked) plus 4 (muted).
  EXPECT_EQ(b.Flags, 6);
  EXPECT_EQ(b.TrackId, 10001);
  EXPECT_EQ(b.GroupId, 3);
  EXPECT_EQ(b.Colour, 200);
  ASSERT_EQ(model.BlockFadeList.count(), 1u);
  const BlockFadeRecord& f = model.BlockFadeList[1];
  EXPECT_EQ(f.FadeInLength, 100);
  EXPECT_EQ(f.FadeOutLength, 200);
  EXPECT_EQ(f.FadeInShape, 1);
  EXPECT_EQ(f.FadeOutShape, 2);
  EXPECT_EQ(f.FadeInCosine, 1);
  EXPECT_EQ(f.FadeOutCosine, 0);
}

// Layout A of "blk ", as Cool Edit Pro 1.2, 1.2a and Audition 1.0 save it.
void BlockChunks::expectBlockFileLayoutFromLiteralBytes(const std::string& version) {
  SCOPED_TRACE(version);
  // The 92 bytes are a 4-byte count and one 88-byte record. Source in 64 happens to sit at offset
  // 64 of that record, and the group sits at offset 56.
  const std::string data(
      "\x01\x00\x00\x00"                  // count
      "\x00\x00\x00\x00\x00\x00\xF0\x3F"  // left gain 1.0
      "\x00\x00\x00\x00\x00\x00\xE0\x3F"  // right gain 0.5, kept as stored
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x10\x27\x00\x00"  // start 10000
      "\x20\x00\x00\x00"  // length 32
      "\x05\x00\x00\x00"  // clip id 5
      "\x06\x00\x00\x00"  // flags at 44: locked and muted
      "\x03\x00\x00\x00"  // file id 3
      "\x02\x00\x00\x00"  // track 2
      "\x09\x00\x00\x00"  // group 9 at 56
      "\x07\x00\x00\x00"  // not used
      "\x40\x00\x00\x00"  // source in 64
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      4 + 88);
  // A later chunk of a kind replaces the blocks, so a second call on the same model still leaves
  // one row.
  readChunk(version, "blk ", data);
  ASSERT_EQ(model.BlockList.count(), 1u);
  const BlockRecord& b = model.BlockList[1];
  EXPECT_EQ(b.GainLeft, 1.0);
  EXPECT_EQ(b.GainRight, 0.5);
  EXPECT_EQ(b.Start, 10000);
  EXPECT_EQ(b.Length, 32);
  EXPECT_EQ(b.ClipId, 5);
  EXPECT_EQ(b.Flags, 6);
  EXPECT_EQ(b.FileId, 3);
  EXPECT_EQ(b.TrackId, 2);
  EXPECT_EQ(b.GroupId, 9);
  EXPECT_EQ(b.SourceIn, 64);
}

TEST_F(BlockChunks, CoolEditPro12BlockFileLayoutFromLiteralBytes) {
  expectBlockFileLayoutFromLiteralBytes("Cool Edit Pro 1.2");
  expectBlockFileLayoutFromLiteralBytes("Cool Edit Pro 1.2a");
}

TEST_F(BlockChunks, Audition10BlockFileLayoutFromLiteralBytes) {
  expectBlockFileLayoutFromLiteralBytes("Audition 1.0");
}

// Gains of 1.0 and 0.5: rule A gives the louder (1.0), rule C the root mean
// square (0.7906); layout A keeps them as stored.
struct GainCase {
  const char* version;
  const char* chunkId;
  std::function<std::string(double, double)> data;
  double expectedLeft;
  double expectedRight;
};

BlockRecord72 gained72(double l, double r) {
  BlockRecord72 b = block72(1, 1);
  b.GainLeft = l;
  b.GainRight = r;
  return b;
}

BlockRecord gainedBlock(double l, double r) {
  BlockRecord b;
  b.GainLeft = l;
  b.GainRight = r;
  b.ClipId = 1;
  b.TrackId = 1;
  return b;
}

std::string bk20(double l, double r) {
  return testing::Block20ChunkData(1, testing::Block20RecordBytes(gained72(l, r)));
}
std::string bk25(double l, double r) {
  return testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(gained72(l, r)));
}
std::string bk25WithFade(double l, double r) {
  return testing::Block25ChunkData(
      1, 72, testing::StoredBlock72Bytes(gained72(l, r)) + testing::BlockFadeRecordBytes({}));
}
std::string blkA(double l, double r) {
  return testing::BlockChunkData(1, testing::BlockFileRecordBytes(gainedBlock(l, r)));
}
std::string blkB(double l, double r) {
  return testing::BlockChunkData(1, testing::BlockInputRecordBytes(gainedBlock(l, r)));
}
std::string blkC(double l, double r) {
  return testing::BlockChunkData(1, testing::StoredBlockRecordBytes(gainedBlock(l, r)));
}

// For gains 1.0 and 0.5, (1.0² + 0.5²) / 2 = 1.25 / 2 = 0.625, and its square root is about
// 0.7906, which is set on both sides.
const double kRms = std::sqrt(0.625);

TEST_F(BlockChunks, GainRulesByChunkAndVersion) {
  // In these expectations, Cool Edit Pro 2.1 and Audition 1.0 "bk20", Audition 1.5 "bk25", Cool
  // Edit 2000 "blk " and Cool Edit Pro 2.1 "blk " take the louder gain on both sides; Audition 2.0
  // and 3.0 take the root mean square; layout A keeps both as stored.
  const GainCase cases[] = {
      {"Cool Edit Pro 2.1", "bk20", bk20, 1.0, 1.0},
      {"Audition 1.0", "bk20", bk20, 1.0, 1.0},
      {"Audition 3.0", "bk25", bk25WithFade, kRms, kRms},
      {"Audition 2.0", "bk20", bk25, kRms, kRms},  // read as "bk25"
      {"Audition 1.5", "bk25", bk25, 1.0, 1.0},
      {"Cool Edit 2000 1.0", "blk ", blkB, 1.0, 1.0},
      {"Cool Edit Pro 2.1", "blk ", blkC, 1.0, 1.0},
      {"Audition 3.0", "blk ", blkC, kRms, kRms},
      {"Cool Edit Pro 1.2", "blk ", blkA, 1.0, 0.5},
      {"Audition 1.0", "blk ", blkA, 1.0, 0.5},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.chunkId);
    // Each case starts from a fresh model so that no earlier case's rows decide which table is
    // inspected.
    model = SessionModel{};
    // The block builders use track 1, and Audition 1.5 reads the track field as a row of
    // RawTrackList, so row 1 has to exist there.
    model.RawTrackList.append().Id = 1;
    readChunk(c.version, c.chunkId, c.data(1.0, 0.5));
    double left = 0, right = 0;
    // Only the table that the chunk filled has rows, so the first non-empty one holds the gains;
    // "blk " falls through to BlockList.
    if (!model.Block20List.empty()) {
      left = model.Block20List[1].GainLeft, right = model.Block20List[1].GainRight;
    } else if (!model.Block25List.empty()) {
      left = model.Block25List[1].GainLeft, right = model.Block25List[1].GainRight;
    } else {
      ASSERT_EQ(model.BlockList.count(), 1u);
      left = model.BlockList[1].GainLeft, right = model.BlockList[1].GainRight;
    }
    EXPECT_NEAR(left, c.expectedLeft, 1e-9);
    EXPECT_NEAR(right, c.expectedRight, 1e-9);
  }
}

TEST_F(BlockChunks, EqualGainsAndNaNGainsStayAsStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Equal gains come out unchanged under any rule: the root mean square of 0.25 and 0.25 is 0.25.
  readChunk("Audition 3.0", "blk ", blkC(0.25, 0.25));
  EXPECT_EQ(model.BlockList[1].GainLeft, 0.25);
  EXPECT_EQ(model.BlockList[1].GainRight, 0.25);
  // With a NaN left gain, the right gain stays 0.5 instead of becoming a NaN root mean square, so
  // no rule is applied when a gain is not a number.
  readChunk("Audition 3.0", "blk ", blkC(nan, 0.5));
  EXPECT_TRUE(std::isnan(model.BlockList[1].GainLeft));
  EXPECT_EQ(model.BlockList[1].GainRight, 0.5);
}

TEST_F(BlockChunks, Audition30VideoBlockBetweenTwoBlocks) {
  // The third record starts after the video block's tail, so it is read at the right place only if
  // the tail offset is followed.
  std::string records =
      testing::StoredBlock72Bytes(block72(1, 10001)) + testing::BlockFadeRecordBytes(fade(11, 12));
  const std::string video = testing::StoredBlock72Bytes(block72(2, kVideoTrackId));
  records += video + std::string(522, '\x7F');  // video tail: X + 522 from the record's start
  records +=
      testing::StoredBlock72Bytes(block72(3, 10002)) + testing::BlockFadeRecordBytes(fade(31, 32));
  const std::string data = testing::Block25ChunkData(3, 72, records);
  // The returned position shows that the reader went past the video tail and the last fade record,
  // up to the chunk's end.
  EXPECT_EQ(readOne("Audition 3.0", "bk25", data, static_cast<int32_t>(data.size())),
            21 + static_cast<int64_t>(data.size()));

  ASSERT_EQ(model.Block25List.count(), 3u);
  EXPECT_EQ(model.Block25List[1].ClipId, 1);
  EXPECT_EQ(model.Block25List[2].TrackId, kVideoTrackId);
  EXPECT_EQ(model.Block25List[3].ClipId, 3);
  EXPECT_EQ(model.Block25List[3].TrackId, 10002);
  // Fades keep their block's index; the video block's index has an empty one.
  ASSERT_EQ(model.BlockFadeList.count(), 3u);
  EXPECT_EQ(model.BlockFadeList[1].FadeInLength, 11);
  // The fade list is padded with a zeroed row for the video block so that fade row n still belongs
  // to block n.
  EXPECT_EQ(model.BlockFadeList[2].FadeInLength, 0);
  EXPECT_EQ(model.BlockFadeList[2].FadeInShape, 0);
  EXPECT_EQ(model.BlockFadeList[3].FadeInLength, 31);
  EXPECT_EQ(model.BlockFadeList[3].FadeOutLength, 32);
}

TEST_F(BlockChunks, Audition30VideoBlockLastHasNoFadeRow) {
  const std::string records =
      testing::StoredBlock72Bytes(block72(1, 10001)) + testing::BlockFadeRecordBytes(fade(5, 6)) +
      testing::StoredBlock72Bytes(block72(2, kVideoTrackId)) + std::string(522, '\0');
  readChunk("Audition 3.0", "bk25", testing::Block25ChunkData(2, 72, records));
  EXPECT_EQ(model.Block25List.count(), 2u);
  // The trailing video block gets no padded fade row, because no later block needs the indexes
  // kept in step.
  EXPECT_EQ(model.BlockFadeList.count(), 1u);
}

TEST_F(BlockChunks, Audition20TrailingRunOnlyForTracks250000To259999) {
  // A run of 12 on a track inside the range makes the reader skip the 12 0x55 bytes that follow;
  // if they were not skipped, the next two records would be read 12 bytes early and give the wrong
  // clip ids.
  BlockRecord72 run = block72(1, 250001);
  run.RunLength = 12;
  const std::string records = testing::StoredBlock72Bytes(run) + std::string(12, '\x55') +
                              testing::StoredBlock72Bytes(block72(2, 260000)) +
                              testing::StoredBlock72Bytes(block72(3, 10001));
  readChunk("Audition 2.0", "bk25", testing::Block25ChunkData(3, 72, records));
  ASSERT_EQ(model.Block25List.count(), 3u);
  EXPECT_EQ(model.Block25List[2].ClipId, 2);
  EXPECT_EQ(model.Block25List[3].ClipId, 3);
  EXPECT_EQ(model.Block25List[3].TrackId, 10001);
  // Audition 2.0 "bk25" blocks carry no fade records, so the fade list stays empty.
  EXPECT_TRUE(model.BlockFadeList.empty());
}

TEST_F(BlockChunks, Audition15TrackIndexNamesTheTrackRecord) {
  model.RawTrackList.append().Id = 7;
  model.RawTrackList.append().Id = 9;
  readChunk("Audition 1.5", "bk25",
            testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(block72(1, 2))));
  // Audition 1.5 "bk25" stores a 1-based row of RawTrackList: index 2 gives row 2, whose Id is 9.
  EXPECT_EQ(model.Block25List[1].TrackId, 9);

  BlockRecord b = gainedBlock(1, 1);
  b.TrackId = 1;
  readChunk("Audition 1.5", "blk ", testing::BlockChunkData(1, testing::StoredBlockRecordBytes(b)));
  // The "blk " chunk of that version maps the same way: index 1 gives the Id 7 of row 1.
  EXPECT_EQ(model.BlockList[1].TrackId, 7);
}

TEST_F(BlockChunks, Audition15TrackIndexOutsideTheTrackListFails) {
  model.RawTrackList.append().Id = 7;
  // With one track row, index 2 is past the list and -1 is below it; both throw ReadError instead
  // of reading an outside row.
  for (const int32_t index : {2, -1}) {
    EXPECT_THROW(
        readChunk("Audition 1.5", "bk25",
                  testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(block72(1, index)))),
        ReadError)
        << index;
  }
}

TEST_F(BlockChunks, Audition10Block25RecordsAddNoRows) {
  BlockRecord stored = gainedBlock(1, 1);
  stored.FileId = 4;
  const std::string records =
      testing::StoredBlockRecordBytes(stored) + testing::StoredBlockRecordBytes(stored);
  const std::string data = testing::Block25ChunkData(2, 72, records, true);
  // This row of an earlier read is expected to be gone afterwards: an Audition 1.0 "bk25" chunk
  // empties the table and adds nothing.
  model.Block25List.append().ClipId = 99;  // an earlier chunk's row goes
  EXPECT_EQ(readOne("Audition 1.0", "bk25", data, static_cast<int32_t>(data.size())),
            21 + static_cast<int64_t>(data.size()));
  EXPECT_TRUE(model.Block25List.empty());
  // The records are still checked against the chunk.
  EXPECT_THROW(readChunk("Audition 1.0", "bk25", testing::Block25ChunkData(3, 72, records, true)),
               ReadError);
}

TEST_F(BlockChunks, SourceInOfTheStoredLayoutByVersion) {
  BlockRecord b = gainedBlock(1, 1);
  b.SourceIn = 28;
  b.SourceIn2 = 64;
  const std::string data = testing::BlockChunkData(1, testing::StoredBlockRecordBytes(b));
  // With the same bytes, Cool Edit Pro 2.1 takes the source in from the second field (64) and
  // Audition 3.0 from the first (28).
  readChunk("Cool Edit Pro 2.1", "blk ", data);
  EXPECT_EQ(model.BlockList[1].SourceIn, 64);
  readChunk("Audition 3.0", "blk ", data);
  EXPECT_EQ(model.BlockList[1].SourceIn, 28);
}

TEST_F(BlockChunks, CoolEdit2000InputLayoutKeepsFlagsAndGroup) {
  BlockRecord b = gainedBlock(1, 1);
  b.Flags = 6;
  b.GroupId = 4;
  b.SourceIn = 77;
  b.FileId = 3;
  readChunk("Cool Edit 2000 1.0", "blk ",
            testing::BlockChunkData(1, testing::BlockInputRecordBytes(b)));
  EXPECT_EQ(model.BlockList[1].Flags, 6);
  EXPECT_EQ(model.BlockList[1].GroupId, 4);
  EXPECT_EQ(model.BlockList[1].SourceIn, 77);
  EXPECT_EQ(model.BlockList[1].FileId, 3);
}

TEST_F(BlockChunks, CoolEditPro200BlockChunkGivesOnlyTheGroupsOfItsBlocks) {
  BlockRecord grouped = gainedBlock(1, 1);
  grouped.ClipId = 7;
  grouped.GroupId = 2;
  BlockRecord alone = gainedBlock(1, 1);
  alone.ClipId = 8;
  const std::string data = testing::BlockChunkData(
      2, testing::StoredBlockRecordBytes(grouped) + testing::StoredBlockRecordBytes(alone));
  // For Cool Edit Pro 2.00, "blk " fills BlockGroupList and leaves BlockList empty. Each block
  // gets a row, an ungrouped block included with group 0.
  EXPECT_EQ(readOne("Cool Edit Pro 2.00", "blk ", data, static_cast<int32_t>(data.size())),
            21 + static_cast<int64_t>(data.size()));
  EXPECT_TRUE(model.BlockList.empty());
  ASSERT_EQ(model.BlockGroupList.count(), 2u);
  EXPECT_EQ(model.BlockGroupList[1].ClipId, 7);
  EXPECT_EQ(model.BlockGroupList[1].GroupId, 2);
  EXPECT_EQ(model.BlockGroupList[2].ClipId, 8);
  EXPECT_EQ(model.BlockGroupList[2].GroupId, 0);
}

// Sessions of this version were converted without their "blk " chunk: one
// whose records do not fit gives no groups and fails nothing.
TEST_F(BlockChunks, CoolEditPro200BlockChunkOfAnotherFormIsPassedOver) {
  const std::string one = testing::StoredBlockRecordBytes(gainedBlock(1, 1));
  // The data cases are a huge count, a count above the records held, a negative count, two bytes,
  // and no bytes. Each one consumes the chunk and empties the groups without throwing.
  for (const std::string& data : {testing::BlockChunkData(std::numeric_limits<int32_t>::max(), one),
                                  testing::BlockChunkData(2, one), testing::BlockChunkData(-1, one),
                                  std::string("\x01\x00"), std::string()}) {
    // A row put in first shows that the read empties the groups even when it keeps none.
    model.BlockGroupList.append();
    EXPECT_EQ(readOne("Cool Edit Pro 2.00", "blk ", data, static_cast<int32_t>(data.size())),
              21 + static_cast<int64_t>(data.size()));
    EXPECT_TRUE(model.BlockGroupList.empty());
  }
}

TEST_F(BlockChunks, Block2ColoursReplaceTheStoredLongAndTheLastChunkWins) {
  // The test expects this Block20List row to be gone after the read.
  model.Block20List.append().ClipId = 1;
  std::string five;
  for (int i = 1; i <= 5; ++i) five += testing::Block2RecordBytes(i, 10, 999);
  const std::string three = testing::Block2RecordBytes(7, 200, 999) +
                            testing::Block2RecordBytes(8, 1) + testing::Block2RecordBytes(9, 2);
  // A chunk with count 0 is expected to leave the list of the chunk before it, so the three rows
  // of the second chunk remain. Each Colour is the record's second argument, not the 999 stored
  // after it.
  read("Cool Edit 2000 1.0", SessionBuilder()
                                 .chunk("blk2", testing::BlockChunkData(5, five))
                                 .chunk("blk2", testing::BlockChunkData(3, three))
                                 .chunk("blk2", testing::BlockChunkData(0, "")));
  EXPECT_TRUE(model.Block20List.empty());
  ASSERT_EQ(model.Block2List.count(), 3u);
  EXPECT_EQ(model.Block2List[1].BlockId, 7);
  EXPECT_EQ(model.Block2List[1].Colour, 200);
  EXPECT_EQ(model.Block2List[3].Colour, 2);
}

TEST_F(BlockChunks, LaterChunkOfAKindReplacesTheBlocks) {
  const std::string two =
      testing::BlockChunkData(2, testing::StoredBlockRecordBytes(gainedBlock(1, 1)) +
                                     testing::StoredBlockRecordBytes(gainedBlock(1, 1)));
  BlockRecord last = gainedBlock(1, 1);
  last.ClipId = 42;
  read("Audition 3.0",
       SessionBuilder()
           .chunk("blk ", two)
           .chunk("blk ", testing::BlockChunkData(1, testing::StoredBlockRecordBytes(last))));
  ASSERT_EQ(model.BlockList.count(), 1u);
  EXPECT_EQ(model.BlockList[1].ClipId, 42);
}

// A chunk of size 0 leaves pos at the chunk's data and still empties the tables filled earlier.
TEST_F(BlockChunks, SizeZeroLeavesPosAtTheDataAndEmptiesTheTable) {
  model.BlockList.append();
  model.Block25List.append();
  EXPECT_EQ(readOne("Audition 3.0", "blk ", "", 0), 21);
  EXPECT_EQ(readOne("Audition 3.0", "bk25", "", 0), 21);
  EXPECT_EQ(readOne("Cool Edit Pro 2.1", "bk20", "", 0), 21);
  EXPECT_EQ(readOne("Cool Edit 2000 1.0", "blk2", "", 0), 21);
  EXPECT_TRUE(model.BlockList.empty());
  EXPECT_TRUE(model.Block25List.empty());
}

TEST_F(BlockChunks, CountBelowOneReadsNothingAndConsumesTheChunk) {
  // A negative count is read as no records, and the 100 bytes that follow are passed over as part
  // of the chunk.
  const std::string data = testing::Block25ChunkData(-3, 72, std::string(100, '\0'));
  EXPECT_EQ(readOne("Audition 3.0", "bk25", data, static_cast<int32_t>(data.size())),
            21 + static_cast<int64_t>(data.size()));
  EXPECT_TRUE(model.Block25List.empty());
}

TEST_F(BlockChunks, HostileCountsFailAtOnce) {
  const int32_t huge = std::numeric_limits<int32_t>::max();
  const std::string one72 = testing::StoredBlock72Bytes(block72(1, 10001));
  const struct {
    const char* version;
    const char* id;
    std::string data;
  } cases[] = {
      {"Audition 3.0", "bk25", testing::Block25ChunkData(huge, 72, one72)},
      {"Audition 1.0", "bk25", testing::Block25ChunkData(huge, 72, std::string(88, '\0'), true)},
      {"Cool Edit Pro 2.1", "bk20", testing::Block20ChunkData(huge, one72)},
      {"Audition 3.0", "blk ", testing::BlockChunkData(huge, std::string(88, '\0'))},
      {"Cool Edit 2000 1.0", "blk2", testing::BlockChunkData(huge, std::string(40, '\0'))},
      // One record too many for the chunk.
      {"Cool Edit Pro 2.1", "bk20", testing::Block20ChunkData(2, one72)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.id);
    // The model is reset for each case. Every count here claims more records than the chunk holds,
    // and the last case is short by only one record.
    model = SessionModel{};
    EXPECT_THROW(readChunk(c.version, c.id, c.data), ReadError);
  }
}

TEST_F(BlockChunks, BlockTailsThatLeaveTheirChunkFail) {
  // Audition 3.0 blocks need their fade record.
  EXPECT_THROW(
      readChunk("Audition 3.0", "bk25",
                testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(block72(1, 10001)))),
      ReadError);
  // A video tail offset that points back into the block, or past the chunk.
  const std::string video = testing::StoredBlock72Bytes(block72(1, kVideoTrackId));
  EXPECT_THROW(readChunk("Audition 3.0", "bk25", testing::Block25ChunkData(1, -1000, video)),
               ReadError);
  // With an offset of 72, the tail reaches 522 bytes past the record's start, beyond the 100 bytes
  // that follow the block.
  EXPECT_THROW(readChunk("Audition 3.0", "bk25",
                         testing::Block25ChunkData(1, 72, video + std::string(100, '\0'))),
               ReadError);
  // A negative or oversized trailing run.
  for (const int32_t run : {-72, 1000}) {
    BlockRecord72 b = block72(1, 250000);
    b.RunLength = run;
    EXPECT_THROW(readChunk("Audition 2.0", "bk25",
                           testing::Block25ChunkData(1, 72, testing::StoredBlock72Bytes(b))),
                 ReadError)
        << run;
  }
  // A head cut short by the chunk's size (S the file's length: a saved S
  // would end the walk before so short a last chunk).
  EXPECT_THROW(
      read("Cool Edit Pro 2.1", SessionBuilder().sizedForm().chunk("bk20", Bytes().i32(0).str())),
      ReadError);
}

TEST_F(BlockChunks, ChunkSizeCutAtTheFileEnd) {
  // The chunk says it is longer than the file: the records that are there must
  // still fit in what the file holds.
  const std::string data = testing::BlockChunkData(2, std::string(88, '\0'));
  // The count asks for two 88-byte records, but only one fits in the file, so the read fails
  // although the claimed size would hold both.
  EXPECT_THROW(readOne("Audition 3.0", "blk ", data, 1000), ReadError);
}

}  // namespace
}  // namespace karvel
