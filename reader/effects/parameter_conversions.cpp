// The built-in conversions of the "TRKS" track racks.
#include "reader/effects/parameter_conversions.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/evaluator.h"
#include "platform/number_format.h"
#include "reader/effects/effect_shape.h"
#include "reader/text_helpers.h"

namespace karvel {

namespace {

// A name shorter than the literal yields the whole name, which cannot equal the longer literal, so
// it fails without throwing. The match is by prefix, so names carrying text after the literal
// still match.
bool beginsWith(std::string_view name, std::string_view literal) {
  return name.substr(0, literal.size()) == literal;
}

// The comparison is exact and case-sensitive. An empty list gives false.
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> literals) {
  for (const std::string_view literal : literals) {
    if (name == literal) return true;
  }
  return false;
}

// A ladder: the result of the first bound that v does not exceed, else the
// last result.
double ladder(double v, std::initializer_list<std::pair<double, double>> rungs, double above) {
  for (const auto& [bound, result] : rungs) {
    if (v <= bound) return result;
  }
  return above;
}

double dtmfAttenuation(double v) {
  // Values below 0.75 become 0. From 0.75 up, v passes unchanged.
  return v < 0.75 ? 0 : v;
}

double multibandCompressor(std::string_view n, double v) {
  if (beginsWith(n, "Crossover Mid Cutoff") || beginsWith(n, "Crossover High Cutoff") ||
      beginsWith(n, "Limiter Attack")) {
    return Round7(v);
  }
  return v;
}

double graphicPhaseShifter(std::string_view n, double v) {
  // This is a two-way switch: below 0.75 gives 0, and anything else gives 1.
  if (beginsWith(n, "Linear/Log")) return v < 0.75 ? 0 : 1;
  if (n == "Attenuate All") return 1 - v;
  if (isOneOf(n, {"Lower DTMF Attenuation", "Upper DTMF Attenuation"})) return dtmfAttenuation(v);
  if (n == "FFT Size") return Round7(v);
  // The pair count is fixed at 6, whatever v holds.
  if (n == "Number of X/Y Pairs") return 6;
  return v;
}

double notchFilter(std::string_view n, double v) {
  if (beginsWith(n, "Attenuation") || n == "Attenuate All") return 1 - v;
  if (isOneOf(n, {"Lower DTMF Attenuation", "Upper DTMF Attenuation"})) return dtmfAttenuation(v);
  return v;
}

double channelMixer(std::string_view n, double v) {
  if (isOneOf(n, {"Gain Left to Left", "Gain Right to Left", "Gain Left to Right",
                  "Gain Right to Right"})) {
    // Only values below 0.5 are doubled, so 0.4 gives 0.8 while 0.5 stays 0.5.
    return v < 0.5 ? 2 * v : v;
  }
  return v;
}

double automaticPhaseCorrection(std::string_view n, double v) {
  // Any v up to and including 0.5 becomes 3.
  if (n == "ms") return v <= 0.5 ? 3 : v;
  if (n == "Analysis Size") {
    return ladder(v, {{0.0002, 128}, {0.04, 256}, {0.1, 512}, {0.25, 1024}, {0.5, 2048}}, 4096);
  }
  if (n == "Channel") return ladder(v, {{0.18, 1}, {0.6, 2}}, 3);
  if (n == "Responsiveness (Slow to Fast)") {
    // The 0.12 and 0.25 rungs both give 1, so any v above 0.04 and up to 0.25 gives 1.
    return ladder(v, {{0.04, 0.5}, {0.12, 1}, {0.25, 1}, {0.5, 2}}, 4);
  }
  return v;
}

double adaptiveNoiseReduction(std::string_view n, double v) {
  if (n == "FFT Size") {
    return ladder(v,
                  {{0.000031, 128},
                   {0.008, 256},
                   {0.025, 512},
                   {0.06, 1024},
                   {0.12, 2048},
                   {0.25, 4096},
                   {0.5, 8192}},
                  16384);
  }
  // Above 0.5 becomes 1. From 0.5 down, v is kept.
  if (n == "High Quality Mode") return v > 0.5 ? 1 : v;
  return v;
}

double parametricEqualizer(std::string_view n, double v, int32_t sampleRate) {
  // At a sample rate of 44100, nyq is 22050.
  const double nyq = sampleRate / 2.0;
  if (n == "Low Shelf Cutoff") {
    // v is first mapped into 1 to a quarter of the sample rate. The result is then expressed as a
    // fraction of 20 to nyq, and that fraction is floored at the literal bound.
    const double f = GetRangeValue(1, sampleRate / 4.0, v);
    const double fraction = GetRangeFraction(20, nyq, f);
    return fraction < -0.000000000014 ? -0.000000000014 : fraction;
  }
  // The high shelf maps v into 1000 to nyq before taking its fraction of 20 to nyq.
  if (n == "High Shelf Cutoff") return GetRangeFraction(20, nyq, GetRangeValue(1000, nyq, v));
  if (isOneOf(n,
              {"Band 1 Width", "Band 2 Width", "Band 3 Width", "Band 4 Width", "Band 5 Width"})) {
    // Band widths are divided by 100, so 50 gives 0.5.
    return v / 100;
  }
  return v;
}

double numberOfPairs(double w) {
  // w compared for exact equality with the 7-decimal numbers.
  static constexpr std::array<std::pair<double, double>, 7> kMap = {{
      {0.011718, 0.2857143},
      {0.0195305, 0.4285714},
      {0.027343, 0.5714286},
      {0.0351555, 0.7142857},
      {0.042968, 0.8571429},
      {0.0507805, 1},
      {0.7142857, 0.7142857},
  }};
  for (const auto& [from, to] : kMap) {
    // The lookup compares w for exact equality. Callers pass Round7 output so that a w like
    // 0.011718 can hit its row. Any w without a row gives 0.5714286.
    if (w == from) return to;
  }
  return 0.5714286;
}

double dynamicsProcessing(std::string_view n, double v) {
  if (isOneOf(n, {"Level Detector - Attack Time", "Level Detector - Release Time",
                  "Gain Processor - Attack Time"})) {
    return Round7(v);
  }
  if (n == "Low Cutoff") {
    const double w = Round7(v);
    return w < 0 ? 0 : w;
  }
  if (n == "High Cutoff") {
    const double w = Round7(v);
    return w < 0 ? 0 : (w > 1 ? 1 : w);
  }
  if (n == "Number of X/Y Pairs") return numberOfPairs(Round7(v));
  return v;  // the parameters the tables pass unchanged, and any other
}

}  // namespace

