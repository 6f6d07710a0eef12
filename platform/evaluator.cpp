/*
 * Evaluates an arithmetic formula into a double by recursive descent. EvaluateFormula builds a
 * Parser over the text and calls parse, which descends from additive to number with one method per
 * precedence level, all advancing one shared position. Blanks are skipped before each token, every
 * result is checked to be finite, and every error throws EvaluationError quoting the whole
 * formula.
 */
#include "platform/evaluator.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/number_format.h"

namespace karvel {

namespace {

// A recursive-descent reader over the expression, in the precedence of the
// Basic-family script language the formulas were written for, from loosest:
//   additive  := modulo (("+" | "-") modulo)*
//   modulo    := intdiv ("Mod" intdiv)*
//   intdiv    := product ("\" product)*
//   product   := unary (("*" | "/") unary)*
//   unary     := ("-" | "+") unary | power
//   power     := primary ("^" exponent)*
//   exponent  := ("-" | "+") exponent | primary
//   primary   := number | "(" additive ")"
// so that -2^2 is -4 and 2^-2 is 0.25.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  double parse() {
    const double value = additive();
    skipBlanks();
    // Text left after a full expression, such as the ")" of "1)" or the "x" of "2x", is rejected
    // rather than ignored.
    if (pos_ < text_.size()) fail("unexpected \"" + std::string(1, text_[pos_]) + "\"");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw EvaluationError("cannot evaluate the formula \"" + std::string(text_) + "\": " + why);
  }

  double checked(double value, const char* what) const {
    // Catches overflow and NaN, for example 1E308*10, before the value reaches the caller.
    if (!std::isfinite(value)) fail(std::string(what) + " gives no finite number");
    return value;
  }

  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  bool take(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  static bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }

  bool takeMod() {
    skipBlanks();
    // Fewer than three bytes left cannot hold the keyword, and this check also keeps substr in
    // range.
    if (text_.size() - pos_ < 3) return false;
    const std::string_view word = text_.substr(pos_, 3);
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(word[0]) != 'm' || lower(word[1]) != 'o' || lower(word[2]) != 'd') return false;
    // The keyword must end at a word boundary, so "mod2" or "Modx" is not taken as Mod and is left
    // for parse to reject.
    if (pos_ + 3 < text_.size() && isWordChar(text_[pos_ + 3])) return false;
    pos_ += 3;
    return true;
  }

  // An operand of "\" and "Mod": rounded half to even to a whole number.
  static double wholeOperand(double x) { return RoundHalfEven(x); }

  double additive() {
    double value = modulo();
    for (;;) {
      if (take('+')) {
        value = checked(value + modulo(), "an addition");
      } else if (take('-')) {
        value = checked(value - modulo(), "a subtraction");
      } else {
        return value;
      }
    }
  }

  double modulo() {
    double value = intdiv();
    while (takeMod()) {
      // Both operands are rounded first, so 7.6 Mod 2.5 is 8 Mod 2, which is 0, and a divisor such
      // as 0.4 rounds to zero and counts as division by zero.
      const double divisor = wholeOperand(intdiv());
      if (divisor == 0) fail("division by zero");
      // fmod keeps the dividend's sign, so -7 Mod 2 is -1.
      value = checked(std::fmod(wholeOperand(value), divisor), "Mod");
    }
    return value;
  }

  double intdiv() {
    double value = product();
    while (take('\\')) {
      const double divisor = wholeOperand(product());
      if (divisor == 0) fail("division by zero");
      value = checked(std::trunc(wholeOperand(value) / divisor), "an integer division");
    }
    return value;
  }

  double product() {
    double value = unary();
    for (;;) {
      if (take('*')) {
        value = checked(value * unary(), "a multiplication");
      } else if (take('/')) {
        const double divisor = unary();
        if (divisor == 0) fail("division by zero");
        value = checked(value / divisor, "a division");
      } else {
        return value;
      }
    }
  }

  // A run of signs, read in a loop so that a long run cannot exhaust the stack.
  bool takeSigns() {
    bool negative = false;
    for (;;) {
      if (take('-')) {
        // Each minus flips the sign, so "--3" and "-+-3" are both 3.
        negative = !negative;
      } else if (!take('+')) {
        return negative;
      }
    }
  }

  double unary() {
    // Signs bind looser than "^": for -2^2 the minus is taken here, power gives 4, and the result
    // is -4.
    const bool negative = takeSigns();
    const double value = power();
    return negative ? -value : value;
  }

  double power() {
    double value = primary();
    // The loop makes "^" left-associative, so 2^3^2 is (2^3)^2, which is 64.
    while (take('^')) {
      const double exponent = exponentOperand();
      // Zero to a negative power would be infinite, so it is reported as division by zero.
      if (value == 0 && exponent < 0) fail("division by zero");
      value = checked(std::pow(value, exponent), "a power");
    }
    return value;
  }

  double exponentOperand() {
    const bool negative = takeSigns();
    // The exponent is only a signed primary, so 2^-2 is 2^(-2), which is 0.25, and any further "^"
    // is applied by the loop in power.
    const double value = primary();
    return negative ? -value : value;
  }

  double primary() {
    if (take('(')) {
      ++depth_;
      // Each "(" recurses through every level, so the depth is capped before deep nesting can
      // exhaust the stack.
      if (depth_ > kMaxDepth) fail("too deeply nested");
      const double value = additive();
      if (!take(')')) fail("a \")\" is missing");
      --depth_;
      return value;
    }
    return number();
  }

  // 12, 1.5, .5, 1., 1E-3: digits with at most one point, an optional
  // exponent.
  double number() {
    skipBlanks();
    const std::size_t start = pos_;
    // Counts digits on both sides of the point, so a lone "." has none and is rejected.
    std::size_t digits = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_, ++digits;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_, ++digits;
    }
    if (digits == 0) {
      // An operator at the very end, as in "1+", reaches this point with nothing left to read.
      if (pos_ >= text_.size()) fail("a number is missing at the end");
      fail("a number is missing at \"" + std::string(text_.substr(start)) + "\"");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'E' || text_[pos_] == 'e')) {
      // An E with no digits after it, as in "1E" or "1E+", fails here rather than being left
      // unread.
      std::size_t p = pos_ + 1;
      if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
      const std::size_t exponentStart = p;
      while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
      if (p == exponentStart) fail("an exponent has no digits");
      pos_ = p;
    }
    // from_chars reads neither a leading "+" nor a bare ".", so give it a
    // form it accepts: a zero before a leading point.
    std::string literal(text_.substr(start, pos_ - start));
    if (literal.front() == '.') literal.insert(literal.begin(), '0');
    double value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // A literal such as 1E400 overflows the double and is reported as too large.
    if (result.ec == std::errc::result_out_of_range)
      fail("the number " + literal + " is too large");
    if (result.ec != std::errc() || result.ptr != literal.data() + literal.size()) {
      fail("cannot read the number " + literal);
    }
    return value;
  }

  // With the count checked after the increment, 200 nested parentheses pass and the 201st fails.
  static constexpr int kMaxDepth = 200;
  std::string_view text_;
  // Index of the next unread character; it only moves forward and never passes text_.size().
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

double EvaluateFormula(std::string_view expression) {
  // A fresh Parser for each call, so position and depth never carry over from one formula to the
  // next.
  return Parser(expression).parse();
}

}  // namespace karvel
