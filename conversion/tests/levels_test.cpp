// Level conversions of libKarvel.so, called directly through the
// exports: one table of reference values and edge cases per function family,
// NaN and the infinities included, and the fader round trips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "conversion/karvel_exports.h"

namespace {

// Tests the level conversion exports against tables where each row gives an input, the expected
// result and a tolerance. CheckTable runs a one-argument function over its rows and passes each
// result to ExpectValue, which chooses a NaN, exact or near comparison. CheckPanTable does the
// same for the two-output left/right functions, pre-filling both outputs so that an unwritten one
// fails. The remaining tests call the functions in loops to check round trips, monotonic order and
// agreement between related exports. No state is shared between tests, so they can run in any
// order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kExact = 0.0;  // tolerance: bit for bit (or both NaN)

// Compares a result with its expected value: NaN with NaN, an infinity or a
// tolerance of 0 exactly, otherwise within the absolute tolerance.
void ExpectValue(double expected, double actual, double tolerance, const std::string& what) {
  // NaN must be handled first because it never compares equal to anything, so EXPECT_EQ or
  // EXPECT_NEAR would fail even when both values are NaN.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual << ", expected NaN";
  } else if (std::isinf(expected) || tolerance == kExact) {
    // Infinities are compared exactly, so +inf and -inf must match in sign.
    EXPECT_EQ(expected, actual) << what;
  } else {
    EXPECT_NEAR(expected, actual, tolerance) << what;
  }
}

// One row of a single-argument table: the input, the expected output and the tolerance handed to
// ExpectValue.
struct Row1 {
  double in;
  double expected;
  double tolerance;
};

// The label for each failure is built with std::to_string, which prints six decimals, so tiny
// inputs such as 1e-10 or 1e-300 appear as 0.000000 in failure messages.
void CheckTable(const char* name, double (*fn)(double), const std::vector<Row1>& rows) {
  for (const Row1& r : rows) {
    ExpectValue(r.expected, fn(r.in), r.tolerance,
                std::string(name) + "(" + std::to_string(r.in) + ")");
  }
}

// ---- Linear gain and decibels (silence -144 dB) -----------------------------------

TEST(GainPair, ConvertGain) {
  // Zero, negative, NaN and -inf inputs all give exactly -144. Positive gains follow 20·log10(g):
  // 2.0 gives 20·0.30103 = 6.0206 and 0.5 gives -6.0206. The floor is not applied to small
  // positive gains, so 1e-300 gives -6000.
  CheckTable("ConvertGain", ConvertGain,
             {
                 {-1.0, -144.0, kExact},
                 {0.0, -144.0, kExact},
                 {-0.0, -144.0, kExact},
                 {kNaN, -144.0, kExact},
                 {-kInf, -144.0, kExact},
                 {1.0, 0.0, kExact},
                 {2.0, 6.0206, 1e-4},
                 {10.0, 20.0, 1e-12},
                 {0.5, -6.0206, 1e-4},
                 {1e-10, -200.0, 1e-9},  // small gains go below -144
                 {1e-300, -6000.0, 1e-9},
                 {kInf, kInf, kExact},
             });
}

// Exactly -144 gives 0, but -143.9 gives 10^(-143.9/20) = 10^-7.195 and -150 gives 3.16e-8. NaN
// and ±0 dB give 1.0, and 7000 dB overflows to +inf.
TEST(GainPair, ConvertGainBack) {
  CheckTable("ConvertGainBack", ConvertGainBack,
             {
                 {0.0, 1.0, kExact},
                 {-0.0, 1.0, kExact},
                 {kNaN, 1.0, kExact},
                 {-144.0, 0.0, kExact},
                 {-143.9, std::pow(10.0, -7.195), 1e-20},  // not 0
                 {6.0, 1.9953, 1e-4},
                 {-6.0, 0.50119, 1e-5},
                 {20.0, 10.0, 1e-12},
                 {-150.0, 3.16e-8, 1e-10},  // no floor below -144
                 {7000.0, kInf, kExact},    // beyond the range of a double
                 {kInf, kInf, kExact},
                 {-kInf, 0.0, kExact},
             });
  // The product 0.05 * dB is rounded to a double before the power.
  EXPECT_EQ(std::pow(10.0, 0.05 * -37.3), ConvertGainBack(-37.3));
}

