/*
 * Checks the component writer in two parts. The first part covers the open, close and parameter
 * forms, each of which appends one line of XML to the writer's output. The second part covers the
 * point counters, which scan one point table for the rows of a track, kind, slot or name. Each
 * counter returns a PointMatch holding the match count, whether anything matched, the last match's
 * value, the first 1-based row, whether the first two values count as equal, and every matching
 * row in table order. WantsKeyframeList turns such a match into the choice of writing a keyframe
 * list.
 */
#include "writer/components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace karvel {
namespace {

// NaN never compares equal to itself, so expectMatch checks it with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bundles a model and options with a writer state built on them. The members are declared in that
// order so that both exist before the state.
struct Writer {
  SessionModel model;
  Options options;
  WriterState state{model, options, "x.sesx", {}};
};

TEST(ComponentFormsTest, EveryFormAsOneLine) {
  Writer w;
  OpenComponent(w.state, "Audition.Fader", "trackFader", "volume", true);
  OpenComponentWithoutPowered(w.state, "Audition.ClipGain", "clipGain", "Gain");
  OpenComponentIdPowered(w.state, "sendComponent", false);
  CloseComponent(w.state);
  OpenParameter(w.state, 0, "volume", ".25");
  OpenParameter(w.state, 3, std::nullopt, "1");
  CloseParameter(w.state);
  WriteEmptyParameter(w.state, 12, "static gain", "1");
  WriteEmptyParameter(w.state, 0, std::nullopt, "0");
  // Offsets may be negative, and values are written exactly as the strings passed in.
  WriteKeyframeList(w.state, {{0, ".65"}, {-1000, "1E-05"}});
  // Attributes appear in alphabetical order, and an absent name is left out.
  // OpenComponentWithoutPowered omits powered, and OpenComponentIdPowered omits componentID and
  // name. Every form ends its line with a newline.
  EXPECT_EQ(w.state.out,
            "<component componentID=\"Audition.Fader\" id=\"trackFader\" name=\"volume\" "
            "powered=\"true\">\n"
            "<component componentID=\"Audition.ClipGain\" id=\"clipGain\" name=\"Gain\">\n"
            "<component id=\"sendComponent\" powered=\"false\">\n"
            "</component>\n"
            "<parameter index=\"0\" name=\"volume\" parameterValue=\".25\">\n"
            "<parameter index=\"3\" parameterValue=\"1\">\n"
            "</parameter>\n"
            "<parameter index=\"12\" name=\"static gain\" parameterValue=\"1\"/>\n"
            "<parameter index=\"0\" parameterValue=\"0\"/>\n"
            "<parameterKeyframes enableSplines=\"false\">\n"
            "<parameterKeyframe sampleOffset=\"0\" select=\"false\" type=\"linear\" "
            "value=\".65\"/>\n"
            "<parameterKeyframe sampleOffset=\"-1000\" select=\"false\" type=\"linear\" "
            "value=\"1E-05\"/>\n"
            "</parameterKeyframes>\n");
}

TEST(ComponentFormsTest, EmptyKeyframeListStillHasItsFrame) {
  Writer w;
  // An empty list still writes its opening and closing tags.
  WriteKeyframeList(w.state, {});
  EXPECT_EQ(w.state.out, "<parameterKeyframes enableSplines=\"false\">\n</parameterKeyframes>\n");
}

// What a counter is expected to give.
struct Expected {
  int32_t count;
  double lastValue;  // checked when count > 0
  // 1-based table row of the first match, and 0 when nothing matched.
  int32_t firstIndex;
  // In the cases below, a NaN against a number counts as equal.
  bool firstTwoEqual;
  // 1-based rows of every match, in table order.
  std::vector<std::size_t> rows;
  bool wantsList;
};

// found must agree with count > 0, and lastValue is checked only when something matched.
void expectMatch(const PointMatch& m, const Expected& e) {
  EXPECT_EQ(m.count, e.count);
  EXPECT_EQ(m.found, e.count > 0);
  if (e.count > 0) {
    if (std::isnan(e.lastValue)) {
      EXPECT_TRUE(std::isnan(m.lastValue));
    } else {
      EXPECT_EQ(m.lastValue, e.lastValue);
    }
  }
  EXPECT_EQ(m.firstIndex, e.firstIndex);
  EXPECT_EQ(m.firstTwoEqual, e.firstTwoEqual);
  EXPECT_EQ(m.rows, e.rows);
  EXPECT_EQ(WantsKeyframeList(m), e.wantsList);
}

// ---- CountTrackEnvelopePoints ---------------------------------------------------

struct EnvelopeCase {
  const char* label;
  // In these cases 1 is volume, 2 is mute and 3 is pan; kinds 0 and 4 match nothing.
  int kind;
  int32_t trackId;
  Expected expected;
};

class TrackEnvelopeCounterTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(TrackEnvelopeCounterTest, CountsTheTracksPointsInTableOrder) {
  Writer w;
  // Volume: track 10001 interleaved with others, offsets not ascending.
  w.model.TrackVolumePoints.append({10001, 500, 1.0});
  w.model.TrackVolumePoints.append({10002, 0, 0.5});
  w.model.TrackVolumePoints.append({10001, 100, 0.25});
  w.model.TrackVolumePoints.append({10003, 0, 2.0});
  w.model.TrackVolumePoints.append({10003, 10, 2.0});
  w.model.TrackVolumePoints.append({10001, 900, 0.5});
  w.model.TrackVolumePoints.append({10004, 0, 3.0});
  w.model.TrackVolumePoints.append({10004, 5, 3.0});
  w.model.TrackVolumePoints.append({10004, 9, 3.0});
  // Track 10005 starts with NaN followed by 1.0, and its case expects the two to count as equal.
  w.model.TrackVolumePoints.append({10005, 0, kNaN});
  w.model.TrackVolumePoints.append({10005, 5, 1.0});
  // Mute: two different levels for 10001.
  w.model.TrackMutePoints.append({10001, 0, 1.0});
  w.model.TrackMutePoints.append({10001, 50, 0.0});
  // Pan left empty.
  expectMatch(CountTrackEnvelopePoints(w.state, GetParam().kind, GetParam().trackId),
              GetParam().expected);
}

// Track 10001 matches volume rows 1, 3 and 6. That gives count 3, last value 0.5 from row 6, and a
// list because the values differ. Three equal values on 10004 still want a list; two equal values
// on 10003 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackEnvelopeCounterTest,
    ::testing::Values(
        EnvelopeCase{"interleaved", 1, 10001, {3, 0.5, 1, false, {1, 3, 6}, true}},
        EnvelopeCase{"one point", 1, 10002, {1, 0.5, 2, false, {2}, false}},
        EnvelopeCase{"two equal", 1, 10003, {2, 2.0, 4, true, {4, 5}, false}},
        EnvelopeCase{"three equal", 1, 10004, {3, 3.0, 7, true, {7, 8, 9}, true}},
        EnvelopeCase{"NaN counts as equal", 1, 10005, {2, 1.0, 10, true, {10, 11}, false}},
        EnvelopeCase{"no point of the track", 1, 10099, {0, 0, 0, false, {}, false}},
        EnvelopeCase{"mute two different", 2, 10001, {2, 0.0, 1, false, {1, 2}, true}},
        EnvelopeCase{"pan table empty", 3, 10001, {0, 0, 0, false, {}, false}},
        EnvelopeCase{"kind 0", 0, 10001, {0, 0, 0, false, {}, false}},
        EnvelopeCase{"kind 4", 4, 10001, {0, 0, 0, false, {}, false}}),
    [](const auto& info) {
      // Test names may contain only letters, digits and underscores, so every other character of
      // the label becomes '_'. The cast keeps isalnum defined for chars with a negative value.
      std::string name = info.param.label;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// ---- CountRackSendPoints ----------------------------------------------------------

struct RackSendCase {
  const char* label;
  int kind;
  int32_t trackId;
  int32_t slot;
  Expected expected;
};

class RackSendCounterTest : public ::testing::TestWithParam<RackSendCase> {};

TEST_P(RackSendCounterTest, MatchesTrackNameAndSlot) {
  Writer w;
  // In rack and send rows the fifth field is the slot that the send kinds match on, and the last
  // field is the name.
  auto& rack = w.model.RackMixPoints;
  rack.append({10001, 0, 1.0, 0, 7, "Power On/Off"});
  rack.append({10001, 10, 0.5, 0, 3, "Wet/Dry Mix"});
  rack.append({10001, 20, 0.0, 0, 9, "Power On/Off  "});  // stored padded
  rack.append({10002, 0, 0.0, 0, 0, "Power On/Off"});
  auto& send = w.model.SendParamPoints;
  send.append({10001, 0, 1.0, 0, 3, "Level"});
  send.append({10001, 0, 0.2, 0, 0, "Pan"});
  send.append({10001, 30, 0.5, 0, 3, "Level   "});
  send.append({10001, 5, 0.7, 0, 3, "level"});
  send.append({10002, 0, 0.9, 0, 3, "Level"});
  send.append({10001, 20, 0.25, 0, 3, "Level"});
  send.append({10001, 0, 1.0, 0, 3, "Power On/Off"});
  expectMatch(CountRackSendPoints(w.state, GetParam().kind, GetParam().trackId, GetParam().slot),
              GetParam().expected);
}

// Rack power finds rows 1 and 3, because row 3's name matches once its trailing spaces are
// dropped. Send level on slot 3 finds rows 1, 3 and 6, skipping row 4's lowercase name and row 5
// of track 10002.
INSTANTIATE_TEST_SUITE_P(
    Cases, RackSendCounterTest,
    ::testing::Values(
        // Kinds 1 and 2 ignore the slot and the entry index.
        RackSendCase{"rack power", 1, 10001, 15, {2, 0.0, 1, false, {1, 3}, true}},
        RackSendCase{"rack mix", 2, 10001, 0, {1, 0.5, 2, false, {2}, false}},
        RackSendCase{"rack power other track", 1, 10002, 0, {1, 0.0, 4, false, {4}, false}},
        // "Level" padded matches, "level" does not; slot 0 has no level.
        RackSendCase{"send level slot 3", 4, 10001, 3, {3, 0.25, 1, false, {1, 3, 6}, true}},
        RackSendCase{"send level slot 0", 4, 10001, 0, {0, 0, 0, false, {}, false}},
        RackSendCase{"send power slot 3", 3, 10001, 3, {1, 1.0, 7, false, {7}, false}},
        RackSendCase{"send power slot 0", 3, 10001, 0, {0, 0, 0, false, {}, false}},
        RackSendCase{"kind 5", 5, 10001, 3, {0, 0, 0, false, {}, false}}),
    [](const auto& info) {
      // Same label cleanup as the envelope cases, for the same naming rule.
      std::string name = info.param.label;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(SendPanCounterTest, CountsPanPointsOfOneSlot) {
  Writer w;
  auto& send = w.model.SendParamPoints;
  send.append({10001, 0, 0.2, 0, 3, "Pan"});
  send.append({10001, 0, 0.3, 0, 4, "Pan"});
  send.append({10001, 9, 0.4, 0, 3, "Pan"});
  // Pan rows are filtered by slot: slot 3 gives rows 1 and 3, slot 4's row 2 is skipped, and slot
  // 5 has no rows.
  expectMatch(CountSendPanPoints(w.state, 10001, 3), {2, 0.4, 1, false, {1, 3}, true});
  expectMatch(CountSendPanPoints(w.state, 10001, 5), {0, 0, 0, false, {}, false});
}

// ---- CountEffectParamPoints -----------------------------------------------------

TEST(EffectParamCounterTest, MatchesTrackNameEntryAndSlot) {
  Writer w;
  auto& p = w.model.EffectParamPoints;
  p.append({10001, 0, 0.1, 0, 2, "Gain"});
  p.append({10001, 0, 0.2, 1, 2, "Gain"});  // other slot
  p.append({10001, 0, 0.3, 0, 5, "Gain"});  // other entry
  p.append({10002, 0, 0.4, 0, 2, "Gain"});  // other track
  p.append({10001, 7, 0.5, 0, 2, "Gain "});
  p.append({10001, 7, 0.6, 0, 2, "gain"});
  // Effect keyframes keep their whole name: one longer than 25 characters
  // finds only itself, not its first 25 characters.
  p.append({10001, 0, 0.7, 0, 2, "Abcdefghijklmnopqrstuvwxyz"});

  // Row 1 and the padded row 5 match. Row 6, in lower case, does not, nor do the rows of another
  // track.
  expectMatch(CountEffectParamPoints(w.state, 10001, "Gain", 2, 0),
              {2, 0.5, 1, false, {1, 5}, true});
  // Row 2 differs from row 1 only in its fourth field and is found only when the last argument is
  // 1.
  expectMatch(CountEffectParamPoints(w.state, 10001, "Gain", 2, 1), {1, 0.2, 2, false, {2}, false});
  expectMatch(CountEffectParamPoints(w.state, 10001, "Abcdefghijklmnopqrstuvwxyz", 2, 0),
              {1, 0.7, 7, false, {7}, false});
  // Dropping the last letter finds nothing, because names are compared whole.
  expectMatch(CountEffectParamPoints(w.state, 10001, "Abcdefghijklmnopqrstuvwxy", 2, 0),
              {0, 0, 0, false, {}, false});
  // An empty name matches no row.
  expectMatch(CountEffectParamPoints(w.state, 10001, "", 2, 0), {0, 0, 0, false, {}, false});
}

TEST(PointCounterTest, EmptyTablesCountNothing) {
  Writer w;
  // On empty tables every kind gives an empty match, including the kinds that match rows in the
  // other tests.
  for (int kind = 1; kind <= 3; ++kind) {
    expectMatch(CountTrackEnvelopePoints(w.state, kind, 0), {0, 0, 0, false, {}, false});
  }
  for (int kind = 1; kind <= 4; ++kind) {
    expectMatch(CountRackSendPoints(w.state, kind, 0, 0), {0, 0, 0, false, {}, false});
  }
  expectMatch(CountEffectParamPoints(w.state, 0, "", 0, 0), {0, 0, 0, false, {}, false});
}

TEST(PointCounterTest, KeyframeListRule) {
  struct Case {
    int32_t count;
    bool firstTwoEqual;
    bool wants;
  };
  // A keyframe list is wanted for more than two points, or for two points that differ; one point
  // or two equal points get none.
  for (const Case c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false},
                       Case{2, false, true}, Case{3, true, true}, Case{3, false, true}}) {
    PointMatch m;
    m.count = c.count;
    m.firstTwoEqual = c.firstTwoEqual;
    EXPECT_EQ(WantsKeyframeList(m), c.wants) << c.count << " " << c.firstTwoEqual;
  }
}

}  // namespace
}  // namespace karvel
