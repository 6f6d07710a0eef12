// The effect templates the program ships: installed beside it, and every file
// in the format the reader expects, with the record positions its rules use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "reader/effects/effect_templates.h"
#include "reader/effects/parameter_conversions.h"
#include "reader/effects/template_text.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;

// Source copies of the shipped templates; each one is compared byte for byte with the copy the
// program's lookup finds.
const std::string kSourceFolder = std::string(KARVEL_SOURCE_DIR) + "/templates";

// Returns false when the suffix is longer than the text, so compare() never gets a start position
// before the text begins; "a" against ".Zebfx" gives false.
bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Keeps only names ending in ".Zebfx". They are sorted because directory_iterator gives no fixed
// order, and the binary_search on the fallback list name needs a sorted vector.
std::vector<std::string> ShippedNames() {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(kSourceFolder)) {
    const std::string name = item.path().filename().string();
    if (EndsWith(name, ".Zebfx")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// regex_match needs the whole text to match, so only bare lowercase ids pass; uppercase hex or
// braces fail.
bool IsGuid(const std::string& text) {
  static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  return std::regex_match(text, guid);
}

// The installed copy, read by the program's own lookup.
std::string Installed(const std::string& name) {
  // When the lookup finds nothing, the failure is recorded and an empty path is returned, so the
  // caller's checks go on and fail on their own.
  const std::optional<std::string> path = FindTemplateFile(Options{}, name);
  EXPECT_TRUE(path.has_value()) << name << " is not installed beside the program";
  return path.value_or("");
}

TEST(ShippedTemplates, InstalledUnchangedWithCrLfLines) {
  const std::vector<std::string> names = ShippedNames();
  ASSERT_FALSE(names.empty());
  // The fallback list must be among the shipped files.
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), std::string(kFallbackListName)));
  for (const std::string& name : names) {
    const std::string bytes = ReadWholeFile(kSourceFolder + "/" + name);
    EXPECT_EQ(ReadWholeFile(Installed(name)), bytes) << name;
    // Asserted first because substr(size - 2) on a text shorter than two bytes would start past
    // its end and throw.
    ASSERT_GE(bytes.size(), 2u) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
    // Each LF must follow a CR and each CR must precede an LF, so the only line ends allowed are
    // CRLF pairs.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // The cast makes bytes of 0x80 and above compare as large values rather than negative ones,
      // so the printable-range check rejects them.
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": a lone LF at " << i;
      }
      if (c == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << ": a lone CR at " << i;
      }
      // Only printable ASCII and the line-end bytes pass; a tab fails.
      EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << name << ": byte " << i;
    }
  }
}

EffectTemplate ReadShipped(const std::string& name) {
  // Any name without the track suffix is read as a bus template, the fallback list included, so
  // callers must skip it.
  const TemplateKind kind =
      EndsWith(name, kTrackTemplateSuffix) ? TemplateKind::Track30 : TemplateKind::Bus15;
  return ReadEffectTemplate(Installed(name), kind, true, "");
}

TEST(ShippedTemplates, EveryTemplateInItsFormat) {
  for (const std::string& name : ShippedNames()) {
    if (name == kFallbackListName) continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(EndsWith(name, kTrackTemplateSuffix) || EndsWith(name, kBusTemplateSuffix));
    const bool track = EndsWith(name, kTrackTemplateSuffix);
    const EffectTemplate t = ReadShipped(name);
    ASSERT_FALSE(t.Parameters.empty());  // else the entry keeps no name and no id
    const std::size_t n = t.Parameters.size();
    // With n = 5 parameters the file must hold exactly 3 + 10 + 4 = 17 lines.
    EXPECT_EQ(ReadTemplateLines(Installed(name), "").size(), 3 + 2 * n + 4) << "no stray lines";
    EXPECT_FALSE(t.Name.empty());
    // Only ids of at least medium confidence ship; the Graphic Equalizer's
    // come from the reader's band rule alone.
    const bool graphicEqualizer = t.Name == "Graphic Equalizer (30 Bands)";
    // The Graphic Equalizer must ship with an empty id; every other template needs a lowercase
    // GUID.
    EXPECT_TRUE(graphicEqualizer ? t.ComponentId.empty() : IsGuid(t.ComponentId)) << t.ComponentId;
    std::set<std::string> newNames, oldNames;
    std::set<int32_t> numbers;
    for (const TemplateParameter& p : t.Parameters) {
      SCOPED_TRACE(p.SesxParamName + " / " + p.SesParamName);
      EXPECT_LE(p.Formula.size(), 50u) << "the model once kept 50 characters of a formula";
      // The formula is evaluated at two sample inputs, one for each value of the flag; only a
      // finite result is required.
      EXPECT_TRUE(std::isfinite(EvaluateTemplateFormula(p.Formula, 0.5, false)));
      EXPECT_TRUE(std::isfinite(EvaluateTemplateFormula(p.Formula, -12, true)));
      EXPECT_GE(p.ParamNumber, 0);
      EXPECT_TRUE(std::isfinite(p.Value));
      EXPECT_LE(p.NumberFormat.size(), 20u);
      // Names and numbers are unique: a second record of one would never be found.
      EXPECT_TRUE(p.SesxParamName.empty() || newNames.insert(p.SesxParamName).second);
      EXPECT_TRUE(p.SesParamName.empty() || oldNames.insert(p.SesParamName).second);
      // In bus templates a nonzero parameter number may appear once; 0 may repeat, and track
      // templates are exempt.
      EXPECT_TRUE(track || p.ParamNumber == 0 || numbers.insert(p.ParamNumber).second);
      // Bus templates must leave the old-format name empty.
      EXPECT_TRUE(track || p.SesParamName.empty());
    }
  }
}

