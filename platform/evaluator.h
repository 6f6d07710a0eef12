#pragma once
// The arithmetic evaluator for effect-template formulas.

#include <string_view>

#include "platform/read_error.h"

namespace karvel {

// A formula the evaluator rejects; it ends the read like any read failure.
class EvaluationError : public ReadError {
 public:
  using ReadError::ReadError;
};

// Evaluates an arithmetic expression; throws EvaluationError.
double EvaluateFormula(std::string_view expression);

}  // namespace karvel
