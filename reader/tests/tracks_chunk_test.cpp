// The track list chunk: the "trks" records of every stride, the "TRKS" object
// walk, the track record's fields, hostile counts and the mode in which failed
// steps are passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "platform/read_error.h"
#include "reader/model.h"
#include "testing/bytes.h"
#include "testing/tracks_builder.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::KeyframeLayout;
using testing::ParamEntryLayout;
using testing::ReadTracksData;
using testing::SendLayout;
using testing::ShortObjectBytes;
using testing::TrackObjectBytes;
using testing::TrackObjectLayout;
using testing::TracksChunkData;
using testing::TrksChunkData;
using testing::TrksRecordLayout;

constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

std::string Hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    while (hex[i] == ' ') ++i;
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

template <class T>
void Put(std::string& s, std::size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}

double PanOf(double left, double right) {
  double pan = 0;
  double volume = 0;
  lib::LeftRightToPanVolA_Old(left, right, pan, volume);
  return pan;
}

SessionModel ModelFor(const std::string& version) {
  SessionModel m;
  m.SessionVersion = version;
  return m;
}

// ---- "trks" ---------------------------------------------------------------------

TEST(TrksChunk, LiteralCoolEditPro12aRecords) {
  // Two 72-byte records: levels, mode, then a 52-byte name field.
  const std::string data =
      Hex("02000000") + Hex("000000000000E03F 000000000000F03F 01000000 566F7800") +
      std::string(48, '\0') + Hex("000000000000F03F 000000000000F03F 00000000 42617373") +
      std::string(48, '\0');
  SessionModel m = ModelFor("Cool Edit Pro 1.2a");
  EXPECT_EQ(ReadTracksData(m, "trks", data), 1 + static_cast<int64_t>(data.size()));
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  const TrackRecord& vox = m.RawTrackList[1];
  EXPECT_EQ(vox.Name.str(), "Vox");
  EXPECT_EQ(vox.Id, 1);
  EXPECT_EQ(vox.Mode, 1);
  // The larger level comes first; the pan is that of the levels in file order.
  EXPECT_EQ(vox.GainA, 1.0);
  EXPECT_EQ(vox.GainB, 0.5);
  EXPECT_EQ(vox.Pan, PanOf(0.5, 1.0));
  EXPECT_NE(vox.Pan, PanOf(1.0, 0.5));
  EXPECT_EQ(vox.Height, 66);
  EXPECT_EQ(vox.AutomationMode, 1);
  EXPECT_EQ(vox.OutputBus, 0);
  EXPECT_EQ(m.RawTrackList[2].Name.str(), "Bass");
  EXPECT_EQ(m.RawTrackList[2].Id, 2);
}

struct StrideCase {
  const char* version;
  bool storedIds;  // ids and output bytes stored, else counted
};

TEST(TrksChunk, EveryRecordStride) {
  const StrideCase cases[] = {
      {"Cool Edit 2000 1.0", false}, {"Cool Edit Pro 1.2", false}, {"Cool Edit Pro 1.2a", false},
      {"Cool Edit Pro 2.00", false}, {"Cool Edit Pro 2.1", true},  {"Audition 1.0", true},
      {"Audition 1.5", true},        {"Audition 3.0", true},
  };
  for (const StrideCase& c : cases) {
    SCOPED_TRACE(c.version);
    TrksRecordLayout a;
    a.name = "  One  ";
    a.mode = 3;
    a.storedId = 41;
    a.outputByte = 3;
    TrksRecordLayout b;
    b.name = "Two";
    b.left = 0.25;
    b.right = 0.125;
    b.storedId = 42;
    b.outputByte = 255;
    // Bytes after the records belong to the chunk and are passed over.
    const std::string data = TrksChunkData(c.version, {a, b}).append(std::string(6, 'x'));
    SessionModel m = ModelFor(c.version);
    EXPECT_EQ(ReadTracksData(m, "trks", data, "trailing"), 1 + static_cast<int64_t>(data.size()));
    ASSERT_EQ(m.RawTrackList.count(), 2u);
    const TrackRecord& one = m.RawTrackList[1];
    const TrackRecord& two = m.RawTrackList[2];
    EXPECT_EQ(one.Name.str(), "One");
    EXPECT_EQ(two.Name.str(), "Two");
    EXPECT_EQ(one.Id, c.storedIds ? 41 : 1);
    EXPECT_EQ(two.Id, c.storedIds ? 42 : 2);
    EXPECT_EQ(one.OutputBus, c.storedIds ? 20003 : 0);
    EXPECT_EQ(two.OutputBus, 0);
    EXPECT_EQ(one.Mode, 3);
    EXPECT_EQ(two.GainA, 0.25);
    EXPECT_EQ(two.GainB, 0.125);
    EXPECT_EQ(two.Pan, PanOf(0.25, 0.125));
    EXPECT_EQ(two.Height, 66);
    EXPECT_EQ(two.AutomationMode, 1);
  }
}

TEST(TrksChunk, NameScanStopsAtTheRecordsEnd) {
  TrksRecordLayout full;
  full.name = std::string(52, 'n');  // fills the field: no zero byte
  TrksRecordLayout next;
  next.left = 0.5;  // bytes that must not join the name
  const std::string data = TrksChunkData("Cool Edit 2000 1.0", {full, next});
  SessionModel m = ModelFor("Cool Edit 2000 1.0");
  ReadTracksData(m, "trks", data);
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  EXPECT_EQ(m.RawTrackList[1].Name.str(), std::string(52, 'n'));
}

