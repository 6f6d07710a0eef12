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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct GeneralCase {
  double x;
  const char* plain;        // without a leading zero
  const char* leadingZero;  // with one
};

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
  if (!std::isfinite(x)) return x;
  const std::string text = FixedDecimalsText(x, n);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The same double, bit for bit (the sign of a zero included); any NaN for a NaN.
::testing::AssertionResult sameRounding(double x, int n) {
  const double expected = roundThroughText(x, n);
  const double actual = RoundToDecimals(x, n);
  if (std::isnan(expected) ? std::isnan(actual)
                           : std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, x).ptr;
  return ::testing::AssertionFailure()
         << "x = " << std::string_view(text, end - text) << ", n = " << n << ": " << actual
         << " instead of " << expected;
}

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
      EXPECT_TRUE(sameRounding(std::nextafter(x, kInf), n));
      EXPECT_TRUE(sameRounding(std::nextafter(x, -kInf), n));
    }
  }
  EXPECT_EQ(RoundToDecimals(98.125, 2), 98.13);
  EXPECT_EQ(RoundToDecimals(1.005, 2), 1.01);
  EXPECT_EQ(RoundToDecimals(-0.0000000000004, 12), 0.0);
  EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0000000000004, 12)));
}

TEST(NumberFormat, RoundToDecimalsGivesTheTextPathsValueOnARandomSample) {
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
    const double longDecimal = static_cast<double>(digits(random)) / std::pow(10.0, scale(random));
    for (const double x : {any, shortDecimal, -shortDecimal, longDecimal, plain(random)}) {
      for (const int n : {decimals(random), 7, 9, 12}) ASSERT_TRUE(sameRounding(x, n));
    }
  }
}

// The direct paths must give the general path's text for every value: edge
// values of each kind, and their neighbours one step away.
TEST(NumberFormat, DirectPathsGiveTheGeneralPathsTexts) {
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
      EXPECT_EQ(GeneralNumberText(-x, false), general_path::GeneralNumberText(-x, false)) << x;
      EXPECT_EQ(FixedDecimalsText(x, 8), general_path::FixedDecimalsText(x, 8)) << x;
    }
  }
}

TEST(NumberFormat, TextsIgnoreTheProcessLocale) {
  // A locale with a decimal comma must not leak into any text (scripts/setup.sh
  // generates de_DE.UTF-8).
  const char* const locales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
  const char* found = nullptr;
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      found = name;
      break;
    }
  }
  if (found == nullptr) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(GeneralNumberText(120.5, true), "120.5") << found;
  EXPECT_EQ(GeneralNumberText(1.5e20, true), "1.5E+20") << found;
  EXPECT_EQ(FixedDecimalsText(0.5, 3), "0.500") << found;
  EXPECT_EQ(FixedDecimalsText(1e300, 2).substr(301), ".00") << found;
  EXPECT_EQ(RoundToDecimals(98.125, 2), 98.13) << found;
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace karvel
