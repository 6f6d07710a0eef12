#include "platform/evaluator.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

struct ValueCase {
  const char* expression;
  double expected;
};

TEST(Evaluator, PrecedenceOfTheFormulaLanguage) {
  const ValueCase cases[] = {
      {" 50/100", 0.5},
      {"-3*-3", 9},
      {" 52", 52},
      {"-2^2", -4},    // "^" binds before the unary minus
      {"2^-2", 0.25},  // and takes a signed exponent
      {"2^3^2", 64},   // "^" from left to right
      {"2*-3^2", -18},
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"7\\2*2", 1},  // "*" before "\": 7 \ 4
      {"7\\2", 3},
      {"-7\\2", -3},  // the quotient is cut toward zero
      {"2.5\\1", 2},  // operands of "\" and Mod round half to even
      {"3.5\\1", 4},
      {"10 Mod 4", 2},
      {"-10 mod 4", -2},  // the sign of the dividend; any case of Mod
      {"5.5 Mod 3", 0},   // 6 Mod 3
      {"1+7 Mod 4", 4},   // Mod before "+"
      {"8 Mod 6\\2", 2},  // "\" before Mod: 8 Mod 3
      {".5+1.", 1.5},
      {"1E-3*1000", 1},
      {" 1.5E+16/1E+16", 1.5},
      {"--2", 2},
      {"+2", 2},
      {" ( 2 + 3 ) * 4 ", 20},
      {"\t1\t+\t1", 2},
  };
  for (const ValueCase& c : cases) {
    EXPECT_DOUBLE_EQ(EvaluateFormula(c.expression), c.expected) << c.expression;
  }
}

TEST(Evaluator, RejectsWithAClearMessage) {
  const char* cases[] = {
      "",     "1/0",        "1\\0",     "1 Mod 0", "5 Mod .4",  // .4 rounds to 0
      "0^-1", "(-8)^(1/3)", "1E308*10", "1+",      "(1+2",     "1+2)", "2 3", "value#",
      "abc",  "1,5",        "1E",       "Mod 2",   "5 Modx 2", "1..2", "#",
  };
  for (const char* expression : cases) {
    try {
      EvaluateFormula(expression);
      ADD_FAILURE() << "accepted: " << expression;
    } catch (const EvaluationError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot evaluate the formula"), std::string::npos)
          << e.what();
    }
  }
}

TEST(Evaluator, LongRunsOfSignsAndParenthesesDoNotExhaustTheStack) {
  EXPECT_DOUBLE_EQ(EvaluateFormula(std::string(100000, '-') + "1"), 1);
  EXPECT_THROW(EvaluateFormula(std::string(100000, '(') + "1" + std::string(100000, ')')),
               EvaluationError);
}

}  // namespace
}  // namespace karvel
