#pragma once
// Locale-free number texts and named roundings. The decimal point is always
// "."; nothing here looks at the process locale.

#include <cstdint>
#include <string>

namespace karvel {

// Rounding of a double to a whole number.
double RoundHalfEven(double x);
double RoundHalfAwayFromZero(double x);

// x rounded to n decimals on its decimal value (the shortest text that reads
// back as x), halves away from zero: 98.125 gives 98.13, 1.005 gives 1.01.
double RoundToDecimals(double x, int n);

// Whole number text of x rounded half away from zero ("-" when negative).
// Non-finite values give "0".
std::string WholeNumberText(double x);

// General form: at most 15 significant digits, no trailing zeros, no point
// for whole values, scientific form ("1E-05", "1.5E+16") when the decimal
// exponent is below -4 or above 14. leadingZero selects ".5" or "0.5".
// Non-finite values give "0".
std::string GeneralNumberText(double x, bool leadingZero);

// Exactly n decimals, halves away from zero on the decimal value, at least one
// digit before the point ("3.00", "-0.50000000").
std::string FixedDecimalsText(double x, int n);

// The same texts appended to out, without a string of their own: the writer
// puts them straight into its document.
void AppendWholeNumberText(std::string& out, double x);
void AppendGeneralNumberText(std::string& out, double x, bool leadingZero);
void AppendFixedDecimalsText(std::string& out, double x, int n);

// The general paths, which the functions above take for the values their
// direct paths leave out (the largest, the smallest and the non-finite ones).
// Every value gives the same text on both; tests hold the direct paths to them.
namespace general_path {
std::string WholeNumberText(double x);
std::string GeneralNumberText(double x, bool leadingZero);
std::string FixedDecimalsText(double x, int n);
}  // namespace general_path

}  // namespace karvel
