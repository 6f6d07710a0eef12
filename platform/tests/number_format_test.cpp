/*
 * Tests the number-to-text functions of platform/number_format.h: the general form with or without
 * a leading zero, text with a fixed number of decimals, whole numbers, and the rounding helpers.
 * RoundToDecimals is checked bit for bit against the value got by reading FixedDecimalsText back.
 * That check runs on hand-worked halves, on edge values with their neighbours one step away, and
 * on a seeded random sample. The direct functions are also compared with their general_path
 * counterparts. The last test changes the process locale and sets it back to "C" on every way out.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace karvel {
namespace {

// NaN and infinity serve both as inputs and as targets for std::nextafter, which steps a value one
// representable double up or down.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each value is checked in both forms; the forms differ only for values between -1 and 1 that have
// a fractional part, such as 0.5.
struct GeneralCase {
  double x;
  const char* plain;        // without a leading zero
  const char* leadingZero;  // with one
};

// The table pins the switch to exponent form: 0.0001 stays plain while 0.00001 becomes 1E-05, and
// 1e14 stays plain while 1e15 becomes 1E+15. The exponent always has a sign and at least two
// digits. At most 15 significant digits are kept, so 0.1 + 0.2 gives .3. NaN and infinity both
// give "0".
TEST(NumberFormat, GeneralForm) {
  const GeneralCase cases[] = {
      {0, "0", "0"},
      {1, "1", "1"},
      {118, "118", "118"},
      {-1, "-1", "-1"},
      {-2, "-2", "-2"},
      {0.5, ".5", "0.5"},
      {-0.25, "-.25", "-0.25"},
      {0.0002, ".0002", "0.0002"},
      {0.0001, ".0001", "0.0001"},
      {0.00001, "1E-05", "1E-05"},
      {1234567.891, "1234567.891", "1234567.891"},
      {100000000000000.0, "100000000000000", "100000000000000"},
      {1e15, "1E+15", "1E+15"},
      {1.5e16, "1.5E+16", "1.5E+16"},
      {0.1 + 0.2, ".3", "0.3"},  // 15 significant digits
      {1.0 / 3.0, ".333333333333333", "0.333333333333333"},
      {2.0 / 3.0, ".666666666666667", "0.666666666666667"},
      {-1.5e-7, "-1.5E-07", "-1.5E-07"},
      {1e100, "1E+100", "1E+100"},
      {kNaN, "0", "0"},
      {kInf, "0", "0"},
  };
  for (const auto& c : cases) {
    // Streaming c.x after the check names the input that failed.
    EXPECT_EQ(GeneralNumberText(c.x, false), c.plain) << c.x;
    EXPECT_EQ(GeneralNumberText(c.x, true), c.leadingZero) << c.x;
  }
}

struct FixedCase {
  double x;
  int n;
  const char* text;
};

TEST(NumberFormat, FixedDecimalsRoundHalfAwayOnTheDecimalValue) {
  const FixedCase cases[] = {
      {0.12345678, 7, "0.1234568"},
      {3, 2, "3.00"},
      {-0.5, 8, "-0.50000000"},
      {98.125, 2, "98.13"},
      {1.005, 2, "1.01"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.4, 0, "0"},
      {-0.4, 0, "0"},
      {-0.0001, 2, "0.00"},
      {9.995, 2, "10.00"},
      {999.5, 0, "1000"},
      {123456789012.0, 1, "123456789012.0"},
      {1e-20, 3, "0.000"},
      {kNaN, 2, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedDecimalsText(c.x, c.n), c.text) << c.x << " " << c.n;
}

// WholeNumberText rounds half away from zero and never uses an exponent: 1e20 prints all 21
// digits. RoundHalfEven sends 0.5 to 0 and 2.5 to 2. RoundToDecimals keeps NaN a NaN.
TEST(NumberFormat, WholeNumbersAndRoundings) {
  EXPECT_EQ(WholeNumberText(2.5), "3");
  EXPECT_EQ(WholeNumberText(-0.5), "-1");
  EXPECT_EQ(WholeNumberText(10000), "10000");
  EXPECT_EQ(WholeNumberText(-1), "-1");
  EXPECT_EQ(WholeNumberText(1e20), "100000000000000000000");
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3);
  EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3);
  EXPECT_EQ(RoundToDecimals(98.125, 2), 98.13);
  EXPECT_EQ(RoundToDecimals(-98.125, 2), -98.13);
  EXPECT_TRUE(std::isnan(RoundToDecimals(kNaN, 2)));
}

// What RoundToDecimals gave when it went through the text: the digits of
// FixedDecimalsText read back.
double roundThroughText(double x, int n) {
  // NaN has to be passed through here: its text is "0.00", which would read back as 0, while
  // RoundToDecimals returns NaN.
  if (!std::isfinite(x)) return x;
  const std::string text = FixedDecimalsText(x, n);
  double v = 0;
  // from_chars parses without regard to the process locale. Its result is not checked, so a text
  // it cannot read leaves v at 0. A result that rounds to zero comes back as +0.0, because the
  // text has no minus sign.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The same double, bit for bit (the sign of a zero included); any NaN for a NaN.
::testing::AssertionResult sameRounding(double x, int n) {
  // The expected value is the text read back, so RoundToDecimals is held to the exact double that
  // FixedDecimalsText's digits denote.
  const double expected = roundThroughText(x, n);
  const double actual = RoundToDecimals(x, n);
  // Comparing bits separates -0.0 from +0.0, which == treats as equal. NaNs are matched with isnan
  // because a NaN never compares equal to itself.
  if (std::isnan(expected) ? std::isnan(actual)
                           : std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  char text[64];
  // to_chars with no format writes the shortest text that reads back as x, so the failure message
  // shows the exact input.
  const char* end = std::to_chars(text, text + sizeof text, x).ptr;
  return ::testing::AssertionFailure()
         << "x = " << std::string_view(text, end - text) << ", n = " << n << ": " << actual
         << " instead of " << expected;
}

// Values on and next to a half at the decimal they are rounded to, with the
// rounding worked out apart from this code: the decimal of each input is the
// shortest one that reads back as it, rounded half away from zero with exact
// decimal arithmetic; the result is the double nearest that decimal, and the
// text its digits at exactly n decimals.
struct NearHalfCase {
  // Inputs are given as bits so that a value and its two exact neighbours can be written. The
  // trailing comments show each input's shortest decimal.
  uint64_t x;         // the input's bits
  int n;              // decimals
  // Bits again, so a result of +0.0 is told from -0.0. Every negative input here that rounds to
  // zero expects all-zero bits, which is +0.0.
  uint64_t rounded;   // RoundToDecimals(x, n), bit for bit
  const char* fixed;  // FixedDecimalsText(x, n)
};

// Cases come in threes: one step below a half, on it, and one step above. For example, 98.125 is
// exact and gives 98.13, while its lower neighbour, shown as 98.12499999999999, gives 98.12. The
// stored 1.005 lies below 1.005, yet its shortest decimal is 1.005, so it rounds up to 1.01.
TEST(NumberFormat, NearHalvesRoundAsWorkedOutByHand) {
  const NearHalfCase cases[] = {
      {0x405887FFFFFFFFFFULL, 2, 0x405887AE147AE148ULL, "98.12"},  // 98.12499999999999
      {0x4058880000000000ULL, 2, 0x40588851EB851EB8ULL, "98.13"},  // 98.125
      {0x4058880000000001ULL, 2, 0x40588851EB851EB8ULL, "98.13"},  // 98.12500000000001
      {0xC058880000000001ULL, 2, 0xC0588851EB851EB8ULL, "-98.13"},  // -98.12500000000001
      {0xC058880000000000ULL, 2, 0xC0588851EB851EB8ULL, "-98.13"},  // -98.125
      {0xC05887FFFFFFFFFFULL, 2, 0xC05887AE147AE148ULL, "-98.12"},  // -98.12499999999999
      {0x3FF0147AE147AE13ULL, 2, 0x3FF0000000000000ULL, "1.00"},  // 1.0049999999999997
      {0x3FF0147AE147AE14ULL, 2, 0x3FF028F5C28F5C29ULL, "1.01"},  // 1.005
      {0x3FF0147AE147AE15ULL, 2, 0x3FF028F5C28F5C29ULL, "1.01"},  // 1.0050000000000001
      {0xBFF0147AE147AE15ULL, 2, 0xBFF028F5C28F5C29ULL, "-1.01"},  // -1.0050000000000001
      {0xBFF0147AE147AE14ULL, 2, 0xBFF028F5C28F5C29ULL, "-1.01"},  // -1.005
      {0xBFF0147AE147AE13ULL, 2, 0xBFF0000000000000ULL, "-1.00"},  // -1.0049999999999997
      {0x4005666666666665ULL, 2, 0x40055C28F5C28F5CULL, "2.67"},  // 2.6749999999999994
      {0x4005666666666666ULL, 2, 0x400570A3D70A3D71ULL, "2.68"},  // 2.675
      {0x4005666666666667ULL, 2, 0x400570A3D70A3D71ULL, "2.68"},  // 2.6750000000000003
      {0x3FDFFFFFFFFFFFFFULL, 0, 0x0000000000000000ULL, "0"},  // 0.49999999999999994
      {0x3FE0000000000000ULL, 0, 0x3FF0000000000000ULL, "1"},  // 0.5
      {0x3FE0000000000001ULL, 0, 0x3FF0000000000000ULL, "1"},  // 0.5000000000000001
      {0xBFE0000000000001ULL, 0, 0xBFF0000000000000ULL, "-1"},  // -0.5000000000000001
      {0xBFE0000000000000ULL, 0, 0xBFF0000000000000ULL, "-1"},  // -0.5
      {0xBFDFFFFFFFFFFFFFULL, 0, 0x0000000000000000ULL, "0"},  // -0.49999999999999994
      {0x3FF7FFFFFFFFFFFFULL, 0, 0x3FF0000000000000ULL, "1"},  // 1.4999999999999998
      {0x3FF8000000000000ULL, 0, 0x4000000000000000ULL, "2"},  // 1.5
      {0x3FF8000000000001ULL, 0, 0x4000000000000000ULL, "2"},  // 1.5000000000000002
      {0x4003FFFFFFFFFFFFULL, 0, 0x4000000000000000ULL, "2"},  // 2.4999999999999996
      {0x4004000000000000ULL, 0, 0x4008000000000000ULL, "3"},  // 2.5
      {0x4004000000000001ULL, 0, 0x4008000000000000ULL, "3"},  // 2.5000000000000004
      {0xC004000000000001ULL, 0, 0xC008000000000000ULL, "-3"},  // -2.5000000000000004
      {0xC004000000000000ULL, 0, 0xC008000000000000ULL, "-3"},  // -2.5
      {0xC003FFFFFFFFFFFFULL, 0, 0xC000000000000000ULL, "-2"},  // -2.4999999999999996
      {0x3FA9999999999999ULL, 1, 0x0000000000000000ULL, "0.0"},  // 0.049999999999999996
      {0x3FA999999999999AULL, 1, 0x3FB999999999999AULL, "0.1"},  // 0.05
      {0x3FA999999999999BULL, 1, 0x3FB999999999999AULL, "0.1"},  // 0.05000000000000001
      {0x3FC3333333333332ULL, 1, 0x3FB999999999999AULL, "0.1"},  // 0.14999999999999997
      {0x3FC3333333333333ULL, 1, 0x3FC999999999999AULL, "0.2"},  // 0.15
      {0x3FC3333333333334ULL, 1, 0x3FC999999999999AULL, "0.2"},  // 0.15000000000000002
      {0x3EA0C6F7A0B5ED8CULL, 6, 0x0000000000000000ULL, "0.000000"},  // 4.999999999999999e-07
      {0x3EA0C6F7A0B5ED8DULL, 6, 0x3EB0C6F7A0B5ED8DULL, "0.000001"},  // 5e-07
      {0x3EA0C6F7A0B5ED8EULL, 6, 0x3EB0C6F7A0B5ED8DULL, "0.000001"},  // 5.000000000000001e-07
      {0xBEA0C6F7A0B5ED8EULL, 6, 0xBEB0C6F7A0B5ED8DULL, "-0.000001"},  // -5.000000000000001e-07
      {0xBEA0C6F7A0B5ED8DULL, 6, 0xBEB0C6F7A0B5ED8DULL, "-0.000001"},  // -5e-07
      {0xBEA0C6F7A0B5ED8CULL, 6, 0x0000000000000000ULL, "0.000000"},  // -4.999999999999999e-07
      {0x3E6AD7F29ABCAF47ULL, 7, 0x0000000000000000ULL, "0.0000000"},  // 4.999999999999999e-08
      {0x3E6AD7F29ABCAF48ULL, 7, 0x3E7AD7F29ABCAF48ULL, "0.0000001"},  // 5e-08
      {0x3E6AD7F29ABCAF49ULL, 7, 0x3E7AD7F29ABCAF48ULL, "0.0000001"},  // 5.0000000000000004e-08
      {0x3E012E0BE826D694ULL, 9, 0x0000000000000000ULL, "0.000000000"},  // 4.999999999999999e-10
      {0x3E012E0BE826D695ULL, 9, 0x3E112E0BE826D695ULL, "0.000000001"},  // 5e-10
      {0x3E012E0BE826D696ULL, 9, 0x3E112E0BE826D695ULL, "0.000000001"},  // 5.000000000000001e-10
      {0x3D95FD7FE1796494ULL, 11, 0x0000000000000000ULL, "0.00000000000"},  // 4.999999999999999e-12
      {0x3D95FD7FE1796495ULL, 11, 0x3DA5FD7FE1796495ULL, "0.00000000001"},  // 5e-12
      {0x3D95FD7FE1796496ULL, 11, 0x3DA5FD7FE1796495ULL, "0.00000000001"},  // 5.0000000000000005e-12
      {0xBD95FD7FE1796496ULL, 11, 0xBDA5FD7FE1796495ULL, "-0.00000000001"},  // -5.0000000000000005e-12
      {0xBD95FD7FE1796495ULL, 11, 0xBDA5FD7FE1796495ULL, "-0.00000000001"},  // -5e-12
      {0xBD95FD7FE1796494ULL, 11, 0x0000000000000000ULL, "0.00000000000"},  // -4.999999999999999e-12
      {0x3D619799812DEA10ULL, 12, 0x0000000000000000ULL, "0.000000000000"},  // 4.999999999999999e-13
      {0x3D619799812DEA11ULL, 12, 0x3D719799812DEA11ULL, "0.000000000001"},  // 5e-13
      {0x3D619799812DEA12ULL, 12, 0x3D719799812DEA11ULL, "0.000000000001"},  // 5.000000000000001e-13
      {0x3FF00000000008CBULL, 12, 0x3FF0000000000000ULL, "1.000000000000"},  // 1.0000000000004998
      {0x3FF00000000008CCULL, 12, 0x3FF0000000001198ULL, "1.000000000001"},  // 1.0000000000005
      {0x3FF00000000008CDULL, 12, 0x3FF0000000001198ULL, "1.000000000001"},  // 1.0000000000005003
      {0x3FEFFFFFFFFFEE67ULL, 12, 0x3FEFFFFFFFFFDCD1ULL, "0.999999999999"},  // 0.9999999999994998
      {0x3FEFFFFFFFFFEE68ULL, 12, 0x3FF0000000000000ULL, "1.000000000000"},  // 0.9999999999995
      {0x3FEFFFFFFFFFEE69ULL, 12, 0x3FF0000000000000ULL, "1.000000000000"},  // 0.9999999999995001
      {0xBFEFFFFFFFFFEE69ULL, 12, 0xBFF0000000000000ULL, "-1.000000000000"},  // -0.9999999999995001
      {0xBFEFFFFFFFFFEE68ULL, 12, 0xBFF0000000000000ULL, "-1.000000000000"},  // -0.9999999999995
      {0xBFEFFFFFFFFFEE67ULL, 12, 0xBFEFFFFFFFFFDCD1ULL, "-0.999999999999"},  // -0.9999999999994998
      {0x4023FFFFEF39085EULL, 6, 0x4023FFFFDE7210BFULL, "9.999999"},  // 9.999999499999998
      {0x4023FFFFEF39085FULL, 6, 0x4024000000000000ULL, "10.000000"},  // 9.9999995
      {0x4023FFFFEF390860ULL, 6, 0x4024000000000000ULL, "10.000000"},  // 9.999999500000001
      {0x4058FFFFFFFF768FULL, 9, 0x4058FFFFFFFEED1FULL, "99.999999999"},  // 99.99999999949999
      {0x4058FFFFFFFF7690ULL, 9, 0x4059000000000000ULL, "100.000000000"},  // 99.9999999995
      {0x4058FFFFFFFF7691ULL, 9, 0x4059000000000000ULL, "100.000000000"},  // 99.99999999950002
      {0x3FBF9ADD374721CEULL, 12, 0x3FBF9ADD37469512ULL, "0.123456789012"},  // 0.12345678901249998
      {0x3FBF9ADD374721CFULL, 12, 0x3FBF9ADD3747AE8CULL, "0.123456789013"},  // 0.1234567890125
      {0x3FBF9ADD374721D0ULL, 12, 0x3FBF9ADD3747AE8CULL, "0.123456789013"},  // 0.12345678901250001
      {0x40FE240C9FCB9239ULL, 6, 0x40FE240C9FCB0C02ULL, "123456.789012"},  // 123456.78901249998
      {0x40FE240C9FCB923AULL, 6, 0x40FE240C9FCC1872ULL, "123456.789013"},  // 123456.7890125
      {0x40FE240C9FCB923BULL, 6, 0x40FE240C9FCC1872ULL, "123456.789013"},  // 123456.78901250001
      {0x432FFFFFFFFFFFFEULL, 0, 0x432FFFFFFFFFFFFEULL, "4503599627370495"},  // 4503599627370495.0
      {0x432FFFFFFFFFFFFFULL, 0, 0x4330000000000000ULL, "4503599627370496"},  // 4503599627370495.5
      {0x4330000000000000ULL, 0, 0x4330000000000000ULL, "4503599627370496"},  // 4503599627370496.0
      {0x3FDFFFFFFFFFE3D9ULL, 12, 0x3FE0000000000000ULL, "0.500000000000"},  // 0.49999999999959993
      {0x3FDFFFFFFFFFE3DAULL, 12, 0x3FE0000000000000ULL, "0.500000000000"},  // 0.4999999999996
      {0x3FDFFFFFFFFFE3DBULL, 12, 0x3FE0000000000000ULL, "0.500000000000"},  // 0.49999999999960004
  };
  for (const NearHalfCase& c : cases) {
    // bit_cast rebuilds the exact double from the table's bits.
    const double x = std::bit_cast<double>(c.x);
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, x).ptr;
    const std::string shown(text, static_cast<std::size_t>(end - text));
    // RoundToDecimals is called a second time inside the message only so its value is shown when
    // the bits differ.
    EXPECT_EQ(std::bit_cast<uint64_t>(RoundToDecimals(x, c.n)), c.rounded)
        << shown << " to " << c.n << ": " << RoundToDecimals(x, c.n);
    EXPECT_EQ(FixedDecimalsText(x, c.n), c.fixed) << shown << " to " << c.n;
  }
}

// Edges cover signed zero, known halves, the largest and smallest normal and subnormal doubles,
// NaN and infinity. Each decimal count, including 40 and -1, only has to agree with the text path;
// no value of its own is fixed.
TEST(NumberFormat, RoundToDecimalsGivesTheTextPathsValueAtEdges) {
  const double edges[] = {0,
                          -0.0,
                          98.125,
                          -98.125,
                          1.005,
                          -1.005,
                          2.675,
                          0.5,
                          -0.5,
                          1.5,
                          2.5,
                          0.05,
                          0.15,
                          0.0000005,
                          -0.0000005,
                          0.00000005,
                          0.0000000005,
                          0.000000000005,
                          -0.000000000005,
                          0.0000000000005,
                          1.0000000000005,
                          0.999999999999,
                          0.9999999999995,
                          -0.9999999999995,
                          9.9999995,
                          99.9999999995,
                          0.1234567890125,
                          123456.7890125,
                          4503599627370495.5,
                          4503599627370496.0,
                          1e15 + 0.5,
                          1e16,
                          1e22,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          -std::numeric_limits<double>::denorm_min(),
                          1e-300,
                          kNaN,
                          -kNaN,
                          kInf,
                          -kInf};
  for (const double x : edges) {
    for (const int n : {0, 1, 2, 3, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 22, 23, 40, -1}) {
      EXPECT_TRUE(sameRounding(x, n));
      // The neighbours one step either way are where rounding at a half is most likely to go the
      // other way.
      EXPECT_TRUE(sameRounding(std::nextafter(x, kInf), n));
      EXPECT_TRUE(sameRounding(std::nextafter(x, -kInf), n));
    }
  }
  EXPECT_EQ(RoundToDecimals(98.125, 2), 98.13);
  EXPECT_EQ(RoundToDecimals(1.005, 2), 1.01);
  // A tiny negative value rounded to 12 decimals must come back as +0.0, not -0.0, matching the
  // unsigned text "0.000000000000".
  EXPECT_EQ(RoundToDecimals(-0.0000000000004, 12), 0.0);
  EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0000000000004, 12)));
}

TEST(NumberFormat, RoundToDecimalsGivesTheTextPathsValueOnARandomSample) {
  // A fixed seed makes every run draw the same sample, so a failure recurs.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> decimals(0, 15);
  std::uniform_int_distribution<int> scale(0, 17);
  std::uniform_int_distribution<int64_t> digits(0, 999999999999999);
  std::uniform_real_distribution<double> plain(-1000.0, 1000.0);
  for (int i = 0; i < 100000; ++i) {
    // Any finite double: huge, tiny and subnormal ones among them.
    double any = std::bit_cast<double>(random());
    if (!std::isfinite(any)) any = 0;
    // Short decimals, which put many values on or next to a half.
    const double shortDecimal =
        static_cast<double>(digits(random) % 100000) / std::pow(10.0, scale(random));
    // Up to 15 digits scaled the same way, giving values with long fractions.
    const double longDecimal = static_cast<double>(digits(random)) / std::pow(10.0, scale(random));
    for (const double x : {any, shortDecimal, -shortDecimal, longDecimal, plain(random)}) {
      // ASSERT stops at the first mismatch, so one fault cannot flood the log across 100000
      // rounds. Decimal counts 7, 9 and 12 are always added to the random count.
      for (const int n : {decimals(random), 7, 9, 12}) ASSERT_TRUE(sameRounding(x, n));
    }
  }
}

// The direct paths must give the general path's text for every value: edge
// values of each kind, and their neighbours one step away.
TEST(NumberFormat, DirectPathsGiveTheGeneralPathsTexts) {
  // The edges include halves next to the 32-bit integer limits, and values near 2^52 and 2^53,
  // where doubles stop holding fractions and then odd integers. 9007199254740993.0 itself rounds
  // to 2^53 when the literal is read.
  const double edges[] = {0,
                          -0.0,
                          0.5,
                          -0.5,
                          1.5,
                          2.5,
                          -2.5,
                          0.49999999999999994,
                          -0.49999999999999994,
                          0.4,
                          -0.4,
                          1.005,
                          98.125,
                          9.995,
                          0.995,
                          999.5,
                          0.1 + 0.2,
                          1.0 / 3.0,
                          -2.0 / 3.0,
                          0.0001,
                          0.00001,
                          -1.5e-7,
                          1e-20,
                          5e-324,
                          168.702928870293,
                          0.123456789,
                          0.000000015,
                          2147483647.5,
                          -2147483648.5,
                          4294967296.25,
                          999999999999999.9,
                          999999999999999.0,
                          1e15,
                          -1e15,
                          1e15 + 0.5,
                          4503599627370495.5,
                          4503599627370496.0,
                          9007199254740993.0,
                          1.5e16,
                          1e20,
                          -1e22,
                          1.7976931348623157e308,
                          kNaN,
                          -kNaN,
                          kInf,
                          -kInf};
  for (const double edge : edges) {
    // Each edge is tried together with its neighbour one step down and one step up.
    for (const double x : {std::nextafter(edge, -kInf), edge, std::nextafter(edge, kInf)}) {
      EXPECT_EQ(WholeNumberText(x), general_path::WholeNumberText(x)) << x;
      for (const bool leadingZero : {false, true}) {
        EXPECT_EQ(GeneralNumberText(x, leadingZero),
                  general_path::GeneralNumberText(x, leadingZero))
            << x;
      }
      for (const int n : {0, 1, 2, 3, 8, 12}) {
        EXPECT_EQ(FixedDecimalsText(x, n), general_path::FixedDecimalsText(x, n)) << x << " " << n;
      }
    }
  }
  // Values of every magnitude, as a writer meets them.
  for (int e = -12; e <= 17; ++e) {
    for (const double m : {1.0, 1.25, 3.14159, 5.5, 9.99999}) {
      const double x = m * std::pow(10.0, e);
      EXPECT_EQ(WholeNumberText(x), general_path::WholeNumberText(x)) << x;
      // The general form is checked on the negated value so the minus sign goes through the direct
      // path.
      EXPECT_EQ(GeneralNumberText(-x, false), general_path::GeneralNumberText(-x, false)) << x;
      EXPECT_EQ(FixedDecimalsText(x, 8), general_path::FixedDecimalsText(x, 8)) << x;
    }
  }
}

TEST(NumberFormat, TextsIgnoreTheProcessLocale) {
  // A locale with a decimal comma must not leak into any text (scripts/setup.sh
  // generates de_DE.UTF-8).
  const char* const locales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
  // found stays null unless a locale both installs and really uses a comma as its decimal point.
  const char* found = nullptr;
  for (const char* name : locales) {
    // setlocale changes the whole process. localeconv then confirms the comma, since a locale name
    // alone does not promise one.
    if (std::setlocale(LC_ALL, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      found = name;
      break;
    }
  }
  if (found == nullptr) {
    // The locale is set back to "C" before skipping, so a partly applied locale cannot reach later
    // tests.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(GeneralNumberText(120.5, true), "120.5") << found;
  EXPECT_EQ(GeneralNumberText(1.5e20, true), "1.5E+20") << found;
  EXPECT_EQ(FixedDecimalsText(0.5, 3), "0.500") << found;
  // 1e300 has 301 integer digits, so everything from index 301 on is the decimal point and the two
  // decimals.
  EXPECT_EQ(FixedDecimalsText(1e300, 2).substr(301), ".00") << found;
  EXPECT_EQ(RoundToDecimals(98.125, 2), 98.13) << found;
  // EXPECT failures do not return, so this line is reached and resets the locale even when a check
  // above fails.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace karvel
