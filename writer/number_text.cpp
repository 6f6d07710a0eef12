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

}  // namespace karvel
