// What a "TRKS" track object's sections, pan component, rack mix and send list
// put into the model: automation points, equaliser settings, sends, and the
// values they give the track record.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/read_error.h"
#include "reader/model.h"
#include "testing/tracks_builder.h"

namespace karvel {
namespace {

using testing::KeyframeLayout;
using testing::MuteLayout;
using testing::ParamEntryLayout;
using testing::ReadTracksData;
using testing::SendLayout;
using testing::TrackObjectBytes;
using testing::TrackObjectLayout;
using testing::TracksChunkData;

// Fills only the three fields the tests vary; with the defaults the entry has no keyframes and a
// current value of 0, which is how the pan, rack-mix and send tests add entries that contribute
// nothing.
ParamEntryLayout Entry(std::string name, std::vector<KeyframeLayout> keyframes = {},
                       double value = 0) {
  ParamEntryLayout e;
  e.name = std::move(name);
  e.keyframes = std::move(keyframes);
  e.value = value;
  return e;
}

// The name is a placeholder: the equaliser tests show its entries are taken by position, so only
// the value matters.
ParamEntryLayout ValueEntry(double value) {
  return Entry("x", {}, value);
}

// The track object alone in an Audition 3.0 "TRKS" chunk.
SessionModel Read(const TrackObjectLayout& layout, bool skipFailures = false) {
  // The master volume starts at 0.9 so a test can tell whether the track object changed it: the
  // master track's first volume point replaces it, any other track leaves 0.9.
  SessionModel m;
  m.SessionVersion = "Audition 3.0";
  m.SessionHeader.MasterVolume = 0.9;
  // The chunk holds one object, so RawTrackList row 1 is always this track; with skipFailures a
  // failed step is passed over instead of throwing ReadError.
  ReadTracksData(m, "TRKS", TracksChunkData(1, {TrackObjectBytes(layout)}), "", skipFailures);
  return m;
}

// Collects the values in table order so a test can compare a whole sequence at once.
std::vector<double> Values(const Table<KeyPoint>& t) {
  std::vector<double> v;
  for (const KeyPoint& p : t) v.push_back(p.Value);
  return v;
}
std::vector<double> Values(const Table<ParamKeyframe>& t) {
  std::vector<double> v;
  for (const ParamKeyframe& p : t) v.push_back(p.Value);
  return v;
}

// ---- Volume, mute, pan ------------------------------------------------------------

TEST(TrackVolume, MasterTrackGivesTheMasterVolume) {
  TrackObjectLayout s;
  s.id = kMasterTrackId;
  s.volume = {{0, 0.5}, {4410, 0.8}};
  const SessionModel m = Read(s);
  // Both points are kept, but the master volume and both gains take the first point's value, 0.5,
  // not the last one's 0.8.
  EXPECT_EQ(Values(m.TrackVolumePoints), (std::vector<double>{0.5, 0.8}));
  EXPECT_EQ(m.TrackVolumePoints[2].Offset, 4410);
  EXPECT_EQ(m.TrackVolumePoints[2].TrackId, kMasterTrackId);
  EXPECT_EQ(m.SessionHeader.MasterVolume, 0.5);
  EXPECT_EQ(m.RawTrackList[1].GainA, 0.5);
  EXPECT_EQ(m.RawTrackList[1].GainB, 0.5);
}

TEST(TrackVolume, OtherTracksAndEmptySections) {
  TrackObjectLayout s;
  s.id = 7;
  s.volume = {{0, 0.25}};  // a single point counts
  SessionModel m = Read(s);
  EXPECT_EQ(m.TrackVolumePoints.count(), 1u);
  EXPECT_EQ(m.SessionHeader.MasterVolume, 0.9);
  EXPECT_EQ(m.RawTrackList[1].GainA, 0.25);

  // With no volume points the gains fall back to 1.0, not to 0.
  s.volume.clear();
  m = Read(s);
  EXPECT_TRUE(m.TrackVolumePoints.empty());
  EXPECT_EQ(m.RawTrackList[1].GainA, 1.0);
  EXPECT_EQ(m.RawTrackList[1].GainB, 1.0);
}

// A keyframe whose value's upper 32 bits are `high`: unshifted, that value
// covers the mute section's second count.
KeyframeLayout WithHighWord(int32_t high) {
  // The lower 32 bits are zero, so the keyframe's value carries `high` alone in its upper word;
  // every such keyframe sits at offset 1.
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
  return {1, std::bit_cast<double>(bits)};
}

struct MuteCase {
  const char* what;
  MuteLayout mute;
  std::size_t expectedCount;
  int32_t expectedFirstOffset;
};

TEST(TrackMute, TheTwoCountsChooseTheLayout) {
  // The first keyframe as given, then offsets 2 to n, each with value 0, so the point count shows
  // how many keyframes the chosen layout read.
  auto many = [](KeyframeLayout first, int n) {
    std::vector<KeyframeLayout> k{first};
    for (int i = 1; i < n; ++i) k.push_back({i + 1, 0});
    return k;
  };
  const MuteCase cases[] = {
      // Unshifted, the second count is the first value's upper half (negative here).
      {"3 and less", {3, 0, false, {{1, -0.5}, {2, 1}, {3, 0}}}, 3, 1},
      {"300 and 2", {300, 2, true, {{5, 0.25}, {6, 0.75}}}, 2, 5},
      {"300 and 400", {300, 0, false, many(WithHighWord(400), 300)}, 300, 1},
      {"251 and 250", {251, 250, true, many({9, 0}, 250)}, 250, 9},
      {"250 and less", {250, 0, false, many({1, -1}, 250)}, 250, 1},
  };
  for (const MuteCase& c : cases) {
    SCOPED_TRACE(c.what);
    TrackObjectLayout s;
    s.mute = c.mute;
    const SessionModel m = Read(s);
    ASSERT_EQ(m.TrackMutePoints.count(), c.expectedCount);
    // The first offset shows which keyframe the read began with: 9 in the "251 and 250" case, 5 in
    // the "300 and 2" case.
    EXPECT_EQ(m.TrackMutePoints[1].Offset, c.expectedFirstOffset);
  }
}

TEST(TrackMute, ValuesOtherThanZeroAndOneAreRoundedTo12Decimals) {
  const double inf = std::numeric_limits<double>::infinity();
  TrackObjectLayout s;
  // -0.5 and 0 pass unchanged, 0.1234567890123456 becomes 0.123456789012, and infinity and NaN are
  // kept as they are.
  s.mute = {5, 0, false, {{0, -0.5}, {1, 0}, {2, 0.1234567890123456}, {3, inf}, {4, std::nan("")}}};
  const SessionModel m = Read(s);
  ASSERT_EQ(m.TrackMutePoints.count(), 5u);
  EXPECT_EQ(m.TrackMutePoints[1].Value, -0.5);
  EXPECT_EQ(m.TrackMutePoints[2].Value, 0.0);
  EXPECT_EQ(m.TrackMutePoints[3].Value, 0.123456789012);
  EXPECT_EQ(m.TrackMutePoints[4].Value, inf);
  EXPECT_TRUE(std::isnan(m.TrackMutePoints[5].Value));

  s.mute = {1, 0, false, {{0, 1.0}}};
  EXPECT_EQ(Read(s).TrackMutePoints[1].Value, 1.0);
}

TEST(TrackPan, FourthEntryHoldsThePanAutomation) {
  TrackObjectLayout s;
  s.id = 4;
  // Only the fourth entry counts: the first and fifth carry keyframes too, but no point comes from
  // them.
  s.pan = {Entry("a", {{0, 7}, {1, 8}}), Entry("b"), Entry("c"),
           Entry("Pan", {{10, -100}, {20, 0}, {30, 50}}), Entry("e", {{0, 9}, {1, 9}})};
  const SessionModel m = Read(s);
  // Each pan value v becomes (100 - v) / 200: -100 gives 1.0, 0 gives 0.5, 50 gives 0.25; the
  // track's Pan keeps the first raw value, -100.
  EXPECT_EQ(Values(m.TrackPanPoints), (std::vector<double>{1.0, 0.5, 0.25}));
  EXPECT_EQ(m.TrackPanPoints[3].Offset, 30);
  EXPECT_EQ(m.TrackPanPoints[3].TrackId, 4);
  EXPECT_EQ(m.RawTrackList[1].Pan, -100);
}

TEST(TrackPan, FewEntriesSinglePointAndNaN) {
  TrackObjectLayout s;
  s.pan = {Entry("a"), Entry("b"), Entry("c", {{0, 40}})};
  SessionModel m = Read(s);
  // With three entries there is no fourth, so no points and a Pan of 0, even though the third
  // entry has a keyframe.
  EXPECT_TRUE(m.TrackPanPoints.empty());
  EXPECT_EQ(m.RawTrackList[1].Pan, 0);

  s.pan.push_back(Entry("Pan", {{0, 40}}));
  m = Read(s);
  // One point is enough: 40 gives (100 - 40) / 200 = 0.3, and Pan takes 40.
  EXPECT_EQ(Values(m.TrackPanPoints), (std::vector<double>{0.3}));
  EXPECT_EQ(m.RawTrackList[1].Pan, 40);

  s.pan.back() = Entry("Pan", {{0, std::nan("")}});
  m = Read(s);
  // A NaN pan value gives 0.5, the same as a pan of 0.
  EXPECT_EQ(Values(m.TrackPanPoints), (std::vector<double>{0.5}));
}

// ---- Phase and equaliser ------------------------------------------------------------

TEST(TrackPhase, SecondEntryRoundedHalfToEven) {
  struct Case {
    std::vector<double> phaseValues;
    int32_t expected;
  };
  // The second entry's value decides: 0.5 rounds to 0 and 1.5 to 2; with fewer than two entries
  // the result is 0, and a third entry is ignored.
  const Case cases[] = {{{7, 1}, 1}, {{0, 0.5}, 0}, {{0, 1.5}, 2},
                        {{1}, 0},    {{}, 0},       {{0, 1, 9}, 1}};
  for (const Case& c : cases) {
    TrackObjectLayout s;
    for (const double v : c.phaseValues) {
      ParamEntryLayout e = Entry("Phase");
      e.phaseValue = v;
      s.phase.push_back(e);
    }
    EXPECT_EQ(Read(s).RawTrackList[1].PhaseInverted, c.expected) << c.phaseValues.size();
  }
}

TEST(TrackEqualiser, FirstValueRoundedHalfToEven) {
  // Half-to-even rounding: 2.5 gives 2, and -0.5 gives 0.
  const std::pair<double, int32_t> cases[] = {{1, 1}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}};
  for (const auto& [value, enabled] : cases) {
    TrackObjectLayout s;
    s.equaliser = {ValueEntry(value)};
    EXPECT_EQ(Read(s).TrackEQList[1].Enabled, enabled) << value;
  }
}

TEST(TrackEqualiser, EntriesByPosition) {
  TrackObjectLayout s;
  s.id = 12;
  // Entry r holds r * 10 (entry 1 holds 1), so each band field shows the entry it came from:
  // entries 2 to 4 feed band 1, 6 to 8 band 3, 9 to 11 band 5.
  for (int r = 1; r <= 12; ++r) s.equaliser.push_back(ValueEntry(r == 1 ? 1 : r * 10));
  const SessionModel m = Read(s);
  ASSERT_EQ(m.TrackEQList.count(), 1u);
  const TrackEQRecord& eq = m.TrackEQList[1];
  EXPECT_EQ(eq.TrackId, 12);
  EXPECT_EQ(eq.Enabled, 1);
  EXPECT_EQ(eq.Band1Frequency, 20);
  EXPECT_EQ(eq.Band1Gain, 30);
  EXPECT_EQ(eq.Band1Q, 40);
  EXPECT_EQ(eq.Band3Frequency, 60);
  EXPECT_EQ(eq.Band3Gain, 70);
  EXPECT_EQ(eq.Band3Q, 80);
  EXPECT_EQ(eq.Band5Frequency, 90);
  EXPECT_EQ(eq.Band5Gain, 100);
  EXPECT_EQ(eq.Band5Q, 110);
  // Entries 5 and 12 have no field.
  EXPECT_EQ(eq.Unused2, 0);
}

TEST(TrackEqualiser, EmptySectionStillGivesARow) {
  TrackObjectLayout s;
  s.id = 6;
  // The object has no equaliser entries, yet the read still adds one row for it, with Enabled 0.
  const SessionModel m = Read(s);
  ASSERT_EQ(m.TrackEQList.count(), 1u);
  EXPECT_EQ(m.TrackEQList[1].TrackId, 6);
  EXPECT_EQ(m.TrackEQList[1].Enabled, 0);
}

TEST(TrackEqualiser, SwitchBeyondAnIntegerFailsOrIsPassedOver) {
  TrackObjectLayout s;
  // NaN cannot become an integer, so a strict read throws; in skip mode the whole equaliser step
  // is dropped, so the 440 in the second entry never reaches Band1Frequency, while the track
  // record is still kept.
  s.equaliser = {ValueEntry(std::nan("")), ValueEntry(440)};
  EXPECT_THROW(Read(s), ReadError);
  const SessionModel m = Read(s, true);
  EXPECT_EQ(m.TrackEQList[1].Enabled, 0);
  EXPECT_EQ(m.TrackEQList[1].Band1Frequency, 0);  // the whole step, not half of it
  EXPECT_EQ(m.RawTrackList.count(), 1u);

  // 1e10 is finite but does not fit an int32, so it fails the same way.
  s.equaliser = {ValueEntry(1e10)};
  EXPECT_THROW(Read(s), ReadError);
}

// ---- Rack mix ---------------------------------------------------------------------

TEST(RackMix, KeyframesOfParametersWithTwoOrMore) {
  TrackObjectLayout s;
  s.id = 3;
  // Power On/Off has one keyframe and adds no point; the other two add two points each, four in
  // all.
  s.rackMix = {Entry("Power On/Off", {{0, 1}}),
               Entry("Wet/Dry Mix", {{0, 0.1234567890123456}, {100, 0.75}}),
               Entry(std::string(30, 'w'), {{0, 1}, {1, 0}})};
  // Bytes after the entries: the send list begins at the component's end.
  s.rackMixTail = std::string(40, '\x7f');
  SendLayout send;
  send.destination = 20001;
  s.sends = {send};
  const SessionModel m = Read(s);
  ASSERT_EQ(m.RackMixPoints.count(), 4u);
  const ParamKeyframe& first = m.RackMixPoints[1];
  EXPECT_EQ(first.TrackId, 3);
  EXPECT_EQ(first.ParamName.str(), "Wet/Dry Mix");
  // Rack-mix values are rounded to 12 decimals, like the mute values.
  EXPECT_EQ(first.Value, 0.123456789012);
  EXPECT_EQ(first.SlotIndex, 0);
  EXPECT_EQ(first.EntryIndex, 0);
  EXPECT_EQ(m.RackMixPoints[2].Offset, 100);
  // The 30-character name is cut to its first 25 characters.
  EXPECT_EQ(m.RackMixPoints[3].ParamName.str(), std::string(25, 'w'));
  EXPECT_EQ(m.TrackSends[1].Slots[0].Destination, 20001);
}

TEST(RackMix, NonFiniteValuesAreKept) {
  const double inf = std::numeric_limits<double>::infinity();
  TrackObjectLayout s;
  // Unlike the equaliser switch, NaN and -infinity are stored without an error.
  s.rackMix = {Entry("Wet/Dry Mix", {{0, std::nan("")}, {1, -inf}})};
  const SessionModel m = Read(s);
  ASSERT_EQ(m.RackMixPoints.count(), 2u);
  EXPECT_TRUE(std::isnan(m.RackMixPoints[1].Value));
  EXPECT_EQ(m.RackMixPoints[2].Value, -inf);
}

// ---- Sends ----------------------------------------------------------------------

TEST(Sends, SeventeenSends) {
  TrackObjectLayout s;
  s.id = 2;
  // Odd k gives PreFader 1; k / 100 gives each send a distinct level.
  for (int k = 1; k <= 17; ++k) {
    SendLayout send;
    send.destination = 20000 + k;
    send.level = k / 100.0;
    send.preFader = k % 2;
    send.params = {Entry("Level", {{k, 0.1}, {k + 1, 0.2}})};
    s.sends.push_back(send);
  }
  const SessionModel m = Read(s);
  ASSERT_EQ(m.TrackSends.count(), 1u);
  const SendsRecord& row = m.TrackSends[1];
  EXPECT_EQ(row.TrackId, 2);
  // Only sixteen slots are checked, but the seventeenth send's keyframes are still kept, as points
  // 33 and 34.
  for (int k = 1; k <= 16; ++k) {
    const SendSlotRecord& slot = row.Slots[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(slot.Destination, 20000 + k);
    EXPECT_EQ(slot.Level, k / 100.0);
    EXPECT_EQ(slot.PreFader, k % 2);
    EXPECT_EQ(slot.Pan, 0);
  }
  ASSERT_EQ(m.SendParamPoints.count(), 34u);
  // Two keyframes per send, in send order; the seventeenth's carry 16.
  for (std::size_t j = 1; j <= 34; ++j) {
    EXPECT_EQ(m.SendParamPoints[j].EntryIndex, static_cast<int32_t>((j - 1) / 2));
  }
  EXPECT_EQ(m.SendParamPoints[34].EntryIndex, 16);
}

TEST(Sends, PanParameterByExactName) {
  TrackObjectLayout s;
  SendLayout upper;
  // The current value -20 becomes the slot's pan; the Pan keyframes 0, 50 and -100 are stored as
  // 0.5, 0.25 and 1.0, while the Level keyframes keep their raw values.
  upper.params = {Entry("Level", {{0, 1}, {1, 1}}, 0.5),
                  Entry("Pan", {{0, 0}, {1, 50}, {2, -100}}, -20)};
  SendLayout lower;
  // "pan" in lower case does not match: its keyframes keep the raw values 0, 50 and -100, and the
  // slot's pan stays 0.
  lower.params = {Entry("pan", {{0, 0}, {1, 50}, {2, -100}}, -20)};
  SendLayout twice;
  twice.params = {Entry("Pan", {}, -20), Entry("Pan", {}, 30)};
  s.sends = {upper, lower, twice};
  const SessionModel m = Read(s);
  EXPECT_EQ(Values(m.SendParamPoints), (std::vector<double>{1, 1, 0.5, 0.25, 1.0, 0, 50, -100}));
  EXPECT_EQ(m.SendParamPoints[3].ParamName.str(), "Pan");
  // Point 6 is the first keyframe of the second send, so its EntryIndex is 1.
  EXPECT_EQ(m.SendParamPoints[6].EntryIndex, 1);
  const SendsRecord& row = m.TrackSends[1];
  EXPECT_EQ(row.Slots[0].Pan, -20);
  EXPECT_EQ(row.Slots[1].Pan, 0);
  EXPECT_EQ(row.Slots[2].Pan, 30);  // the later "Pan" wins
}

TEST(Sends, NoSendsStillGiveARow) {
  TrackObjectLayout s;
  s.id = 11;
  // A track with no sends still gets one send row, with every slot at zero and no parameter
  // points.
  const SessionModel m = Read(s);
  ASSERT_EQ(m.TrackSends.count(), 1u);
  EXPECT_EQ(m.TrackSends[1].TrackId, 11);
  for (const SendSlotRecord& slot : m.TrackSends[1].Slots) {
    EXPECT_EQ(slot.Destination, 0);
    EXPECT_EQ(slot.Level, 0);
  }
  EXPECT_TRUE(m.SendParamPoints.empty());
}

}  // namespace
}  // namespace karvel
