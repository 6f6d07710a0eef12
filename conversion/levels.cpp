// Level conversions of the value conversion library: gain and
// decibels, normalised level, fader positions, equaliser gain scale, hue and
// linear range mapping, left/right levels to pan and volume.
//
// The formulas are the contract; each function follows its algorithm step by
// step, so that NaN and the infinities take their defined paths.

#include <cmath>

#include "conversion/karvel_exports.h"

namespace {

// The scales' constants.
constexpr double kFaderDbLow = -300.0;
constexpr double kFaderDbHigh = 15.0;
constexpr double kFaderUnityPoint = 0.65;
constexpr double kFaderCurveExponent = 2.233524837852053;
constexpr double kPanDbSpan = 61.0;
constexpr double kPanCompressionStart = kPanDbSpan - 6.0;  // 55 dB
constexpr double kLevelLow = 1e-90;
constexpr double kLevelHigh = 65000.0;
constexpr double kGainSilenceDb = -144.0;
constexpr double kNormalizedSilenceDb = -200.0;
constexpr double kHalfPowerFactor = 0.7071067811865475;  // the double nearest to 1/sqrt(2)

// m = hi when x >= hi, else x; the result is m when m >= lo, else lo. NaN gives lo.
double limit_to_range(double lo, double x, double hi) {
  const double m = (x >= hi) ? hi : x;
  return (m >= lo) ? m : lo;
}

// -a when a and b have strictly opposite signs, NaN counting as negative.
double apply_sign(double a, double b) {
  const bool a_negative = a < 0 || std::isnan(a);
  const bool b_negative = b < 0 || std::isnan(b);
  const bool opposite = (a_negative && b > 0) || (a > 0 && b_negative);
  return opposite ? -a : a;
}

// The level limits of the two left/right conversions: NaN goes to the top.
double limit_level(double level) {
  if (std::isnan(level)) return kLevelHigh;
  if (level < kLevelLow) return kLevelLow;
  if (level > kLevelHigh) return kLevelHigh;
  return level;
}

double power_of_ten(double exponent) {
  return std::pow(10.0, exponent);
}

struct PanVolume {
  double pan;
  double volume;
};

PanVolume pan_volume_a_old(double left, double right) {
  left = limit_level(left);
  right = limit_level(right);
  double r = 20.0 * std::log10(right);
  double l = 20.0 * std::log10(left);
  const double d = l - r;
  if (d < -kPanCompressionStart) {
    l = r + (-kPanCompressionStart + (d + kPanCompressionStart) * 0.1);
  }
  if (d > kPanCompressionStart) {
    r = l - (kPanCompressionStart + (d - kPanCompressionStart) * 0.1);
  }
  const double volume = (l > r) ? l : r;
  const double diff = r - l;
  const double magnitude = std::fabs(diff);
  const double m = (magnitude < kPanDbSpan) ? magnitude : kPanDbSpan;
  const double pan = apply_sign(1.0, diff) * 100.0 * std::pow(m / kPanDbSpan, 1.0 / 2.0);
  return {pan, volume};
}

}  // namespace

