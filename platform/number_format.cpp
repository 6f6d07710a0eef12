#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace karvel {

namespace {

// A finite double as decimal digits with an exponent: value = 0.d1d2d3... × 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int point = 0;       // position of the decimal point relative to the digits
};

Decimal toDecimal(double x, int significant /* 0 = shortest round trip */) {
  Decimal d;
  d.negative = std::signbit(x);
  char buf[64];
  std::to_chars_result r =
      significant > 0
          ? std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                          significant - 1)
          : std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  for (const char c : mantissa) {
    if (c != '.') d.digits.push_back(c);
  }
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  std::size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// Rounds the decimal to n digits after the point, halves away from zero.
void roundAt(Decimal& d, int n) {
  const int keep = d.point + n;  // digits that stay
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

char digitAt(const Decimal& d, int i) {  // i-th digit, 0 = first, zeros outside
  return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(i)]
                                                           : '0';
}

}  // namespace

// ---- General paths ---------------------------------------------------------------

namespace general_path {

std::string WholeNumberText(double x) {
  return FixedDecimalsText(x, 0);
}

std::string FixedDecimalsText(double x, int n) {
  if (!std::isfinite(x)) x = 0;
  Decimal d = toDecimal(x, 0);
  roundAt(d, n);
  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  if (d.point <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < d.point; ++i) out.push_back(digitAt(d, i));
  }
  if (n > 0) {
    out.push_back('.');
    for (int i = 0; i < n; ++i) out.push_back(digitAt(d, d.point + i));
  }
  return out;
}

std::string GeneralNumberText(double x, bool leadingZero) {
  if (!std::isfinite(x) || x == 0) return "0";
  Decimal d = toDecimal(x, 15);
  std::string out;
  if (d.negative) out.push_back('-');
  const int exponent = d.point - 1;  // of the first digit
  if (exponent < -4 || exponent > 14) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int e = std::abs(exponent);
    if (e < 10) out.push_back('0');
    out += std::to_string(e);
    return out;
  }
  if (d.point <= 0) {
    if (leadingZero) out.push_back('0');
    out.push_back('.');
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
    return out;
  }
  for (int i = 0; i < d.point; ++i) out.push_back(digitAt(d, i));
  if (static_cast<int>(d.digits.size()) > d.point) {
    out.push_back('.');
    out.append(d.digits, static_cast<std::size_t>(d.point));
  }
  return out;
}

}  // namespace general_path

// ---- Direct paths ------------------------------------------------------------------

namespace {

// Below this every double is a whole number or holds a fraction that a half
// can be told from exactly, so the binary rounding is the decimal one, and
// whole numbers print as their exact digits.
constexpr double kExactBelow = 4503599627370496.0;  // 2^52

void appendInteger(std::string& out, int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// The general form of a value whose shortest digits that read back as it
// number 15 or fewer, in fixed form: those are its digits at 15 significant
// digits too (any decimal of 15 digits survives the way to a double and
// back), so they need no rounding. False, writing nothing, for any other.
bool appendShortGeneralText(std::string& out, double x, bool leadingZero) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  if (exponent < -4 || exponent > 14) return false;
  char digits[20];
  std::size_t count = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] == '.') continue;
    if (count == 15) return false;
    digits[count++] = text[i];
  }
  if (std::signbit(x)) out.push_back('-');
  if (exponent < 0) {
    if (leadingZero) out.push_back('0');
    out.push_back('.');
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
    return true;
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (count <= whole) {
    out.append(digits, count);
    out.append(whole - count, '0');
  } else {
    out.append(digits, whole);
    out.push_back('.');
    out.append(digits + whole, count - whole);
  }
  return true;
}

}  // namespace

void AppendWholeNumberText(std::string& out, double x) {
  if (std::fabs(x) < kExactBelow) {
    // std::round gives -0 for -0.4, which prints as "0" like the general path.
    appendInteger(out, static_cast<int64_t>(std::round(x)));
  } else {
    out += general_path::WholeNumberText(x);
  }
}