bool MatchesSessionParameter(const EffectParamRecord& record, std::string_view name) {
  const std::string_view own = TrimBlanks(record.texts().SesParamName.str());
  return !own.empty() && own == TrimBlanks(name);
}

double Round7(double x) {
  return RoundToDecimals(x, 7);
}

ConvertedParameter ParameterConversions(std::string_view key, std::string_view name, double v,
                                        int32_t sampleRate) {
  // Only the name is trimmed here. The key is compared exactly as given.
  const std::string_view n = TrimBlanks(name);
  // The output starts at v. An unlisted key, or a Flanger name other than Modulation Rate,
  // therefore returns v unchanged.
  ConvertedParameter out{v, std::nullopt};
  if (key == "Multiband Compressor") {
    out.value = multibandCompressor(n, v);
  } else if (key == "Graphic Phase Shifter") {
    out.value = graphicPhaseShifter(n, v);
  } else if (key == "Notch Filter") {
    out.value = notchFilter(n, v);
  } else if (key == "Channel Mixer") {
    out.value = channelMixer(n, v);
  } else if (key == "Automatic Phase Correction") {
    out.value = automaticPhaseCorrection(n, v);
  } else if (key == "Adaptive Noise Reduction") {
    out.value = adaptiveNoiseReduction(n, v);
  } else if (key == "Flanger") {
    if (n == "Modulation Rate") {
      // The zero check runs before the division, which would otherwise give no finite number.
      if (v == 0) throw HelperError(HelperError::kDivisionByZero, "a Flanger modulation rate of 0");
      // Only the last record's value is set; out.value stays v. For example, v = 0.5 gives 2 /
      // 30000.
      out.lastRecordValue = 2 / (v * 60000);
    }
  } else if (key == "Parametric Equalizer") {
    out.value = parametricEqualizer(n, v, sampleRate);
  } else if (key == "Dynamics Processing") {
    out.value = dynamicsProcessing(n, v);
  }
  // This one check covers every branch, including a shelf mapping that yields a non-finite
  // fraction.
  if (!std::isfinite(out.value) || (out.lastRecordValue && !std::isfinite(*out.lastRecordValue))) {
    throw EvaluationError("the conversion of \"" + std::string(n) + "\" gives no finite number");
  }
  return out;
}

bool StoreTrackParameter(SessionModel& model, const EffectRun& run, std::size_t row,
                         std::string_view key, std::string_view name, double v) {
  // A row outside the run returns false before anything is converted.
  if (!run.contains(row)) return false;
  try {
    const ConvertedParameter converted =
        ParameterConversions(key, name, v, model.SessionHeader.SampleRate);
    // The formula is evaluated before either write. A failure here therefore leaves both the row
    // and the run's last record as they were.
    const double r =
        EvaluateTemplateFormula(model.EffectParams[row].texts().Formula, converted.value, false);
    // When row is run.end, the row's own store on the next line overwrites the Flanger value.
    if (converted.lastRecordValue) model.EffectParams[run.end].Value = *converted.lastRecordValue;
    model.EffectParams[row].Value = r;
    return true;
  } catch (const ReadError&) {
    return false;  // this value changes nothing; the read goes on
  }
}

bool GraphicEqualizerBandRule(SessionModel& model, RackEntry& entry, EffectRun& run,
                              std::string_view key, std::string_view name, double& v) {
  // A v of exactly 30 stays untouched and the rule does not apply.
  if (key != "Graphic Equalizer" || TrimBlanks(name) != "Number of Bands" || v == 30) return false;
  // Below 0.2 gives 10, below 0.6 gives 20, and anything else gives 30. For example, 0.5 gives 20
  // bands, so 10 records are removed.
  const int bands = v < 0.2 ? 10 : (v < 0.6 ? 20 : 30);
  v = bands;
  // A v such as 0.7 is rewritten to 30, but the shape is kept and the search goes on.
  if (bands == 30) return false;
  RemoveLastRecords(model, run, static_cast<std::size_t>(30 - bands));
  if (bands == 10) {
    RenameEffect(model, entry, run, kGraphicEqualizer10Name, kGraphicEqualizer10Id);
  } else {
    RenameEffect(model, entry, run, kGraphicEqualizer20Name, kGraphicEqualizer20Id);
  }
  return true;
}

}  // namespace karvel
