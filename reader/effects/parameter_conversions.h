#pragma once
// The built-in value conversions of the "TRKS" track racks (30.Zebfx
// templates): steps that a template formula cannot express, keyed by the
// effect's template key and the parameter's name, and the Graphic Equalizer
// band-count rule, which changes the effect's shape.
//
// How the track rack reader uses them, per parameter record of the session
// (name n, stored value v), after LoadEffectTemplate gave entry and run:
//
//   for row in run.start .. run.end:
//     if MatchesSessionParameter(EffectParams[row], n):
//       StoreTrackParameter(model, run, row, key, n, v);  break
//     (the first record that does not match switches the reader to passing
//      over failed steps, before the band rule)
//     if GraphicEqualizerBandRule(model, entry, run, key, n, v): break
//
// Key and name comparisons are exact and case-sensitive; names are compared
// with their blanks removed at both ends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "reader/effects/effect_templates.h"
#include "reader/model.h"

namespace karvel {

// Whether the record is the template's record of the session parameter named
// n: its SesParamName equals n, both with their blanks removed at both ends
// (exact, case-sensitive). A record with a blank SesParamName (a parameter of
// the newer effect that no old parameter feeds) matches no name.
bool MatchesSessionParameter(const EffectParamRecord& record, std::string_view name);

// x rounded to 7 decimals on its decimal value, halves away from zero
// (0.123456789 gives 0.1234568).
double Round7(double x);

// What the conversion of one value gives.
struct ConvertedParameter {
  double value = 0;                       // v', the formula's input
  std::optional<double> lastRecordValue;  // Flanger: the effect's last record's new Value
};

// The conversion tables for effect key K, parameter name n (trimmed here) and
// the working value v; no row applies: v unchanged. A computation that cannot
// be done (a Flanger "Modulation Rate" of 0, a shelf mapping at nyq = 20, a
// non-finite result) is a ReadError. Pure: changes nothing.
ConvertedParameter ParameterConversions(std::string_view key, std::string_view name, double v,
                                        int32_t sampleRate);

// The value step for the matched record at row (inside run): the conversion,
// then the record's formula (no nine-decimal rounding), then the store into
// its Value, with the Flanger's write into the run's last record before the
// store. When the conversion or the formula fails, nothing changes (the
// record and the last record keep their values) and false is returned; the
// read goes on. Reads model.SessionHeader.SampleRate.
bool StoreTrackParameter(SessionModel& model, const EffectRun& run, std::size_t row,
                         std::string_view key, std::string_view name, double v);

// The Graphic Equalizer band-count rule, for a record of the effect that does
// not match n. Applies when key is "Graphic Equalizer", n (trimmed) is
// "Number of Bands" and v is not exactly 30: v becomes the band count B (10,
// 20 or 30). For 10 or 20 the run's last 30 - B records are removed (never
// more than the run holds), the effect is renamed ("Graphic Equalizer (10
// Bands)" / "(20 Bands)") in the entry and its remaining records, the entry
// gets the new component id, and true is returned: the search for n ends.
// Otherwise (rule not applying, or B = 30) false: the search goes on.
bool GraphicEqualizerBandRule(SessionModel& model, RackEntry& entry, EffectRun& run,
                              std::string_view key, std::string_view name, double& v);

// The two smaller Graphic Equalizer shapes.
inline constexpr std::string_view kGraphicEqualizer10Name = "Graphic Equalizer (10 Bands)";
inline constexpr std::string_view kGraphicEqualizer10Id = "3792d46f-5036-4be6-ab5a-177622246a5d";
inline constexpr std::string_view kGraphicEqualizer20Name = "Graphic Equalizer (20 Bands)";
inline constexpr std::string_view kGraphicEqualizer20Id = "0e133ef5-2371-48db-9b72-b4c441460391";

}  // namespace karvel