TEST(TrksChunk, NaNLevelKeepsFileOrder) {
  TrksRecordLayout r;
  r.left = std::nan("");
  r.right = 0.5;
  SessionModel m = ModelFor("Audition 1.0");
  ReadTracksData(m, "trks", TrksChunkData("Audition 1.0", {r}));
  ASSERT_EQ(m.RawTrackList.count(), 1u);
  EXPECT_TRUE(std::isnan(m.RawTrackList[1].GainA));
  EXPECT_EQ(m.RawTrackList[1].GainB, 0.5);
}

TEST(TrksChunk, CountBeyondTheChunkKeepsTheRecordsThere) {
  // A damaged count: the whole records of the chunk are read and kept, and
  // nothing past the chunk is taken for a record.
  std::string data = TrksChunkData("Audition 1.5", {TrksRecordLayout{}, TrksRecordLayout{}});
  Put(data, 0, kHuge);
  SessionModel m = ModelFor("Audition 1.5");
  EXPECT_EQ(ReadTracksData(m, "trks", data, std::string(4096, '\0')),
            1 + static_cast<int64_t>(data.size()));
  EXPECT_EQ(m.RawTrackList.count(), 2u);
  // A negative count reads no record.
  Put(data, 0, int32_t{-1});
  EXPECT_EQ(ReadTracksData(m, "trks", data), 1 + static_cast<int64_t>(data.size()));
  EXPECT_EQ(m.RawTrackList.count(), 0u);
}

// ---- Track record fields, one table ---------------------------------------------

// "Audition 1.5" records at positions 1 to 3; the third stores storedId and
// checkId.
std::string Audition15Records(int32_t storedId, int32_t checkId) {
  std::vector<TrksRecordLayout> records(3);
  records[0].storedId = 1;
  records[1].storedId = 2;
  records[2].storedId = storedId;
  records[2].checkId = checkId;
  return TrksChunkData("Audition 1.5", records);
}
std::string Audition10Record(uint8_t outputByte, int32_t storedId, int32_t checkAt36) {
  TrksRecordLayout r;
  r.outputByte = outputByte;
  r.storedId = storedId;
  std::string data = TrksChunkData("Audition 1.0", {r});
  Put(data, 4 + 20 + 36, checkAt36);  // Audition 1.5's check field, not Audition 1.0's
  return data;
}
std::string ObjectWith(void (*edit)(TrackObjectLayout&, int32_t), int32_t value) {
  TrackObjectLayout s;
  edit(s, value);
  return TracksChunkData(1, {TrackObjectBytes(s)});
}
void SetP1(TrackObjectLayout& s, int32_t v) {
  s.properties[0] = static_cast<uint8_t>(v);
}
void SetP5(TrackObjectLayout& s, int32_t v) {
  s.properties[4] = static_cast<uint8_t>(v);
}
void SetP11(TrackObjectLayout& s, int32_t v) {
  s.properties[10] = static_cast<uint8_t>(v);
}
void SetL4(TrackObjectLayout& s, int32_t v) {
  s.integers[3] = v;
}
void SetL5(TrackObjectLayout& s, int32_t v) {
  s.integers[4] = v;
}
void SetOutput(TrackObjectLayout& s, int32_t v) {
  s.outputBus = v;
}
void SetPostFader(TrackObjectLayout& s, int32_t v) {
  s.fiveIntegers[1] = v;
}

struct FieldCase {
  const char* what;
  const char* chunkId;
  const char* version;
  std::string data;
  std::size_t row;
  int32_t TrackRecord::*field;
  int32_t expected;
};

