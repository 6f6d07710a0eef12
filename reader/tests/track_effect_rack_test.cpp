// The effect rack of a "TRKS" track object: the names an effect goes by, its
// plug-in state, its template or fallback line, its parameters and keyframes,
// and the slot numbers that tie them together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/read_error.h"
#include "reader/chunks/track_objects.h"
#include "reader/model.h"
#include "testing/effects_builder.h"
#include "testing/separator_byte_names.h"
#include "testing/tracks_builder.h"

namespace karvel {
namespace {

using testing::EffectParamLayout;
using testing::EffectRackBytes;
using testing::EffectRecordLayout;
using testing::ReadTracksData;
using testing::TemplateFolder;
using testing::TrackObjectBytes;
using testing::TrackObjectLayout;
using testing::TracksChunkData;

constexpr int32_t kTrackId = 10001;

EffectParamLayout P(std::string name, std::vector<testing::KeyframeLayout> keyframes, double v) {
  EffectParamLayout p;
  p.name = std::move(name);
  p.keyframes = std::move(keyframes);
  p.value = v;
  return p;
}

// A path text whose first half is `half` (the second half is filler).
std::string PathWithHalf(const std::string& half) {
  return half + std::string(half.size(), '#');
}

EffectRecordLayout Effect(const std::string& sessionName,
                          std::vector<EffectParamLayout> params = {}, std::string state = "") {
  return {PathWithHalf("FX\\" + sessionName), std::move(state), std::move(params), {}};
}

// Templates of two effects and a fallback list with an echo.
struct RackFolder {
  RackFolder() {
    folder.writeTemplate("Gain Stage30.Zebfx", "Gain Stage New", "guid-gain",
                         {"Gain|Gain|1|value#*2|0.00", "Mix|Mix Level|2|/100"}, {"1", "0.7"});
    folder.writeTemplate("Tone30.Zebfx", "Tone New", "guid-tone", {"Bass|Bass|1|value#"}, {"3"});
    folder.write("EverythingElse30.Zebfx",
                 {"x|Echo Chamber|GUID-OTHER", "x|Echo|GUID-ECHO|404|755|338|492",
                  "x|Hard Limiting|GUID-LIMIT", "x|Echo|GUID-SECOND"});
    options.TemplateFolder = folder.path();
  }
  TemplateFolder folder;
  Options options;
};

struct RackRead {
  SessionModel model;
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const RackEntry& e : model.TrackEffects) n.push_back(e.EffectName.str());
    return n;
  }
};

// The rack on one track object alone in a "TRKS" chunk of the version.
RackRead ReadRack(Options& options, const std::vector<EffectRecordLayout>& effects,
                  const std::string& version = "Audition 3.0") {
  TrackObjectLayout track;
  track.id = kTrackId;
  track.effectRack = EffectRackBytes(effects).str();
  RackRead r;
  r.model.SessionVersion = version;
  const bool secondCountWord = version != "Audition 1.5";
  ReadTracksData(r.model, options, "TRKS",
                 TracksChunkData(1, {TrackObjectBytes(track)}, secondCountWord));
  return r;
}

