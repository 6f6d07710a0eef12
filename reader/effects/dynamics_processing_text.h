#pragma once
// The parameter-text rule of "Dynamics Processing", which every rack reader
// with a 15.Zebfx template applies ("tkfx" and both bus chunks): the first
// value is the number of X/Y pairs P, values 2 to 2P + 1 are the pairs, and
// the settings after them land by their place after the pairs. The records a
// setting lands on depend on P, which no fixed template position can say.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "reader/effects/effect_templates.h"

namespace karvel {

class DynamicsProcessingText {
 public:
  // valueCount: the values the effect's text holds, as its reader cuts them.
  explicit DynamicsProcessingText(std::size_t valueCount);

  // Before the band count: takes the pair count from the first value.
  void before(TemplateValueStep& s);

  // After the master value: stores the value itself, by the pair count and
  // without formulas. Returns whether it took the value (always, for this
  // effect; never for another).
  bool after(TemplateValueStep& s) const;

 private:
  int32_t PairCount(double v) const;

  int32_t pairsPresent_ = 0;
  int32_t pairs_ = 0;  // P, counted afresh for every effect
};

// The rules of ApplyTemplateValues for an effect of a 15.Zebfx rack: the
// "Dynamics Processing" text rule bound to `rule`, which must outlive them.
void AddDynamicsProcessingRule(TemplateValueRules& rules, DynamicsProcessingText& rule);

}  // namespace karvel
