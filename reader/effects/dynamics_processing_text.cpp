/*
 * Binds a pair-count rule into the value steps of the "Dynamics Processing" effect. before takes P
 * from the first value into pairs_, and after reads it for each later value. Positions up to 2P +
 * 1 go to the first record numbered k; a later one becomes setting m and goes to every record
 * numbered m + 17.
 */
#include "reader/effects/dynamics_processing_text.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/number_format.h"
#include "reader/model.h"

namespace karvel {

namespace {

constexpr std::string_view kDynamicsProcessing = "Dynamics Processing";
constexpr std::string_view kChannelMixer = "Channel Mixer";

std::optional<double> PairValue(int k, double v) {
  if (k == 1) {
    if (v == 4) return 0.571428571429;
    if (v == 8) return 1.0;
    return 3.0 / 7.0;
  }
  // Positions 2 to 15 are divided by 1000.
  if (k <= 15) return v / 1000;
  if (k == 16 || k == 17 || k == 19) return 0.0;
  if (k == 21 || k == 31 || k == 32) return 1.0;
  return v;
}

// Nothing when the mapping cannot be computed (a Nyquist frequency of 20).
std::optional<double> SettingValue(int m, double v, double nyq) {
  switch (m) {
    case 1:
    case 6:
    case 8:
      return v / 500;
    case 2:
    case 7:
      return v / 2000;
    case 9:
    case 10:
      return (v + 48) / 96;
    case 12:
    case 13:
      // Non-positive values pass unchanged, so only a positive value can fail.
      if (!(v > 0)) return v;
      if (nyq == 20) return std::nullopt;
      return (v - 20) / (nyq - 20);
    default:
      return v;
  }
}

}  // namespace

DynamicsProcessingText::DynamicsProcessingText(std::size_t valueCount)
    : pairsPresent_(static_cast<int32_t>(std::min<std::size_t>(valueCount / 2, INT32_MAX))) {}

// The first value, rounded half to even, at most the pairs the text holds (so
// that 2P + 1 stays a count of values) and at least 0.
int32_t DynamicsProcessingText::PairCount(double v) const {
  if (!(v > 0)) return 0;
  if (v >= pairsPresent_) return pairsPresent_;
  return static_cast<int32_t>(RoundHalfEven(v));
}

void DynamicsProcessingText::before(TemplateValueStep& s) {
  if (s.effectName == kDynamicsProcessing && s.k == 1) pairs_ = PairCount(s.v);
}

bool DynamicsProcessingText::after(TemplateValueStep& s) const {
  if (s.sessionEffectName == kChannelMixer || s.bandRuleApplied) return false;
  if (s.effectName != kDynamicsProcessing) return false;
  // With P = 2, pairEnd is 5: k = 6 gives m = 1, stored on ParamNumber 18.
  const int32_t pairEnd = 2 * pairs_ + 1;
  if (s.k <= pairEnd) {
    const std::optional<double> v = PairValue(s.k, s.v);
    for (std::size_t row = s.run.start; v && row <= s.run.end; ++row) {
      if (s.model.EffectParams[row].texts().ParamNumber == s.k) {
        s.model.EffectParams[row].Value = *v;
        break;
      }
    }
    // True even when nothing was stored, so no formula or lookup follows.
    return true;
  }
  const int32_t m = s.k - pairEnd;
  const std::optional<double> v = SettingValue(m, s.v, s.nyq);
  for (std::size_t row = s.run.start; v && row <= s.run.end; ++row) {
    if (s.model.EffectParams[row].texts().ParamNumber == m + 17)
      s.model.EffectParams[row].Value = *v;
  }
  return true;
}

void AddDynamicsProcessingRule(TemplateValueRules& rules, DynamicsProcessingText& rule) {
  rules.beforeBandCount = [&rule](TemplateValueStep& s) { rule.before(s); };
  // The lambdas hold rule by reference, so it must outlive rules.
  rules.afterMasterValue = [&rule](TemplateValueStep& s) { return rule.after(s); };
}

}  // namespace karvel