TEST(TrackRecordFields, IdRuleDigitRuleAndBusBounds) {
  const FieldCase cases[] = {
      {"1.5: differs, check equals position", "trks", "Audition 1.5", Audition15Records(7, 3), 3,
       &TrackRecord::Id, 3},
      {"1.5: differs, check differs", "trks", "Audition 1.5", Audition15Records(7, 4), 3,
       &TrackRecord::Id, 7},
      {"1.5: stored equals position", "trks", "Audition 1.5", Audition15Records(3, 9), 3,
       &TrackRecord::Id, 3},
      {"1.0 has no check", "trks", "Audition 1.0", Audition10Record(255, 7, 1), 1, &TrackRecord::Id,
       7},
      {"output byte 3", "trks", "Audition 1.0", Audition10Record(3, 1, 0), 1,
       &TrackRecord::OutputBus, 20003},
      {"output byte 0", "trks", "Audition 1.0", Audition10Record(0, 1, 0), 1,
       &TrackRecord::OutputBus, 20000},
      {"output byte 255", "trks", "Audition 1.0", Audition10Record(255, 1, 0), 1,
       &TrackRecord::OutputBus, 0},
      {"P1 1", "TRKS", "Audition 3.0", ObjectWith(SetP1, 1), 1, &TrackRecord::SoloDigit, 1},
      {"P1 9", "TRKS", "Audition 3.0", ObjectWith(SetP1, 9), 1, &TrackRecord::SoloDigit, 9},
      {"P1 0x31", "TRKS", "Audition 3.0", ObjectWith(SetP1, 0x31), 1, &TrackRecord::SoloDigit, 4},
      {"P1 255", "TRKS", "Audition 3.0", ObjectWith(SetP1, 255), 1, &TrackRecord::SoloDigit, 2},
      {"P5 10", "TRKS", "Audition 3.0", ObjectWith(SetP5, 10), 1, &TrackRecord::Mode, 1},
      {"P5 3", "TRKS", "Audition 3.0", ObjectWith(SetP5, 3), 1, &TrackRecord::Mode, 3},
      {"P11 0", "TRKS", "Audition 3.0", ObjectWith(SetP11, 0), 1, &TrackRecord::Height, 0},
      {"P11 200", "TRKS", "Audition 3.0", ObjectWith(SetP11, 200), 1, &TrackRecord::Height, 200},
      {"L4 20000", "TRKS", "Audition 3.0", ObjectWith(SetL4, 20000), 1, &TrackRecord::BusNumber, 0},
      {"L4 20001", "TRKS", "Audition 3.0", ObjectWith(SetL4, 20001), 1, &TrackRecord::BusNumber,
       20001},
      {"L4 20003", "TRKS", "Audition 3.0", ObjectWith(SetL4, 20003), 1, &TrackRecord::BusNumber,
       20003},
      {"L4 29999", "TRKS", "Audition 3.0", ObjectWith(SetL4, 29999), 1, &TrackRecord::BusNumber,
       29999},
      {"L4 30000", "TRKS", "Audition 3.0", ObjectWith(SetL4, 30000), 1, &TrackRecord::BusNumber, 0},
      {"output 19999", "TRKS", "Audition 3.0", ObjectWith(SetOutput, 19999), 1,
       &TrackRecord::OutputBus, 0},
      {"output 20000", "TRKS", "Audition 3.0", ObjectWith(SetOutput, 20000), 1,
       &TrackRecord::OutputBus, 20000},
      {"output 30000", "TRKS", "Audition 3.0", ObjectWith(SetOutput, 30000), 1,
       &TrackRecord::OutputBus, 30000},
      {"output 30001", "TRKS", "Audition 3.0", ObjectWith(SetOutput, 30001), 1,
       &TrackRecord::OutputBus, 0},
      {"L5", "TRKS", "Audition 3.0", ObjectWith(SetL5, 3), 1, &TrackRecord::AutomationMode, 3},
      {"post-fader", "TRKS", "Audition 3.0", ObjectWith(SetPostFader, 1), 1,
       &TrackRecord::PostFader, 1},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    SessionModel m = ModelFor(c.version);
    ReadTracksData(m, c.chunkId, c.data);
    ASSERT_GE(m.RawTrackList.count(), c.row);
    EXPECT_EQ(m.RawTrackList[c.row].*c.field, c.expected);
  }
}

// ---- "TRKS" walk ----------------------------------------------------------------

TEST(TrksObjects, VideoOrdinaryAndSkippedObjects) {
  TrackObjectLayout gtr;
  gtr.id = 5;
  gtr.name = "Gtr";
  const Bytes objects[] = {ShortObjectBytes(kVideoTrackId, "Video"), TrackObjectBytes(gtr),
                           ShortObjectBytes(251234, "not a track")};
  Bytes data = TracksChunkData(3, {objects[0], objects[1], objects[2]});
  const int64_t lastObjectEnd = 1 + static_cast<int64_t>(data.size());
  data.append(std::string(8, '\0'));  // inside the chunk, after the last object
  SessionModel m = ModelFor("Audition 3.0");
  EXPECT_EQ(ReadTracksData(m, "TRKS", data, "junk after"), lastObjectEnd);
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  const TrackRecord& video = m.RawTrackList[1];
  EXPECT_EQ(video.Name.str(), "Video");
  EXPECT_EQ(video.Id, kVideoTrackId);
  EXPECT_EQ(video.OutputBus, kMasterTrackId);
  EXPECT_EQ(video.GainA, 1.0);
  EXPECT_EQ(video.GainB, 1.0);
  EXPECT_EQ(video.Height, 0);
  EXPECT_EQ(video.AutomationMode, 0);
  EXPECT_EQ(m.RawTrackList[2].Name.str(), "Gtr");
  EXPECT_EQ(m.RawTrackList[2].Id, 5);
  EXPECT_EQ(m.RawTrackList[2].GainA, 1.0);  // no volume keyframe
  // Only the ordinary object has sections and sends.
  EXPECT_EQ(m.TrackEQList.count(), 1u);
  EXPECT_EQ(m.TrackSends.count(), 1u);
}

TEST(TrksObjects, VideoObjectAtTheChunksEndStopsThere) {
  const Bytes data =
      TracksChunkData(2, {TrackObjectBytes({}), ShortObjectBytes(kVideoTrackId, "V")});
  TrackObjectLayout after;  // what follows the chunk, which must not be read
  after.name = "After";
  SessionModel m = ModelFor("Audition 3.0");
  EXPECT_EQ(ReadTracksData(m, "TRKS", data, TrackObjectBytes(after)),
            1 + static_cast<int64_t>(data.size()));
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  EXPECT_EQ(m.RawTrackList[2].Id, kVideoTrackId);
}

