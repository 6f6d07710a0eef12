#include "platform/evaluator.h"
#include "reader/effects/effect_templates.h"

namespace karvel {

double EvaluateTemplateFormula(std::string_view formula, double, bool) {
  return EvaluateFormula(formula);
}
int ApplyTemplateValues(SessionModel&, std::string_view, std::string_view, RackEntry&, EffectRun&,
                        const TemplateValueRules&) {
  return 0;
}

}  // namespace karvel