// The tolerance is relative (g·1e-12) so that 1e-6 and 100 are held to the same precision.
TEST(GainPair, RoundTrip) {
  for (double g : {1e-6, 0.001, 0.25, 0.5, 1.0, 1.5, 2.0, 100.0}) {
    EXPECT_NEAR(g, ConvertGainBack(ConvertGain(g)), g * 1e-12) << g;
  }
  // Gain 0 survives the round trip only through the exact -144 value: ConvertGain sends 0 to -144
  // and ConvertGainBack sends -144 back to 0.
  EXPECT_EQ(0.0, ConvertGainBack(ConvertGain(0.0)));
}

// ---- Normalised level (silence -200 dB) ---------------------------------------------

TEST(NormalisedPair, DecibelToNormalized) {
  // Same shape as ConvertGainBack but with silence at -200. Here NaN gives 0 rather than 1, and
  // values below -200, such as -250 giving 10^-12.5, are again nonzero.
  CheckTable("DecibelToNormalized", DecibelToNormalized,
             {
                 {-200.0, 0.0, kExact},
                 {-199.9, std::pow(10.0, -9.995), 1e-24},
                 {kNaN, 0.0, kExact},
                 {0.0, 1.0, kExact},
                 {-250.0, std::pow(10.0, -12.5), 1e-26},
                 {20.0, 10.0, 1e-12},
                 {-kInf, 0.0, kExact},
                 {kInf, kInf, kExact},
             });
}

// Non-positive inputs, NaN and -inf give the -200 floor. Small positive values still go below it:
// 1e-20 gives 20·(-20) = -400.
TEST(NormalisedPair, NormalizedToDecibel) {
  CheckTable("NormalizedToDecibel", NormalizedToDecibel,
             {
                 {0.0, -200.0, kExact},
                 {-0.0, -200.0, kExact},
                 {-1.0, -200.0, kExact},
                 {kNaN, -200.0, kExact},
                 {-kInf, -200.0, kExact},
                 {1.0, 0.0, kExact},
                 {10.0, 20.0, 1e-12},
                 {1e-20, -400.0, 1e-9},
                 {kInf, kInf, kExact},
             });
}

// ---- Fader positions -------------------------------------------------------------------

TEST(Fader, GetNormalizedValue) {
  // Inputs above +15 and +inf give 1.0. Inputs below -300, along with NaN and -inf, give the -300
  // value 1.2505e-7. Exactly -200 gives 0, while -250 and -144 stay positive.
  CheckTable(
      "GetNormalizedValue", GetNormalizedValue,
      {
          {20.0, 1.0, 1e-12},  // limited to +15
          {15.0, 1.0, 1e-12},         {12.0, 0.9498, 1e-4},       {6.0, 0.8229, 1e-4},
          {3.0, 0.7431, 1e-4},        {0.0, 0.65, kExact},        {-3.0, 0.5569, 1e-4},
          {-6.0, 0.4771, 1e-4},       {-10.0, 0.3882, 1e-4},      {-20.0, 0.2318, 1e-4},
          {-40.0, 0.08269, 1e-5},     {-60.0, 0.02949, 1e-5},     {-144.0, 0.000388, 1e-6},
          {-200.0, 0.0, kExact},  // silence of the normalised scale
          {-250.0, 1.6458e-6, 1e-10}, {-300.0, 1.2505e-7, 1e-11}, {-1000.0, 1.2505e-7, 1e-11},
          {kNaN, 1.2505e-7, 1e-11},  // limit_to_range sends NaN to its low end
          {-kInf, 1.2505e-7, 1e-11},  {kInf, 1.0, 1e-12},
      });
  // Below 0 dB the curve is 0.65 * 10^(a / 44.670496757041064).
  for (double a : {-0.5, -7.0, -33.3, -150.0, -299.0}) {
    // The tolerance is relative to the expected value. Example: -6 / 44.670496757041064 =
    // -0.13432, 10^-0.13432 = 0.7340, and 0.65·0.7340 = 0.4771, which matches the table row.
    EXPECT_NEAR(0.65 * std::pow(10.0, a / 44.670496757041064), GetNormalizedValue(a),
                1e-12 * 0.65 * std::pow(10.0, a / 44.670496757041064))
        << a;
  }
  // Above 0 dB positions mirror those below: 1.3 - p.
  for (double a : {0.5, 3.0, 9.0, 15.0}) {
    // Example: GetNormalizedValue(-6) is 0.4771, so +6 must give 1.3 - 0.4771 = 0.8229, as in the
    // table.
    EXPECT_NEAR(1.3 - GetNormalizedValue(-a), GetNormalizedValue(a), 1e-15) << a;
  }
}

