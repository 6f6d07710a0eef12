#include "writer/effects_rack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "testing/separator_byte_names.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

using testing::XmlDocument;
using Strings = std::vector<std::string>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EffectSlotNameTest, TextAfterTheFirstBackslash) {
  EXPECT_EQ(EffectSlotName("Echo", ""), "Echo");
  EXPECT_EQ(EffectSlotName("VST\\PSP\\NobleQex", ""), "PSP\\NobleQex");
  EXPECT_EQ(EffectSlotName("Trailing\\", ""), "");
  // In a double-byte set only a "\" of its own separates: not the second
  // byte of ソ (83 5C) or 功 (A5 5C).
  for (const testing::SeparatorByteName& name : testing::kSeparatorByteNames) {
    EXPECT_EQ(EffectSlotName(name.inSet, name.charset), name.inSet) << name.utf8;
    EXPECT_EQ(EffectSlotName("VST\\" + name.inSet, name.charset), name.inSet) << name.utf8;
  }
  EXPECT_EQ(EffectSlotName("\x83\x5C\x83\x74\x83\x67", ""), "\x83\x74\x83\x67");  // bytes
}

// ---- The rack -----------------------------------------------------------------

class EffectsRackTest : public ::testing::Test {
 protected:
  SessionTrackRecord& addTrack(int32_t id, int32_t busNumber = 0) {
    SessionTrackRecord& row = model.SessionTracks.append();
    row.Id = id;
    row.BusNumber = busNumber;
    return row;
  }
  RackEntry& addEffect(int32_t owner, int32_t slot, std::string_view name,
                       std::string_view componentId = "00000000-0000-0000-0000-000000000001") {
    RackEntry& e = model.TrackEffects.append();
    e.TrackId = owner;
    e.SlotIndex = slot;
    e.EffectName = name;
    e.ComponentId = componentId;
    e.EditorHeight = 400;
    e.EditorLeft = 100;
    e.EditorTop = 50;
    e.EditorWidth = 600;
    return e;
  }
  EffectParamRecord& addParam(int32_t owner, int32_t slot, std::string_view effect,
                              std::string_view name, double value,
                              std::string_view format = "0.000000000000") {
    EffectParamRecord& p = model.EffectParams.append();
    p.TrackId = owner;
    p.SlotIndex = slot;
    p.EffectName = effect;
    ParameterTexts& t = texts.emplace_back();
    t.SesxParamName = name;
    t.SesParamName = name;
    t.DefaultValue = value;
    t.NumberFormat = format;
    p.Texts = &t;
    p.Value = value;
    return p;
  }
  // A record of a template whose texts another record already holds, as the
  // reader makes every record of one template point at the same texts.
  EffectParamRecord& addSharedParam(int32_t owner, int32_t slot, std::string_view effect,
                                    const ParameterTexts& shared, double value) {
    EffectParamRecord& p = model.EffectParams.append();
    p.TrackId = owner;
    p.SlotIndex = slot;
    p.EffectName = effect;
    p.Texts = &shared;
    p.Value = value;
    return p;
  }
  // The texts of a record made by addParam, as its template would hold them.
  static ParameterTexts& textsOf(const EffectParamRecord& p) {
    return const_cast<ParameterTexts&>(*p.Texts);
  }
  // An effect of a bus rack and its parameters, owned by the bus number.
  RackEntry& addBusEffect(int32_t busNumber, int32_t slot, std::string_view name) {
    RackEntry& e = addEffect(busNumber, slot, name);
    e.OfBus = true;
    return e;
  }
  EffectParamRecord& addBusParam(int32_t busNumber, int32_t slot, std::string_view effect,
                                 std::string_view name, double value,
                                 std::string_view format = "0.000000000000") {
    EffectParamRecord& p = addParam(busNumber, slot, effect, name, value, format);
    p.OfBus = true;
    return p;
  }
  void addPoint(Table<ParamKeyframe>& table, int32_t track, int32_t offset, double value,
                std::string_view name, int32_t entry = 0, int32_t slot = 0) {
    table.append({track, offset, value, slot, entry, name});
  }