// Objects stored with the video track's id: in "TRKS" only the video object
// carries it, an ordinary one gets an id of its own (the model notes which);
// "trks" records, which mark no video track, keep it.
TEST(TrksObjects, OnlyTheVideoObjectCarriesTheVideoTrackId) {
  const auto object = [](int32_t id, const std::string& name) {
    TrackObjectLayout t;
    t.id = id;
    t.name = name;
    return TrackObjectBytes(t);
  };
  const struct {
    const char* version;
    int32_t storedId;  // as the object stores it
    bool videoObject;
  } cases[] = {
      {"Audition 3.0", kVideoTrackId, true},
      {"Audition 3.0", kVideoTrackId, false},
      {"Audition 2.0", kVideoTrackId, false},
      // Raised by the version's offset into the video track's id.
      {"Audition 1.5", kVideoTrackId - 10000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.videoObject ? ", video object" : ""));
    std::vector<Bytes> objects;
    if (c.videoObject) objects.push_back(ShortObjectBytes(kVideoTrackId, "Video"));
    objects.push_back(object(c.storedId, "Vocals"));
    objects.push_back(object(c.storedId, "Second"));
    SessionModel m = ModelFor(c.version);
    ReadTracksData(m, "TRKS",
                   TracksChunkData(static_cast<int32_t>(objects.size()), objects,
                                   std::string_view(c.version) != "Audition 1.5"));
    ASSERT_EQ(m.RawTrackList.count(), objects.size());
    const TrackRecord& vocals = m.RawTrackList[c.videoObject ? 2 : 1];
    const TrackRecord& second = m.RawTrackList[c.videoObject ? 3 : 2];
    EXPECT_EQ(vocals.Name.str(), "Vocals");
    EXPECT_NE(vocals.Id, c.storedId);
    EXPECT_NE(second.Id, c.storedId);
    EXPECT_NE(second.Id, vocals.Id);
    // The first of them takes the clips stored on the video track's id.
    const int32_t offset = std::string_view(c.version) == "Audition 1.5" ? 10000 : 0;
    EXPECT_EQ(m.VideoIdTrackId, vocals.Id + offset);
    if (c.videoObject) {
      EXPECT_EQ(m.RawTrackList[1].Id, kVideoTrackId);
    }
  }

  std::vector<TrksRecordLayout> records(1);
  records[0].storedId = kVideoTrackId;
  SessionModel old = ModelFor("Audition 1.0");
  ReadTracksData(old, "trks", TrksChunkData("Audition 1.0", records));
  ASSERT_EQ(old.RawTrackList.count(), 1u);
  EXPECT_EQ(old.RawTrackList[1].Id, kVideoTrackId);
  EXPECT_EQ(old.VideoIdTrackId, 0);
}

// The ids handed to sharers skip every id an ordinary object stores, also
// behind short objects and in the object a video object brings along; where
// the framing fails with failures passed over, the look-ahead ends where the
// walk does.
TEST(TrksObjects, HandedOutIdsSkipTheIdsOfTheObjectsTheWalkReads) {
  const auto object = [](int32_t id) {
    TrackObjectLayout t;
    t.id = id;
    return TrackObjectBytes(t);
  };
  Bytes unframed = object(489997);
  std::string cut = unframed.str();
  Put(cut, 30, -1);  // its size: the walk cannot find its end
  const std::vector<Bytes> objects = {
      object(10001),
      object(10001),  // the sharer
      ShortObjectBytes(251234, "not a track"),
      object(489999),
      ShortObjectBytes(kVideoTrackId, "Video"),
      object(489998),  // read in the video object's step
      Bytes(cut),
      object(489996),  // never reached
  };
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS", TracksChunkData(static_cast<int32_t>(objects.size()), objects), "",
                 true);
  std::vector<int32_t> ids;
  for (const TrackRecord& t : m.RawTrackList) ids.push_back(t.Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10001, 489997, 489999, kVideoTrackId, 489998}));
}

