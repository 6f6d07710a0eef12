// The bus chunks "BUSS" and "buss": the busses, their numbers, and their
// effect racks through 15.Zebfx templates or the fallback list.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/read_error.h"
#include "reader/chunk_readers.h"
#include "reader/model.h"
#include "testing/chunk_call.h"
#include "testing/effects_builder.h"

namespace karvel {
namespace {

using testing::AnsiBusChunkData;
using testing::BusEffectLayout;
using testing::BusLayout;
using testing::CallChunkReader;
using testing::TemplateFolder;
using testing::UnicodeBusChunkData;

// A parameter text as "BUSS" stores it: UTF-16.
std::string Utf16(const std::string& text) {
  return testing::Bytes().utf16(text).str();
}

// A template folder holding two 15.Zebfx templates and the "EverythingElse30" list, with Options
// pointed at it. The formulas are shown by the first test: "Decay|1|value#*2" turns 1.5 into 3,
// and "/100" turns 50 into 0.5. The "Three" template's defaults of 9 show up wherever a value is
// missing.
struct BusFolder {
  BusFolder() {
    folder.writeTemplate("Reverb15.Zebfx", "Studio Reverb", "guid-reverb",
                         {"Decay|1|value#*2", "Mix|2|/100|0.00"}, {"1", "0.4"});
    folder.writeTemplate("Three15.Zebfx", "Three", "guid-three",
                         {"A|1|value#", "B|2|value#", "C|3|value#"}, {"9", "9", "9"});
    // A one-line list entry, from which Echo's name, id and editor width of 492 are taken in the
    // first test.
    folder.write("EverythingElse30.Zebfx", {"x|Echo|GUID-ECHO|404|755|338|492"});
    options.TemplateFolder = folder.path();
  }
  TemplateFolder folder;
  Options options;
};

enum class Kind { Unicode, Ansi };

struct BusRead {
  SessionModel model;
  testing::ChunkCall call;
};

BusRead Read(BusFolder& f, Kind kind, const std::vector<BusLayout>& busses,
             const std::string& version = "Cool Edit Pro 2.1") {
  BusRead r;
  r.model.SessionVersion = version;
  const std::string data =
      kind == Kind::Unicode ? UnicodeBusChunkData(busses).str() : AnsiBusChunkData(busses).str();
  r.call = CallChunkReader(kind == Kind::Unicode ? ReadBusChunkUnicode : ReadBusChunkAnsi, r.model,
                           f.options, kind == Kind::Unicode ? "BUSS" : "buss", data);
  return r;
}

// Parameter values in row order, for whole-vector comparison.
std::vector<double> Values(const SessionModel& m) {
  std::vector<double> v;
  for (const EffectParamRecord& p : m.EffectParams) v.push_back(p.Value);
  return v;
}

TEST(BusChunksTest, TwoBussesWithOneEffectEach) {
  BusFolder f;
  const BusRead r = Read(f, Kind::Unicode,
                         {{"Drum Bus", 0.5, 0.25, {{"Effects\\ReverbReverb", Utf16("1.5,50")}}, {}},
                          {"Vocal Bus", 1, 1, {{"DirectX\\EchoEcho", Utf16("1,2")}}, {}}},
                         "Audition 1.5");
  ASSERT_EQ(r.model.RawBusList.count(), 2u);
  EXPECT_EQ(r.model.RawBusList[1].Name.str(), "Drum Bus");
  EXPECT_EQ(r.model.RawBusList[1].BusNumber, 20001);
  EXPECT_DOUBLE_EQ(r.model.RawBusList[1].GainA, 0.5);
  EXPECT_DOUBLE_EQ(r.model.RawBusList[1].GainB, 0.25);
  EXPECT_EQ(r.model.RawBusList[2].BusNumber, 20002);

  ASSERT_EQ(r.model.TrackEffects.count(), 2u);
  const RackEntry& reverb = r.model.TrackEffects[1];
  EXPECT_EQ(reverb.TrackId, 20001);
  EXPECT_EQ(reverb.Owner, 20001);
  EXPECT_EQ(reverb.SlotIndex, 0);
  EXPECT_EQ(reverb.EffectName.str(), "Studio Reverb");
  EXPECT_EQ(reverb.ComponentId.str(), "guid-reverb");
  EXPECT_EQ(reverb.EditorHeight, 100);  // "BUSS" reads the editor lines
  EXPECT_TRUE(reverb.PresetChunk.empty());
  const RackEntry& echo = r.model.TrackEffects[2];
  EXPECT_EQ(echo.TrackId, 20002);
  EXPECT_EQ(echo.Owner, 20002);
  EXPECT_EQ(echo.SlotIndex, 0);
  EXPECT_EQ(echo.EffectName.str(), "Echo");
  EXPECT_EQ(echo.ComponentId.str(), "GUID-ECHO");
  EXPECT_EQ(echo.EditorWidth, 492);

  ASSERT_EQ(r.model.EffectParams.count(), 2u);
  EXPECT_EQ(r.model.EffectParams[1].Index, 1);
  EXPECT_EQ(r.model.EffectParams[1].TrackId, 20001);
  EXPECT_EQ(r.model.EffectParams[1].SlotIndex, 0);
  // 1.5 × 2 = 3 for Decay, and 50 / 100 = 0.5 for Mix.
  EXPECT_EQ(Values(r.model), (std::vector<double>{3, 0.5}));
  // The reader must stop exactly at the chunk's end.
  EXPECT_EQ(r.call.next(), r.call.size);
}

TEST(BusChunksTest, ParameterTextsOfBothVariants) {
  BusFolder f;
  struct Case {
    Kind kind;
    std::string text;
    std::vector<double> values;
  };
  // An 8-bit text keeps its last character; the last byte of a UTF-16 text is
  // the high byte of its last character.
  const std::vector<Case> cases = {
      {Kind::Unicode, Utf16("1.5,,3"), {1.5, 0, 3}},         {Kind::Ansi, "1.5,,3", {1.5, 0, 3}},
      {Kind::Ansi, std::string("1.5,,3\0", 7), {1.5, 0, 3}}, {Kind::Ansi, "1,2", {1, 2, 9}},
      {Kind::Unicode, Utf16("1,2,3,4"), {1, 2, 3}},  // no record for the fourth
  };
  for (const Case& c : cases) {
    const BusRead r = Read(f, c.kind, {{"Bus", 1, 1, {{"X\\ThreeThree", c.text}}, {}}});
    EXPECT_EQ(Values(r.model), c.values) << c.text;
    ASSERT_EQ(r.model.TrackEffects.count(), 1u);
    // "buss" does not read the editor lines: the writer writes its defaults.
    EXPECT_EQ(r.model.TrackEffects[1].EditorHeight, c.kind == Kind::Unicode ? 100 : 0);
  }
}

TEST(BusChunksTest, EmptyTextsAndTrailingCommasAddNoValue) {
  BusFolder f;
  // The same text through either chunk gives the same values: nothing for an
  // empty text, and no value after a last comma.
  const std::vector<std::pair<std::string, std::vector<double>>> cases = {
      {"", {9, 9, 9}},    {",", {0, 9, 9}},     {"1,2,", {1, 2, 9}},
      {"1,,", {1, 0, 9}}, {"1,2,3", {1, 2, 3}}, {"1,2, ", {1, 2, 0}},
  };
  for (const auto& [text, values] : cases) {
    for (const Kind kind : {Kind::Unicode, Kind::Ansi}) {
      const BusRead r = Read(
          f, kind,
          {{"Bus", 1, 1, {{"X\\ThreeThree", kind == Kind::Unicode ? Utf16(text) : text}}, {}}});
      EXPECT_EQ(Values(r.model), values)
          << "'" << text << "' through " << (kind == Kind::Unicode ? "BUSS" : "buss");
    }
  }
}

TEST(BusChunksTest, DynamicsProcessingTakesTheTrackEffectsRule) {
  // The shipped template through every 15.Zebfx rack. Value 1 is the number
  // of pairs P (4); values 2 to 2P + 1 go to the records of their number,
  // divided by 1000; each later value k goes, by m = k - 2P - 1, to every
  // record numbered m + 17, mapped by m. The template's formulas are not used.
  BusFolder f;
  f.options.TemplateFolder = std::string(KARVEL_SOURCE_DIR) + "/templates";
  // Twenty-one values: 4 sets P; k = 2 to 9 are the four pairs; k = 10 to 21 are m = 1 to 12, so 5
  // is m 1 and 11025 is m 12. The trailing comma adds nothing.
  const std::string text = "4,10,20,30,40,50,60,70,80,5,8,3,6,9,15,18,48,24,0,7,11025,";
  const std::vector<std::pair<std::string, double>> pinned = {
      {"Number of X/Y Pairs", 0.571428571429},         // 4 pairs
      {"Location1", 10.0 / 1000},                      // k 2
      {"Value1", 20.0 / 1000},                         // k 3
      {"Value4", 80.0 / 1000},                         // k 9
      {"Location5", 0.659794033},                      // past the pairs: the default
      {"Level Detector - Attack Time", 5.0 / 500},     // m 1
      {"Level Detector - Release Time", 8.0 / 2000},   // m 2
      {"Gain Processor - Attack Time", 15.0 / 500},    // m 6
      {"Gain Processor - Release Time", 18.0 / 2000},  // m 7
      {"Lookahead Time", 48.0 / 500},                  // m 8
      {"Input Gain", (24.0 + 48) / 96},                // m 9
      {"Output Gain", (0.0 + 48) / 96},                // m 10
      {"Low Cutoff", (11025.0 - 20) / (22050 - 20)},   // m 12, up to the Nyquist frequency
      {"Make-Up Gain", 0},                             // the default
  };
  const std::string name = "Dynamics Processing";
  for (const std::string chunk : {"tkfx", "BUSS", "buss"}) {
    SCOPED_TRACE(chunk);
    SessionModel model;
    model.SessionVersion = "Cool Edit Pro 2.1";
    // The sample rate sets the Nyquist frequency of 22050 used to map Low Cutoff.
    model.SessionHeader.SampleRate = 44100;
    if (chunk == "tkfx") {
      // "tkfx" needs a track row to own the rack.
      model.RawTrackList.append().Id = 1;
      testing::TrackEffectsEntryLayout entry;
      entry.effects = {{"X\\" + name, text}};
      CallChunkReader(ReadTrackEffectsChunk, model, f.options, chunk,
                      testing::TrackEffectsChunkData({entry}).str());
    } else {
      const bool unicode = chunk == "BUSS";
      const std::string path = "X\\" + name + name;
      BusLayout bus;
      bus.effects = {{unicode ? Utf16(path) : path, unicode ? Utf16(text) : text}};
      CallChunkReader(unicode ? ReadBusChunkUnicode : ReadBusChunkAnsi, model, f.options, chunk,
                      unicode ? UnicodeBusChunkData({bus}).str() : AnsiBusChunkData({bus}).str());
    }
    // The template yields 32 records whichever chunk carries the text.
    ASSERT_EQ(model.EffectParams.count(), 32u);
    for (const auto& [parameter, value] : pinned) {
      std::vector<double> found;
      for (const EffectParamRecord& p : model.EffectParams) {
        if (p.texts().SesxParamName.str() == parameter) found.push_back(p.Value);
      }
      // Each pinned name must match exactly one record.
      ASSERT_EQ(found.size(), 1u) << parameter;
      EXPECT_DOUBLE_EQ(found[0], value) << parameter;
    }
  }
}

TEST(BusChunksTest, GraphicEqualizersWithoutASureIdAreDropped) {
  // The shipped Graphic Equalizer has an id only through the band count (value
  // 33); left at 30 bands it has none sure enough, in every 15.Zebfx rack.
  BusFolder f;
  f.options.TemplateFolder = std::string(KARVEL_SOURCE_DIR) + "/templates";
  const std::string name = "Graphic Equalizer";
  // 32 zeros, then the band count as value 33, then 60 and a trailing comma.
  const auto text = [](const std::string& bands) {
    std::string t;
    for (int k = 1; k <= 32; ++k) t += "0,";
    return t + bands + ",60,";
  };
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {text("10"), {"Graphic Equalizer (10 Bands)"}},
      {text("20"), {"Graphic Equalizer (20 Bands)"}},
      {text("30"), {}},
      {"", {}},
  };
  for (const auto& [parameters, names] : cases) {
    for (const std::string chunk : {"BUSS", "buss", "tkfx"}) {
      SessionModel model;
      model.SessionVersion = "Cool Edit Pro 2.1";
      model.SessionHeader.SampleRate = 44100;
      if (chunk == "tkfx") {
        model.RawTrackList.append().Id = 1;
        testing::TrackEffectsEntryLayout entry;
        entry.effects = {{"X\\" + name, parameters}};
        CallChunkReader(ReadTrackEffectsChunk, model, f.options, chunk,
                        testing::TrackEffectsChunkData({entry}).str());
      } else {
        const bool wide = chunk == "BUSS";
        const std::string path = "X\\" + name + name;
        BusLayout bus;
        bus.effects = {{wide ? Utf16(path) : path, wide ? Utf16(parameters) : parameters}};
        CallChunkReader(wide ? ReadBusChunkUnicode : ReadBusChunkAnsi, model, f.options, chunk,
                        wide ? UnicodeBusChunkData({bus}).str() : AnsiBusChunkData({bus}).str());
      }
      std::vector<std::string> kept;
      for (const RackEntry& e : model.TrackEffects) kept.push_back(e.EffectName.str());
      EXPECT_EQ(kept, names) << chunk << " " << parameters;
      // A dropped equalizer leaves no parameter rows behind.
      EXPECT_EQ(model.EffectParams.empty(), names.empty()) << chunk << " " << parameters;
    }
  }
}

TEST(BusChunksTest, AnsiBussesOverExistingRowsReplaceTheirGains) {
  BusFolder f;
  SessionModel m;
  m.SessionVersion = "Cool Edit Pro 2.1";
  for (int i = 1; i <= 2; ++i) {
    TrackRecord& bus = m.RawBusList.append();
    bus.Name = "Old " + std::to_string(i);
    bus.BusNumber = 20000 + i;
  }
  // Of three busses over two existing rows, the first two keep their names and numbers and take
  // only the new gains, while the third is appended as "New 3" with number 20003. "New 1" has no
  // effect, so the two rack entries belong to 20002 and 20003.
  const std::string data = AnsiBusChunkData({{"New 1", 0.5, 0.5, {}, {}},
                                             {"New 2", 0.25, 0.125, {{"Echo", "1"}}, {}},
                                             {"New 3", 0.75, 0.75, {{"DX\\EchoEcho", ""}}, {}}})
                               .str();
  CallChunkReader(ReadBusChunkAnsi, m, f.options, "buss", data);
  ASSERT_EQ(m.RawBusList.count(), 3u);
  EXPECT_EQ(m.RawBusList[1].Name.str(), "Old 1");
  EXPECT_DOUBLE_EQ(m.RawBusList[1].GainA, 0.5);
  EXPECT_EQ(m.RawBusList[2].BusNumber, 20002);
  EXPECT_DOUBLE_EQ(m.RawBusList[2].GainB, 0.125);
  EXPECT_EQ(m.RawBusList[3].Name.str(), "New 3");
  EXPECT_EQ(m.RawBusList[3].BusNumber, 20003);
  // A path without "\" is the effect's name whole.
  ASSERT_EQ(m.TrackEffects.count(), 2u);
  EXPECT_EQ(m.TrackEffects[1].TrackId, 20002);
  EXPECT_EQ(m.TrackEffects[1].EffectName.str(), "Echo");
  EXPECT_EQ(m.TrackEffects[2].TrackId, 20003);

  // Another version reads the busses but not their racks.
  SessionModel other;
  other.SessionVersion = "Cool Edit Pro 2.00";
  // Pro 2.00 still appends the third bus but reads no racks.
  CallChunkReader(ReadBusChunkAnsi, other, f.options, "buss", data);
  EXPECT_EQ(other.RawBusList.count(), 3u);
  EXPECT_EQ(other.TrackEffects.count(), 0u);
}

TEST(BusChunksTest, DroppedEffectLeavesNoGapAndTheRackEndsAtItsSize) {
  BusFolder f;
  // The unknown effect is dropped and "Three" moves up to slot 1. Its values 4, 5 and 6 fill rows
  // 3 to 5, after Reverb's 2 × 2 = 4 and 10 / 100 = 0.1.
  BusLayout bus{"Bus",
                1,
                1,
                {{"X\\ReverbReverb", Utf16("2,10")},
                 {"X\\Unknown", Utf16("1")},
                 {"X\\ThreeThree", Utf16("4,5,6")}},
                5};  // more effects than the rack holds
  const BusRead r = Read(f, Kind::Unicode, {bus});
  ASSERT_EQ(r.model.TrackEffects.count(), 2u);
  EXPECT_EQ(r.model.TrackEffects[1].SlotIndex, 0);
  EXPECT_EQ(r.model.TrackEffects[2].SlotIndex, 1);
  for (std::size_t row = 3; row <= 5; ++row) EXPECT_EQ(r.model.EffectParams[row].SlotIndex, 1);
  EXPECT_EQ(Values(r.model), (std::vector<double>{4, 0.1, 4, 5, 6}));
}

TEST(BusChunksTest, SecondUnicodeChunkNumbersItsBussesOn) {
  BusFolder f;
  SessionModel m;
  const std::string data = UnicodeBusChunkData({{"A", 1, 1, {}, {}}, {"B", 1, 1, {}, {}}}).str();
  // The second read continues numbering after the rows already present, giving 20003 and 20004
  // rather than restarting at 20001.
  CallChunkReader(ReadBusChunkUnicode, m, f.options, "BUSS", data);
  CallChunkReader(ReadBusChunkUnicode, m, f.options, "BUSS", data);
  ASSERT_EQ(m.RawBusList.count(), 4u);
  EXPECT_EQ(m.RawBusList[3].BusNumber, 20003);
  EXPECT_EQ(m.RawBusList[4].BusNumber, 20004);
}

TEST(BusChunksTest, UnicodeBusNamesAreDecodedLikeTrackNames) {
  // "\u03A9mega": the builder writes one code unit per byte, so the Omega's
  // high byte is patched in.
  std::string data = UnicodeBusChunkData({{"\xA9mega", 1, 1, {}, {}}}).str();
  data.replace(data.find(std::string("\xA9\0", 2)), 2, "\xA9\x03");
  for (const auto& [reencode, charset, expected] :
       {std::tuple{false, "", "?mega"}, std::tuple{true, "ISO-8859-7", "\xD9mega"}}) {
    BusFolder f;
    f.options.NonEnglishCheck = reencode;
    f.options.Charset = charset;
    SessionModel m;
    CallChunkReader(ReadBusChunkUnicode, m, f.options, "BUSS", data);
    ASSERT_EQ(m.RawBusList.count(), 1u);
    EXPECT_EQ(m.RawBusList[1].Name.str(), expected) << charset;
  }
}

TEST(BusChunksTest, EmptyChunkAndDamagedRecords) {
  BusFolder f;
  SessionModel m;
  // A 12-byte chunk that declares no busses: the reader advances to its end and adds no rows.
  const testing::ChunkCall call = CallChunkReader(ReadBusChunkUnicode, m, f.options, "BUSS", 12,
                                                  testing::Bytes().i32(0).zeros(8).str());
  EXPECT_EQ(call.next(), 12);
  EXPECT_EQ(m.RawBusList.count(), 0u);

  const std::string good =
      UnicodeBusChunkData({{"Bus", 1, 1, {{"X\\ReverbReverb", Utf16("1")}}, {}}}).str();
  const auto patched = [&](std::size_t at, int32_t v) {
    std::string d = good;
    const std::string b = testing::Bytes().i32(v).str();
    d.replace(at, 4, b);
    return d;
  };
  // Offsets in the one record: its size, then the rack size after the name,
  // 16 bytes, two gains and the effect count.
  const std::size_t rackSizeAt = 4 + 4 + 4 + 2 * 3 + 16 + 16 + 4;
  // A record size too large or negative, a rack size too large or negative, and 1000 at offset 0
  // must each raise ReadError rather than read past the data.
  for (const std::string& d : {patched(4, 100000), patched(4, -1), patched(rackSizeAt, 100000),
                               patched(rackSizeAt, -4), patched(0, 1000)}) {
    SessionModel damaged;
    EXPECT_THROW(CallChunkReader(ReadBusChunkUnicode, damaged, f.options, "BUSS", d), ReadError);
  }

  // "buss" entries have no end of their own: one beyond the record is refused.
  SessionModel ansi;
  ansi.SessionVersion = "Cool Edit Pro 2.1";
  const std::string beyond = AnsiBusChunkData({{"Bus", 1, 1, {{"Echo", "1"}}, 2}}).str();
  EXPECT_THROW(CallChunkReader(ReadBusChunkAnsi, ansi, f.options, "buss", beyond), ReadError);
}

}  // namespace
}  // namespace karvel
