/*
 * Tests WriteTrackEQ alone. It writes one track's equaliser component of 44 parameters, which
 * start from the defaultText of kTrackEQParameters in index order. The fixture's track has id
 * 10002 and number 2, and a TrackEQList row matches it by either value; the first match in table
 * order wins. A matched row fills bands one, three and five from its frequency, gain and Q,
 * converted with the session sample rate, and sets four other parameters to 0. Powered is true for
 * Enabled 1 and false for 0, 2 and -1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/track_eq_table.h"

namespace karvel {
namespace {

using testing::XmlDocument;

class TrackEQTest : public ::testing::Test {
 protected:
  // The id and number differ, so a case can show whether a row matched by one or the other.
  TrackEQTest() {
    model.SessionHeader.SampleRate = 44100;
    track.Id = 10002;
    track.TrackNumber = 2;
  }

  // Band 3 sits at 20 Hz, which converts to 0, with a Q of 2.
  TrackEQRecord& addRow(int32_t trackId) {
    TrackEQRecord& row = model.TrackEQList.append();
    row.TrackId = trackId;
    row.Enabled = 1;
    row.Band1Frequency = 1000;
    row.Band1Gain = -6;
    row.Band1Q = 7000;
    row.Band3Frequency = 20;
    row.Band3Gain = 0;
    row.Band3Q = 2;
    row.Band5Frequency = 10000;
    row.Band5Gain = 3;
    row.Band5Q = 15000;
    return row;
  }

  // The 44 parameter values in index order, and the powered attribute.
  std::vector<std::string> write() {
    state.out.clear();
    state.trackLookup.reset();  // the model changed, as for a new document
    WriteTrackEQ(state, track);
    XmlDocument doc(state.out);
    EXPECT_TRUE(doc.ok()) << doc.error();
    // Every write, with or without a row, has exactly 44 parameters.
    EXPECT_EQ(doc.count("/component/parameter"), 44u);
    // at(0) throws, rather than reading past an empty result, if no powered attribute was written.
    powered = doc.values("/component/@powered").at(0);
    return doc.values("/component/parameter/@parameterValue");
  }

  SessionModel model;
  Options options;
  WriterState state{model, options, "x.sesx", {}};
  SessionTrackRecord track;
  std::string powered;
};

// The expected output without a row: each parameter's defaultText, in table order.
std::vector<std::string> defaults() {
  std::vector<std::string> out;
  for (const auto& p : kTrackEQParameters) out.emplace_back(p.defaultText);
  return out;
}

TEST_F(TrackEQTest, WithoutARowEveryDefaultAndUnpowered) {
  EXPECT_EQ(write(), defaults());
  EXPECT_EQ(powered, "false");
  // These seven defaults are 1, so the switch to 0 at 11, 19, 29 and 30 in the later tests is
  // visible.
  for (int enable : {7, 11, 15, 19, 23, 29, 30}) EXPECT_EQ(defaults()[enable], "1");
}

// The expected values fit (Hz - 20) / (rate / 2 - 20) for frequency, so 1000 Hz gives 980 / 22030.
// Gain fits dB / 96 + 0.5 and Q fits Q / 10000. Frequencies and the band 1 and 3 gains take seven
// decimals, while Q and the band 5 gain are written plainly.
TEST_F(TrackEQTest, ARowFillsBandsOneThreeAndFiveAndSwitchesTheOthersOff) {
  addRow(2);
  std::vector<std::string> expected = defaults();
  expected[4] = "0.0444848";  // 1000 Hz at 44100
  expected[5] = ".7";
  expected[6] = "0.4375000";   // -6 dB
  expected[12] = "0.0000000";  // 20 Hz
  expected[13] = ".0002";
  expected[14] = "0.5000000";
  expected[20] = "0.4530186";
  expected[21] = "1.5";
  expected[22] = ".53125";  // +3 dB, plain form
  for (int off : {11, 19, 29, 30}) expected[off] = "0";
  EXPECT_EQ(write(), expected);
  EXPECT_EQ(powered, "true");
}

TEST_F(TrackEQTest, FirstRowInTableOrderWinsByNumberOrById) {
  struct Case {
    const char* label;
    std::vector<int32_t> rowTrackIds;  // the row that should be used has Band1Q 1
    std::size_t used;                  // 1-based; 0 for none
  };
  for (const Case& c :
       {Case{"by number", {2}, 1}, Case{"by id", {10002}, 1},
        Case{"id before number", {7, 10002, 2}, 2}, Case{"number before id", {2, 10002}, 1},
        Case{"two rows of one id", {10002, 10002}, 1}, Case{"no match", {3, 10003}, 0}}) {
    model.TrackEQList.clear();
    for (std::size_t i = 0; i < c.rowTrackIds.size(); ++i) {
      // Band1Q is 10000 times the row's 1-based position, so values[5] reads 1 or 2 and names the
      // row used.
      addRow(c.rowTrackIds[i]).Band1Q = static_cast<double>(i + 1) * 10000;
    }
    const auto values = write();
    // With no match the default text 0.0002 remains, with its leading zero, unlike the .0002 that
    // a row's Q of 2 gives.
    EXPECT_EQ(values[5], c.used == 0 ? "0.0002" : std::to_string(c.used)) << c.label;
  }
}

// An Enabled other than 1 leaves the component unpowered. Even so, the bands are filled and the
// four parameters switched off just as for an enabled row.
TEST_F(TrackEQTest, RowNotEnabledStillSuppliesItsValues) {
  for (int32_t enabled : {0, 2, -1}) {
    model.TrackEQList.clear();
    addRow(2).Enabled = enabled;
    const auto values = write();
    EXPECT_EQ(powered, "false") << enabled;
    EXPECT_EQ(values[4], "0.0444848") << enabled;
    EXPECT_EQ(values[11], "0") << enabled;
    EXPECT_EQ(values[30], "0") << enabled;
  }
}

TEST_F(TrackEQTest, ConversionsAreNotLimited) {
  struct Case {
    const char* label;
    int32_t sampleRate;
    double band1Hz;
    double band1dB;
    const char* frequency;
    const char* gain;
  };
  // No conversion is clamped. Rate 0 makes the divisor 0 / 2 - 20 = -20, so 1000 Hz gives 980 /
  // -20 = -49, and rate 44101 halves to 22050.5. 0 Hz gives -20 / 22030, and plus or minus 60 dB
  // moves the gain 0.625 from 0.5, past either end of 0 to 1.
  for (const Case& c : {
           Case{"rate 0 gives a negative divisor", 0, 1000, 0, "-49.0000000", "0.5000000"},
           Case{"odd rate is halved exactly", 44101, 1000, 0, "0.0444838", "0.5000000"},
           Case{"gain below the scale", 44100, 1000, -60, "0.0444848", "-0.1250000"},
           Case{"gain above the scale", 44100, 1000, 60, "0.0444848", "1.1250000"},
           Case{"frequency below 20", 44100, 0, 0, "-0.0009079", "0.5000000"},
       }) {
    model.TrackEQList.clear();
    model.SessionHeader.SampleRate = c.sampleRate;
    TrackEQRecord& row = addRow(2);
    row.Band1Frequency = c.band1Hz;
    row.Band1Gain = c.band1dB;
    const auto values = write();
    EXPECT_EQ(values[4], c.frequency) << c.label;
    EXPECT_EQ(values[6], c.gain) << c.label;
    EXPECT_EQ(values[38], "0") << c.label;
    EXPECT_EQ(values[31], "0.25") << c.label;  // whatever the rate
  }
}

// At rate 40 the divisor 40 / 2 - 20 is 0. The expected frequencies are 0 instead of a division
// result, while gains convert as at any other rate.
TEST_F(TrackEQTest, RateOfFortyLeavesNoRangeAndPutsBandsAtTheBottom) {
  model.SessionHeader.SampleRate = 40;
  addRow(2);
  const auto values = write();
  EXPECT_EQ(values[4], "0.0000000");
  EXPECT_EQ(values[12], "0.0000000");  // 20 Hz, which would be 0 / 0
  EXPECT_EQ(values[20], "0.0000000");
  EXPECT_EQ(values[6], "0.4375000");  // the rest of the row as usual
}

// The bus, with number 5 and id 10005, matches the first row by number. Then id 10000 with number
// 9 matches the second row by id. Each time index 11 shows that a row was used.
TEST_F(TrackEQTest, BusAndMasterAreMatchedTheSameWay) {
  addRow(5);
  addRow(10000);
  track.Id = 10005;  // a bus: 10000 plus its row number
  track.TrackNumber = 5;
  track.BusNumber = 20001;
  EXPECT_EQ(write()[11], "0");
  track.Id = 10000;
  track.TrackNumber = 9;
  EXPECT_EQ(write()[11], "0");
  EXPECT_EQ(powered, "true");
}

}  // namespace
}  // namespace karvel
