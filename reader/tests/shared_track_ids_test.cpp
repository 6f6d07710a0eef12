// Tracks that share an id or a bus number: everything read from a track's own
// record stays with that track, and what other tables address by the shared
// id or number goes to one track only, so the document grows with the session
// and never with the square of its sharers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/options.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/effects_builder.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::XmlDocument;

constexpr int kSharers = 200;

// An effect of the shipped fallback list, as each chunk stores its path.
const std::string kEffect = "Hard Limiting";
// An effect's path as a track rack stores it: the name, then as many
// characters again.
std::string HalvedPathOf(const std::string& effect) {
  const std::string half = "FX\\" + effect;
  return half + std::string(half.size(), '~');
}
std::string HalvedPath() {
  return HalvedPathOf(kEffect);
}

struct Converted {
  SessionModel model;
  Options options;
  std::string document;
  std::size_t sessionBytes = 0;
};

void Convert(Converted& c, const std::string& session) {
  testing::TempDir dir;
  testing::WriteWholeFile(dir.file("s.ses"), session);
  c.sessionBytes = session.size();
  std::string versionText;
  ImportSESFileInto(c.model, c.options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
  ASSERT_TRUE(c.options.LastDocumentWritten) << c.options.LastError;
  c.document = testing::ReadWholeFile(dir.file("s.sesx"));
}

// Ordinary "TRKS" track objects with one id, each with the effect and an
// automated parameter of its own.
std::string SharedTrksSession(int sharers, int32_t busNumber = 0,
                              const std::string& extraChunk = "",
                              const std::string& extraData = "") {
  std::vector<testing::Bytes> objects;
  for (int i = 0; i < sharers; ++i) {
    testing::TrackObjectLayout track;
    track.id = 10001;
    track.name = "T" + std::to_string(i);
    track.integers[3] = busNumber;
    testing::EffectParamLayout p;
    p.name = "Gain";
    p.keyframes = {{0, 0.1}, {100, 0.2}};
    track.effectRack = testing::EffectRackBytes({{HalvedPath(), "", {p}, {}}}).str();
    objects.push_back(testing::TrackObjectBytes(track));
  }
  testing::SessionBuilder b;
  b.header(44100)
      .version("Audition 3.0")
      .chunk("TRKS", testing::TracksChunkData(sharers, objects).str());
  if (!extraChunk.empty()) b.chunk(extraChunk, extraData);
  return b.bytes();
}

// Twice the sharers give at most about twice the document (not four times).
void ExpectLinear(const std::function<std::string(int)>& session) {
  Converted half, whole;
  Convert(half, session(kSharers / 2));
  Convert(whole, session(kSharers));
  EXPECT_LT(whole.document.size(), 2.2 * static_cast<double>(half.document.size()));
}

// The number of audio and bus tracks that hold exactly `slots` effect slots,
// from one query: in document order, each track's id (a number) is followed by
// the powered attribute ("true") of each of its slots.
std::size_t TracksHolding(const XmlDocument& doc, std::size_t slots) {
  const std::vector<std::string> marks = doc.values(
      "//audioTrack/@id | //busTrack/@id | //audioTrack/effectsRack/slot/@powered | "
      "//busTrack/effectsRack/slot/@powered");
  std::size_t n = 0;
  std::optional<std::size_t> current;
  for (const std::string& mark : marks) {
    if (mark == "true") {
      ++*current;
      continue;
    }
    if (current == slots) ++n;
    current = 0;
  }
  if (current == slots) ++n;
  return n;
}

// The effect names of the rack of the track element named `name`.
std::vector<std::string> RackOf(const XmlDocument& doc, const std::string& name) {
  return doc.values("//*[trackParameters/name='" + name + "']/effectsRack/slot/component/@name");
}

TEST(SharedTrackIds, TrackObjectsWithOneIdKeepTheirOwnEffects) {
  Converted c;
  Convert(c, SharedTrksSession(kSharers));
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  // One slot per track: the rack read from each object, and no other.
  EXPECT_EQ(doc.count("//effectsRack/slot"), static_cast<std::size_t>(kSharers));
  EXPECT_EQ(TracksHolding(doc, 1), static_cast<std::size_t>(kSharers));
  // The first object keeps the stored id; the others have ids of their own.
  std::set<int32_t> ids;
  for (const SessionTrackRecord& t : c.model.SessionTracks) ids.insert(t.Id);
  EXPECT_EQ(ids.size(), c.model.SessionTracks.count());
  EXPECT_TRUE(ids.contains(10001));
  ExpectLinear([](int n) { return SharedTrksSession(n); });
}

// "trks" records that all store id 1, and one "tkfx" entry of as many effects
// on the first of them.
std::string SharedTrksRecordsSession(int sharers) {
  const std::string version = "Cool Edit Pro 2.1";
  std::vector<testing::TrksRecordLayout> records(static_cast<std::size_t>(sharers));
  for (auto& r : records) r.storedId = 1;
  testing::TrackEffectsEntryLayout entry;
  entry.trackIndex = 1;
  for (int i = 0; i < sharers; ++i) entry.effects.push_back({"FX\\" + kEffect, "1,2,3"});
  return testing::SessionBuilder()
      .header(44100)
      .version(version)
      .chunk("trks", testing::TrksChunkData(version, records).str())
      .chunk("tkfx", testing::TrackEffectsChunkData({entry}).str())
      .bytes();
}

TEST(SharedTrackIds, AClipOfASharedIdIsWrittenOnce) {
  // Ten objects with id 10001 and one clip on that id: the first holder of
  // the id takes it, the others hold no clip.
  std::vector<testing::Bytes> objects;
  for (int i = 0; i < 10; ++i) {
    testing::TrackObjectLayout track;
    track.id = 10001;
    objects.push_back(testing::TrackObjectBytes(track));
  }
  BlockRecord72 b;
  b.ClipId = 100001;
  b.FileId = 100001;
  b.GainLeft = b.GainRight = 1;
  b.Length = 1000;
  b.TrackId = 10001;
  const std::string blocks = testing::StoredBlock72Bytes(b) +
                             testing::BlockFadeRecordBytes(BlockFadeRecord{10, 10, 19, 19, 0, 0});
  Converted c;
  Convert(c, testing::SessionBuilder()
                 .header(44100)
                 .version("Audition 3.0")
                 .chunk("LIST", testing::FileListData(testing::NewerFileListEntry(
                                                          "wav ", 100001, "C:\\a.wav", 960000) +
                                                      testing::FileListEndMarker()))
                 .chunk("TRKS", testing::TracksChunkData(10, objects).str())
                 .chunk("bk25", testing::Block25ChunkData(1, 72, blocks))
                 .bytes());
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//audioClip"), 1u);
  EXPECT_EQ(doc.count("//audioTrack[@id='10001']/audioClip"), 1u);
}

// Three tracks "A", "B", "C" stored with the ids a, a and c, and one clip on
// c: the track list ("TRKS" objects or "trks" records) and the clip's block.
struct LaterStoredIdCase {
  std::string version;
  int32_t sharedId;  // as stored
  int32_t laterId;   // as stored: the id the count-down for "B" starts at
};

std::string LaterStoredIdSession(const LaterStoredIdCase& c) {
  const std::vector<std::pair<std::string, int32_t>> tracks = {
      {"A", c.sharedId}, {"B", c.sharedId}, {"C", c.laterId}};
  const bool objects = c.version.starts_with("Audition 3.0");
  std::string trackList;
  if (objects) {
    std::vector<testing::Bytes> list;
    for (const auto& [name, id] : tracks) {
      testing::TrackObjectLayout t;
      t.id = id;
      t.name = name;
      list.push_back(testing::TrackObjectBytes(t));
    }
    trackList = testing::TracksChunkData(3, list).str();
  } else {
    std::vector<testing::TrksRecordLayout> list(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      list[i].name = tracks[i].first;
      list[i].storedId = tracks[i].second;
    }
    trackList = testing::TrksChunkData(c.version, list).str();
  }
  BlockRecord72 b;
  b.ClipId = 100001;
  b.FileId = objects ? 100001 : 1;
  b.GainLeft = b.GainRight = 1;
  b.Length = 1000;
  b.TrackId = c.laterId;
  const std::string file =
      testing::FileListData(testing::NewerFileListEntry("wav ", b.FileId, "C:\\a.wav", 960000) +
                            testing::FileListEndMarker());
  testing::SessionBuilder s;
  s.header(44100)
      .version(c.version)
      .chunk("LIST", file)
      .chunk(objects ? "TRKS" : "trks", trackList);
  if (objects) {
    s.chunk("bk25", testing::Block25ChunkData(
                        1, 72,
                        testing::StoredBlock72Bytes(b) +
                            testing::BlockFadeRecordBytes(BlockFadeRecord{10, 10, 19, 19, 0, 0})));
  } else {
    s.chunk("bk20", testing::Block20ChunkData(1, testing::Block20RecordBytes(b)));
  }
  return s.bytes();
}

TEST(SharedTrackIds, AnIdHandedToASharerIsNoIdARecordStores) {
  for (const LaterStoredIdCase& c : {LaterStoredIdCase{"Audition 3.0", 10001, 489999},
                                     LaterStoredIdCase{"Cool Edit Pro 2.1", 1, 479999}}) {
    SCOPED_TRACE(c.version);
    Converted converted;
    Convert(converted, LaterStoredIdSession(c));
    XmlDocument doc(converted.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    const auto idOf = [&doc](const std::string& name) {
      return doc.values("//audioTrack[trackParameters/name='" + name + "']/@id");
    };
    // Every track keeps the id it stores, but for the sharer, whose id no
    // record stores; the clip stays on the track that stores its id.
    EXPECT_EQ(idOf("A"), std::vector<std::string>{"10001"});
    EXPECT_EQ(idOf("C"), std::vector<std::string>{"489999"});
    const std::vector<std::string> b = idOf("B");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0], "10001");
    EXPECT_NE(b[0], "489999");
    EXPECT_EQ(doc.values("//audioClip/../trackParameters/name"), std::vector<std::string>{"C"});
  }
}

