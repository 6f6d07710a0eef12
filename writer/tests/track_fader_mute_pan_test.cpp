/*
 * Tests GetMuteFlag and WriteTrackFaderMutePan, which writes a track's fader, mute and pan
 * components one after another. Static values come from the SessionTrackRecord, except the fader
 * volume, which takes the last of the track's volume points when it has any. Keyframe lists come
 * from the per-track point tables, keeping only the points whose first field equals the track's
 * Id, in table order. Volume points become fader positions, mute points become the flags
 * GetMuteFlag gives, and pan points are copied. Fractions are written without a leading zero, so
 * the tests prepend one before parsing.
 */
#include "writer/track_fader_mute_pan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

using testing::XmlDocument;

// Quiet NaN and infinity supply GetMuteFlag's edge cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GetMuteFlagTest, BelowHalfOrNotANumberIsMuted) {
  struct Case {
    double level;
    int32_t flag;
  };
  for (const Case c :
       {Case{-1.0, 1}, Case{0.0, 1}, Case{0.4999999, 1}, Case{0.5, 0}, Case{0.75, 0}, Case{1.0, 0},
        Case{kNaN, 1}, Case{-kNaN, 1}, Case{-kInf, 1}, Case{kInf, 0}}) {
    EXPECT_EQ(GetMuteFlag(c.level), c.flag) << c.level;
  }
}

// One track's three components, written on their own and parsed.
class FaderMutePanTest : public ::testing::Test {
 protected:
  // Points with id 10001 belong to this track.
  FaderMutePanTest() {
    track.Id = 10001;
    track.GainA = 1.0;
  }

  // The three components are siblings, so they are wrapped in one <r> root before parsing. out is
  // not cleared here; a test that writes more than once clears it itself.
  XmlDocument& write() {
    WriteTrackFaderMutePan(state, track);
    doc = std::make_unique<XmlDocument>("<r>" + state.out + "</r>");
    EXPECT_TRUE(doc->ok()) << doc->error() << state.out;
    return *doc;
  }
  std::vector<std::string> values(const std::string& xpath) { return doc->values(xpath); }

  SessionModel model;
  Options options;
  WriterState state{model, options, "x.sesx", {}};
  SessionTrackRecord track;
  std::unique_ptr<XmlDocument> doc;
};

// Volume is parameter 0 of the fader, mute is parameter 1 of the mute component, and pan is
// parameter 0 of the panner.
constexpr const char* kVolume = "/r/component[@id='trackFader']/parameter[@index='0']";
constexpr const char* kMute = "/r/component[@id='trackMute']/parameter[@index='1']";
constexpr const char* kPan = "/r/component[@id='trackPan']/parameter[@index='0']";

// With no points, the values come from the record. The volume and mute parameters still get start
// and end tags with nothing between them, and pan -0.25 is written as -.25.
TEST_F(FaderMutePanTest, NoPointsGiveTheRecordsValuesAndNoLists) {
  track.GainA = 1.0;
  track.Mute = 1;
  track.Pan = -0.25;
  write();
  EXPECT_EQ(state.out,
            "<component componentID=\"Audition.Fader\" id=\"trackFader\" name=\"volume\" "
            "powered=\"true\">\n"
            "<parameter index=\"0\" name=\"volume\" parameterValue=\"1\">\n"
            "</parameter>\n"
            "<parameter index=\"1\" name=\"static gain\" parameterValue=\"1\"/>\n"
            "</component>\n"
            "<component componentID=\"Audition.Mute\" id=\"trackMute\" name=\"Mute\" "
            "powered=\"true\">\n"
            "<parameter index=\"0\" parameterValue=\"0\"/>\n"
            "<parameter index=\"1\" name=\"mute\" parameterValue=\"1\">\n"
            "</parameter>\n"
            "</component>\n"
            "<component componentID=\"Audition.StereoPanner\" id=\"trackPan\" "
            "name=\"StereoPanner\" powered=\"true\">\n"
            "<parameter index=\"0\" name=\"Pan\" parameterValue=\"-.25\">\n"
            "</parameter>\n"
            "</component>\n");
}

