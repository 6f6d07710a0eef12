// The built-in conversions of the track racks and the band-count rule.
#include "reader/effects/parameter_conversions.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/read_error.h"

namespace karvel {
namespace {

TEST(ParameterConversions, TablesAndLadders) {
  const struct {
    const char* key;
    const char* name;
    double v;
    double expected;
  } cases[] = {
      {"Channel Mixer", "Gain Left to Left", 0.49, 0.98},
      {"Channel Mixer", "Gain Right to Right", 0.5, 0.5},
      {"Channel Mixer", " Gain Left to Right ", 0.8, 0.8},
      {"Channel Mixer", "Gain Left", 0.1, 0.1},
      {"Graphic Phase Shifter", "Linear/Log Scale", 0.749, 0},
      {"Graphic Phase Shifter", "Linear/Log Scale", 0.75, 1},
      {"Graphic Phase Shifter", "Number of X/Y Pairs", 0.3, 6},
      {"Graphic Phase Shifter", "Attenuate All", 0.25, 0.75},
      {"Graphic Phase Shifter", "FFT Size", 0.123456789, 0.1234568},
      {"Notch Filter", "Attenuation 1", 0.25, 0.75},
      {"Notch Filter", "Attenuate All", 1, 0},
      {"Notch Filter", "Upper DTMF Attenuation", 0.8, 0.8},
      {"Notch Filter", "Lower DTMF Attenuation", 0.7, 0},
      {"Automatic Phase Correction", "Analysis Size", 0.0002, 128},
      {"Automatic Phase Correction", "Analysis Size", 0.00021, 256},
      {"Automatic Phase Correction", "Analysis Size", 0.5, 2048},
      {"Automatic Phase Correction", "Analysis Size", 0.51, 4096},
      {"Automatic Phase Correction", "Channel", 0.18, 1},
      {"Automatic Phase Correction", "Channel", 0.6, 2},
      {"Automatic Phase Correction", "Channel", 0.61, 3},
      {"Automatic Phase Correction", "Responsiveness (Slow to Fast)", 0.04, 0.5},
      {"Automatic Phase Correction", "Responsiveness (Slow to Fast)", 0.2, 1},
      {"Automatic Phase Correction", "Responsiveness (Slow to Fast)", 0.5, 2},
      {"Automatic Phase Correction", "Responsiveness (Slow to Fast)", 0.9, 4},
      {"Automatic Phase Correction", "ms", 0.5, 3},
      {"Automatic Phase Correction", "ms", 0.6, 0.6},
      {"Adaptive Noise Reduction", "FFT Size", 0.000031, 128},
      {"Adaptive Noise Reduction", "FFT Size", 0.06, 1024},
      {"Adaptive Noise Reduction", "FFT Size", 0.5, 8192},
      {"Adaptive Noise Reduction", "FFT Size", 0.51, 16384},
      {"Adaptive Noise Reduction", "High Quality Mode", 0.5, 0.5},
      {"Adaptive Noise Reduction", "High Quality Mode", 0.51, 1},
      {"Multiband Compressor", "Crossover Mid Cutoff (Hz)", 0.123456789, 0.1234568},
      {"Multiband Compressor", "Limiter Attack", 2, 2},
      {"Multiband Compressor", "Output Gain", 0.123456789, 0.123456789},
      {"Parametric Equalizer", "Low Shelf Cutoff", 0, -0.000000000014},
      {"Parametric Equalizer", "Low Shelf Cutoff", 1, 11005.0 / 22030},
      {"Parametric Equalizer", "High Shelf Cutoff", 1, 1},
      {"Parametric Equalizer", "Band 3 Width", 25, 0.25},
      {"Parametric Equalizer", "Band 3 Frequency", 25, 25},
      {"Dynamics Processing", "Number of X/Y Pairs", 0.01953049, 0.4285714},
      {"Dynamics Processing", "Number of X/Y Pairs", 0.0507805, 1},
      {"Dynamics Processing", "Number of X/Y Pairs", 0.5, 0.5714286},
      {"Dynamics Processing", "High Cutoff", 1.2, 1},
      {"Dynamics Processing", "High Cutoff", -0.1, 0},
      {"Dynamics Processing", "Low Cutoff", -0.1, 0},
      {"Dynamics Processing", "Low Cutoff", 1.2, 1.2},
      {"Dynamics Processing", "Level Detector - Attack Time", 0.123456789, 0.1234568},
      {"Dynamics Processing", "Input Gain", 0.123456789, 0.123456789},
      {"Flanger", "Modulation Rate", 0.5, 0.5},
      {"Reverb", "FFT Size", 0.3, 0.3},
      {"notch filter", "Attenuate All", 1, 1},  // keys compare case-sensitively
  };
  for (const auto& c : cases) {
    // EXPECT_DOUBLE_EQ allows four units in the last place, so rounded expectations such as
    // 0.1234568 must equal Round7's output, not the raw product.
    EXPECT_DOUBLE_EQ(ParameterConversions(c.key, c.name, c.v, 44100).value, c.expected)
        << c.key << " / " << c.name << " / " << c.v;
  }
  // Round7 keeps seven decimal places: 0.123456789 rounds up at the eighth digit to 0.1234568, and
  // a whole number such as 2 passes through.
  EXPECT_EQ(Round7(0.123456789), 0.1234568);
  EXPECT_EQ(Round7(-0.00000005), -0.0000001);  // halves away from zero
  EXPECT_EQ(Round7(2), 2);
}

// These inputs give no usable result, so the conversion throws ReadError instead of returning a
// value.
TEST(ParameterConversions, ComputationsThatCannotBeDone) {
  EXPECT_THROW(ParameterConversions("Flanger", "Modulation Rate", 0, 44100), ReadError);
  // At 40 Hz the half rate is 20, the same 20 the shelf mapping subtracts, so its divisor is 0.
  // With the rate at 0, as below, the divisor is -20 and the result is a finite value.
  EXPECT_THROW(ParameterConversions("Parametric Equalizer", "Low Shelf Cutoff", 0.5, 40),
               ReadError);
  EXPECT_THROW(ParameterConversions("Parametric Equalizer", "High Shelf Cutoff", 0.5, 40),
               ReadError);
  // No sample rate: nyq is 0 and the mappings compute with it.
  EXPECT_DOUBLE_EQ(ParameterConversions("Parametric Equalizer", "High Shelf Cutoff", 0, 0).value,
                   (1000.0 - 20) / -20);
}

// One effect of n records after one earlier effect's record.
struct TrackRack : ::testing::Test {
  // Holds the session at 44100 Hz; each effect() call appends one "Earlier" row and then the
  // effect's records.
  SessionModel model;
  // Points into model.TrackEffects; effect() sets it again after the model is replaced.
  RackEntry* entry = nullptr;
  // An inclusive range of 1-based rows. After the "Earlier" row, effect(name, 3) gives start 2 and
  // end 4.
  EffectRun run;
  TrackRack() { model.SessionHeader.SampleRate = 44100; }
  // Every record gets its own texts with formula, and Value -1 as the mark the tests check to see
  // that nothing was stored.
  void effect(const std::string& name, std::size_t n, const char* formula = "value#") {
    model.EffectParams.append().EffectName = "Earlier";
    entry = &model.TrackEffects.append();
    entry->EffectName = name;
    entry->ComponentId = "GUID";
    // count() is 1 here, after the "Earlier" row, so the first of the effect's records lands at
    // row 2.
    run.start = model.EffectParams.count() + 1;
    for (std::size_t i = 0; i < n; ++i) {
      EffectParamRecord& r = model.EffectParams.append();
      r.EffectName = name;
      // texts is a deque, so emplace_back keeps earlier elements where they are and each r.Texts
      // stays valid; a vector could move them on growth.
      r.Texts = &texts.emplace_back();
      texts.back().Formula = formula;
      r.Value = -1;
    }
    run.end = model.EffectParams.count();
  }
  // The texts of the record at row, as its template would hold them.
  ParameterTexts& textsOf(std::size_t row) {
    // The record sees its texts as const, but the fixture owns them in texts, so the cast edits
    // one of its own deque elements.
    return const_cast<ParameterTexts&>(*model.EffectParams[row].Texts);
  }
  std::deque<ParameterTexts> texts;
};

// A Modulation Rate stores two records: its own through the formula (0.5 × 2 = 1) and the effect's
// last record.
TEST_F(TrackRack, FlangerRateAlsoSetsTheLastRecord) {
  effect("Flanger", 3, "value#*2");
  EXPECT_TRUE(StoreTrackParameter(model, run, run.start, "Flanger", "Modulation Rate", 0.5));
  EXPECT_EQ(model.EffectParams[run.start].Value, 1);
  EXPECT_DOUBLE_EQ(model.EffectParams[run.end].Value, 2.0 / 30000);
  // When the rate's record is the last one, the formula's result wins.
  EXPECT_TRUE(StoreTrackParameter(model, run, run.end, "Flanger", "Modulation Rate", 0.5));
  EXPECT_EQ(model.EffectParams[run.end].Value, 1);
  // A rate of 0 fails: neither record changes and the read goes on.
  EXPECT_FALSE(StoreTrackParameter(model, run, run.start, "Flanger", "Modulation Rate", 0));
  EXPECT_EQ(model.EffectParams[run.start].Value, 1);
  EXPECT_EQ(model.EffectParams[run.end].Value, 1);
}

TEST_F(TrackRack, AFailingStepKeepsTheRecordsValue) {
  // Dividing by 0 in the formula makes the step fail, and the record keeps its -1.
  effect("Parametric Equalizer", 2, "value#/0");
  EXPECT_FALSE(StoreTrackParameter(model, run, run.start, "Parametric Equalizer", "Gain", 5));
  EXPECT_EQ(model.EffectParams[run.start].Value, -1);
  // At 40 Hz the Low Shelf conversion throws, so even the plain formula stores nothing.
  model.SessionHeader.SampleRate = 40;
  textsOf(run.end).Formula = "value#";
  EXPECT_FALSE(
      StoreTrackParameter(model, run, run.end, "Parametric Equalizer", "Low Shelf Cutoff", 0.5));
  EXPECT_EQ(model.EffectParams[run.end].Value, -1);
  // Row 1 is the "Earlier" row, outside run, so the store refuses it.
  EXPECT_FALSE(
      StoreTrackParameter(model, run, 1, "Parametric Equalizer", "Gain", 5));  // not its own
}

// The given name is trimmed and compared case-sensitively with the texts' SesParamName; a record
// with a blank SesParamName matches nothing, not even a blank name.
TEST_F(TrackRack, RecordsMatchByTheirTrimmedOldName) {
  effect("Echo", 2);
  textsOf(run.start).SesParamName = "Delay Time";
  EXPECT_TRUE(MatchesSessionParameter(model.EffectParams[run.start], "  Delay Time "));
  EXPECT_FALSE(MatchesSessionParameter(model.EffectParams[run.start], "delay time"));
  EXPECT_FALSE(MatchesSessionParameter(model.EffectParams[run.end], ""));  // a blank old name
  EXPECT_FALSE(MatchesSessionParameter(model.EffectParams[run.end], "  "));
}

// In each case the value decides the band count. 0.1 gives 10 bands: the effect takes the 10-band
// name and id, and 20 of its 35 records go, leaving 15. 0.5 gives 20 bands and 25 records. 0.7 and
// 30 both give 30 bands, keep the name and return false.
TEST_F(TrackRack, GraphicEqualizerBandRule) {
  const struct {
    double v;
    bool ends;
    std::size_t records;
    const char* name;
    const char* id;
    double after;
  } cases[] = {
      {0.1, true, 15, "Graphic Equalizer (10 Bands)", "3792d46f-5036-4be6-ab5a-177622246a5d", 10},
      {0.5, true, 25, "Graphic Equalizer (20 Bands)", "0e133ef5-2371-48db-9b72-b4c441460391", 20},
      {0.7, false, 35, "Graphic Equalizer", "GUID", 30},
      {30, false, 35, "Graphic Equalizer", "GUID", 30},
  };
  for (const auto& c : cases) {
    // A fresh model per case, so each starts with one "Earlier" row and 35 new records, and entry
    // is pointed at the new rack entry.
    model = SessionModel{};
    effect("Graphic Equalizer", 35);
    double v = c.v;
    EXPECT_EQ(
        GraphicEqualizerBandRule(model, *entry, run, "Graphic Equalizer", " Number of Bands ", v),
        c.ends)
        << c.v;
    EXPECT_EQ(v, c.after) << c.v;
    EXPECT_EQ(run.size(), c.records) << c.v;
    // The 1 counts the "Earlier" row, which the rule leaves in place, as the check below confirms.
    EXPECT_EQ(model.EffectParams.count(), 1 + c.records) << c.v;
    EXPECT_EQ(entry->EffectName, c.name) << c.v;
    EXPECT_EQ(entry->ComponentId, c.id) << c.v;
    EXPECT_EQ(model.EffectParams[run.end].EffectName, c.name) << c.v;
    EXPECT_EQ(model.EffectParams[1].EffectName, "Earlier");
  }
  // Another parameter, another effect: the rule does not apply.
  double v = 0.1;
  EXPECT_FALSE(GraphicEqualizerBandRule(model, *entry, run, "Graphic Equalizer", "Gain", v));
  EXPECT_FALSE(
      GraphicEqualizerBandRule(model, *entry, run, "Parametric Equalizer", "Number of Bands", v));
  EXPECT_EQ(v, 0.1);
  // An effect of fewer records than the count removes loses them all, and no more.
  model = SessionModel{};
  // Five records against the 20 that 10 bands remove: the run ends empty and only the "Earlier"
  // row is left.
  effect("Graphic Equalizer", 5);
  EXPECT_TRUE(
      GraphicEqualizerBandRule(model, *entry, run, "Graphic Equalizer", "Number of Bands", v));
  EXPECT_TRUE(run.empty());
  EXPECT_EQ(model.EffectParams.count(), 1u);
  EXPECT_EQ(entry->EffectName, "Graphic Equalizer (10 Bands)");
}

}  // namespace
}  // namespace karvel