  // The rack of one track row; a fresh document each time.
  const std::string& write(std::size_t trackRow) {
    state = std::make_unique<WriterState>(model, options, "x.sesx");
    WriteEffectsRack(*state, model.SessionTracks[trackRow]);
    if (!state->out.empty()) {
      doc = std::make_unique<XmlDocument>(state->out);
      EXPECT_TRUE(doc->ok()) << doc->error();
    }
    return state->out;
  }
  // The racks of several track rows written one after the other into one
  // document, as the writer writes a session; each rack's values.
  std::vector<Strings> valuesInOneDocument(const std::vector<std::size_t>& trackRows) {
    state = std::make_unique<WriterState>(model, options, "x.sesx");
    std::vector<Strings> racks;
    for (const std::size_t row : trackRows) {
      const std::size_t from = state->out.size();
      WriteEffectsRack(*state, model.SessionTracks[row]);
      XmlDocument rack(state->out.substr(from));
      EXPECT_TRUE(rack.ok()) << rack.error();
      racks.push_back(rack.values("/effectsRack/slot/component/parameter/@parameterValue"));
    }
    return racks;
  }
  Strings values(const std::string& xpath) const { return doc->values(xpath); }
  static std::string slot(int n) {
    return "/effectsRack/slot[@slotIndex='" + std::to_string(n) + "']";
  }
  Strings slotNames() const { return values("/effectsRack/slot/component/@name"); }
  Strings paramNames(int n) const { return values(slot(n) + "/component/parameter/@name"); }

  std::deque<ParameterTexts> texts;
  SessionModel model;
  Options options;
  std::unique_ptr<WriterState> state;
  std::unique_ptr<XmlDocument> doc;
};

TEST_F(EffectsRackTest, TrackWithTemplateEffectAndFallbackEffect) {
  SessionTrackRecord& track = addTrack(10001);
  track.PostFader = 1;
  addTrack(10002);  // another track's effect sits between this track's rows
  addEffect(10001, 0, "Parametric Equalizer", "00000000-0000-0000-0000-00000000000a");
  addParam(10001, 0, "Parametric Equalizer", "Master Gain", 0.5);
  addParam(10001, 0, "Parametric Equalizer", "", 7);  // no name: no parameter, no number
  addParam(10001, 0, "Parametric Equalizer", "Band 1 Enable", 1, "0");
  addParam(10001, 0, "Parametric Equalizer", "Band 1 Frequency", 0.04448479346345891, "0.0000");
  addParam(10001, 0, "Parametric Equalizer", "Band 1 Gain", 0.25);
  addEffect(10002, 0, "Amplify");
  addParam(10002, 0, "Amplify", "Gain", 0.75);
  RackEntry& fallback =
      addEffect(10001, 1, "VST\\Bright Reverb", "00000000-0000-0000-0000-00000000000b");
  fallback.EditorWidth = 0;
  fallback.EditorTop = -3;
  fallback.PresetChunk = "QUJDREVGR0g=";

  // Master Gain: three points (a list); Band 1 Gain: two equal points (none).
  addPoint(model.EffectParamPoints, 10001, 0, 0.5, "Master Gain", 1, 0);
  addPoint(model.EffectParamPoints, 10002, 0, 0.1, "Gain", 2, 0);
  addPoint(model.EffectParamPoints, 10001, 44100, 0.75, "Master Gain", 1, 0);
  addPoint(model.EffectParamPoints, 10001, 0, 0.3, "Band 1 Gain", 1, 0);
  addPoint(model.EffectParamPoints, 10001, 88200, 0.25, "Master Gain", 1, 0);
  addPoint(model.EffectParamPoints, 10001, 900, 0.3, "Band 1 Gain", 1, 0);
  // The rack's mix: power as stored, wet/dry inverted.
  addPoint(model.RackMixPoints, 10001, 0, 1, "Power On/Off");
  addPoint(model.RackMixPoints, 10001, 22050, 0, "Power On/Off");
  addPoint(model.RackMixPoints, 10001, 0, 0.25, "Wet/Dry Mix");
  addPoint(model.RackMixPoints, 10002, 10, 0.5, "Wet/Dry Mix");
  addPoint(model.RackMixPoints, 10001, 22050, 1, "Wet/Dry Mix");

  testing::ExpectMatchesGolden(write(1), "writer/tests/golden/effects_rack_track.xml");
  EXPECT_EQ(slotNames(), (Strings{"Parametric Equalizer", "Bright Reverb"}));
  EXPECT_EQ(paramNames(0),
            (Strings{"Master Gain", "Band 1 Enable", "Band 1 Frequency", "Band 1 Gain"}));
  EXPECT_EQ(values(slot(0) + "/component/parameter/@index"), (Strings{"0", "1", "2", "3"}));
  EXPECT_EQ(values(slot(0) + "/component/parameter[@name='Master Gain']//@value"),
            (Strings{".5", ".75", ".25"}));
  EXPECT_EQ(doc->count(slot(0) + "/component/parameter[@name='Band 1 Gain']/parameterKeyframes"),
            0u);
  EXPECT_EQ(values("/effectsRack/component[@id='rackMix']/parameter[@index='1']//@value"),
            (Strings{".75", "0"}));
  EXPECT_EQ(values(slot(1) + "/component/presetChunkData"), (Strings{"QUJDREVGR0g="}));
  EXPECT_EQ(doc->count(slot(1) + "/component/parameter"), 0u);
}