// Inverse of GetNormalizedValue. Positions at or above 1 and +inf give +15, 0.65 gives exactly 0,
// 0.3 gives -15, and zero, negative positions, NaN and -inf give -200.
TEST(Fader, GetDecibalValue) {
  CheckTable("GetDecibalValue", GetDecibalValue,
             {
                 {2.0, 15.0, 1e-9},
                 {1.0, 15.0, 1e-9},
                 {0.8, 5.090, 1e-3},
                 {0.65, 0.0, kExact},
                 {0.5, -5.090, 1e-3},
                 {0.3, -15.0, 1e-9},
                 {0.1, -36.31, 1e-2},
                 {0.0, -200.0, kExact},
                 {-0.0, -200.0, kExact},
                 {-1.0, -200.0, kExact},
                 {kNaN, -200.0, kExact},
                 {-kInf, -200.0, kExact},
                 {kInf, 15.0, 1e-9},
             });
}

TEST(Fader, RoundTripOverTheWholeRange) {
  // GetDecibalValue(GetNormalizedValue(x)) returns x for -300 <= x <= +15.
  for (int i = -3000 * 4; i <= 150 * 4; ++i) {
    // Dividing i by 40 steps x in 0.025 dB increments from -300 to +15, about 12,600 points.
    // ASSERT stops the test at the first mismatch instead of reporting every later one.
    const double x = i / 40.0;
    const double back = GetDecibalValue(GetNormalizedValue(x));
    ASSERT_NEAR(x, back, 1e-9) << "x = " << x;
  }
  // -200 goes to position 0 and back through the silence case, so equality is exact.
  EXPECT_EQ(-200.0, GetDecibalValue(GetNormalizedValue(-200.0)));
  EXPECT_NEAR(-300.0, GetDecibalValue(GetNormalizedValue(-300.0)), 1e-9);
  EXPECT_NEAR(15.0, GetDecibalValue(GetNormalizedValue(15.0)), 1e-9);
}

TEST(Fader, PositionRoundTrip) {
  // Positions run from 0.001 to 1.0 in 0.001 steps, covering both sides of the 0.65 point that
  // corresponds to 0 dB.
  for (int i = 1; i <= 1000; ++i) {
    const double p = i / 1000.0;
    ASSERT_NEAR(p, GetNormalizedValue(GetDecibalValue(p)), 1e-12) << "p = " << p;
  }
}

TEST(Fader, ThePositionIsMonotonic) {
  // Starts from the -300 value so that the first comparison, at -299.9, has something to compare
  // against.
  double previous = GetNormalizedValue(-300.0);
  for (int i = -2999; i <= 150; ++i) {
    const double v = GetNormalizedValue(i / 10.0);
    // -200 gives 0, which is lower than its neighbours. It is checked on its own and never
    // compared.
    if (i == -2000) {
      EXPECT_EQ(0.0, v);  // the one silence point
      continue;
    }
    // The chain restarts at -199.9 so that this value is not compared against the 0 at -200.
    if (i == -1999) {
      previous = v;
      continue;
    }
    ASSERT_GT(v, previous) << i / 10.0;
    previous = v;
  }
}

// ---- Equaliser gain scale -----------------------------------------------------------------

TEST(EqualiserScale, DecibelsToPosition) {
  // The rows fit (dB + 48)/96 with no clamp: -96 gives -0.5 and 60 gives 108/96 = 1.125. NaN and
  // both infinities pass through unchanged.
  CheckTable("AA4_db_to_x", AA4_db_to_x,
             {
                 {-48.0, 0.0, kExact},
                 {0.0, 0.5, 1e-15},  // multiplied by the constant 1/96
                 {48.0, 1.0, 1e-15},
                 {-96.0, -0.5, 1e-15},  // no limit
                 {60.0, 1.125, 1e-15},
                 {kNaN, kNaN, kExact},
                 {kInf, kInf, kExact},
                 {-kInf, -kInf, kExact},
             });
}