// Objects that would carry id 0, the id the document writes for the video
// track: beside a video object (before or after them) they get ids of their
// own, and the first notes its id for the clips on 0 and keeps its rows;
// without one the first keeps 0, as any first holder of an id does.
TEST(TrksObjects, BesideAVideoObjectNoOrdinaryObjectCarriesIdZero) {
  enum class Video { None, First, Last };
  const struct {
    const char* version;
    int32_t storedId;  // as the objects store it
    Video video;
    bool keeps;  // the first object keeps the stored id
  } cases[] = {
      {"Audition 3.0", 0, Video::First, false},
      {"Audition 3.0", 0, Video::Last, false},
      {"Audition 3.0", 0, Video::None, true},
      {"Audition 2.0", 0, Video::First, false},
      // Raised by the version's offset into 0; the object stored as 0 is the
      // master there.
      {"Audition 1.5", -kTrackIdOffset, Video::First, false},
      {"Audition 1.5", 0, Video::First, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + ", stored " + std::to_string(c.storedId) + ", video " +
                 std::to_string(static_cast<int>(c.video)));
    const auto object = [&c](const std::string& name) {
      TrackObjectLayout t;
      t.id = c.storedId;
      t.name = name;
      return TrackObjectBytes(t);
    };
    std::vector<Bytes> objects;
    if (c.video == Video::First) objects.push_back(ShortObjectBytes(kVideoTrackId, "Video"));
    objects.push_back(object("Zero"));
    objects.push_back(object("Second"));
    if (c.video == Video::Last) objects.push_back(ShortObjectBytes(kVideoTrackId, "Video"));
    const bool raises = std::string_view(c.version) == "Audition 1.5";
    SessionModel m = ModelFor(c.version);
    ReadTracksData(m, "TRKS",
                   TracksChunkData(static_cast<int32_t>(objects.size()), objects, !raises));
    ASSERT_EQ(m.RawTrackList.count(), objects.size());
    const std::size_t first = c.video == Video::First ? 2 : 1;
    const TrackRecord& zero = m.RawTrackList[first];
    const TrackRecord& second = m.RawTrackList[first + 1];
    ASSERT_EQ(zero.Name.str(), "Zero");
    EXPECT_NE(second.Id, c.storedId);
    EXPECT_NE(second.Id, zero.Id);
    const int32_t carried = zero.Id + (raises ? kTrackIdOffset : 0);
    if (c.keeps) {
      EXPECT_EQ(zero.Id, c.storedId);
      EXPECT_EQ(m.ZeroIdTrackId, 0);
    } else {
      EXPECT_NE(zero.Id, c.storedId);
      EXPECT_NE(carried, kDocumentVideoTrackId);
      EXPECT_EQ(m.ZeroIdTrackId, carried);
    }
    // Its equaliser row goes with it.
    ASSERT_EQ(m.TrackEQList.count(), 2u);
    EXPECT_EQ(m.TrackEQList[1].TrackId, carried);
  }
}

// Each track list notes afresh which tracks took the clips of the ids it
// keeps free: a later list that stores neither id leaves both notes empty.
TEST(TrksObjects, ASecondTrackChunkForgetsTheTracksTheFirstGaveNewIds) {
  TrackObjectLayout onVideoId;
  onVideoId.id = kVideoTrackId;
  TrackObjectLayout onZero;
  onZero.id = 0;
  TrackObjectLayout ordinary;
  ordinary.id = 10001;
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS",
                 TracksChunkData(3, {ShortObjectBytes(kVideoTrackId, "Video"),
                                     TrackObjectBytes(onVideoId), TrackObjectBytes(onZero)}));
  ASSERT_NE(m.VideoIdTrackId, 0);
  ASSERT_NE(m.ZeroIdTrackId, 0);
  ReadTracksData(
      m, "TRKS",
      TracksChunkData(2, {ShortObjectBytes(kVideoTrackId, "Video"), TrackObjectBytes(ordinary)}));
  EXPECT_EQ(m.VideoIdTrackId, 0);
  EXPECT_EQ(m.ZeroIdTrackId, 0);
}

// "TRKS" data of a video object and an ordinary object, both named by the
// UTF-16 code units given.
std::string ObjectsNamed(const std::u16string& name) {
  std::string units;
  for (const char16_t u : name) units += Bytes().i16(static_cast<int16_t>(u)).str();
  const auto n = static_cast<int32_t>(name.size());
  const Bytes video = Bytes().i32(0).i32(kVideoTrackId).i32(n).append(units).zeros(12);
  std::string ordinary = TrackObjectBytes({}).str();
  const std::string replaced = "Track";
  ordinary.replace(38, 4 + 2 * replaced.size(), Bytes().i32(n).append(units).str());
  Put(ordinary, 30, static_cast<int32_t>(ordinary.size() - 34));
  return TracksChunkData(2, {video, Bytes(ordinary)});
}