extern "C" {

// ---- Linear range mapping and hue --------------------------------------------

KARVEL_EXPORT double KARVEL_CALL scaled_to_double(double lo, double hi, double x) {
  return (x - lo) / (hi - lo);
}

KARVEL_EXPORT double KARVEL_CALL double_to_scaled(double lo, double hi, double t) {
  return lo + (hi - lo) * t;
}

KARVEL_EXPORT double KARVEL_CALL hue_aa3_to_aa4(double hue) {
  return double_to_scaled(0.0, 360.0, scaled_to_double(0.0, 240.0, hue));
}

KARVEL_EXPORT double KARVEL_CALL hue_aa4_to_aa3(double hue) {
  return double_to_scaled(0.0, 240.0, scaled_to_double(0.0, 360.0, hue));
}

// ---- Equaliser gain scale ------------------------------------------------------

KARVEL_EXPORT double KARVEL_CALL AA4_x_to_db(double x) {
  return 96.0 * x - 48.0;
}

KARVEL_EXPORT double KARVEL_CALL AA4_db_to_x(double dB) {
  return (dB + 48.0) * (1.0 / 96.0);
}

// ---- Linear gain and decibels ----------------------------------------------------

KARVEL_EXPORT double KARVEL_CALL ConvertGain(double gain) {
  if (!(gain >= 0.0)) gain = 0.0;
  if (gain == 0.0) return kGainSilenceDb;
  return 20.0 * std::log10(gain);
}

KARVEL_EXPORT double KARVEL_CALL ConvertGainBack(double dB) {
  if (dB == 0.0 || std::isnan(dB)) return 1.0;
  if (dB == kGainSilenceDb) return 0.0;
  const double exponent = 0.05 * dB;  // rounded to a double before the power
  return power_of_ten(exponent);
}

// ---- Normalised level --------------------------------------------------------------

KARVEL_EXPORT double KARVEL_CALL DecibelToNormalized(double dB) {
  if (dB == kNormalizedSilenceDb || std::isnan(dB)) return 0.0;
  const double exponent = 0.05 * dB;
  return power_of_ten(exponent);
}

KARVEL_EXPORT double KARVEL_CALL NormalizedToDecibel(double x) {
  if (!(x > 0.0)) return kNormalizedSilenceDb;
  return 20.0 * std::log10(x);
}

// ---- Fader positions -----------------------------------------------------------------

KARVEL_EXPORT double KARVEL_CALL GetNormalizedValue(double dB) {
  double a = limit_to_range(kFaderDbLow, dB, kFaderDbHigh);
  const bool mirrored = a > 0.0;
  if (mirrored) a = -a;
  const double n = DecibelToNormalized(a);
  double v = 0.0;
  if (n != 0.0) {
    v = kFaderUnityPoint * power_of_ten(std::log10(n) / kFaderCurveExponent);
  }
  if (mirrored) v = 2.0 * kFaderUnityPoint - v;
  return v;
}

KARVEL_EXPORT double KARVEL_CALL GetDecibalValue(double position) {
  double a = limit_to_range(0.0, position, 1.0);
  const bool negated = a > kFaderUnityPoint;
  if (negated) a = 2.0 * kFaderUnityPoint - a;
  double d = kNormalizedSilenceDb;
  if (a != 0.0) {
    d = NormalizedToDecibel(power_of_ten(std::log10(a / kFaderUnityPoint) * kFaderCurveExponent));
  }
  if (negated) d = -d;
  return d;
}

// ---- Left and right levels to pan and volume -------------------------------------

KARVEL_EXPORT int32_t KARVEL_CALL LeftRightToPanVolA_Old(double left, double right, double* pan,
                                                         double* volume) {
  const PanVolume result = pan_volume_a_old(left, right);
  if (pan != nullptr) *pan = result.pan;
  if (volume != nullptr) *volume = result.volume;
  return 1;
}

KARVEL_EXPORT double KARVEL_CALL lr_to_pan(double left, double right) {
  return pan_volume_a_old(left, right).pan;
}

KARVEL_EXPORT double KARVEL_CALL lr_to_vol(double left, double right) {
  return pan_volume_a_old(left, right).volume;
}

KARVEL_EXPORT int32_t KARVEL_CALL LeftRightToPanVolC(double left, double right, double* pan,
                                                     double* volume) {
  left = limit_level(left);
  right = limit_level(right);
  const double mag = std::sqrt(left * left + right * right);
  const double q = left / mag;
  const double vol = 20.0 * std::log10(mag * kHalfPowerFactor);
  const double g = 1.0 - 2.0 * q * q;
  double p;
  if (g > 0.0) {
    p = 100.0 * (1.0 - std::sqrt((1.0 - g) / (1.0 + g)));  // right louder
  } else {
    p = 100.0 * (std::sqrt((1.0 + g) / (1.0 - g)) - 1.0);
  }
  if (pan != nullptr) *pan = p;
  if (volume != nullptr) *volume = vol;
  return 1;
}

}  // extern "C"