TEST(EqualiserScale, PositionToDecibels) {
  // The rows fit x·96 - 48 and are exact: 1.125 gives 108 - 48 = 60 and -0.5 gives -96.
  CheckTable("AA4_x_to_db", AA4_x_to_db,
             {
                 {1.0, 48.0, kExact},
                 {0.0, -48.0, kExact},
                 {0.5, 0.0, kExact},
                 {-0.5, -96.0, kExact},
                 {1.125, 60.0, kExact},
                 {kNaN, kNaN, kExact},
                 {kInf, kInf, kExact},
                 {-kInf, -kInf, kExact},
             });
  // A step of 0.5 is exactly representable, so the loop counter does not drift and covers all 385
  // values from -96 to +96.
  for (double dB = -96.0; dB <= 96.0; dB += 0.5) {
    EXPECT_NEAR(dB, AA4_x_to_db(AA4_db_to_x(dB)), 1e-12) << dB;
  }
}

// ---- Hue and linear range mapping -------------------------------------------------------------

TEST(Hue, OldToNew) {
  // The rows fit a factor of 1.5 (120 to 180, 112 to 168) with no wrap at 360 and no clamp for
  // negative hues.
  CheckTable("hue_aa3_to_aa4", hue_aa3_to_aa4,
             {
                 {120.0, 180.0, 1e-12},
                 {0.0, 0.0, kExact},
                 {240.0, 360.0, 1e-12},
                 {480.0, 720.0, 1e-12},  // no wrap
                 {-24.0, -36.0, 1e-12},  // no limit
                 {112.0, 168.0, 1e-12},
                 {kNaN, kNaN, kExact},
                 {kInf, kInf, kExact},
             });
}

TEST(Hue, NewToOld) {
  CheckTable("hue_aa4_to_aa3", hue_aa4_to_aa3,
             {
                 {180.0, 120.0, 1e-12},
                 {0.0, 0.0, kExact},
                 {360.0, 240.0, 1e-12},
                 {720.0, 480.0, 1e-12},
                 {-36.0, -24.0, 1e-12},
                 {kNaN, kNaN, kExact},
                 {-kInf, -kInf, kExact},
             });
  // Every integer hue from 0 to 240 must survive the 1.5 scaling and its inverse within 1e-12.
  for (int h = 0; h <= 240; ++h) {
    EXPECT_NEAR(h, hue_aa4_to_aa3(hue_aa3_to_aa4(h)), 1e-12) << h;
  }
}

// The rows fit (x - lo)/(hi - lo). For example, 25 in [10, 20] gives 15/10 = 1.5. Reversed bounds
// still work: (15 - 20)/(10 - 20) = 0.5. When lo equals hi, the divisor is 0, so 1/0 gives inf and
// 0/0 gives NaN.
TEST(RangeMapping, ScaledToDouble) {
  struct Row {
    double lo, hi, x, expected;
  };
  for (const Row& r : std::vector<Row>{
           {0.0, 240.0, 120.0, 0.5},
           {10.0, 20.0, 25.0, 1.5},  // not clamped
           {10.0, 20.0, 5.0, -0.5},
           {-1.0, 1.0, 0.0, 0.5},
           {20.0, 10.0, 15.0, 0.5},
           {1.0, 1.0, 2.0, kInf},  // hi = lo: the arithmetic as given
           {1.0, 1.0, 1.0, kNaN},
           {0.0, 1.0, kNaN, kNaN},
           {0.0, 1.0, kInf, kInf},
       }) {
    ExpectValue(r.expected, scaled_to_double(r.lo, r.hi, r.x), 1e-15,
                "scaled_to_double(" + std::to_string(r.lo) + ", " + std::to_string(r.hi) + ", " +
                    std::to_string(r.x) + ")");
  }
}

// The rows fit lo + t·(hi - lo). For example, t = 1.5 on [10, 20] gives 10 + 15 = 25, and when lo
// equals hi any finite t gives lo, as with 7 giving 1.
TEST(RangeMapping, DoubleToScaled) {
  struct Row {
    double lo, hi, t, expected;
  };
  for (const Row& r : std::vector<Row>{
           {0.0, 360.0, 0.5, 180.0},
           {10.0, 20.0, 1.5, 25.0},
           {10.0, 20.0, -0.5, 5.0},
           {-1.0, 1.0, 0.5, 0.0},
           {1.0, 1.0, 7.0, 1.0},
           {0.0, 1.0, kNaN, kNaN},
           {0.0, 1.0, -kInf, -kInf},
       }) {
    ExpectValue(r.expected, double_to_scaled(r.lo, r.hi, r.t), 1e-15,
                "double_to_scaled(" + std::to_string(r.lo) + ", " + std::to_string(r.hi) + ", " +
                    std::to_string(r.t) + ")");
  }
}

// ---- Left and right levels to pan and volume --------------------------------------------------