TEST_F(EffectsRackTest, BusRackByBusNumberAndId) {
  addTrack(10001);
  addTrack(10002, 20001);
  // The bus's rack lies under its bus number; one row under its Id.
  addBusEffect(20001, 0, "Hard Limiting");
  addBusParam(20001, 0, "Hard Limiting", "Maximum Amplitude", -0.1, "0.0");
  addEffect(10001, 0, "Amplify");  // the track's own
  addBusEffect(20001, 1, "Echo & Delay");
  addBusParam(20001, 1, "Echo & Delay", "Delay Time", 250, "0");
  addEffect(10002, 2, "Studio Reverb");
  addParam(10002, 2, "Studio Reverb", "Decay", 0.5);
  addBusEffect(20002, 0, "Amplify");  // another bus
  testing::ExpectMatchesGolden(write(2), "writer/tests/golden/effects_rack_bus.xml");
  EXPECT_EQ(slotNames(), (Strings{"Hard Limiting", "Echo & Delay", "Studio Reverb"}));
  EXPECT_EQ(values(slot(1) + "/component/parameter/@parameterValue"), (Strings{"250"}));
  EXPECT_EQ(values("/effectsRack/@preFader"), (Strings{"true"}));
}

TEST_F(EffectsRackTest, MasterRack) {
  addTrack(10001);
  addTrack(kMasterTrackId);
  addEffect(kMasterTrackId, 0, "Multiband Compressor");
  addParam(kMasterTrackId, 0, "Multiband Compressor", "Output Gain", 0.5, "0.00");
  addParam(kMasterTrackId, 0, "Multiband Compressor", "Limiter", 1, "0");
  addPoint(model.EffectParamPoints, kMasterTrackId, 0, 0.5, "Output Gain", 1, 0);
  addPoint(model.EffectParamPoints, kMasterTrackId, 1000, 0.123456789012, "Output Gain", 1, 0);
  testing::ExpectMatchesGolden(write(2), "writer/tests/golden/effects_rack_master.xml");
  // The keyframes carry their stored values, the static value its pattern.
  EXPECT_EQ(values(slot(0) + "/component/parameter[@index='0']/@parameterValue"),
            (Strings{"0.50"}));
  EXPECT_EQ(values(slot(0) + "/component/parameter[@index='0']//@value"),
            (Strings{".5", ".123456789012"}));
}

// A track whose id is a bus number, a track object that is that bus, and the
// bus chunk's row of the number: the track keeps what was read for its id,
// the object its own, and the bus rack goes to the last row of its number.
TEST_F(EffectsRackTest, BusRacksAreApartFromTrackIdsAndOnTheLastRowOfTheirNumber) {
  addTrack(20001);
  addTrack(10002, 20001);
  addTrack(10003, 20001);
  addEffect(20001, 0, "E");
  addParam(20001, 0, "E", "p", 1);
  addBusEffect(20001, 0, "E");
  addBusParam(20001, 0, "E", "p", 2);
  addEffect(10002, 0, "Own");
  const auto valuesOf = [this](std::size_t row) {
    write(row);
    return values("/effectsRack/slot/component/parameter/@parameterValue");
  };
  EXPECT_EQ(valuesOf(1), (Strings{"1.000000000000"}));
  EXPECT_EQ(slotNames(), (Strings{"E"}));
  write(2);
  EXPECT_EQ(slotNames(), (Strings{"Own"}));
  EXPECT_EQ(valuesOf(3), (Strings{"2.000000000000"}));
  EXPECT_EQ(slotNames(), (Strings{"E"}));
}

