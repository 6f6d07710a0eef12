#pragma once
// The four number forms of the document. None depends on the process locale.

#include <string>

namespace karvel {

// Rounded half away from zero, no point: 2.5 -> "3", -0.5 -> "-1".
std::string IntegerText(double x);
// General form without a leading zero: ".5", "-2", "1E-05".
std::string PlainNumberText(double x);
// Exactly n decimals, halves away from zero: FixedPointText(3, 2) -> "3.00".
std::string FixedPointText(double x, int n);
// General form with a leading zero ("0.5"); the decimal point is always ".".
std::string LocaleNumberText(double x);

// The same texts appended to out.
void AppendIntegerText(std::string& out, double x);
void AppendPlainNumberText(std::string& out, double x);
void AppendFixedPointText(std::string& out, double x, int n);
void AppendLocaleNumberText(std::string& out, double x);

}  // namespace karvel
