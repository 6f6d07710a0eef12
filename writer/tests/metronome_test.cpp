// The metronome element, its sound sets and beat patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/metronome_pattern.h"
#include "writer/sections.h"

namespace karvel {
namespace {

// Members are initialized in declaration order, so state must stay after model and options, which
// it is built from; WriteMetronome appends its element to state.out.
class MetronomeTest : public ::testing::Test {
 protected:
  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

TEST_F(MetronomeTest, ElementMatchesGolden) {
  model.MetronomeSettings.Enabled = 1;
  model.MetronomeSettings.SoundSet = 8;
  model.MetronomeText = "1 2 3 2";
  state.trackIndex = 4;  // three tracks and the session's own master
  WriteMetronome(state);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/metronome_element.txt");
  testing::XmlDocument doc(state.out);
  EXPECT_TRUE(doc.ok()) << doc.error();
}

// Only Enabled equal to 1 writes "true", so 2 is "false" like 0. The metronome track's index is
// trackIndex plus one: 3 gives 4, 0 gives 1, 4 gives 5.
TEST_F(MetronomeTest, EnabledOnlyForOneAndIndexOneAboveTheNextTrack) {
  const struct {
    int32_t enabled, trackIndex;
    const char* written;
    const char* index;
  } cases[] = {{1, 3, "true", "4"}, {0, 0, "false", "1"}, {2, 4, "false", "5"}};
  for (const auto& c : cases) {
    // Each case is parsed as a document of its own, so the previous case's element must be cleared
    // first.
    state.out.clear();
    model.MetronomeSettings.Enabled = c.enabled;
    state.trackIndex = c.trackIndex;
    WriteMetronome(state);
    testing::XmlDocument doc(state.out);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("/metronome/@enabled"), (std::vector<std::string>{c.written}));
    EXPECT_EQ(doc.values("//metronomeTrack/@index"), (std::vector<std::string>{c.index}));
  }
}

// The whole input-to-pattern table is compared with one golden file. The inputs cover empty and
// blank text, doubled and trailing spaces, tabs, decimals and exponents, malformed tokens and both
// 16-bit bounds.
TEST(MetronomePattern, PatternsMatchGolden) {
  const char* inputs[] = {
      "",         "1 3 3 3", "1 2",         "1  2",         "3 2 1 ",   " 1",
      "0 4 -1 9", "   ",     "1.4 2.5 3.5", "2.6 .9e1 3e0", "1x 2,5 3", "+2 -2 1e",
      "1\t2 3",   "abc 2",   "32767 1",     "-32768 3",     "1e-400 2", "0.25e1 3E+0",
  };
  std::string table;
  for (const char* input : inputs) {
    table += "\"" + std::string(input) + "\" -> \"" + GetMetronomePattern(input) + "\"\n";
  }
  testing::ExpectMatchesGolden(table, "writer/tests/golden/metronome_patterns.txt");
}

// Each "1 2 3 " becomes the 28 characters "downBeat upBeat subdivision ", so 30000 repeats must
// give 840000 characters with nothing cut off.
TEST(MetronomePattern, LongPatternHasNoLengthLimit) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "1 2 3 ";  // 180000 characters
  const std::string pattern = GetMetronomePattern(text);
  EXPECT_EQ(pattern.size(), 30000u * std::string("downBeat upBeat subdivision ").size());
  EXPECT_EQ(pattern.substr(0, 28), "downBeat upBeat subdivision ");
}

// 32767 is accepted in the golden table, but 32767.5 rounds beyond it, so it fails like 32768,
// -32769 and 1e400. Each must throw WriteError carrying kErrorOverflow.
TEST(MetronomePattern, CodeBeyondSixteenBitsIsAnOverflowFailure) {
  for (const char* text : {"32768", "1 -32769", "1e400", "32767.5"}) {
    try {
      GetMetronomePattern(text);
      ADD_FAILURE() << text << " gave a pattern";
    } catch (const WriteError& e) {
      EXPECT_EQ(e.number(), kErrorOverflow) << text;
    }
  }
}

TEST_F(MetronomeTest, SoundSets) {
  const char* names[] = {"African 1", "African 2", "Beeps",   "Cymbals", "Kit",
                         "Latin 1",   "Latin 2",   "Latin 3", "Sticks",  "Tabla"};
  // Codes 0 to 9 map to the names in list order. Any other 16-bit value falls back to "Kit", which
  // is code 4.
  for (int16_t n = 0; n <= 9; ++n) EXPECT_EQ(GetMetronomeSoundSet(n), names[n]);
  for (int16_t n : {-1, 10, 32767, -32768}) EXPECT_EQ(GetMetronomeSoundSet(n), "Kit") << n;

  // A stored sound set of 32768 does not fit 16 bits, so WriteMetronome throws the overflow error
  // instead of writing an element.
  model.MetronomeSettings.SoundSet = 32768;
  try {
    WriteMetronome(state);
    ADD_FAILURE() << "sound set 32768 was written";
  } catch (const WriteError& e) {
    EXPECT_EQ(e.number(), kErrorOverflow);
  }
}

}  // namespace
}  // namespace karvel