TEST_F(EffectsRackTest, TrackWithoutEffectsWritesNothing) {
  addTrack(10001);
  addTrack(10002, 20001);
  addEffect(10003, 0, "Amplify");
  addBusEffect(20002, 0, "Amplify");
  addPoint(model.RackMixPoints, 10001, 0, 1, "Power On/Off");  // points alone make no rack
  EXPECT_EQ(write(1), "");
  EXPECT_EQ(write(2), "");
}

TEST_F(EffectsRackTest, MarkupInNamesIsEscaped) {
  addTrack(10001);
  addEffect(10001, 0, "FX\\Echo & Delay <2>", "id\"&<>");
  addParam(10001, 0, "FX\\Echo & Delay <2>", "Feedback < 1 & \"dry\"", 0.5);
  addPoint(model.EffectParamPoints, 10001, 0, 0.1, "Feedback < 1 & \"dry\"", 1, 0);
  addPoint(model.EffectParamPoints, 10001, 10, 0.9, "Feedback < 1 & \"dry\"", 1, 0);
  model.TrackEffects[1].PresetChunk = "AB]]>CD\x01";
  write(1);
  EXPECT_EQ(slotNames(), (Strings{"Echo & Delay <2>"}));
  EXPECT_EQ(values(slot(0) + "/component/@componentID"), (Strings{"id\"&<>"}));
  EXPECT_EQ(paramNames(0), (Strings{"Feedback < 1 & \"dry\""}));
  EXPECT_EQ(doc->count(slot(0) + "//parameterKeyframe"), 2u);
  EXPECT_EQ(values(slot(0) + "/component/presetChunkData"), (Strings{"AB]]>CD"}));
}

TEST_F(EffectsRackTest, EveryEffectKeepsItsOwnParametersAndKeyframes) {
  addTrack(10001);
  addTrack(10002, 20001);
  // Stored slots 5, 5, 0 on a track: written as slots 0, 1, 2 in table order.
  addEffect(10001, 5, "A");
  addEffect(10001, 5, "B");
  addEffect(10001, 0, "C");
  addParam(10001, 5, "A", "a", 1);
  addParam(10001, 5, "B", "b", 2);
  addParam(10001, 0, "C", "c", 3);
  // A bus rack out of step (0, 1, 3: one effect dropped before the last).
  addBusEffect(20001, 0, "D");
  addBusEffect(20001, 1, "D");  // the same effect twice: each takes its own slot's rows
  addBusEffect(20001, 3, "E");
  addBusParam(20001, 0, "D", "d", 4);
  addBusParam(20001, 1, "D", "d", 5);
  addBusParam(20001, 3, "E", "e", 6);
  addBusParam(20001, 2, "E", "e", 7);  // a slot no effect has
  // Keyframes by the effect's row and stored slot (the bus's are its Id's).
  for (int32_t offset : {0, 10}) {
    addPoint(model.EffectParamPoints, 10001, offset, offset, "b", 2, 5);
    addPoint(model.EffectParamPoints, 10001, offset, offset + 1, "b", 1, 5);  // row 1's
    addPoint(model.EffectParamPoints, 10002, offset, offset + 2, "e", 6, 3);
  }

  write(1);
  EXPECT_EQ(values("/effectsRack/slot/@slotIndex"), (Strings{"0", "1", "2"}));
  EXPECT_EQ(slotNames(), (Strings{"A", "B", "C"}));
  EXPECT_EQ(values("/effectsRack/slot/component/parameter/@parameterValue"),
            (Strings{"1.000000000000", "2.000000000000", "3.000000000000"}));
  EXPECT_EQ(values(slot(1) + "//parameterKeyframe/@value"), (Strings{"0", "10"}));
  EXPECT_EQ(doc->count(slot(0) + "//parameterKeyframe"), 0u);

  write(2);
  EXPECT_EQ(slotNames(), (Strings{"D", "D", "E"}));
  EXPECT_EQ(values("/effectsRack/slot/component/parameter/@parameterValue"),
            (Strings{"4.000000000000", "5.000000000000", "6.000000000000"}));
  EXPECT_EQ(values(slot(2) + "//parameterKeyframe/@value"), (Strings{"2", "12"}));
}