TEST(TrksObjects, NamesAreDecodedIntoTheDocumentsCharacterSet) {
  // Ordinary and video names alike; ASCII as it is, any other character in the
  // chosen language's set with re-encoding on, else in windows-1252 ("?" for
  // what it lacks).
  struct Case {
    std::u16string name;
    bool reencode;
    const char* charset;
    std::string expected;
  };
  const Case cases[] = {
      {u"Gtr 1", false, "", "Gtr 1"},
      {u"V\u20AC", false, "", "V\x80"},
      {u"\u03A9mega", false, "", "?mega"},
      {u"\u03A9mega", true, "ISO-8859-7", "\xD9mega"},
      {u"\u3042\u3044\u3046", true, "SHIFT-JIS", "\x82\xA0\x82\xA2\x82\xA4"},
      {u"\u3042\u3044\u3046", false, "SHIFT-JIS", "???"},
      {u"\u8868", true, "SHIFT-JIS", "\x95\x5C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    SessionModel m = ModelFor("Audition 3.0");
    Options options;
    options.NonEnglishCheck = c.reencode;
    options.Charset = c.charset;
    ReadTracksData(m, options, "TRKS", ObjectsNamed(c.name));
    ASSERT_EQ(m.RawTrackList.count(), 2u);
    EXPECT_EQ(m.RawTrackList[1].Name.str(), c.expected);
    EXPECT_EQ(m.RawTrackList[2].Name.str(), c.expected);
  }
}

TEST(TrksObjects, LongNamesKeepTheirFirst255Characters) {
  // 300 double-byte characters: the field keeps 255 of them, 510 bytes, none
  // split; in windows-1252 every byte is a character.
  SessionModel m = ModelFor("Audition 3.0");
  Options options;
  options.NonEnglishCheck = true;
  options.Charset = "SHIFT-JIS";
  ReadTracksData(m, options, "TRKS", ObjectsNamed(std::u16string(300, u'\u3042')));
  std::string kept;
  for (int i = 0; i < 255; ++i) kept += "\x82\xA0";
  EXPECT_EQ(m.RawTrackList[2].Name.str(), kept);
  SessionModel western = ModelFor("Audition 3.0");
  ReadTracksData(western, "TRKS", ObjectsNamed(std::u16string(300, u'\u00E9')));
  EXPECT_EQ(western.RawTrackList[2].Name.str(), std::string(255, '\xE9'));
}

TEST(TrksObjects, WindowEventsRunDuringTheWalk) {
  // A clock a second further on at every look: every ask lets events run.
  int calls = 0;
  HookClock::time_point time{};
  GetHooks().processPendingEvents = [&calls] { ++calls; };
  GetHooks().now = [&time] { return time += std::chrono::seconds(1); };
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS", TracksChunkData(2, {TrackObjectBytes({}), TrackObjectBytes({})}));
  GetHooks() = Hooks{};
  EXPECT_GE(calls, 2);
}

TEST(TrksObjects, ManyObjectsLetWindowEventsRunFarLessOftenThanTheyAsk) {
  // A clock a millisecond further on at every look: the walk asks several
  // times per object, the events run once per interval of asks.
  int calls = 0;
  int asks = 0;
  HookClock::time_point time{};
  GetHooks().processPendingEvents = [&calls] { ++calls; };
  GetHooks().now = [&] {
    ++asks;
    return time += std::chrono::milliseconds(1);
  };
  std::vector<testing::Bytes> objects(2000, TrackObjectBytes({}));
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS", TracksChunkData(2000, objects));
  GetHooks() = Hooks{};
  EXPECT_EQ(m.RawTrackList.count(), 2000u);
  EXPECT_GE(asks, 2000);
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, asks / 20);
}

TEST(TrksObjects, EmptyChunkAndSecondCountWord) {
  SessionModel m = ModelFor("Audition 3.0");
  EXPECT_EQ(ReadTracksData(m, "TRKS", TracksChunkData(0, {})), 9);
  SessionModel old = ModelFor("Audition 1.5");
  EXPECT_EQ(ReadTracksData(old, "TRKS", TracksChunkData(0, {}, false)), 5);
  EXPECT_EQ(m.RawTrackList.count(), 0u);
}

TEST(TrksObjects, SecondTrackChunkReplacesTheTracksOnly) {
  TrackObjectLayout a;
  a.name = "First";
  TrackObjectLayout b;
  b.name = "Second";
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS", TracksChunkData(1, {TrackObjectBytes(a)}));
  ReadTracksData(m, "TRKS", TracksChunkData(1, {TrackObjectBytes(b)}));
  ASSERT_EQ(m.RawTrackList.count(), 1u);
  EXPECT_EQ(m.RawTrackList[1].Name.str(), "Second");
  EXPECT_EQ(m.TrackEQList.count(), 2u);
  EXPECT_EQ(m.TrackSends.count(), 2u);
}

// ---- A track object laid out by hand ----------------------------------------------

constexpr std::size_t kLiteralSize = 2436;

// Offsets from the object's first byte; every section and entry uses the
// smallest layout that holds what is read.
std::string LiteralObject() {
  std::string o(kLiteralSize, '\0');
  Put(o, 4, int32_t{7});                                // kind
  Put(o, 30, static_cast<int32_t>(kLiteralSize - 34));  // object size
  Put(o, 34, int32_t{3});                               // id
  Put(o, 38, int32_t{2});                               // name "AB"
  o[42] = 'A';
  o[44] = 'B';
  o[46] = 1;                    // P1: solo
  o[50] = 0x31;                 // P5: mode
  o[56] = 120;                  // P11: height
  Put(o, 74, int32_t{20003});   // L4
  Put(o, 78, int32_t{2});       // L5
  Put(o, 110, int32_t{20001});  // output bus (texts empty)
  Put(o, 122, int32_t{1});      // post-fader
  // Phase: name 138, size 142, count 186, entries 190 and 222 (size 24 each).
  Put(o, 142, int32_t{254 - 146});
  Put(o, 186, int32_t{2});
  Put(o, 194, int32_t{24});
  Put(o, 226, int32_t{24});
  Put(o, 230, 1.0);  // 24 bytes before the second entry's end
  // Equaliser: name 254, size 258, count 302, one entry at 306 ending at 322.
  Put(o, 258, int32_t{322 - 262});
  Put(o, 302, int32_t{1});
  Put(o, 310, int32_t{8});
  Put(o, 314, 1.5);
  // Volume: name 322, size 326, K at 738, one keyframe.
  Put(o, 326, int32_t{758 - 330});
  Put(o, 738, int32_t{1});
  Put(o, 742, int32_t{100});
  Put(o, 750, 0.25);
  // Mute: name 758, size 762, C at 1532, one keyframe from 1536.
  Put(o, 762, int32_t{1552 - 766});
  Put(o, 1532, int32_t{1});
  Put(o, 1536, int32_t{200});
  Put(o, 1544, 1.0);
  // Pan: name 1552, 32 bytes, empty text 1588, count 1596, four entries;
  // the fourth at 1624 with its keyframe count at 1938.
  Put(o, 1596, int32_t{4});
  Put(o, 1628, int32_t{1958 - 1632});
  Put(o, 1938, int32_t{1});
  Put(o, 1942, int32_t{300});
  Put(o, 1950, 50.0);
  // Rack mix: 16 bytes, name 1974, size 1978, no parameters (count 2022).
  Put(o, 1978, int32_t{2026 - 1982});
  // Sends: count 2026, one send at 2030, list size at 2070, one entry at 2078.
  Put(o, 2026, int32_t{1});
  Put(o, 2070, int32_t{2412 - 2074});
  Put(o, 2074, int32_t{1});
  Put(o, 2082, int32_t{2404 - 2086});  // entry size
  Put(o, 2096, int32_t{2404 - 2100});  // rest size
  o[2104] = 'P';
  o[2106] = 'a';
  o[2108] = 'n';
  Put(o, 2396, -20.0);  // the entry's current value
  Put(o, 2404, 0.75);   // the send level
  Put(o, 2424, int32_t{20002});
  Put(o, 2428, int32_t{1});
  return o;  // effect count 0 at 2432
}

