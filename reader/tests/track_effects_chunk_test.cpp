// The track effects chunk "tkfx": the owner of each entry's effects, their
// names, parameter texts and templates, the "Dynamics Processing" and
// "Channel Mixer" rules, and fallback effects with their plug-in state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/read_error.h"
#include "reader/chunk_readers.h"
#include "reader/model.h"
#include "testing/chunk_call.h"
#include "testing/effects_builder.h"

namespace karvel {
namespace {

using testing::BusEffectLayout;
using testing::CallChunkReader;
using testing::TemplateFolder;
using testing::TrackEffectsChunkData;
using testing::TrackEffectsEntryLayout;

const std::string kZero(1, '\0');

struct EffectsFolder {
  EffectsFolder() {
    folder.writeTemplate("Three15.Zebfx", "Three", "guid-three",
                         {"A|1|value#", "B|2|value#", "C|3|value#"}, {"9", "9", "9"});
    folder.writeTemplate("Third15.Zebfx", "Third", "guid-third", {"T|1|/3"}, {"0"});
    folder.write("EverythingElse30.Zebfx",
                 {"x|Plugin|GUID-P", "x|Reverb|GUID-R", "x|B\\C|GUID-BC|1|2|3|4"});
    options.TemplateFolder = folder.path();
  }
  TemplateFolder folder;
  Options options;
};

SessionModel WithTracks(const std::string& version, const std::vector<int32_t>& ids) {
  SessionModel m;
  m.SessionVersion = version;
  m.SessionHeader.SampleRate = 44100;
  for (const int32_t id : ids) m.RawTrackList.append().Id = id;
  return m;
}

void Read(EffectsFolder& f, SessionModel& m, const std::vector<TrackEffectsEntryLayout>& entries) {
  CallChunkReader(ReadTrackEffectsChunk, m, f.options, "tkfx",
                  TrackEffectsChunkData(entries).str());
}

std::vector<double> Values(const SessionModel& m) {
  std::vector<double> v;
  for (const EffectParamRecord& p : m.EffectParams) v.push_back(p.Value);
  return v;
}

TEST(TrackEffectsChunkTest, ParameterTextsEndTheirValuesAtCommasAndZeroBytes) {
  EffectsFolder f;
  struct Case {
    std::string path, text;
    std::vector<double> values;
  };
  const std::vector<Case> cases = {
      {"Effects\\Three", "1,2,3" + kZero, {1, 2, 3}},
      {"Effects\\Three", "1,2,3", {1, 2, 9}},  // the third value is never ended
      {"Effects\\Three", "1,,3" + kZero, {1, 0, 3}},
      {"Three", "4" + kZero + "5,", {4, 5, 9}},
      {"Effects\\Third", "1,", {0.333333333}},  // nine decimals after a plain formula
  };
  for (const Case& c : cases) {
    SessionModel m = WithTracks("Cool Edit Pro 2.1", {1});
    Read(f, m, {{1, {{c.path, c.text}}, ""}});
    EXPECT_EQ(Values(m), c.values) << c.path << " " << c.text;
  }
}

TEST(TrackEffectsChunkTest, OwnersFollowTheTrackListAndEveryEffectTakesItsSlot) {
  EffectsFolder f;
  struct Case {
    const char* version;
    int32_t storedId;
    int32_t trackId;
  };
  const Case cases[] = {
      {"Cool Edit Pro 2.1", 2, 10002},       {"Audition 1.5", 5, 10005},
      {"Cool Edit 2000 1.0", 1, 10001},      {"Audition 2.0", 10002, 10002},
      {"Cool Edit Pro 2.1", 490000, 490000},
  };
  for (const Case& c : cases) {
    SessionModel m = WithTracks(c.version, {7, c.storedId});
    Read(f, m, {{2, {{"X\\Three", "1,2,3,"}, {"X\\Nothing", "1,"}, {"X\\Third", "3,"}}, ""}});
    ASSERT_EQ(m.TrackEffects.count(), 2u) << c.version;
    for (std::size_t e = 1; e <= 2; ++e) {
      EXPECT_EQ(m.TrackEffects[e].TrackId, c.trackId) << c.version;
      EXPECT_EQ(m.TrackEffects[e].Owner, 2);
      EXPECT_EQ(m.TrackEffects[e].SlotIndex, static_cast<int32_t>(e - 1));
    }
    ASSERT_EQ(m.EffectParams.count(), 4u);
    for (std::size_t row = 1; row <= 4; ++row) {
      EXPECT_EQ(m.EffectParams[row].Index, 2);
      EXPECT_EQ(m.EffectParams[row].TrackId, c.trackId);
      // The dropped effect takes no slot: the third effect is slot 1.
      EXPECT_EQ(m.EffectParams[row].SlotIndex, row <= 3 ? 0 : 1);
    }
  }
}

TEST(TrackEffectsChunkTest, EntriesOfNoTrackArePassedOver) {
  // An entry whose index names no track has no owner for its effects: they
  // are dropped, and the entries around it are read.
  EffectsFolder f;
  for (const int32_t index : {0, 3, -1}) {
    SessionModel m = WithTracks("Cool Edit Pro 2.1", {1, 2});
    Read(f, m,
         {{1, {{"X\\Three", "1,"}}, ""}, {index, {{"X\\Three", "2,"}}, ""},
          {2, {{"X\\Three", "3,"}}, ""}});
    ASSERT_EQ(m.TrackEffects.count(), 2u) << index;
    EXPECT_EQ(m.TrackEffects[1].TrackId, 10001);
    EXPECT_EQ(m.TrackEffects[2].TrackId, 10002);
    EXPECT_EQ(Values(m), (std::vector<double>{1, 9, 9, 3, 9, 9})) << index;
  }
  // An entry without effects names no owner.
  SessionModel m = WithTracks("Cool Edit Pro 2.1", {1});
  EXPECT_NO_THROW(Read(f, m, {{9, {}, ""}}));
}

TEST(TrackEffectsChunkTest, NamesEntriesAndFallbackStates) {
  EffectsFolder f;
  SessionModel m = WithTracks("Audition 1.0", {1, 2});
  Read(f, m,
       {{1, {{"DirectX\\Plugin", "1, AB, 0, 0, 0, 0, 0"}, {"DirectX\\Plugin", "1,2,3"}}, "junk"},
        {2, {{"A\\B\\C", ""}, {"Reverb" + kZero + "junk", ""}}, ""}});
  ASSERT_EQ(m.TrackEffects.count(), 4u);
  EXPECT_EQ(m.TrackEffects[1].EffectName.str(), "Plugin");
  EXPECT_EQ(m.TrackEffects[1].ComponentId.str(), "GUID-P");
  EXPECT_EQ(m.TrackEffects[1].PresetChunk.str(), "AQ==");
  EXPECT_TRUE(m.TrackEffects[2].PresetChunk.empty());  // a value list is no state
  // The second entry begins where the first one's size says, past its tail.
  EXPECT_EQ(m.TrackEffects[3].TrackId, 10002);
  EXPECT_EQ(m.TrackEffects[3].EffectName.str(), "B\\C");
  EXPECT_EQ(m.TrackEffects[3].EditorHeight, 1);
  EXPECT_EQ(m.TrackEffects[4].EffectName.str(), "Reverb");
  EXPECT_EQ(m.EffectParams.count(), 0u);
}

TEST(TrackEffectsChunkTest, ChannelMixerMovesItsValues) {
  EffectsFolder f;
  // Records 1 to 11; the records the rule writes are not those the values
  // look up by number, so both show.
  f.folder.writeTemplate("Channel Mixer15.Zebfx", "Channel Mixer", "guid-mixer",
                         {"R1|1|value#", "R2|20|value#", "R3|21|value#", "R4|2|value#*10",
                          "R5|3|value#*10", "R6|4|value#*10", "R7|30|value#", "R8|31|value#",
                          "R9|32|value#", "R10|40|value#", "R11|41|value#"},
                         {"7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7"});
  SessionModel m = WithTracks("Cool Edit Pro 2.1", {1});
  Read(f, m, {{1, {{"X\\Channel Mixer", "1,0,-1,1,"}}, ""}});
  EXPECT_EQ(Values(m), (std::vector<double>{1, 1, 0.5, 10, 5, 10, 7, 7, 7, 0, 1}));
}

TEST(TrackEffectsChunkTest, DynamicsProcessingPairsAreCountedPerEffect) {
  EffectsFolder f;
  std::vector<std::string> descriptors, defaults;
  for (int n = 1; n <= 9; ++n)
    descriptors.push_back("P" + std::to_string(n) + "|" + std::to_string(n) + "|value#*100");
  descriptors.push_back("S1|18|value#*100");
  descriptors.push_back("S1 again|18|value#*100");
  defaults.assign(descriptors.size(), "7");
  f.folder.writeTemplate("Dynamics Processing15.Zebfx", "Dynamics Processing", "guid-dp",
                         descriptors, defaults);
  SessionModel m = WithTracks("Cool Edit Pro 2.1", {1});
  Read(f, m,
       {{1,
         {{"X\\Dynamics Processing", "4,1000,2000,3000,4000,5000,6000,7000,8000,250,"},
          // The count starts again for this effect: value 2 is its first setting.
          {"X\\Dynamics Processing", "0,100,"},
          // A count beyond the pairs the text holds covers what it holds.
          {"X\\Dynamics Processing", "1000000000,3000,4000,"}},
         ""}});
  const std::vector<double> v = Values(m);
  ASSERT_EQ(v.size(), 33u);
  const std::vector<double> first(v.begin(), v.begin() + 11);
  EXPECT_EQ(first, (std::vector<double>{0.571428571429, 1, 2, 3, 4, 5, 6, 7, 8, 0.5, 0.5}));
  EXPECT_DOUBLE_EQ(v[11], 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(v[12], 7);  // no formula: the default stays
  EXPECT_DOUBLE_EQ(v[20], 0.2);
  EXPECT_DOUBLE_EQ(v[21], 0.2);
  EXPECT_DOUBLE_EQ(v[22], 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(v[23], 3);
  EXPECT_DOUBLE_EQ(v[24], 4);
  EXPECT_DOUBLE_EQ(v[31], 7);
}

TEST(TrackEffectsChunkTest, DamagedEntriesAreRefused) {
  EffectsFolder f;
  const std::string good = TrackEffectsChunkData({{1, {{"X\\Three", "1,"}}, ""}}).str();
  const auto patched = [&](std::size_t at, int32_t v) {
    std::string d = good;
    d.replace(at, 4, testing::Bytes().i32(v).str());
    return d;
  };
  // The entry size, the first text's length, the effect count.
  for (const std::string& d : {patched(12, 100000), patched(12, -20), patched(16, 100000),
                               patched(16 + 9 + 40, 5), patched(0, 100)}) {
    SessionModel m = WithTracks("Cool Edit Pro 2.1", {1});
    EXPECT_THROW(CallChunkReader(ReadTrackEffectsChunk, m, f.options, "tkfx", d), ReadError);
  }
}

}  // namespace
}  // namespace karvel
