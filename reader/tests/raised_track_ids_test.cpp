// Track objects of the versions whose track ids are raised: what is read from
// a track's own object (effects, sends, automation, equaliser) is written on
// that track, under the raised id the track carries in the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"
#include "reader/builds/id_rules.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/bytes.h"
#include "testing/effects_builder.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::XmlDocument;

// Effects of the shipped fallback list, as a track rack stores their paths.
std::string HalvedPath(const std::string& effect) {
  const std::string half = "FX\\" + effect;
  return half + std::string(half.size(), '~');
}

// One track object whose every part tells its track apart by `mark` (1 or 2).
testing::Bytes MarkedTrack(int32_t storedId, const std::string& effect, int mark) {
  testing::TrackObjectLayout t;
  t.id = storedId;
  t.name = "T" + std::to_string(mark);
  const double m = mark / 10.0;
  t.volume = {{0, m}, {100, m + 0.05}};
  t.mute.count = 2;
  t.mute.keyframes = {{0, 0}, {200 * mark, 1}};
  t.pan.resize(4);
  t.pan[3].keyframes = {{0, 10.0 * mark}, {300, -10.0 * mark}};
  t.equaliser.resize(3);
  t.equaliser[0].value = 1;
  t.equaliser[1].value = 100.0 * mark;
  t.equaliser[2].value = mark;
  t.rackMix = {{"Wet/Dry Mix", {{0, m}, {400, m + 0.01}}, 0, 0, {}}};
  testing::SendLayout send;
  send.level = m;
  send.params = {{"Level", {{0, m}, {500, m + 0.02}}, m, 0, {}}};
  t.sends = {send};
  t.effectRack = testing::EffectRackBytes({{HalvedPath(effect), "", {}, {}}}).str();
  return testing::TrackObjectBytes(t);
}

// The document of the two marked tracks, stored with the given ids.
std::string Converted(const std::string& version, int32_t firstId, int32_t secondId) {
  const std::vector<testing::Bytes> objects = {MarkedTrack(firstId, "Hard Limiting", 1),
                                               MarkedTrack(secondId, "Amplify", 2)};
  const bool secondCountWord = !RaisesTrackIds(version);
  testing::TempDir dir;
  testing::WriteWholeFile(
      dir.file("s.ses"),
      testing::SessionBuilder()
          .header(44100)
          .version(version)
          .chunk("TRKS", testing::TracksChunkData(2, objects, secondCountWord).str())
          .bytes());
  SessionModel model;
  Options options;
  std::string versionText;
  ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
  EXPECT_TRUE(options.LastDocumentWritten) << options.LastError;
  return testing::ReadWholeFile(dir.file("s.sesx"));
}

// What a track's parts write: its id, the effect names, and every value and
// keyframe of its mixer, rack and sends, in document order.
std::vector<std::string> PartsOf(const XmlDocument& doc, const std::string& name) {
  const std::string track = "//audioTrack[trackParameters/name='" + name + "']";
  std::vector<std::string> parts = doc.values(track + "/@id");
  for (const std::string& path :
       {track + "/effectsRack/slot/component/@name", track + "//@parameterValue",
        track + "//parameterKeyframe/@value", track + "//parameterKeyframe/@sampleOffset"}) {
    const std::vector<std::string> v = doc.values(path);
    parts.push_back(path.substr(track.size()));
    parts.insert(parts.end(), v.begin(), v.end());
  }
  return parts;
}

class RaisedTrackIds : public ::testing::TestWithParam<std::string> {};

TEST_P(RaisedTrackIds, TrackObjectPartsStayOnTheirTrack) {
  const std::string& version = GetParam();
  ASSERT_TRUE(RaisesTrackIds(version));
  // Stored ids 2 and 1, in that order, so that neither the stored id nor the
  // track number of one track names the other. The same objects of a version
  // that stores ids as they are used, 10002 and 10001, are the reference.
  XmlDocument doc(Converted(version, 2, 1));
  XmlDocument reference(Converted("Audition 3.0", 10002, 10001));
  ASSERT_TRUE(doc.ok()) << doc.error();
  ASSERT_TRUE(reference.ok()) << reference.error();
  EXPECT_EQ(doc.values("//audioTrack[@id='10002']/effectsRack/slot/component/@name"),
            std::vector<std::string>{"Hard Limiting"});
  EXPECT_EQ(doc.values("//audioTrack[@id='10001']/effectsRack/slot/component/@name"),
            std::vector<std::string>{"Amplify"});
  for (const char* name : {"T1", "T2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PartsOf(doc, name), PartsOf(reference, name));
  }
}

// The master is the track that carries the master's id once ids are raised:
// the object stored as 0. One stored as the master's id is an audio track
// above it, and its volume is no master volume; without a master row the
// default master keeps the volume of the header.
TEST_P(RaisedTrackIds, TheMasterIsTheTrackThatCarriesTheMastersIdAfterTheRaise) {
  const std::string& version = GetParam();
  const auto track = [](int32_t id, const std::string& name, double volume) {
    testing::TrackObjectLayout t;
    t.id = id;
    t.name = name;
    t.volume = {{0, volume}};
    return testing::TrackObjectBytes(t);
  };
  const auto convert = [&version](const std::vector<testing::Bytes>& objects, SessionModel& model) {
    testing::TempDir dir;
    testing::WriteWholeFile(
        dir.file("s.ses"),
        testing::SessionBuilder()
            .header(44100, 0.75)
            .version(version)
            .chunk("TRKS",
                   testing::TracksChunkData(static_cast<int32_t>(objects.size()), objects, false)
                       .str())
            .bytes());
    Options options;
    std::string versionText;
    ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
    EXPECT_TRUE(options.LastDocumentWritten) << options.LastError;
    return testing::ReadWholeFile(dir.file("s.sesx"));
  };
  const std::string masterVolume =
      "//masterTrack/trackAudioParameters/component[@id='trackFader']/parameter[@index='0']/"
      "@parameterValue";
  const std::string raisedTrack = "//audioTrack[trackParameters/name='Stored 10000']";
  {
    SessionModel model;
    XmlDocument doc(convert({track(10000, "Stored 10000", 0.25), track(1, "One", 0.5)}, model));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values(raisedTrack + "/@id"), std::vector<std::string>{"20000"});
    EXPECT_EQ(doc.count("//masterTrack"), 1u);
    EXPECT_EQ(doc.values(masterVolume), std::vector<std::string>{".75"});
    EXPECT_EQ(model.SessionHeader.MasterVolume, 0.75);
  }
  {
    SessionModel model;
    XmlDocument doc(convert({track(10000, "Stored 10000", 0.25), track(0, "Master", 0.5)}, model));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values(raisedTrack + "/@id"), std::vector<std::string>{"20000"});
    EXPECT_EQ(doc.values("//masterTrack/trackParameters/name"), std::vector<std::string>{"Master"});
    EXPECT_EQ(doc.values(masterVolume), std::vector<std::string>{".5"});
    EXPECT_EQ(model.SessionHeader.MasterVolume, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, RaisedTrackIds,
                         ::testing::Values("Audition 1.5", "Audition 1.0", "Cool Edit Pro 2.1",
                                           "Cool Edit Pro 2.00", "Cool Edit Pro 1.2a",
                                           "Cool Edit Pro 1.2", "Cool Edit 2000 1.0"));

}  // namespace
}  // namespace karvel
