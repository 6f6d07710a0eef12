/*
 * WriteSendList is tested here: it writes one track's sendList of sixteen sendSlot elements from
 * that track's TrackSends row and the SendParamPoints keyed by track id, slot and parameter name.
 * The fixture holds audio track 10001 and bus track 10002 with bus number 20001. write() runs the
 * writer for the audio track and parses state.out into doc, which the values and count helpers
 * then query. Slot destinations resolve through bus numbers to track ids. Results are checked by
 * XPath and against golden files. The point index and track lookup held in the state belong to one
 * document and must be reset before writing another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

using testing::XmlDocument;

class SendListTest : public ::testing::Test {
 protected:
  // The audio track is appended first and is the one write() emits. The bus is the track that a
  // send to 20001 reaches.
  SendListTest() {
    SessionTrackRecord& audio = model.SessionTracks.append();
    audio.Id = 10001;
    SessionTrackRecord& bus = model.SessionTracks.append();
    bus.Id = 10002;
    bus.BusNumber = 20001;
  }

  // Returns the appended row so a test can set its slots in place. Only the first row for a track
  // is used.
  SendsRecord& addSendRow(int32_t trackId) {
    SendsRecord& row = model.TrackSends.append();
    row.TrackId = trackId;
    return row;
  }

  // EXPECT rather than ASSERT, so a malformed document still leaves doc set for the checks that
  // follow.
  XmlDocument& write() {
    WriteSendList(state, model.SessionTracks[1]);
    doc = std::make_unique<XmlDocument>(state.out);
    EXPECT_TRUE(doc->ok()) << doc->error();
    return *doc;
  }
  // Valid only after write(), since doc starts empty.
  std::vector<std::string> values(const std::string& xpath) { return doc->values(xpath); }
  static std::string slot(int s) {
    return "/sendList/sendSlot[@slotIndex='" + std::to_string(s) + "']";
  }

  SessionModel model;
  Options options;
  // Declared after model and options because it is initialized from them.
  WriterState state{model, options, "x.sesx", {}};
  std::unique_ptr<XmlDocument> doc;
};

TEST_F(SendListTest, TrackWithoutSendRowGetsSixteenEmptySlots) {
  // The only send row belongs to track 10099, so track 10001 has none. Its Level point is then
  // ignored: no keyframes and no sendPan component are written.
  addSendRow(10099).Slots[0].Destination = 20001;  // someone else's sends
  model.SendParamPoints.append({10001, 0, 1.0, 0, 0, "Level"});
  write();
  EXPECT_EQ(doc->count("/sendList/sendSlot"), 16u);
  EXPECT_EQ(doc->count("//component[@id='sendPan']"), 0u);
  EXPECT_EQ(doc->count("//parameterKeyframes"), 0u);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/send_list_no_row.xml");
}

TEST_F(SendListTest, PointsOnSlotThreeOnly) {
  SendsRecord& row = addSendRow(10001);
  // Slot 3 routes to bus number 20001, which resolves to track 10002.
  row.Slots[3] = {20001, 0.5, 0.25, 1};
  auto& p = model.SendParamPoints;
  p.append({10001, 0, 1.0, 0, 3, "Power On/Off"});
  p.append({10001, 0, 1.0, 0, 3, "Level"});
  p.append({10001, 0, 0.5, 0, 3, "Pan"});
  // This point is for bus track 10002, so it must not appear in the audio track's slot.
  p.append({10002, 0, 0.0, 0, 3, "Level"});  // the bus's own send points
  p.append({10001, 4410, 0.0, 0, 3, "Power On/Off"});
  p.append({10001, 4410, 0.5, 0, 3, "Level"});
  p.append({10001, 8820, 0.0, 0, 3, "Level"});
  p.append({10001, 8820, 0.75, 0, 3, "Pan"});
  write();
  EXPECT_EQ(values(slot(3) + "/@sendOutputID"), std::vector<std::string>{"10002"});
  // All three keyframe lists (power, level and pan) fall inside slot 3. Level is keyframed at 0,
  // 4410 and 8820.
  EXPECT_EQ(doc->count("//parameterKeyframes"), 3u);
  EXPECT_EQ(doc->count(slot(3) + "//parameterKeyframes"), 3u);
  EXPECT_EQ(values(slot(3) + "/component[@id='sendComponent']/parameter[@index='1']/"
                             "parameterKeyframes/parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"0", "4410", "8820"}));
  // Slots without a row entry or points carry value "0" for their index-0 parameter in both
  // components.
  for (int s : {0, 2, 4, 15}) {
    EXPECT_EQ(values(slot(s) + "/component/parameter[@index='0']/@parameterValue"),
              (std::vector<std::string>{"0", "0"}))
        << s;
  }
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/send_list_slot3.xml");
}

// Bus number 20001 is now held by 10002 and 10003, and the later track, 10003, wins. An unknown
// number such as 20007 is written unchanged. Destinations 0 and -5 leave the slot unpowered. Only
// PreFader 1 gives preFader="true", so 2 gives "false".
TEST_F(SendListTest, DestinationsResolveToTheLastTrackOfThatBusNumber) {
  SessionTrackRecord& second = model.SessionTracks.append();
  second.Id = 10003;
  second.BusNumber = 20001;  // a later track with the same bus number
  SendsRecord& row = addSendRow(10001);
  row.Slots[0].Destination = 20001;
  row.Slots[1].Destination = 20007;  // no such bus: kept as read
  row.Slots[2].Destination = 0;
  row.Slots[2].Level = 0.5;
  row.Slots[2].Pan = 0.25;
  row.Slots[3].Destination = -5;
  row.Slots[4].PreFader = 2;
  row.Slots[5].PreFader = 1;
  addSendRow(10001).Slots[0].Destination = 20099;  // a second row is never used
  write();
  struct Case {
    int slot;
    const char* output;
    const char* powered;
    const char* preFader;
  };
  // The send reaches the track that outputs to the number reach.
  for (const Case& c : {Case{0, "10003", "true", "false"}, Case{1, "20007", "true", "false"},
                        Case{2, "0", "false", "false"}, Case{3, "-5", "false", "false"},
                        Case{4, "0", "false", "false"}, Case{5, "0", "false", "true"}}) {
    EXPECT_EQ(values(slot(c.slot) + "/@sendOutputID"), std::vector<std::string>{c.output})
        << c.slot;
    EXPECT_EQ(values(slot(c.slot) + "/component[@id='sendComponent']/@powered"),
              std::vector<std::string>{c.powered})
        << c.slot;
    EXPECT_EQ(values(slot(c.slot) + "/@preFader"), std::vector<std::string>{c.preFader}) << c.slot;
  }
  // An unrouted slot still carries its level and pan.
  EXPECT_EQ(values(slot(2) + "/component[@id='sendComponent']/parameter[@index='1']/"
                             "@parameterValue"),
            std::vector<std::string>{".5"});
  EXPECT_EQ(values(slot(2) + "/component[@id='sendPan']/parameter/@parameterValue"),
            std::vector<std::string>{".25"});
}

// The static power value is "0" with no points and "1" with any points, even a single 0. One
// point, or two equal points, write no keyframes, while two different points or three points do.
TEST_F(SendListTest, PowerValueAndListsFollowTheSlotsPoints) {
  struct Case {
    const char* label;
    std::vector<double> power;
    const char* powerValue;
    std::size_t powerKeyframes;
  };
  for (const Case& c :
       {Case{"none", {}, "0", 0}, Case{"one", {0.0}, "1", 0}, Case{"two equal", {1.0, 1.0}, "1", 0},
        Case{"two different", {1.0, 0.0}, "1", 2}, Case{"three equal", {1.0, 1.0, 1.0}, "1", 3}}) {
    model.TrackSends.clear();
    model.SendParamPoints.clear();
    state.out.clear();  // a new document: fresh lookups
    // Cached per document, so without resetting them a later case would reuse lookups built from
    // the previous case's points.
    state.pointIndex.reset();
    state.trackLookup.reset();
    addSendRow(10001);
    int32_t offset = 0;
    for (double v : c.power) {
      // offset is raised before use, so points fall at 10, 20 and 30.
      model.SendParamPoints.append({10001, offset += 10, v, 0, 7, "Power On/Off"});
    }
    write();
    const std::string power = slot(7) + "/component[@id='sendComponent']/parameter[@index='0']";
    EXPECT_EQ(values(power + "/@parameterValue"), std::vector<std::string>{c.powerValue})
        << c.label;
    EXPECT_EQ(doc->count(power + "/parameterKeyframes/parameterKeyframe"), c.powerKeyframes)
        << c.label;
    // Slot 6 stays at "0" whatever slot 7's points are.
    EXPECT_EQ(values(slot(6) + "/component/parameter[@index='0']/@parameterValue"),
              (std::vector<std::string>{"0", "0"}))
        << c.label;
  }
}

TEST_F(SendListTest, LevelKeyframesAreFaderPositionsWhileTheStaticLevelIsAsStored) {
  SendsRecord& row = addSendRow(10001);
  row.Slots[0].Level = 2.0;
  model.SendParamPoints.append({10001, 0, 1.0, 0, 0, "Level"});
  model.SendParamPoints.append({10001, 10, 0.0, 0, 0, "Level"});
  model.SendParamPoints.append({10001, 0, 0.1, 0, 0, "Pan"});
  model.SendParamPoints.append({10001, 10, 0.9, 0, 0, "Pan"});
  write();
  const std::string level = slot(0) + "/component[@id='sendComponent']/parameter[@index='1']";
  EXPECT_EQ(values(level + "/@parameterValue"), std::vector<std::string>{"2"});
  const auto keyframes = values(level + "/parameterKeyframes/parameterKeyframe/@value");
  ASSERT_EQ(keyframes.size(), 2u);
  EXPECT_EQ(keyframes[0], ".65");
  EXPECT_EQ(keyframes[1].substr(0, 6), ".00038");  // -144 dB
  EXPECT_EQ(values(slot(0) + "/component[@id='sendPan']/parameter/parameterKeyframes/"
                             "parameterKeyframe/@value"),
            (std::vector<std::string>{".1", ".9"}));
}

}  // namespace
}  // namespace karvel
