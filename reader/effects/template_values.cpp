// Template formulas and the parameter texts of the 15.Zebfx templates.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/evaluator.h"
#include "platform/library_binder.h"
#include "platform/number_format.h"
#include "reader/effects/effect_shape.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/parameter_conversions.h"
#include "reader/effects/template_text.h"
#include "reader/text_helpers.h"

namespace karvel {

namespace {

constexpr std::string_view kPlaceholder = "value#";

// The values of a parameter text one after the other, as the reader's
// separators cut them, without a text per value: next() fills value with the
// next one and returns false after the last.
class ValueCursor {
 public:
  ValueCursor(std::string_view text, ValueSeparators separators)
      : text_(text), separators_(separators) {}

  bool next(std::string& value) {
    value.clear();
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      if (separators_ == ValueSeparators::CommaOrLastByte) {
        if (c == ',') return true;
        // The end closes a value only when it holds something: an empty
        // text and a text ending in "," gain no value of 0 here.
        if (i_ == text_.size()) return !value.empty();
        if (c != '\0') value.push_back(c);
      } else if (c == ',' || c == '\0') {
        return true;
      } else {
        value.push_back(c);
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  ValueSeparators separators_;
  std::size_t i_ = 0;
};

// Writes a value step keeps back until it has computed everything, so that a
// step that fails changes no record.
struct PendingWrites {
  std::vector<std::pair<std::size_t, double>> writes;
  void add(std::size_t row, double value) { writes.emplace_back(row, value); }
  void commit(SessionModel& model) const {
    for (const auto& [row, value] : writes) model.EffectParams[row].Value = value;
  }
};

double recordValue(SessionModel& model, std::size_t row) {
  return model.EffectParams[row].Value;
}

// The Parametric Equalizer's translation of value k (already through its
// record's formula). matched is the record's row.
double translateParametricEqualizer(SessionModel& model, const EffectRun& run, std::size_t matched,
                                    int k, double v, double nyq, bool& constantQ,
                                    PendingWrites& pending) {
  const auto F = [nyq](double x) { return GetRangeFraction(20, nyq, x); };
  const auto row = [&run](int n) { return run.start + static_cast<std::size_t>(n) - 1; };
  const auto has = [&run, &row](int n) { return n >= 1 && run.contains(row(n)); };
  switch (k) {
    case 1:
      if (v == 1) constantQ = true;
      return v;
    case 2:
    case 4:
      return F(v);
    case 3:
    case 5:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
      return lib::AA4_db_to_x(v);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: {
      // The band's frequency also lands in records 33 to 37.
      const std::size_t target = matched + static_cast<std::size_t>(28 - 3 * (k - 11));
      if (run.contains(target)) pending.add(target, v);
      return F(v);
    }
    case 26:
      for (int b = 0; b <= 4; ++b) {
        const int q = 33 + b;
        if (constantQ) {
          if (has(6 + 4 * b) && has(q))
            pending.add(row(6 + 4 * b), recordValue(model, row(q)) / 10000);
        } else if (has(5 + 4 * b) && has(q)) {
          const double f = GetRangeValue(20, nyq, recordValue(model, row(5 + 4 * b)));
          const double own = recordValue(model, row(q));
          if (own == 0) {
            throw HelperError(HelperError::kDivisionByZero,
                              "a Parametric Equalizer band width of 0 cannot be divided by");
          }
          pending.add(row(q), GetRangeFraction(0, 10000, f / own));
        }
      }
      if (has(26)) pending.add(row(26), constantQ ? 1 : 0);
      return GetRangeFraction(-96, 48, v);
    default:
      return v;
  }
}

}  // namespace

std::size_t CountTemplateValues(std::string_view parameterText, ValueSeparators separators) {
  ValueCursor values(parameterText, separators);
  std::string value;
  std::size_t count = 0;
  while (values.next(value)) ++count;
  return count;
}

double EvaluateTemplateFormula(std::string_view formula, double value, bool roundPlain) {
  if (!std::isfinite(value)) {
    throw EvaluationError("the formula \"" + std::string(formula) +
                          "\" cannot take a value that is not a finite number");
  }
  if (value == 0) value = 0;  // no "-0"
  const std::string text = GeneralNumberText(value, false);
  const bool placeholder = formula.find(kPlaceholder) != std::string_view::npos;
  std::string expression;
  if (placeholder) {
    expression = std::string(formula);
    ReplaceString(kPlaceholder, expression, text);
    expression = std::string(TrimBlanks(expression));
  } else {
    expression = (value < 0 ? "" : " ") + text + std::string(formula);
  }
  double result = EvaluateFormula(expression);
  if (roundPlain && !placeholder) result = RoundToDecimals(result, 9);
  return result;
}

int ApplyTemplateValues(SessionModel& model, std::string_view parameterText,
                        std::string_view sessionEffectName, RackEntry& entry, EffectRun& run,
                        const TemplateValueRules& rules) {
  ValueCursor values(parameterText, rules.separators);
  std::string value;
  // The template's own name (its line 1), which the equaliser tests read.
  const std::string effectName(run.empty() ? entry.EffectName.str()
                                           : model.EffectParams[run.start].EffectName.str());
  const bool graphicEqualizer = sessionEffectName == "Graphic Equalizer";
  const bool parametricEqualizer = effectName == "Parametric Equalizer";
  const double nyq = model.SessionHeader.SampleRate / 2.0;
  bool constantQ = false;
  int failed = 0;
  for (std::size_t i = 0; values.next(value); ++i) {
    const int k = static_cast<int>(i) + 1;
    try {
      TemplateValueStep step{model, entry, run, sessionEffectName, effectName, nyq, k, 0, false};
      step.v = LeadingNumber(value);
      if (rules.beforeBandCount) rules.beforeBandCount(step);
      if (graphicEqualizer && k == 33 && step.v < 30) {
        // The band count: the records of the bands beyond it go, counted on
        // the table as the rows it ends with.
        const auto total = static_cast<double>(model.EffectParams.count());
        const double remove = total - RoundHalfEven(total - (30 - step.v));
        RemoveLastRecords(model, run,
                          remove >= static_cast<double>(run.size())
                              ? run.size()
                              : static_cast<std::size_t>(remove));
        if (step.v == 10) {
          RenameEffect(model, entry, run, kGraphicEqualizer10Name, kGraphicEqualizer10Id);
        } else if (step.v == 20) {
          RenameEffect(model, entry, run, kGraphicEqualizer20Name, kGraphicEqualizer20Id);
        } else {
          RenameEffect(model, entry, run, entry.EffectName, entry.ComponentId);
        }
        step.v = 0;
        step.bandRuleApplied = true;
      }
      if (graphicEqualizer && k == 34) {
        // The master value ends the effect's values.
        RenameEffect(model, entry, run, entry.EffectName, entry.ComponentId);
        if (EffectParamRecord* third = RecordOfEffect(model, run, 3)) {
          third->Value = (step.v - 1.5) / 118.5;
        }
        break;
      }
      if (rules.afterMasterValue && rules.afterMasterValue(step)) continue;
      std::size_t matched = 0;
      for (std::size_t row = run.start; row <= run.end; ++row) {
        if (model.EffectParams[row].texts().ParamNumber == k) {
          matched = row;
          break;
        }
      }
      if (matched == 0) continue;  // no record takes this value
      double v = EvaluateTemplateFormula(model.EffectParams[matched].texts().Formula, step.v,
                                         rules.roundPlainFormulas);
      PendingWrites pending;
      bool flag = constantQ;
      if (parametricEqualizer) {
        v = translateParametricEqualizer(model, run, matched, k, v, nyq, flag, pending);
      }
      if (!std::isfinite(v)) throw EvaluationError("a parameter value is not a finite number");
      pending.commit(model);
      model.EffectParams[matched].Value = v;
      constantQ = flag;
    } catch (const ReadError&) {
      ++failed;  // this value changes nothing; the next one follows
    }
  }
  return failed;
}

}  // namespace karvel