void AppendGeneralNumberText(std::string& out, double x, bool leadingZero) {
  if (!std::isfinite(x) || x == 0) {
    out.push_back('0');
    return;
  }
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    appendInteger(out, static_cast<int64_t>(x));
    return;
  }
  if (appendShortGeneralText(out, x, leadingZero)) return;
  // The general form of 15 significant digits is printf's "%.15g": the same
  // switch to scientific form, the same trailing zeros dropped.
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  if (text.find('e') != std::string_view::npos) {
    out += general_path::GeneralNumberText(x, leadingZero);
    return;
  }
  std::size_t at = 0;
  if (text[0] == '-') {
    out.push_back('-');
    at = 1;
  }
  if (!leadingZero && text[at] == '0' && at + 1 < text.size()) ++at;
  out.append(text.substr(at));
}

void AppendFixedDecimalsText(std::string& out, double x, int n) {
  if (!(std::fabs(x) < kExactBelow) || n < 0 || n > 40) {
    out += general_path::FixedDecimalsText(x, n);
    return;
  }
  // The shortest digits that read back as x, in fixed form: below 2^52 these
  // are the digits the general path rounds, with all of the whole part.
  char buf[96];
  buf[0] = '0';  // room for a carry into a new first digit
  const auto r = std::to_chars(buf + 1, buf + 48, std::fabs(x), std::chars_format::fixed);
  if (r.ec != std::errc{}) {  // the tiniest values need more room than this
    out += general_path::FixedDecimalsText(x, n);
    return;
  }
  char* end = r.ptr;
  char* digits = buf + 1;
  char* point = std::find(digits, end, '.');
  if (point == end) *end++ = '.';
  const std::ptrdiff_t decimals = end - point - 1;
  if (decimals > n) {
    // Halves away from zero on the decimal digits.
    const bool up = point[1 + n] >= '5';
    end = point + 1 + n;
    if (up) {
      char* d = end - 1;
      for (;; --d) {
        if (*d == '.') continue;
        if (*d != '9') {
          ++*d;
          break;
        }
        *d = '0';
      }
      if (d < digits) digits = d;  // the carry reached the spare digit
    }
  } else {
    std::memset(end, '0', static_cast<std::size_t>(n - decimals));
    end += n - decimals;
  }
  if (n == 0) --end;  // no point without decimals
  const bool nonZero = std::any_of(digits, end, [](char c) { return c > '0' && c <= '9'; });
  if (std::signbit(x) && nonZero) out.push_back('-');
  out.append(digits, end);
}

double RoundHalfEven(double x) {
  return std::nearbyint(x);
}  // default mode: to nearest even

double RoundHalfAwayFromZero(double x) {
  return std::round(x);
}

namespace {

// The rounding on the decimal text: the digits of FixedDecimalsText read back.
double roundThroughText(double x, int n) {
  const std::string text = FixedDecimalsText(x, n);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double RoundToDecimals(double x, int n) {
  if (!std::isfinite(x)) return x;
  // A whole number keeps every digit at any count of decimals ("-0.00" reads
  // back as +0).
  if (n >= 0 && x == std::trunc(x)) return x == 0 ? 0.0 : x;
  if (n < 0 || n > 22) return roundThroughText(x, n);
  // Scaled by 10^n (exact as a double up to 10^22), x lies within about 2^-52
  // of its own size from the scaled decimal value the text path rounds, so
  // wherever its fraction is clearly away from a half, the nearest whole
  // number is the one the text path keeps. The whole number over 10^n is then
  // one correctly rounded division, the same double the text reads back as.
  // Near a half (98.125 to 2 decimals, 1.005 to 2) and for scaled values too
  // large to hold a fraction, only the digits can tell: those take the text.
  const double scale = kPowersOfTen[n];
  const double y = std::fabs(x) * scale;
  if (!(y < kExactBelow)) return roundThroughText(x, n);
  const double whole = std::floor(y);
  const double fraction = y - whole;  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= y * 0x1p-48 + 0x1p-1074) return roundThroughText(x, n);
  const double rounded = fraction > 0.5 ? whole + 1 : whole;
  if (rounded == 0) return 0;  // "-0.00" reads back as +0
  const double v = rounded / scale;
  return x < 0 ? -v : v;
}

std::string WholeNumberText(double x) {
  std::string out;
  AppendWholeNumberText(out, x);
  return out;
}

std::string GeneralNumberText(double x, bool leadingZero) {
  std::string out;
  AppendGeneralNumberText(out, x, leadingZero);
  return out;
}

std::string FixedDecimalsText(double x, int n) {
  std::string out;
  AppendFixedDecimalsText(out, x, n);
  return out;
}

}  // namespace karvel
