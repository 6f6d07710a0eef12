#include "platform/evaluator.h"

#include <string>

namespace karvel {

double EvaluateFormula(std::string_view expression) {
  // Effect templates are not read yet, so nothing evaluates formulas.
  throw EvaluationError("no formula evaluator for: " + std::string(expression));
}

}  // namespace karvel