TEST_F(EffectsRackTest, KeyframesUnderTheSessionsNameOfTheParameter) {
  addTrack(10001);
  addEffect(10001, 0, "Amplify");
  EffectParamRecord& renamed = addParam(10001, 0, "Amplify", "Gain (dB)", 0.5);
  textsOf(renamed).SesParamName = "Gain";
  addParam(10001, 0, "Amplify", "A parameter with a long name", 0.5);
  // A template without old names (the older racks) is looked up by its new one.
  EffectParamRecord& newName = addParam(10001, 0, "Amplify", "Mix", 0.5);
  textsOf(newName).SesParamName = "";
  for (int32_t offset : {0, 100}) {
    addPoint(model.EffectParamPoints, 10001, offset, offset / 100.0, "Gain", 1, 0);
    addPoint(model.EffectParamPoints, 10001, offset, 1 - offset / 100.0,
             "A parameter with a long name", 1, 0);  // stored cut to 25
    addPoint(model.EffectParamPoints, 10001, offset, offset / 200.0, "Mix", 1, 0);
  }
  write(1);
  EXPECT_EQ(values(slot(0) + "/component/parameter[@index='0']//@value"), (Strings{"0", "1"}));
  EXPECT_EQ(values(slot(0) + "/component/parameter[@index='1']//@value"), (Strings{"1", "0"}));
  EXPECT_EQ(values(slot(0) + "/component/parameter[@index='2']//@value"), (Strings{"0", ".5"}));
}

TEST_F(EffectsRackTest, EditorGeometryDefaultsAndPreFader) {
  struct Case {
    int32_t height, left, top, width;
    int32_t postFader;
    Strings geometry;
    const char* preFader;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0, {"404", "755", "338", "492"}, "true"},
                        Case{1, 2, 3, 4, 1, {"1", "2", "3", "4"}, "false"},
                        Case{-1, 20, -300, 0, 2, {"404", "20", "338", "492"}, "true"},
                        Case{1000, 0, 300, 4000, -1, {"1000", "755", "300", "4000"}, "true"}}) {
    model = SessionModel{};
    addTrack(10001).PostFader = c.postFader;
    RackEntry& e = addEffect(10001, 0, "Amplify");
    e.EditorHeight = c.height;
    e.EditorLeft = c.left;
    e.EditorTop = c.top;
    e.EditorWidth = c.width;
    write(1);
    const std::string component = slot(0) + "/component";
    EXPECT_EQ(
        (Strings{values(component + "/@editorHeight")[0], values(component + "/@editorLeft")[0],
                 values(component + "/@editorTop")[0], values(component + "/@editorWidth")[0]}),
        c.geometry);
    EXPECT_EQ(values("/effectsRack/@preFader"), Strings{c.preFader});
    EXPECT_EQ(values(component + "/@editorVisible"), Strings{"false"});
  }
}

TEST_F(EffectsRackTest, ValueThatIsNotFiniteBecomesTheTemplatesDefault) {
  addTrack(10001);
  addEffect(10001, 0, "Amplify");
  addParam(10001, 0, "Amplify", "Gain", 0.25, "0.00").Value = kInf;
  addParam(10001, 0, "Amplify", "Mix", 0.5, "0.00").Value = kNaN;
  EffectParamRecord& both = addParam(10001, 0, "Amplify", "Pan", 0, "0.00");
  both.Value = -kInf;
  textsOf(both).DefaultValue = kNaN;
  write(1);
  EXPECT_EQ(values(slot(0) + "/component/parameter/@parameterValue"),
            (Strings{"0.25", "0.50", "0.00"}));
}