TEST(TrksObjects, LiteralObject) {
  SessionModel m = ModelFor("Audition 3.0");
  const std::string data = TracksChunkData(1, {Bytes(LiteralObject())});
  EXPECT_EQ(ReadTracksData(m, "TRKS", data), 1 + static_cast<int64_t>(data.size()));
  ASSERT_EQ(m.RawTrackList.count(), 1u);
  const TrackRecord& t = m.RawTrackList[1];
  EXPECT_EQ(t.Name.str(), "AB");
  EXPECT_EQ(t.Id, 3);
  EXPECT_EQ(t.SoloDigit, 1);
  EXPECT_EQ(t.Mode, 4);
  EXPECT_EQ(t.Height, 120);
  EXPECT_EQ(t.BusNumber, 20003);
  EXPECT_EQ(t.AutomationMode, 2);
  EXPECT_EQ(t.OutputBus, 20001);
  EXPECT_EQ(t.PostFader, 1);
  EXPECT_EQ(t.PhaseInverted, 1);
  EXPECT_EQ(t.GainA, 0.25);
  EXPECT_EQ(t.GainB, 0.25);
  EXPECT_EQ(t.Pan, 50.0);
  ASSERT_EQ(m.TrackEQList.count(), 1u);
  EXPECT_EQ(m.TrackEQList[1].TrackId, 3);
  EXPECT_EQ(m.TrackEQList[1].Enabled, 2);
  ASSERT_EQ(m.TrackVolumePoints.count(), 1u);
  EXPECT_EQ(m.TrackVolumePoints[1].Offset, 100);
  ASSERT_EQ(m.TrackMutePoints.count(), 1u);
  EXPECT_EQ(m.TrackMutePoints[1].Offset, 200);
  EXPECT_EQ(m.TrackMutePoints[1].Value, 1.0);
  ASSERT_EQ(m.TrackPanPoints.count(), 1u);
  EXPECT_EQ(m.TrackPanPoints[1].Offset, 300);
  EXPECT_EQ(m.TrackPanPoints[1].Value, 0.25);
  ASSERT_EQ(m.TrackSends.count(), 1u);
  const SendSlotRecord& slot = m.TrackSends[1].Slots[0];
  EXPECT_EQ(m.TrackSends[1].TrackId, 3);
  EXPECT_EQ(slot.Destination, 20002);
  EXPECT_EQ(slot.Level, 0.75);
  EXPECT_EQ(slot.Pan, -20.0);
  EXPECT_EQ(slot.PreFader, 1);
  EXPECT_EQ(m.TrackSends[1].Slots[1].Destination, 0);
  EXPECT_TRUE(m.SendParamPoints.empty());
  EXPECT_TRUE(m.RackMixPoints.empty());
}

// ---- Hostile values and the skip mode -------------------------------------------------

struct Patch {
  const char* what;
  std::size_t offset;  // in the literal object
  int32_t value;
  bool endsTheWalk;  // with failed steps passed over: the object's end is lost
};

const Patch kPatches[] = {
    {"object size huge", 30, kHuge, true},
    {"object size negative", 30, -1, true},
    {"name length huge", 38, kHuge, false},
    {"name length negative", 38, -1, false},
    {"phase section size huge", 142, kHuge, false},
    {"phase section size negative", 142, -1, false},
    {"equaliser entry count huge", 302, kHuge, false},
    {"equaliser entry size huge", 310, kHuge, false},
    {"volume keyframe count huge", 738, kHuge, false},
    {"mute count huge", 1532, kHuge, false},
    {"pan entry count huge", 1596, kHuge, false},
    {"pan entry size negative", 1628, -1, false},
    {"pan keyframe count huge", 1938, kHuge, false},
    {"rack-mix size huge", 1978, kHuge, false},
    {"send count huge", 2026, kHuge, false},
    {"send list size negative", 2070, -1, false},
    {"send parameter count huge", 2074, kHuge, false},
    {"send keyframe count huge", 2392, kHuge, false},
};

TEST(TrksObjects, HostileValuesFailTheRead) {
  for (const Patch& p : kPatches) {
    SCOPED_TRACE(p.what);
    std::string object = LiteralObject();
    Put(object, p.offset, p.value);
    SessionModel m = ModelFor("Audition 3.0");
    EXPECT_THROW(
        ReadTracksData(m, "TRKS", TracksChunkData(1, {Bytes(object)}), std::string(4096, '\0')),
        ReadError);
  }
}

