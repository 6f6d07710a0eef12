/*
 * Thin wrappers that map the document's four number forms onto the platform's formatting calls.
 * The two general forms differ only in the flag they pass: false for the plain form and true for
 * the form with a leading zero.
 */
#include "writer/number_text.h"

#include "platform/number_format.h"

namespace karvel {

std::string IntegerText(double x) {
  return WholeNumberText(x);
}
std::string PlainNumberText(double x) {
  return GeneralNumberText(x, false);
}
std::string FixedPointText(double x, int n) {
  return FixedDecimalsText(x, n);
}
std::string LocaleNumberText(double x) {
  return GeneralNumberText(x, true);
}

void AppendIntegerText(std::string& out, double x) {
  AppendWholeNumberText(out, x);
}
void AppendPlainNumberText(std::string& out, double x) {
  AppendGeneralNumberText(out, x, false);
}
void AppendFixedPointText(std::string& out, double x, int n) {
  AppendFixedDecimalsText(out, x, n);
}
void AppendLocaleNumberText(std::string& out, double x) {
  AppendGeneralNumberText(out, x, true);
}

}  // namespace karvel