TEST(TrackRackNamesTest, HalvesThePathTextAndMapsPluginNames) {
  struct Case {
    std::string path;
    std::string sessionName, templateKey, templateFileName, fallbackKey;
  };
  const std::vector<Case> cases = {
      {"FX\\Parametric Equalizer" + std::string(23, 'x'), "Parametric Equalizer",
       "Parametric Equalizer", "Parametric Equalizer30.Zebfx", "Parametric Equalizer"},
      {"ABCDE", "AB", "AB", "AB30.Zebfx", "AB"},            // 2.5 rounds to 2
      {"ABCDEFG", "ABCD", "ABCD", "ABCD30.Zebfx", "ABCD"},  // 3.5 rounds to 4
      {" Echo  " + std::string(7, 'x'), " Echo  ", "Echo", "Echo30.Zebfx", "Echo"},
      {PathWithHalf("VST\\PSP\\NobleQex"), "PSP\\NobleQex", "PSP NobleQex", "PSP NobleQex30.Zebfx",
       "PSP NobleQex"},
      {PathWithHalf("VST\\PSP\\EasyVerb"), "PSP\\EasyVerb", "PSP Easyverb", "PSP Easyverb30.Zebfx",
       "PSP Easyverb"},
      {PathWithHalf("VST\\PSP\\Neon\\HR"), "PSP\\Neon\\HR", "PSP Neon HR", "PSP Neon HR30.Zebfx",
       "PSP Neon HR"},
      // Another case is not in the table: only the backslashes go.
      {PathWithHalf("VST\\PSP\\noblEQex"), "PSP\\noblEQex", "PSP\\noblEQex", "PSPnoblEQex30.Zebfx",
       "PSPnoblEQex"},
      {"", "", "", "30.Zebfx", ""},
  };
  for (const Case& c : cases) {
    const TrackRackNames n = TrackRackNamesOf(c.path, "");
    EXPECT_EQ(n.sessionName, c.sessionName) << c.path;
    EXPECT_EQ(n.templateKey, c.templateKey) << c.path;
    EXPECT_EQ(n.templateFileName, c.templateFileName) << c.path;
    EXPECT_EQ(n.fallbackKey, c.fallbackKey) << c.path;
  }
  // In a double-byte set the "\" that separates or goes is one of its own
  // characters, never the second byte of ソ (83 5C) or 功 (A5 5C).
  for (const testing::SeparatorByteName& name : testing::kSeparatorByteNames) {
    SCOPED_TRACE(name.utf8);
    const TrackRackNames n =
        TrackRackNamesOf(PathWithHalf("VST\\" + name.inSet + "\\" + name.inSet), name.charset);
    EXPECT_EQ(n.sessionName, name.inSet + "\\" + name.inSet);
    EXPECT_EQ(n.templateFileName, name.inSet + name.inSet + "30.Zebfx");
    EXPECT_EQ(n.fallbackKey, name.inSet + name.inSet);
  }
}

TEST(TrackRackNamesTest, PluginStateLimits) {
  struct Case {
    const char* key;
    int64_t bytes;
    bool converted;
  };
  const Case cases[] = {
      {"Reverb", 500000, true},           {"Reverb", 500002, false}, {"Hard Limiting", 100, true},
      {"Hard Limiting", 102, false},      {"Ambience", 2, false},    {"Delay", 2, false},
      {"Multiband Compressor", 2, false}, {"delay", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertsPluginState(c.key, c.bytes), c.converted) << c.key << " " << c.bytes;
  }
}

TEST(TrackEffectRackTest, TemplateEffectAndFallbackEffectWithKeyframes) {
  RackFolder f;
  const RackRead r = ReadRack(
      f.options,
      {Effect("Gain Stage", {P("Gain", {{0, 0.1}, {4410, 0.1234567890123456}}, 0.25),
                             P("Mix Level", {{0, 9}}, 50),           // one keyframe: none stored
                             P("Unknown", {{10, 1}, {20, 2}}, 7)}),  // no record: not stored
       Effect("Echo", {}, "1, AB, 0, 0, 0, 0, 0")});

  ASSERT_EQ(r.model.TrackEffects.count(), 2u);
  const RackEntry& gain = r.model.TrackEffects[1];
  EXPECT_EQ(gain.TrackId, kTrackId);
  EXPECT_EQ(gain.Owner, 0);
  EXPECT_EQ(gain.SlotIndex, 0);
  EXPECT_EQ(gain.EffectName.str(), "Gain Stage New");
  EXPECT_EQ(gain.ComponentId.str(), "guid-gain");
  EXPECT_EQ(gain.EditorHeight, 100);
  EXPECT_EQ(gain.EditorWidth, 300);
  EXPECT_TRUE(gain.PresetChunk.empty());

  const RackEntry& echo = r.model.TrackEffects[2];
  EXPECT_EQ(echo.SlotIndex, 1);
  EXPECT_EQ(echo.EffectName.str(), "Echo");
  EXPECT_EQ(echo.ComponentId.str(), "GUID-ECHO");  // the first line named exactly so
  EXPECT_EQ(echo.EditorHeight, 404);
  EXPECT_EQ(echo.EditorLeft, 755);
  EXPECT_EQ(echo.EditorTop, 338);
  EXPECT_EQ(echo.EditorWidth, 492);
  EXPECT_EQ(echo.PresetChunk.str(), "AQ==");

  ASSERT_EQ(r.model.EffectParams.count(), 2u);
  const EffectParamRecord& g = r.model.EffectParams[1];
  EXPECT_EQ(g.Index, 1);
  EXPECT_EQ(g.TrackId, kTrackId);
  EXPECT_EQ(g.SlotIndex, 0);
  EXPECT_EQ(g.EffectName.str(), "Gain Stage New");
  EXPECT_EQ(g.texts().SesxParamName.str(), "Gain");
  EXPECT_DOUBLE_EQ(g.Value, 0.5);
  EXPECT_EQ(g.texts().NumberFormat.str(), "0.00");
  EXPECT_EQ(r.model.EffectParams[2].Index, 2);
  EXPECT_DOUBLE_EQ(r.model.EffectParams[2].Value, 0.5);  // " 50/100"

  ASSERT_EQ(r.model.EffectParamPoints.count(), 2u);
  const ParamKeyframe& k = r.model.EffectParamPoints[2];
  EXPECT_EQ(k.TrackId, kTrackId);
  EXPECT_EQ(k.SlotIndex, 0);
  EXPECT_EQ(k.EntryIndex, 1);
  EXPECT_EQ(k.Offset, 4410);
  EXPECT_EQ(k.ParamName.str(), "Gain");
  EXPECT_DOUBLE_EQ(k.Value, 0.123456789012);  // rounded, not converted
}