TEST(ShippedTemplates, FallbackListLines) {
  const std::vector<std::string> lines =
      ReadTemplateLines(Installed(std::string(kFallbackListName)), "");
  ASSERT_FALSE(lines.empty());
  std::set<std::string> keys;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::optional<FallbackEffect> effect = ParseFallbackLine(line, "");
    ASSERT_TRUE(effect.has_value());
    // Names must be unique, or the lookup by name below could return another line's id.
    EXPECT_TRUE(keys.insert(effect->Name).second);
    EXPECT_TRUE(IsGuid(effect->ComponentId));
    // If a line has no '|', find() gives npos and substr keeps the whole line, which then fails
    // the confidence check.
    const std::string confidence = line.substr(0, line.find('|'));
    EXPECT_TRUE(confidence == "confirmed" || confidence == "high" || confidence == "medium");
    const std::optional<FallbackEffect> found = FindFallbackEffect(Options{}, effect->Name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->ComponentId, effect->ComponentId);
  }
}

// The record positions that the reader's rules address.
TEST(ShippedTemplates, RecordPositionsTheRulesExpect) {
  const EffectTemplate pe15 = ReadShipped("Parametric Equalizer15.Zebfx");
  EXPECT_EQ(pe15.Name, "Parametric Equalizer");
  ASSERT_GE(pe15.Parameters.size(), 37u);
  for (int b = 0; b < 5; ++b) {
    // Band b's record is at 4 + 4b with number 11 + b: b = 0 is record 4, number 11; b = 4 is
    // record 20, number 15.
    EXPECT_EQ(pe15.Parameters[static_cast<std::size_t>(4 + 4 * b)].ParamNumber, 11 + b);
  }
  EXPECT_EQ(ReadShipped("Parametric Equalizer30.Zebfx").Name, "Parametric Equalizer");

  for (const char* name : {"Graphic Equalizer15.Zebfx", "Graphic Equalizer30.Zebfx"}) {
    SCOPED_TRACE(name);
    const EffectTemplate ge = ReadShipped(name);
    ASSERT_GE(ge.Parameters.size(), 33u);
    // The last 30 records are the bands; with 33 records the first band is record 3.
    const std::size_t first = ge.Parameters.size() - 30;
    // Names beyond the tenth band are not documented: left blank, not guessed.
    for (std::size_t b = 0; b < 30; ++b) {
      EXPECT_EQ(ge.Parameters[first + b].SesxParamName,
                b < 10 ? "EQ Band " + std::to_string(b + 1) : std::string());
    }
    EXPECT_EQ(ge.Parameters[2].SesxParamName, "Range");  // the master value's record
    EXPECT_NE(ge.Parameters[0].SesParamName, "Number of Bands");
  }

  const EffectTemplate mixer = ReadShipped("Channel Mixer15.Zebfx");
  EXPECT_EQ(mixer.Name, "Channel Mixer");
  EXPECT_GE(mixer.Parameters.size(), 11u);
  EXPECT_EQ(ReadShipped("Dynamics Processing15.Zebfx").Name, "Dynamics Processing");

  const EffectTemplate flanger = ReadShipped("Flanger30.Zebfx");
  // The flanger's last record must not carry this old-format name.
  EXPECT_NE(flanger.Parameters.back().SesParamName, "Modulation Rate");
}

// The editor's own default settings, run through the shipped Parametric
// Equalizer and the reader's rules, give the defaults the template ships:
// the template and the rules agree on every position they share.
TEST(ShippedTemplates, ParametricEqualizerDefaultsAgreeWithTheRules) {
  SessionModel model;
  model.SessionHeader.SampleRate = 44100;
  RackEntry& entry = model.TrackEffects.append();
  entry.EffectName = "Parametric Equalizer";
  // The run covers rows start to end inclusive, as the loops below assume.
  EffectRun run = LoadEffectTemplate(model, Installed("Parametric Equalizer15.Zebfx"),
                                     TemplateKind::Bus15, entry, {1, 20001, 0, false}, true);
  // Defaults are copied before the apply step below, because it overwrites these same rows.
  std::vector<double> defaults;
  for (std::size_t row = run.start; row <= run.end; ++row)
    defaults.push_back(model.EffectParams[row].Value);
  // Constant Q off, shelves at 40 Hz and 18 kHz, bands at 50 Hz times 4^b
  // with Q 2, every gain 0 dB.
  std::vector<std::string> values(26, "0");
  values[1] = "40";
  values[3] = "18000";
  for (int b = 0; b < 5; ++b) {
    // 50 << 2b is 50 × 4^b: 50, 200, 800, 3200 and 12800 Hz.
    values[static_cast<std::size_t>(10 + b)] = std::to_string(50 << (2 * b));
    values[static_cast<std::size_t>(15 + b)] = "2";
  }
  std::string text;
  // A comma-terminated list of 26 values, matching the comma separator passed below.
  for (const std::string& v : values) text += v + ",";
  ASSERT_EQ(ApplyTemplateValues(model, text, "Parametric Equalizer", entry, run,
                                {ValueSeparators::CommaOrZeroByte, true, {}, {}}),
            0);
  for (std::size_t row = run.start; row <= run.end; ++row) {
    const EffectParamRecord& r = model.EffectParams[row];
    // Rows numbered 0 and the ConstantQ row are skipped; the comparison covers only the positions
    // both sides address.
    if (r.texts().ParamNumber == 0 || r.texts().SesxParamName == "ConstantQ") continue;
    // The tolerance allows for rounding between the template's text values and the converted ones.
    EXPECT_NEAR(r.Value, defaults[row - run.start], 2e-6) << r.texts().SesxParamName.str();
  }
}

}  // namespace
}  // namespace karvel