struct PanRow {
  // Pan and volume each carry their own tolerance because rows check them with different
  // precision.
  double left, right;
  double pan, pan_tolerance;
  double volume, volume_tolerance;
};

// Every row expects a return value of 1 and compares both outputs.
void CheckPanTable(const char* name, int32_t (*fn)(double, double, double*, double*),
                   const std::vector<PanRow>& rows) {
  for (const PanRow& r : rows) {
    // Both outputs start at 12345 so that a function leaving one unwritten fails its comparison.
    double pan = 12345.0;
    double volume = 12345.0;
    const std::string what =
        std::string(name) + "(" + std::to_string(r.left) + ", " + std::to_string(r.right) + ")";
    EXPECT_EQ(1, fn(r.left, r.right, &pan, &volume)) << what;
    ExpectValue(r.pan, pan, r.pan_tolerance, what + " pan");
    ExpectValue(r.volume, volume, r.volume_tolerance, what + " volume");
  }
}

// The volume reported when a level is clamped at 65000.
const double k65000Db = 20.0 * std::log10(65000.0);  // +96.26 dB

// Volume is the louder side in dB. For example, 2.0 and 1.0 give 6.02, and two levels both limited
// to 1e-90 give 20·log10(1e-90) = -1800.
TEST(LeftRight, PanVolAOld) {
  // Levels 65 dB and 120 dB below 1.0, used for the compression rows.
  const double db65 = std::pow(10.0, -65.0 / 20.0);
  const double db120 = std::pow(10.0, -120.0 / 20.0);
  CheckPanTable(
      "LeftRightToPanVolA_Old", LeftRightToPanVolA_Old,
      {
          {1.0, 0.5, -31.42, 0.01, 0.0, 1e-12},
          {0.5, 1.0, 31.42, 0.01, 0.0, 1e-12},
          {2.0, 1.0, -31.42, 0.01, 6.02, 0.01},
          {1.0, 0.001, -95.39, 0.01, 0.0, 1e-12},
          {0.0, 1.0, 100.0, kExact, 0.0, kExact},
          {1.0, 0.0, -100.0, kExact, 0.0, kExact},
          {0.0, 0.0, 0.0, kExact, -1800.0, 1e-9},
          // Equal levels: pan 0, volume 20 log10(level).
          {0.25, 0.25, 0.0, kExact, 20.0 * std::log10(0.25), 1e-12},
          {3.0, 3.0, 0.0, kExact, 20.0 * std::log10(3.0), 1e-12},
          // 65 dB is compressed to 56 dB before the pan is computed.
          {1.0, db65, -95.81, 0.01, 0.0, 1e-12},
          {db65, 1.0, 95.81, 0.01, 0.0, 1e-12},
          // 61 dB does not give -100 (it is compressed to 55.6 dB): the
          // algorithm holds, and full pan needs 115 dB or more.
          {1.0, std::pow(10.0, -61.0 / 20.0), -100.0 * std::sqrt(55.6 / 61.0), 1e-9, 0.0, 1e-12},
          {1.0, db120, -100.0, kExact, 0.0, 1e-12},
          {db120, 1.0, 100.0, kExact, 0.0, 1e-12},
          // Up to 55 dB nothing is compressed.
          {1.0, std::pow(10.0, -55.0 / 20.0), -100.0 * std::sqrt(55.0 / 61.0), 1e-9, 0.0, 1e-12},
          // Limits: 0, negative, below 1e-90 and -inf count as 1e-90; above
          // 65000, +inf and NaN count as 65000.
          {-1.0, -5.0, 0.0, kExact, -1800.0, 1e-9},
          {1e-95, 1e-91, 0.0, kExact, -1800.0, 1e-9},
          {-kInf, -kInf, 0.0, kExact, -1800.0, 1e-9},
          {kNaN, kNaN, 0.0, kExact, k65000Db, 1e-9},
          {1e6, 65000.0, 0.0, kExact, k65000Db, 1e-9},
          {kInf, kNaN, 0.0, kExact, k65000Db, 1e-9},
          {kNaN, 0.0, -100.0, kExact, k65000Db, 1e-9},
          {0.0, kInf, 100.0, kExact, k65000Db, 1e-9},
      });
}