TEST(TrackEffectRackTest, KeyframesAreKeptOnlyWhereAWrittenRecordFindsThem) {
  // The writer finds a parameter's keyframes through a record it writes (one
  // with a new name) by the record's old name, or by its new name where it
  // has no old one: keyframes under any other name would never be written.
  RackFolder f;
  f.folder.writeTemplate(
      "Mixer30.Zebfx", "Mixer New", "guid-mixer",
      {"|Hidden|1|value#", "Level|Level|2|value#", "Pan||3|value#", "Again|Level|4|value#"},
      {"0", "0", "0", "0"});
  struct Case {
    const char* name;
    std::size_t kept;
  };
  for (const Case& c : {Case{"Hidden", 0}, Case{"Level", 2}, Case{" Level ", 2}, Case{"Pan", 2},
                        Case{"Again", 0}, Case{"level", 0}, Case{"", 0}}) {
    const RackRead r = ReadRack(f.options, {Effect("Mixer", {P(c.name, {{0, 1}, {10, 2}}, 0)})});
    EXPECT_EQ(r.model.EffectParamPoints.count(), c.kept) << "'" << c.name << "'";
  }
}

TEST(TrackEffectRackTest, DroppedEffectLeavesNoGapInTheSlots) {
  RackFolder f;
  const RackRead r =
      ReadRack(f.options, {Effect("Tone", {P("Bass", {}, 4)}), Effect("Nothing Knows Me"),
                           Effect("Gain Stage", {P("Gain", {{0, 1}, {10, 2}}, 3)})});
  ASSERT_EQ(r.names(), (std::vector<std::string>{"Tone New", "Gain Stage New"}));
  EXPECT_EQ(r.model.TrackEffects[2].SlotIndex, 1);
  // Every parameter and keyframe of the third effect carries the slot its
  // entry has, so the writer's slot 1 finds them.
  for (std::size_t row = 2; row <= r.model.EffectParams.count(); ++row) {
    EXPECT_EQ(r.model.EffectParams[row].SlotIndex, 1);
  }
  EXPECT_DOUBLE_EQ(r.model.EffectParams[2].Value, 6);
  for (const ParamKeyframe& k : r.model.EffectParamPoints) {
    EXPECT_EQ(k.SlotIndex, 1);
    EXPECT_EQ(k.EntryIndex, 2);
  }
}

TEST(TrackEffectRackTest, TemplatesServeOnlyTheNewestTwoVersions) {
  RackFolder f;
  f.folder.write("EverythingElse30.Zebfx", {"x|Tone|GUID-TONE"});
  for (const char* version : {"Audition 1.5", "Audition 2.0"}) {
    const RackRead r = ReadRack(f.options, {Effect("Tone", {P("Bass", {}, 4)})}, version);
    ASSERT_EQ(r.model.TrackEffects.count(), 1u) << version;
    const bool templated = std::string(version) == "Audition 2.0";
    EXPECT_EQ(r.model.TrackEffects[1].EffectName.str(), templated ? "Tone New" : "Tone");
    EXPECT_EQ(r.model.EffectParams.count(), templated ? 1u : 0u);
  }
}