// The value texts as the templates' number patterns give them: rounded to 12
// decimals (halves away from zero), then to the pattern's decimals; a pattern
// that is not "0" or "0." with zeros gives ten.
TEST_F(EffectsRackTest, ParameterValuesInTheirTemplatesPattern) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {0.5, "0.000000000000", "0.500000000000"},  // the reader's default
      {0.1234567890125, "0.000000000000", "0.123456789013"},
      {-0.25, "0.000000000000", "-0.250000000000"},
      {0.25, "", "0.2500000000"},
      {0.25, "0.00*", "0.2500000000"},
      {0.25, "*", "0.2500000000"},
      {0.25, "#.##", "0.2500000000"},  // not a form the templates use
      {0.25, "0.", "0.2500000000"},
      {0.25, "0,00", "0.2500000000"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.4999999999996, "0", "1"},  // rounded to 12 decimals first
      {1.005, "0.00", "1.01"},
      {-0.25, "0.0", "-0.3"},
      {12345.678, " 0.0 ", "12345.7"},
      {1e20, "0", "100000000000000000000"},
  };
  addTrack(10001);
  addEffect(10001, 0, "Amplify");
  Strings expected;
  for (const Case& c : cases) {
    addParam(10001, 0, "Amplify", "p" + std::to_string(expected.size()), c.value, c.pattern);
    expected.push_back(c.text);
  }
  write(1);
  EXPECT_EQ(values(slot(0) + "/component/parameter/@parameterValue"), expected);
}

// The records of one template share its texts: every track, bus and slot
// writes the values its own records hold, whichever was written before.
TEST_F(EffectsRackTest, RecordsOfOneTemplateEachWriteTheirOwnValue) {
  addTrack(10001);
  addTrack(10002);
  addTrack(10003, 20001);
  const ParameterTexts& gain = addParam(10001, 0, "EQ", "Gain", 0.25, "0.00").texts();
  const ParameterTexts& mix = addParam(10001, 0, "EQ", "Mix", 0.5, "0.0").texts();
  addEffect(10001, 0, "EQ");
  addEffect(10001, 1, "EQ");  // the same effect again on the same track
  addSharedParam(10001, 1, "EQ", gain, 0.75);
  addSharedParam(10001, 1, "EQ", mix, 0.5);
  addEffect(10002, 0, "EQ");
  addSharedParam(10002, 0, "EQ", gain, 0.125);
  addSharedParam(10002, 0, "EQ", mix, 0.25);
  addBusEffect(20001, 0, "EQ");
  addSharedParam(20001, 0, "EQ", gain, 0.25).OfBus = true;
  addSharedParam(20001, 0, "EQ", mix, 1).OfBus = true;
  EXPECT_EQ(valuesInOneDocument({1, 2, 3, 1}),
            (std::vector<Strings>{{"0.25", "0.5", "0.75", "0.5"},
                                  {"0.13", "0.3"},
                                  {"0.25", "1.0"},
                                  {"0.25", "0.5", "0.75", "0.5"}}));
}

// ---- In the document -------------------------------------------------------------

TEST(EffectsRackDocumentTest, RackStandsBetweenAudioParametersAndSends) {
  testing::TempDir dir;
  SessionModel model;
  Options options;
  model.SessionHeader.SampleRate = 44100;
  // The texts a full read leaves for the writer.
  model.BeatsPerBarText = "4";
  model.TempoText = "120";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
  for (int32_t id : {10001, 10002}) {
    SessionTrackRecord& t = model.SessionTracks.append();
    t.Id = id;
    t.TrackHeight = 118;
  }
  SessionTrackRecord& bus = model.SessionTracks.append();
  bus.Id = 10003;
  bus.BusNumber = 20001;
  bus.TrackHeight = 118;
  model.TrackEffects.append().TrackId = 10001;
  model.TrackEffects.append().TrackId = 20001;
  model.TrackEffects.back().OfBus = true;
  model.TrackEffects.back().EffectName = "Echo & Delay";
  const std::string path = dir.file("x.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, path), 0);
  const std::string text = testing::ReadWholeFile(path);
  XmlDocument doc(text);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//effectsRack"), 2u);
  EXPECT_EQ(doc.count("//audioTrack[@id='10001']/trackAudioParameters/following-sibling::*[1]"
                      "[self::effectsRack]/following-sibling::*[1][self::sendList]"),
            1u);
  EXPECT_EQ(doc.count("//audioTrack[@id='10002']/effectsRack"), 0u);
  EXPECT_EQ(doc.values("//busTrack/effectsRack/slot/component/@name"), Strings{"Echo & Delay"});
}

}  // namespace
}  // namespace karvel