// GainA 0.5 is ignored once points exist: the volume value is the last point, .25. The 10002 point
// is skipped, and unity gain 1.0 maps to fader position .65.
TEST_F(FaderMutePanTest, VolumeKeyframesAreFaderPositionsAndStaticIsTheLastPoint) {
  track.GainA = 0.5;
  model.TrackVolumePoints.append({10001, 0, 1.0});
  model.TrackVolumePoints.append({10002, 500, 2.0});  // another track's point
  model.TrackVolumePoints.append({10001, 1000, 0.25});
  write();
  EXPECT_EQ(values(std::string(kVolume) + "/@parameterValue"), std::vector<std::string>{".25"});
  const std::string keyframes = std::string(kVolume) + "/parameterKeyframes/parameterKeyframe";
  EXPECT_EQ(values(keyframes + "/@sampleOffset"), (std::vector<std::string>{"0", "1000"}));
  const auto positions = values(keyframes + "/@value");
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0], ".65");  // unity gain
  // 0.25 is about -12.04 dB: 0.65 x 10^((dB / 20) / 2.233524837852053).
  const double expected = 0.65 * std::pow(10.0, (20 * std::log10(0.25) / 20) / 2.233524837852053);
  double actual = 0;
  // Restores the leading zero the writer drops before the number is parsed.
  const std::string text = "0" + positions[1];
  std::from_chars(text.data(), text.data() + text.size(), actual);
  EXPECT_NEAR(actual, expected, 1e-12);
  // Pins the result near 0.3498 independently of the formula above.
  EXPECT_NEAR(actual, 0.3498, 1e-3);
}

// One point, or two equal points, set the static value but write no keyframe list. Three equal
// points, or two different ones, write every point.
TEST_F(FaderMutePanTest, VolumeStaticComesFromPointsEvenWithoutAList) {
  struct Case {
    std::vector<double> points;
    const char* value;
    std::size_t keyframes;
  };
  for (const Case& c : {Case{{0.25}, ".25", 0}, Case{{2.0, 2.0}, "2", 0},
                        Case{{2.0, 2.0, 2.0}, "2", 3}, Case{{0.0, 1.0}, "1", 2}}) {
    model.TrackVolumePoints.clear();
    state.out.clear();
    state.pointIndex.reset();  // a new model, as for a new document
    track.GainA = 0.5;
    int32_t offset = 0;
    // The points get offsets 100, 200 and 300 as they are appended.
    for (double v : c.points) model.TrackVolumePoints.append({10001, offset += 100, v});
    write();
    EXPECT_EQ(values(std::string(kVolume) + "/@parameterValue"), std::vector<std::string>{c.value});
    EXPECT_EQ(doc->count(std::string(kVolume) + "/parameterKeyframes/parameterKeyframe"),
              c.keyframes);
  }
}

// A zero level has no finite logarithm, so it is taken as -144 dB. The position is then 0.65 x
// 10^((-144 / 20) / 2.2335), about 0.000388.
TEST_F(FaderMutePanTest, VolumePointOfZeroIsTheFaderPositionOfMinus144dB) {
  model.TrackVolumePoints.append({10001, 0, 0.0});
  model.TrackVolumePoints.append({10001, 10, 1.0});
  write();
  const auto positions =
      values(std::string(kVolume) + "/parameterKeyframes/parameterKeyframe/@value");
  ASSERT_EQ(positions.size(), 2u);
  double actual = 0;
  const std::string text = "0" + positions[0];
  std::from_chars(text.data(), text.data() + text.size(), actual);
  EXPECT_NEAR(actual, 0.000388, 1e-6);
}

// The static mute is the record's 0, not a point. Points 1.0, 0.0, 1.0 and 0.5 become flags 0, 1,
// 0 and 0, the same mapping GetMuteFlag gives.
TEST_F(FaderMutePanTest, MuteKeyframesAreFlagsAndStaticIsTheRecordsFlag) {
  track.Mute = 0;
  model.TrackMutePoints.append({10001, 0, 1.0});
  model.TrackMutePoints.append({10001, 10, 0.0});
  model.TrackMutePoints.append({10001, 20, 1.0});
  model.TrackMutePoints.append({10001, 30, 0.5});
  write();
  EXPECT_EQ(values(std::string(kMute) + "/@parameterValue"), std::vector<std::string>{"0"});
  EXPECT_EQ(values(std::string(kMute) + "/parameterKeyframes/parameterKeyframe/@value"),
            (std::vector<std::string>{"0", "1", "0", "0"}));
}

// Pan keyframes keep table order and their values as stored, and the static value is the record's
// Pan.
TEST_F(FaderMutePanTest, PanKeyframesAreWrittenAsStored) {
  track.Pan = 0.5;
  model.TrackPanPoints.append({10001, 300, -0.75});
  model.TrackPanPoints.append({10001, 100, 0.125});  // offsets need not ascend
  write();
  EXPECT_EQ(values(std::string(kPan) + "/@parameterValue"), std::vector<std::string>{".5"});
  EXPECT_EQ(values(std::string(kPan) + "/parameterKeyframes/parameterKeyframe/@value"),
            (std::vector<std::string>{"-.75", ".125"}));
  EXPECT_EQ(values(std::string(kPan) + "/parameterKeyframes/parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"300", "100"}));
}

}  // namespace
}  // namespace karvel