TEST(TrksObjects, CountBeyondTheObjectsKeepsTheTracksRead) {
  SessionModel m = ModelFor("Audition 3.0");
  const Bytes data = TracksChunkData(kHuge, {Bytes(LiteralObject()), TrackObjectBytes({})});
  EXPECT_EQ(ReadTracksData(m, "TRKS", data, std::string(4096, '\0')),
            1 + static_cast<int64_t>(data.size()));
  EXPECT_EQ(m.RawTrackList.count(), 2u);
}

TEST(TrksObjects, PassedOverStepsLetTheRestBeRead) {
  TrackObjectLayout next;
  next.name = "Next";
  next.volume = {{0, 0.5}};
  for (const Patch& p : kPatches) {
    SCOPED_TRACE(p.what);
    std::string object = LiteralObject();
    Put(object, p.offset, p.value);
    SessionModel m = ModelFor("Audition 3.0");
    const Bytes data = TracksChunkData(2, {Bytes(object), TrackObjectBytes(next)});
    const int64_t end = ReadTracksData(m, "TRKS", data, "", true);
    if (p.endsTheWalk) {
      EXPECT_EQ(m.RawTrackList.count(), 0u);
      EXPECT_EQ(end, 9);  // where the object that could not be found begins
      continue;
    }
    EXPECT_EQ(end, 1 + static_cast<int64_t>(data.size()));
    ASSERT_EQ(m.RawTrackList.count(), 2u);
    EXPECT_EQ(m.RawTrackList[2].Name.str(), "Next");
    EXPECT_EQ(m.RawTrackList[2].GainA, 0.5);
  }
}

TEST(TrksObjects, FailureBeforeTheSwitchEndsTheReadAfterItTheStepIsPassedOver) {
  // The second send's keyframe count cannot be held: the send step fails after
  // the first send has been read.
  TrackObjectLayout broken;
  broken.id = 8;
  broken.name = "Broken";
  broken.volume = {{0, 0.5}};
  SendLayout fine;
  fine.destination = 20001;
  fine.level = 0.5;
  ParamEntryLayout level;
  level.name = "Level";
  level.keyframes = {{0, 0.1}, {10, 0.2}};
  fine.params = {level};
  SendLayout bad;
  ParamEntryLayout badParam;
  badParam.name = "Level";
  badParam.storedKeyframeCount = kHuge;
  bad.params = {badParam};
  broken.sends = {fine, bad};
  TrackObjectLayout next;
  next.id = 9;
  next.name = "Next";
  next.sends = {fine};
  const Bytes data = TracksChunkData(2, {TrackObjectBytes(broken), TrackObjectBytes(next)});

  SessionModel strict = ModelFor("Audition 3.0");
  EXPECT_THROW(ReadTracksData(strict, "TRKS", data), ReadError);

  SessionModel m = ModelFor("Audition 3.0");
  EXPECT_EQ(ReadTracksData(m, "TRKS", data, "", true), 1 + static_cast<int64_t>(data.size()));
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  // The failed step left nothing half-written: the first track's send row has
  // no slot and its first send's keyframes were not kept.
  ASSERT_EQ(m.TrackSends.count(), 2u);
  EXPECT_EQ(m.TrackSends[1].Slots[0].Destination, 0);
  EXPECT_EQ(m.TrackSends[2].Slots[0].Destination, 20001);
  ASSERT_EQ(m.SendParamPoints.count(), 2u);
  EXPECT_EQ(m.SendParamPoints[1].TrackId, 9);
  // The steps before it were read.
  EXPECT_EQ(m.RawTrackList[1].GainA, 0.5);
  EXPECT_EQ(m.RawTrackList[1].Name.str(), "Broken");
}

TEST(TrksObjects, PassedOverStepKeepsThePreviousTracksValue) {
  // Height is not cleared per track: a properties step that fails leaves the
  // previous track's height.
  TrackObjectLayout first;
  first.properties[10] = 90;
  TrackObjectLayout second;
  second.name = std::string(4, 'x');
  std::string secondBytes = TrackObjectBytes(second).str();
  // Cut the object right after its name, so every later step fails.
  const std::size_t nameEnd = 34 + 4 + 4 + 2 * second.name.size();
  secondBytes.resize(nameEnd);
  Put(secondBytes, 30, static_cast<int32_t>(nameEnd - 34));
  SessionModel m = ModelFor("Audition 3.0");
  ReadTracksData(m, "TRKS", TracksChunkData(2, {TrackObjectBytes(first), Bytes(secondBytes)}), "",
                 true);
  ASSERT_EQ(m.RawTrackList.count(), 2u);
  EXPECT_EQ(m.RawTrackList[2].Name.str(), "xxxx");
  EXPECT_EQ(m.RawTrackList[2].Height, 90);
  EXPECT_EQ(m.RawTrackList[2].GainA, 1.0);
  // Its equaliser row is there, all zero.
  ASSERT_EQ(m.TrackEQList.count(), 2u);
  EXPECT_EQ(m.TrackEQList[2].Enabled, 0);
}

}  // namespace
}  // namespace karvel