TEST(SharedTrackIds, TrackEffectsOfOneIndexStayOnThatTrack) {
  Converted c;
  Convert(c, SharedTrksRecordsSession(kSharers));
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//effectsRack/slot"), static_cast<std::size_t>(kSharers));
  EXPECT_EQ(TracksHolding(doc, kSharers), 1u);
  ExpectLinear(SharedTrksRecordsSession);
}

// Track objects that share one bus number, and a "BUSS" bus of that number
// with as many effects.
std::string SharedBusNumberSession(int sharers) {
  testing::BusLayout bus;
  for (int i = 0; i < sharers; ++i) {
    bus.effects.push_back({testing::Bytes().utf16("X\\" + kEffect + kEffect).str(), ""});
  }
  return SharedTrksSession(sharers, 20001, "BUSS", testing::UnicodeBusChunkData({bus}).str());
}

TEST(SharedTrackIds, ABusRackGoesToOneTrackOfItsNumber) {
  Converted c;
  Convert(c, SharedBusNumberSession(kSharers));
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  // Each object keeps its own effect; the bus's effects are on the bus's row,
  // the last of its number, once.
  EXPECT_EQ(RackOf(doc, "Bus"), std::vector<std::string>(kSharers, kEffect));
  EXPECT_EQ(TracksHolding(doc, 1), static_cast<std::size_t>(kSharers));
  EXPECT_EQ(doc.count("//effectsRack/slot"), static_cast<std::size_t>(2 * kSharers));
  ExpectLinear(SharedBusNumberSession);
}