TEST(TrackEffectRackTest, LongParameterNamesKeepTheirWholeName) {
  RackFolder f;
  const std::string name = "A Parameter Name Of Thirty Ch";  // 29 characters
  f.folder.writeTemplate("Long30.Zebfx", "Long", "guid-long", {"New|" + name + "|1|value#"}, {"0"});
  const RackRead r = ReadRack(f.options, {Effect("Long", {P(name, {{0, 1}, {5, 2}}, 0.75)})});
  ASSERT_EQ(r.model.EffectParamPoints.count(), 2u);
  EXPECT_EQ(r.model.EffectParamPoints[1].ParamName.str(), name);
  EXPECT_DOUBLE_EQ(r.model.EffectParams[1].Value, 0.75);
}

TEST(TrackEffectRackTest, HardLimitingStateLimitThroughTheReader) {
  RackFolder f;
  std::string state = "1, AB, 0, 0, 0, 0, 0";
  state.resize(50, ' ');
  const RackRead r = ReadRack(
      f.options, {Effect("Hard Limiting", {}, state), Effect("Hard Limiting", {}, state + " ")});
  ASSERT_EQ(r.model.TrackEffects.count(), 2u);
  EXPECT_EQ(r.model.TrackEffects[1].PresetChunk.str(), "AQ==");
  EXPECT_TRUE(r.model.TrackEffects[2].PresetChunk.empty());
}

// A parameter record whose keyframes run past it.
EffectParamLayout Damaged() {
  EffectParamLayout p = P("Mix Level", {}, 1);
  p.storedKeyframeCount = 1000000;
  return p;
}

TEST(TrackEffectRackTest, FailedStepsArePassedOverOnlyAfterARecordMismatch) {
  RackFolder f;
  // "Gain" matches the first record: nothing switched, the damage ends the read.
  EXPECT_THROW(ReadRack(f.options, {Effect("Gain Stage", {P("Gain", {}, 1), Damaged()})}),
               ReadError);

  // "Mix Level" meets "Gain" first: from there failed steps are passed over,
  // to the end of the chunk.
  const RackRead r = ReadRack(
      f.options, {Effect("Gain Stage", {P("Mix Level", {}, 20), Damaged(), P("Gain", {}, 2)}),
                  Effect("Tone", {P("Bass", {}, 5), Damaged()})});
  EXPECT_EQ(r.names(), (std::vector<std::string>{"Gain Stage New", "Tone New"}));
  EXPECT_DOUBLE_EQ(r.model.EffectParams[1].Value, 4);    // Gain, read after the damage
  EXPECT_DOUBLE_EQ(r.model.EffectParams[2].Value, 0.2);  // Mix
  EXPECT_DOUBLE_EQ(r.model.EffectParams[3].Value, 5);
  EXPECT_EQ(r.model.RawTrackList.count(), 1u);
}

TEST(TrackEffectRackTest, TruncatedAndOversizedRacksAreRefused) {
  RackFolder f;
  EffectRecordLayout oversized = Effect("Tone");
  oversized.storedSize = 100000;
  EffectRecordLayout negative = Effect("Tone");
  negative.storedSize = -1;
  for (const EffectRecordLayout& e : {oversized, negative}) {
    EXPECT_THROW(ReadRack(f.options, {e}), ReadError);
  }

  TrackObjectLayout track;
  track.effectRack = EffectRackBytes({Effect("Tone")}, 2).str();  // one record of two
  SessionModel m;
  m.SessionVersion = "Audition 3.0";
  EXPECT_THROW(ReadTracksData(m, f.options, "TRKS", TracksChunkData(1, {TrackObjectBytes(track)})),
               ReadError);

  // With failed steps passed over, the object still ends where its size says.
  TrackObjectLayout skipped;
  skipped.effectRack = EffectRackBytes({oversized}).str();
  SessionModel s;
  s.SessionVersion = "Audition 3.0";
  ReadTracksData(s, "TRKS", TracksChunkData(1, {TrackObjectBytes(skipped)}), "", true);
  EXPECT_EQ(s.RawTrackList.count(), 1u);
  EXPECT_EQ(s.TrackEffects.count(), 0u);
}

// The value of the record named `sesxName` after the rack is read.
double ValueOf(const RackRead& r, const std::string& sesxName) {
  for (const EffectParamRecord& p : r.model.EffectParams) {
    if (p.texts().SesxParamName.str() == sesxName) return p.Value;
  }
  ADD_FAILURE() << "no record " << sesxName;
  return 0;
}

