// Parameter texts applied to 15.Zebfx records, with the equaliser rules.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "reader/effects/effect_templates.h"
#include "reader/effects/parameter_conversions.h"

namespace karvel {
namespace {

struct RecordShape {
  int32_t paramNumber;
  const char* formula;
  double value;
};

// A model with one earlier effect's rows and then the effect under test, as a
// rack reader leaves it after LoadEffectTemplate.
struct ValuesTest : ::testing::Test {
  SessionModel model;
  EffectRun run;
  RackEntry* entry = nullptr;

  ValuesTest() { model.SessionHeader.SampleRate = 44100; }

  void effect(const std::string& name, const std::vector<RecordShape>& records) {
    for (int i = 0; i < 3; ++i) model.EffectParams.append().EffectName = "Earlier";
    entry = &model.TrackEffects.append();
    entry->EffectName = name;
    entry->ComponentId = "GUID";
    run.start = model.EffectParams.count() + 1;
    for (const RecordShape& s : records) {
      EffectParamRecord& r = model.EffectParams.append();
      r.EffectName = name;
      r.Texts = &texts.emplace_back();
      texts.back().ParamNumber = s.paramNumber;
      texts.back().Formula = s.formula;
      r.Value = s.value;
    }
    run.end = model.EffectParams.count();
  }
  std::deque<ParameterTexts> texts;  // as the records' template would hold them
  // n records numbered 1..n with identity formulas and the value -1.
  void numbered(const std::string& name, int n) {
    std::vector<RecordShape> records;
    for (int k = 1; k <= n; ++k) records.push_back({k, "value#", -1});
    effect(name, records);
  }
  double value(int n) { return RecordOfEffect(model, run, n)->Value; }
  int apply(std::string_view text, std::string_view sessionName = "",
            TemplateValueRules rules = {ValueSeparators::CommaOrZeroByte, false, {}, {}}) {
    return ApplyTemplateValues(model, text,
                               sessionName.empty() ? entry->EffectName.str() : sessionName, *entry,
                               run, rules);
  }
  void expectEarlierUntouched() {
    for (std::size_t row = 1; row <= 3; ++row)
      EXPECT_EQ(model.EffectParams[row].EffectName, "Earlier");
  }
};

std::string Utf16(std::string_view ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

TEST_F(ValuesTest, SeparatorsOfTheTwoReaders) {
  const TemplateValueRules bus{ValueSeparators::CommaOrLastByte, false, {}, {}};
  const TemplateValueRules tkfx{ValueSeparators::CommaOrZeroByte, false, {}, {}};
  const struct {
    std::string text;
    const TemplateValueRules* rules;
    std::vector<double> expected;  // records 1..3; -1 untouched
  } cases[] = {
      {Utf16("1.5,,3"), &bus, {1.5, 0, 3}},  // UTF-16: the last byte is a zero
      // The last byte ends the value and is not in it; a value left empty so is none.
      {"1,2,3", &bus, {1, 2, -1}},
      {"1,2,34", &bus, {1, 2, 3}},
      {std::string("1,2,3\0", 6), &tkfx, {1, 2, 3}},
      {"1,2,3", &tkfx, {1, 2, -1}},  // the third value is never ended
      {std::string("1,,3\0", 5), &tkfx, {1, 0, 3}},
      {std::string("1\0"
                   "2,3\0",
                   6),
       &tkfx,
       {1, 2, 3}},
      {std::string(" 7 ,x,\0", 7), &tkfx, {7, 0, 0}},
      {"", &bus, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    model = SessionModel{};
    numbered("Echo", 3);
    EXPECT_EQ(apply(c.text, "", *c.rules), 0);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(value(n), c.expected[n - 1]) << n << " of " << c.text;
  }
}

TEST_F(ValuesTest, LookupFormulaAndNineDecimalRounding) {
  effect("Echo", {{2, "/3", -1}, {1, "value#*10", -1}, {1, "value#", -1}, {9, "value#", -1}});
  EXPECT_EQ(apply(std::string("1,1,5\0", 6)), 0);
  EXPECT_DOUBLE_EQ(value(1), 1.0 / 3);  // full double without the rounding
  EXPECT_EQ(value(2), 10);              // only the first record of a number takes it
  EXPECT_EQ(value(3), -1);
  EXPECT_EQ(value(4), -1);  // value 3 has no record; it is dropped

  apply(std::string("0,1\0", 4), "", {ValueSeparators::CommaOrZeroByte, true, {}, {}});
  EXPECT_EQ(value(1), 0.333333333);
}

TEST_F(ValuesTest, AFailingValueChangesNothingAndTheNextOneFollows) {
  effect("Echo", {{1, "value#/0", 4}, {2, "/x", 5}, {3, "value#", 6}, {4, "value#", 7}});
  EXPECT_EQ(apply(std::string("1,2,3,1e999\0", 12)), 3);
  EXPECT_EQ(value(1), 4);
  EXPECT_EQ(value(2), 5);
  EXPECT_EQ(value(3), 3);
  EXPECT_EQ(value(4), 7);
}

std::string Values(const std::vector<std::pair<int, std::string>>& at, int count) {
  std::vector<std::string> values(static_cast<std::size_t>(count), "0");
  for (const auto& [k, v] : at) values[static_cast<std::size_t>(k - 1)] = v;
  std::string text;
  for (const std::string& v : values) text += v + ",";
  return text;
}

TEST_F(ValuesTest, GraphicEqualizerBandCount) {
  const struct {
    const char* count;
    std::size_t records;
    const char* name;
    const char* id;
  } cases[] = {
      {"10", 15, "Graphic Equalizer (10 Bands)", "3792d46f-5036-4be6-ab5a-177622246a5d"},
      {"20", 25, "Graphic Equalizer (20 Bands)", "0e133ef5-2371-48db-9b72-b4c441460391"},
      {"15", 20, "Graphic Equalizer", "GUID"},
      {"30", 35, "Graphic Equalizer", "GUID"},
      {"45", 35, "Graphic Equalizer", "GUID"},
      {"14.5", 19, "Graphic Equalizer", "GUID"},  // the table's 38 - 15.5 rows: 22.5 gives 22
      {"-100", 0, "Graphic Equalizer", "GUID"},   // never more than the effect's own
  };
  for (const auto& c : cases) {
    model = SessionModel{};
    std::vector<RecordShape> records(35, {0, "value#", 0.25});
    records[12].paramNumber = 33;  // survives every count but the last
    effect("Graphic Equalizer", records);
    apply(Values({{33, c.count}}, 33));
    EXPECT_EQ(run.size(), c.records) << c.count;
    EXPECT_EQ(model.EffectParams.count(), 3 + c.records) << c.count;
    EXPECT_EQ(entry->EffectName, c.name) << c.count;
    EXPECT_EQ(entry->ComponentId, c.id) << c.count;
    for (std::size_t row = run.start; row <= run.end; ++row) {
      EXPECT_EQ(model.EffectParams[row].EffectName, c.name) << c.count;
    }
    // The record of number 33 receives the formula of 0 when the rule ran.
    if (run.size() > 12) {
      const double count = std::stod(c.count);
      EXPECT_EQ(value(13), count < 30 ? 0 : count) << c.count;
    }
    expectEarlierUntouched();
  }
}

TEST_F(ValuesTest, GraphicEqualizerMasterValueEndsTheValues) {
  std::vector<RecordShape> records;
  for (int k = 1; k <= 36; ++k) records.push_back({k, "value#", -1});
  effect("Graphic Equalizer", records);
  EXPECT_EQ(apply(Values({{1, "7"}, {33, "30"}, {34, "120"}, {35, "9"}}, 36)), 0);
  EXPECT_EQ(value(3), 1.0);
  EXPECT_EQ(value(1), 7);
  EXPECT_EQ(value(34), -1);  // value 34 takes no record
  EXPECT_EQ(value(35), -1);  // nor anything after it

  // An effect with fewer than three records takes the master value nowhere.
  model = SessionModel{};
  effect("Graphic Equalizer", {{1, "value#", -1}, {2, "value#", -1}});
  EXPECT_EQ(apply(Values({{33, "30"}, {34, "120"}}, 34)), 0);
  EXPECT_EQ(value(1), 0);
  EXPECT_EQ(value(2), 0);
  expectEarlierUntouched();
}

// The record positions the Parametric Equalizer rules expect: bands at
// 5, 9, 13, 17, 21 (numbers 11 to 15), their Q at 6, 10 ..., constant Q at
// 26, bandwidths at 33 to 37 (numbers 16 to 20).
void ParametricLayout(ValuesTest& t, std::size_t records = 37) {
  std::vector<RecordShape> r(records, {0, "value#", 0});
  const auto at = [&r](int n, int k) {
    if (static_cast<std::size_t>(n) <= r.size()) r[static_cast<std::size_t>(n - 1)].paramNumber = k;
  };
  at(1, 2);
  at(2, 3);
  at(3, 4);
  at(25, 26);
  at(26, 1);
  for (int b = 0; b < 5; ++b) {
    at(5 + 4 * b, 11 + b);
    at(7 + 4 * b, 21 + b);
    at(33 + b, 16 + b);
  }
  t.effect("Parametric Equalizer", r);
}

TEST_F(ValuesTest, ParametricEqualizerTranslation) {
  ParametricLayout(*this);
  EXPECT_EQ(apply(Values({{2, "1000"},
                          {3, "0"},
                          {4, "-20"},
                          {11, "1000"},
                          {16, "1"},
                          {17, "1"},
                          {18, "1"},
                          {19, "1"},
                          {20, "1"},
                          {21, "48"},
                          {26, "0"}},
                         26)),
            0);
  EXPECT_DOUBLE_EQ(value(1), (1000.0 - 20) / 22030);
  EXPECT_EQ(value(2), 0.5);
  EXPECT_DOUBLE_EQ(value(3), -40.0 / 22030);
  EXPECT_DOUBLE_EQ(value(5), (1000.0 - 20) / 22030);
  EXPECT_EQ(value(7), 1.0);
  EXPECT_DOUBLE_EQ(value(25), 96.0 / 144);
}

TEST_F(ValuesTest, ParametricEqualizerConstantQ) {
  // Set: the Q records take the bandwidth records' values / 10000.
  ParametricLayout(*this);
  apply(Values({{1, "1"}, {11, "100"}, {12, "200"}, {16, "2"}, {17, "4"}, {26, "0"}}, 26));
  EXPECT_EQ(value(26), 1);
  EXPECT_DOUBLE_EQ(value(6), 2.0 / 10000);
  EXPECT_DOUBLE_EQ(value(10), 4.0 / 10000);
  EXPECT_EQ(value(33), 2);

  // Clear: the bandwidth records take (f / their value) / 10000, f from the
  // band's frequency record.
  model = SessionModel{};
  ParametricLayout(*this);
  apply(Values({{1, "0"},
                {11, "1020"},
                {12, "20"},
                {16, "2"},
                {17, "4"},
                {18, "1"},
                {19, "1"},
                {20, "1"},
                {26, "0"}},
               26));
  EXPECT_EQ(value(26), 0);
  EXPECT_NEAR(value(33), 1020.0 / 2 / 10000, 1e-12);
  EXPECT_NEAR(value(34), 20.0 / 4 / 10000, 1e-12);
  EXPECT_EQ(value(6), 0);
}

TEST_F(ValuesTest, ParametricEqualizerFailuresAndShortTemplates) {
  // A bandwidth of 0 under a clear flag: value 26 fails and changes nothing.
  ParametricLayout(*this);
  EXPECT_EQ(apply(Values({{26, "0"}}, 26)), 1);
  EXPECT_EQ(value(25), 0);
  EXPECT_EQ(value(26), 0);

  // nyq = 20: the frequency values 2, 4 and 11 fail, the gain does not.
  model = SessionModel{};
  model.SessionHeader.SampleRate = 40;
  ParametricLayout(*this);
  RecordOfEffect(model, run, 1)->Value = 0.75;
  EXPECT_EQ(apply(Values({{2, "1000"}, {3, "0"}, {11, "5"}}, 11)), 3);
  EXPECT_EQ(value(1), 0.75);
  EXPECT_EQ(value(2), 0.5);
  EXPECT_EQ(value(33), 0);  // the first store of value 11 is undone with it

  // A template of 26 records: the rules skip what lies beyond it.
  model = SessionModel{};
  model.SessionHeader.SampleRate = 44100;
  ParametricLayout(*this, 26);
  EXPECT_EQ(apply(Values({{1, "1"}, {11, "1000"}, {26, "0"}}, 26)), 0);
  EXPECT_EQ(value(26), 1);
  EXPECT_EQ(model.EffectParams.count(), 3 + 26u);
  expectEarlierUntouched();
}

TEST_F(ValuesTest, CallersEffectRulesRunAroundTheBandCount) {
  numbered("Dynamics Processing", 3);
  std::vector<int> seen;
  TemplateValueRules rules{ValueSeparators::CommaOrZeroByte, false, {}, {}};
  rules.beforeBandCount = [](TemplateValueStep& step) { step.v *= 2; };
  rules.afterMasterValue = [&seen](TemplateValueStep& step) {
    seen.push_back(step.k);
    EXPECT_EQ(step.effectName, "Dynamics Processing");
    EXPECT_DOUBLE_EQ(step.nyq, 22050);
    if (step.k != 2) return false;
    RecordOfEffect(step.model, step.run, 3)->Value = step.v;
    return true;  // stored by the rule: no lookup for value 2
  };
  apply(std::string("1,2,3\0", 6), "", rules);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(value(1), 2);
  EXPECT_EQ(value(2), -1);
  EXPECT_EQ(value(3), 6);
}

}  // namespace
}  // namespace karvel