// Two objects with the master's id: the first is the master, with its
// volume; the second, like every track whose id an earlier one holds, is a
// track of its own (an audio track: the document has one master) and keeps
// what was read from it.
TEST(SharedTrackIds, ASecondObjectWithTheMastersIdIsAnAudioTrackOfItsOwn) {
  const auto track = [](const std::string& name, const std::string& effect, double volume) {
    testing::TrackObjectLayout t;
    t.id = kMasterTrackId;
    t.name = name;
    t.volume = {{0, volume}};
    t.effectRack = testing::EffectRackBytes({{HalvedPathOf(effect), "", {}, {}}}).str();
    return testing::TrackObjectBytes(t);
  };
  Converted c;
  Convert(c, testing::SessionBuilder()
                 .header(44100, 0.75)
                 .version("Audition 3.0")
                 .chunk("TRKS", testing::TracksChunkData(2, {track("Master", "Amplify", 0.5),
                                                             track("Second", kEffect, 0.25)})
                                    .str())
                 .bytes());
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//masterTrack/trackParameters/name"), std::vector<std::string>{"Master"});
  EXPECT_EQ(RackOf(doc, "Master"), std::vector<std::string>{"Amplify"});
  EXPECT_EQ(c.model.SessionHeader.MasterVolume, 0.5);
  const std::vector<std::string> second =
      doc.values("//audioTrack[trackParameters/name='Second']/@id");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], "10000");
  EXPECT_EQ(RackOf(doc, "Second"), std::vector<std::string>{kEffect});
  EXPECT_EQ(doc.values("//audioTrack[trackParameters/name='Second']/trackAudioParameters/"
                       "component[@id='trackFader']/parameter[@index='0']/@parameterValue"),
            std::vector<std::string>{".25"});
}