// Steps of 3 dB give 72×72 level pairs. Pan must stay within ±100 and be positive exactly when the
// right side is louder, so equal levels must give pan 0. Volume must equal the louder level in dB.
TEST(LeftRight, PanNeverExceedsHundred) {
  // Levels from -120 to +93 dB, within the limits (65000 is +96.26 dB).
  for (int l = -120; l <= 93; l += 3) {
    for (int r = -120; r <= 93; r += 3) {
      double pan = 0;
      double volume = 0;
      LeftRightToPanVolA_Old(std::pow(10.0, l / 20.0), std::pow(10.0, r / 20.0), &pan, &volume);
      ASSERT_LE(std::fabs(pan), 100.0);
      ASSERT_EQ(r > l, pan > 0) << l << " " << r;
      ASSERT_NEAR(std::max(l, r), volume, 1e-9);
      // LeftRightToPanVolC is checked only against the ±100 bound, with 1e-9 slack for rounding.
      LeftRightToPanVolC(std::pow(10.0, l / 20.0), std::pow(10.0, r / 20.0), &pan, &volume);
      ASSERT_LE(std::fabs(pan), 100.0 + 1e-9);
    }
  }
}

// lr_to_pan and lr_to_vol must match the outputs of LeftRightToPanVolA_Old bit for bit across all
// 121 pairs, including NaN, infinities and negative levels.
TEST(LeftRight, PanAndVolumeAlone) {
  const double levels[] = {0.0, 1e-95, 1e-3, 0.5, 1.0, 2.0, 70000.0, kNaN, kInf, -kInf, -1.0};
  for (double l : levels) {
    for (double r : levels) {
      double pan = 0;
      double volume = 0;
      LeftRightToPanVolA_Old(l, r, &pan, &volume);
      EXPECT_EQ(pan, lr_to_pan(l, r)) << l << " " << r;
      EXPECT_EQ(volume, lr_to_vol(l, r)) << l << " " << r;
    }
  }
}

// Example with levels 1 and 0.5: pan = 100·(0.5/1 - 1) = -50. Volume = 20·log10(√1.25) = 0.97 dB,
// plus -3.01, giving -2.04. With levels 0 and 0, both sides are limited to 1e-90, and √2 cancels
// the -3.01 to leave -1800.
TEST(LeftRight, PanVolC) {
  // 20·log10(1/√2), the offset added to the combined level in the LeftRightToPanVolC rows.
  const double half_power_db = 20.0 * std::log10(0.7071067811865475);  // -3.01 dB
  CheckPanTable(
      "LeftRightToPanVolC", LeftRightToPanVolC,
      {
          {1.0, 0.5, -50.0, 1e-9, -2.04, 0.01},
          {0.5, 1.0, 50.0, 1e-9, -2.04, 0.01},
          {1.0, 0.0, -100.0, 1e-9, -3.01, 0.01},
          {0.0, 1.0, 100.0, 1e-9, -3.01, 0.01},
          {0.0, 0.0, 0.0, 1e-9, -1800.0, 1e-9},
          {1.0, 1.0, 0.0, 1e-9, 0.0, 1e-12},
          // pan = 100 (1 - left / right) when the right is louder, else
          // 100 (right / left - 1).
          {1.0, 4.0, 75.0, 1e-9, 20.0 * std::log10(std::sqrt(17.0)) + half_power_db, 1e-9},
          {4.0, 1.0, -75.0, 1e-9, 20.0 * std::log10(std::sqrt(17.0)) + half_power_db, 1e-9},
          {kNaN, kNaN, 0.0, 1e-9, k65000Db, 1e-9},
          {kInf, 65000.0, 0.0, 1e-9, k65000Db, 1e-9},
          {-kInf, -1.0, 0.0, 1e-9, -1800.0, 1e-9},
          {kNaN, 0.0, -100.0, 1e-9, k65000Db + half_power_db, 1e-9},
      });
}

// With null pointers the functions still return 1 and write only the non-null output. The written
// values match the (1.0, 0.5) rows of the tables above.
TEST(LeftRight, NullPointersAreNotWritten) {
  double pan = 7.0;
  EXPECT_EQ(1, LeftRightToPanVolA_Old(1.0, 0.5, nullptr, nullptr));
  EXPECT_EQ(1, LeftRightToPanVolC(1.0, 0.5, nullptr, nullptr));
  EXPECT_EQ(1, LeftRightToPanVolA_Old(1.0, 0.5, &pan, nullptr));
  EXPECT_NEAR(-31.42, pan, 0.01);
  double volume = 7.0;
  EXPECT_EQ(1, LeftRightToPanVolC(1.0, 0.5, nullptr, &volume));
  EXPECT_NEAR(-2.04, volume, 0.01);
}

}  // namespace
