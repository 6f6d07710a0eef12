/*
 * Checks the readers of the "ep20" and "envp" envelope chunks against byte images built in the
 * test. Envelope20 and Envelope each write one envelope, Chunk puts the envelope count in front,
 * and the fixture runs a reader on that data over its own SessionModel and Options. Each test then
 * checks the model's EnvelopePointList and the offset the call reports as next. Kind 1 holds
 * volume points and kind 2 pan points, and only volume values are rounded and scaled by
 * VolumeEnvelopeScale. Counts the chunk cannot hold must raise ReadError, while negative counts
 * read nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reader/chunk_readers.h"
#include "testing/bytes.h"
#include "testing/chunk_call.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::CallChunkReader;
using testing::ChunkCall;
using testing::DispatchChunk;

// The largest int32_t, used as an element count that no test chunk could hold.
constexpr int32_t kHostileCount = 0x7FFFFFFF;

struct Point {
  int32_t position;
  double value;
};

// "ep20": envelope head, then point lists of (count, kind, unused) and points.
struct PointList {
  int32_t kind;
  std::vector<Point> points;
};
// Each list is its point count, its kind and a -9 filler, and each point takes 12 bytes: an int32
// position, then a double.
std::string Envelope20(int32_t owner, const std::vector<PointList>& lists) {
  Bytes b;
  b.i32(-9).i32(-9).i32(owner).i32(static_cast<int32_t>(lists.size()));
  for (const PointList& list : lists) {
    b.i32(static_cast<int32_t>(list.points.size())).i32(list.kind).i32(-9);
    for (const Point& p : list.points) b.i32(p.position).f64(p.value);
  }
  return b.str();
}

// "envp": envelope head (unused, owner, volume count, pan count), 24-byte points.
std::string Envelope(int32_t owner, const std::vector<Point>& volume,
                     const std::vector<Point>& pan) {
  // A 16-byte head, then 24 bytes per point: position, filler, double value and two fillers. All
  // volume points come before all pan points, so 1 volume and 2 pan points span 16 + 3 × 24 = 88
  // bytes.
  Bytes b;
  b.i32(-9)
      .i32(owner)
      .i32(static_cast<int32_t>(volume.size()))
      .i32(static_cast<int32_t>(pan.size()));
  for (const auto* list : {&volume, &pan}) {
    for (const Point& p : *list) b.i32(p.position).i32(-9).f64(p.value).i32(-9).i32(-9);
  }
  return b.str();
}

// The chunk body starts with the number of envelopes that follow it.
std::string Chunk(int32_t envelopes, const std::string& body) {
  return Bytes().i32(envelopes).text(body).str();
}

class Envelopes : public ::testing::Test {
 protected:
  ChunkCall Read(ChunkReader reader, const char* id, const std::string& data) {
    return CallChunkReader(reader, model, options, id, data);
  }
  // Indexes start at 1. The ASSERT only returns from this helper when the list is too short, so
  // the calling test goes on and reports its own checks.
  void ExpectPoint(std::size_t i, int32_t owner, int32_t kind, int32_t position, double value) {
    ASSERT_GE(model.EnvelopePointList.count(), i);
    const EnvelopePointRecord& p = model.EnvelopePointList[i];
    EXPECT_EQ(p.OwnerId, owner) << "point " << i;
    EXPECT_EQ(p.Kind, kind) << "point " << i;
    EXPECT_EQ(p.Position, position) << "point " << i;
    EXPECT_EQ(p.Value, value) << "point " << i;
  }

  SessionModel model;
  Options options;
};

// With scale 2.0, owner 5's volume values 0.5 and 0.25 become 1.0 and 0.5. The second envelope
// adds owner 6's point, 4 in all, and next must reach the end of the data.
TEST_F(Envelopes, Envelope20StoresVolumeAndPanPointsOnly) {
  model.VolumeEnvelopeScale = 2.0;
  const std::string data =
      Chunk(2, Envelope20(5, {{1, {{0, 0.5}, {100, 0.25}}}, {3, {{7, 9.0}}}, {2, {{50, 0.5}}}}) +
                   Envelope20(6, {{2, {{60, 0.75}}}}));
  const ChunkCall call = Read(ReadEnvelope20Chunk, "ep20", data);
  ASSERT_EQ(model.EnvelopePointList.count(), 4u);
  ExpectPoint(1, 5, 1, 0, 1.0);  // volume times the scale
  ExpectPoint(2, 5, 1, 100, 0.5);
  ExpectPoint(3, 5, 2, 50, 0.5);  // the kind-3 list was read past; pan unscaled
  ExpectPoint(4, 6, 2, 60, 0.75);
  EXPECT_EQ(call.next(), static_cast<int64_t>(data.size()));
}

// 0.1234567890123456 rounded to twelve decimals is 0.123456789012, because the thirteenth digit is
// 3, and only then is it doubled. Owner 9 has no volume points but still yields both of its pan
// points.
TEST_F(Envelopes, EnvelopeRoundsVolumesToTwelveDecimals) {
  model.VolumeEnvelopeScale = 2.0;
  const double digits = 0.1234567890123456;
  const std::string data = Chunk(
      2, Envelope(8, {{10, digits}}, {{20, digits}}) + Envelope(9, {}, {{30, -0.5}, {40, 1.0}}));
  const ChunkCall call = Read(ReadEnvelopeChunk, "envp", data);
  ASSERT_EQ(model.EnvelopePointList.count(), 4u);
  ExpectPoint(1, 8, 1, 10, 0.123456789012 * 2.0);
  ExpectPoint(2, 8, 2, 20, digits);
  ExpectPoint(3, 9, 2, 30, -0.5);
  ExpectPoint(4, 9, 2, 40, 1.0);
  EXPECT_EQ(call.next(), static_cast<int64_t>(data.size()));
}

// No scale is set here, and the expected values are just the rounded inputs: 5e-13 rounds up to
// 1e-12 and -1.5e-12 rounds to -2e-12.
TEST_F(Envelopes, VolumeRoundingHalvesGoAwayFromZero) {
  Read(ReadEnvelopeChunk, "envp",
       Chunk(1, Envelope(1, {{0, 0.0000000000005}, {1, -0.0000000000015}}, {})));
  ExpectPoint(1, 1, 1, 0, 0.000000000001);
  ExpectPoint(2, 1, 1, 1, -0.000000000002);
}

// Each reader gets an empty chunk with a valid envelope chunk's bytes after it. It must stop at
// offset 0 and store nothing rather than read into those bytes.
TEST_F(Envelopes, EmptyChunksReadNothing) {
  const std::pair<ChunkReader, const char*> readers[] = {{ReadEnvelope20Chunk, "ep20"},
                                                         {ReadEnvelopeChunk, "envp"}};
  for (const auto& [reader, id] : readers) {
    const ChunkCall call =
        CallChunkReader(reader, model, options, id, 0, "", Chunk(1, Envelope(1, {{0, 1.0}}, {})));
    EXPECT_EQ(call.next(), 0) << id;
    EXPECT_TRUE(model.EnvelopePointList.empty()) << id;
  }
}

// Goes through the dispatcher. envp and then ep20 each add one point; a repeated ep20 still
// appends, which brings the count to 3.
TEST_F(Envelopes, PointsOfSeveralChunksAccumulate) {
  const std::string older = Chunk(1, Envelope(1, {{0, 1.0}}, {}));
  const std::string newer = Chunk(1, Envelope20(2, {{2, {{0, 0.5}}}}));

  EXPECT_TRUE(DispatchChunk(model, options, "envp", older).dispatched);
  EXPECT_TRUE(DispatchChunk(model, options, "ep20", newer).dispatched);
  EXPECT_EQ(model.EnvelopePointList.count(), 2u);
  // Once points are stored, an older chunk is passed over.
  EXPECT_FALSE(DispatchChunk(model, options, "envp", older).dispatched);
  EXPECT_TRUE(DispatchChunk(model, options, "ep20", newer).dispatched);
  EXPECT_EQ(model.EnvelopePointList.count(), 3u);
  ExpectPoint(3, 2, 2, 0, 0.5);
}

struct HostileCase {
  const char* what;
  ChunkReader reader;
  std::string data;
};

TEST_F(Envelopes, CountsBeyondTheChunkFailBeforeAnythingIsAllocated) {
  const std::string room(64, '\0');
  // Each case claims a count far beyond the 64 spare zero bytes, at each level where a count
  // appears. The last case asks for 2 volume and 1 pan points, 3 × 24 = 72 bytes, against 71
  // present.
  const HostileCase cases[] = {
      {"ep20 envelopes", ReadEnvelope20Chunk, Bytes().i32(kHostileCount).text(room)},
      {"ep20 point lists", ReadEnvelope20Chunk,
       Bytes().i32(1).i32(0).i32(0).i32(1).i32(kHostileCount).text(room)},
      {"ep20 points", ReadEnvelope20Chunk,
       Bytes().i32(1).i32(0).i32(0).i32(1).i32(1).i32(kHostileCount).i32(1).i32(0).text(room)},
      {"ep20 points of an unstored kind", ReadEnvelope20Chunk,
       Bytes().i32(1).i32(0).i32(0).i32(1).i32(1).i32(kHostileCount).i32(3).i32(0).text(room)},
      {"envp envelopes", ReadEnvelopeChunk, Bytes().i32(kHostileCount).text(room)},
      {"envp volume points", ReadEnvelopeChunk,
       Bytes().i32(1).i32(0).i32(1).i32(kHostileCount).i32(0).text(room)},
      {"envp pan points", ReadEnvelopeChunk,
       Bytes().i32(1).i32(0).i32(1).i32(0).i32(kHostileCount).text(room)},
      {"envp both counts", ReadEnvelopeChunk,
       Bytes().i32(1).i32(0).i32(1).i32(kHostileCount).i32(kHostileCount).text(room)},
      {"envp points just past the chunk", ReadEnvelopeChunk,
       Bytes().i32(1).i32(0).i32(1).i32(2).i32(1).text(std::string(24 * 3 - 1, '\0'))},
  };
  for (const HostileCase& c : cases) {
    // The model is reset for each case, so a partial read in one case cannot affect the next.
    model = SessionModel{};
    EXPECT_THROW(Read(c.reader, "ep20", c.data), ReadError) << c.what;
  }
}

// A negative volume or pan count, list count or envelope count stores no points and must not
// throw.
TEST_F(Envelopes, NegativeCountsReadNothing) {
  const std::string data = Chunk(1, Bytes().i32(0).i32(4).i32(-1).i32(-5).str());
  Read(ReadEnvelopeChunk, "envp", data);
  Read(ReadEnvelope20Chunk, "ep20", Chunk(1, Bytes().i32(0).i32(0).i32(4).i32(-2).str()));
  Read(ReadEnvelope20Chunk, "ep20", Chunk(-1, ""));
  EXPECT_TRUE(model.EnvelopePointList.empty());
}

}  // namespace
}  // namespace karvel