TEST(TrackEffectRackTest, RecordsWithoutAnOldNameTakeNoSessionValue) {
  // Shipped records that no old parameter feeds: a session parameter with an
  // empty (or blank) name must not reach them.
  struct Case {
    const char* effect;
    const char* sesxName;
    double templateDefault;
  };
  const Case cases[] = {
      {"Parametric Equalizer", "Low Shelf Gain", 0.5},
      {"Graphic Equalizer", "Accuracy", 0},
      {"Dynamics Processing", "Location1", 0},
  };
  // A Graphic Equalizer is kept with a band count that gives it an id.
  const auto withBands = [](const Case& c, std::vector<EffectParamLayout> params) {
    if (std::string(c.effect) == "Graphic Equalizer")
      params.push_back(P("Number of Bands", {}, 0.1));
    return params;
  };
  Options options;
  options.TemplateFolder = std::string(KARVEL_SOURCE_DIR) + "/templates";
  for (const Case& c : cases) {
    // The default as the shipped file gives it, so the case does not depend
    // on a number copied here.
    const RackRead defaults = ReadRack(options, {Effect(c.effect, withBands(c, {}))});
    const double expected = ValueOf(defaults, c.sesxName);
    EXPECT_DOUBLE_EQ(expected, c.templateDefault) << c.effect;
    for (const char* name : {"", "  "}) {
      const RackRead r = ReadRack(options, {Effect(c.effect, withBands(c, {P(name, {}, 0.9)}))});
      EXPECT_DOUBLE_EQ(ValueOf(r, c.sesxName), expected) << c.effect << " '" << name << "'";
    }
  }
}

TEST(TrackEffectRackTest, DamagedTemplatesAreRefusedWhateverCameFirst) {
  // Once a record mismatch has switched the reader to passing over failed
  // steps, a damaged template must still refuse the read, naming its file.
  RackFolder f;
  f.folder.write("Broken30.Zebfx", {"Broken", "guid-broken", "3", "A|A|1|value#"});
  const std::vector<std::vector<EffectRecordLayout>> racks = {
      {Effect("Broken")},
      {Effect("Gain Stage", {P("Mix Level", {}, 20)}), Effect("Broken")},
  };
  for (const auto& rack : racks) {
    try {
      ReadRack(f.options, rack);
      ADD_FAILURE() << rack.size() << " effects";
    } catch (const ProgramDataError& e) {
      EXPECT_NE(std::string(e.what()).find("Broken30.Zebfx"), std::string::npos) << e.what();
    }
  }
}

TEST(TrackEffectRackTest, ShippedDataCarriesOnlySureIdsAndNames) {
  // Only the band rule gives a Graphic Equalizer an id; one left at 30 bands
  // has none that is sure enough and is dropped, as Adaptive Noise Reduction
  // is. Bands beyond the tenth have no documented name and are not written.
  Options options;
  options.TemplateFolder = std::string(KARVEL_SOURCE_DIR) + "/templates";
  const struct {
    std::vector<EffectParamLayout> params;
    std::vector<std::string> names;
  } cases[] = {
      {{P("Number of Bands", {}, 0.1), P("Gain", {{0, 1}, {5, 2}}, 0.5)},
       {"Graphic Equalizer (10 Bands)"}},
      {{P("Number of Bands", {}, 0.5)}, {"Graphic Equalizer (20 Bands)"}},
      {{P("Number of Bands", {}, 0.7), P("Gain", {{0, 1}, {5, 2}}, 0.5)}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const RackRead r = ReadRack(
        options, {Effect("Graphic Equalizer", c.params), Effect("Adaptive Noise Reduction")});
    EXPECT_EQ(r.names(), c.names);
    std::size_t named = 0;
    for (const EffectParamRecord& p : r.model.EffectParams) {
      if (!p.texts().SesxParamName.empty()) ++named;
      for (int b = 11; b <= 30; ++b)
        EXPECT_NE(p.texts().SesxParamName, "EQ Band " + std::to_string(b));
    }
    EXPECT_EQ(named, c.names.empty() ? 0u : 13u);  // Accuracy, Gain, Range, ten bands
    EXPECT_EQ(r.model.EffectParamPoints.count(), c.names.empty() ? 0u : 2u * (c.params.size() - 1));
  }
}

}  // namespace
}  // namespace karvel