// A track object that is bus 20001 and bus 1 of a "BUSS" chunk: the outputs
// to that number, the sends to it and the "BUSS" bus's rack reach one row,
// the last of the number; the object keeps the effect read from it.
TEST(SharedTrackIds, OneBusNumberHasOneReceiver) {
  testing::TrackObjectLayout source;
  source.id = 10001;
  source.name = "Source";
  source.outputBus = 20001;
  testing::SendLayout send;
  send.destination = 20001;
  source.sends = {send};
  testing::TrackObjectLayout busObject;
  busObject.id = 10002;
  busObject.name = "Bus object";
  busObject.integers[3] = 20001;
  busObject.effectRack = testing::EffectRackBytes({{HalvedPathOf("Amplify"), "", {}, {}}}).str();
  testing::BusLayout bus;
  bus.name = "Bus 1";
  bus.effects = {{testing::Bytes().utf16("X\\" + kEffect + kEffect).str(), ""}};
  Converted c;
  Convert(c, testing::SessionBuilder()
                 .header(44100)
                 .version("Audition 3.0")
                 .chunk("TRKS", testing::TracksChunkData(2, {testing::TrackObjectBytes(source),
                                                             testing::TrackObjectBytes(busObject)})
                                    .str())
                 .chunk("BUSS", testing::UnicodeBusChunkData({bus}).str())
                 .bytes());
  XmlDocument doc(c.document);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::vector<std::string> receiver =
      doc.values("//busTrack[trackParameters/name='Bus 1']/@id");
  ASSERT_EQ(receiver.size(), 1u);
  const std::string sourceTrack = "//audioTrack[trackParameters/name='Source']";
  EXPECT_EQ(doc.values(sourceTrack + "/trackAudioParameters/trackOutput/@outputID"), receiver);
  EXPECT_EQ(doc.values(sourceTrack + "/sendList/sendSlot[@slotIndex='0']/@sendOutputID"), receiver);
  EXPECT_EQ(RackOf(doc, "Bus 1"), std::vector<std::string>{kEffect});
  EXPECT_EQ(RackOf(doc, "Bus object"), std::vector<std::string>{"Amplify"});
  EXPECT_EQ(doc.count("//effectsRack/slot"), 2u);
}

// A track whose id is a bus number (stored so, or raised into it) and bus 1
// with an effect: the track holds only the effect read for it, the bus only
// its own.
TEST(SharedTrackIds, TrackRacksAndBusRacksStayApart) {
  testing::BusLayout bus;
  bus.name = "Bus 1";
  {
    // Stored as 20001 in a "TRKS" object, with its own effect in its rack.
    testing::TrackObjectLayout track;
    track.id = 20001;
    track.name = "Track";
    track.effectRack = testing::EffectRackBytes({{HalvedPathOf("Amplify"), "", {}, {}}}).str();
    bus.effects = {{testing::Bytes().utf16("X\\" + kEffect + kEffect).str(), ""}};
    Converted c;
    Convert(
        c, testing::SessionBuilder()
               .header(44100)
               .version("Audition 3.0")
               .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
               .chunk("BUSS", testing::UnicodeBusChunkData({bus}).str())
               .bytes());
    XmlDocument doc(c.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//audioTrack/@id"), std::vector<std::string>{"20001"});
    EXPECT_EQ(RackOf(doc, "Track"), std::vector<std::string>{"Amplify"});
    EXPECT_EQ(RackOf(doc, "Bus 1"), std::vector<std::string>{kEffect});
  }
  {
    // Stored as 10001 in a "trks" record of a version that raises it to
    // 20001, with its own effect in "tkfx" and the bus in "buss".
    const std::string version = "Cool Edit Pro 2.1";
    testing::TrksRecordLayout track;
    track.name = "Track";
    track.storedId = 10001;
    testing::TrackEffectsEntryLayout entry;
    entry.trackIndex = 1;
    entry.effects = {{"FX\\Amplify", "1,2,3"}};
    bus.effects = {{"X\\" + kEffect + kEffect, ""}};
    Converted c;
    Convert(c, testing::SessionBuilder()
                   .header(44100)
                   .version(version)
                   .chunk("trks", testing::TrksChunkData(version, {track}).str())
                   .chunk("tkfx", testing::TrackEffectsChunkData({entry}).str())
                   .chunk("buss", testing::AnsiBusChunkData({bus}).str())
                   .bytes());
    XmlDocument doc(c.document);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//audioTrack/@id"), std::vector<std::string>{"20001"});
    EXPECT_EQ(RackOf(doc, "Track"), std::vector<std::string>{"Amplify"});
    EXPECT_EQ(RackOf(doc, "Bus 1"), std::vector<std::string>{kEffect});
  }
}

}  // namespace
}  // namespace karvel
