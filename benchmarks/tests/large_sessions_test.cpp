// The figures' sessions hold what the figures say of them: the effect racks'
// automation reaches the document, every keyframe the session stores.

#include "benchmarks/large_sessions.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/converted_document.h"
#include "testing/xml_check.h"

namespace karvel::bench {
namespace {

struct RackShape {
  int tracks;
  int effects;
  int parameters;
  int keyframes;
};

class EffectRackSessionTest : public ::testing::TestWithParam<RackShape> {};

TEST_P(EffectRackSessionTest, EveryStoredKeyframeReachesTheDocument) {
  const RackShape s = GetParam();
  const std::string text =
      testing::ConvertedDocument(EffectRackSession(s.tracks, s.effects, s.parameters, s.keyframes));
  const testing::XmlDocument document(text);
  ASSERT_TRUE(document.ok()) << document.error();
  const long stored = EffectRackKeyframes(s.tracks, s.effects, s.parameters, s.keyframes);
  EXPECT_EQ(stored > 0, s.keyframes > 1);
  EXPECT_EQ(static_cast<long>(document.count("//audioTrack/effectsRack/slot//parameterKeyframe")),
            stored);
  // Every effect of every rack arrives, the Graphic Equalizer by its band count.
  EXPECT_EQ(document.count("//audioTrack/effectsRack/slot"),
            static_cast<std::size_t>(s.tracks * s.effects));
}

INSTANTIATE_TEST_SUITE_P(Shapes, EffectRackSessionTest,
                         ::testing::Values(RackShape{3, 8, 40, 4},  // the figures' shape
                                           RackShape{2, 8, 5, 2},   // fewer than any template
                                           RackShape{1, 3, 100, 3},
                                           RackShape{2, 8, 40, 1}));  // no automation

}  // namespace
}  // namespace karvel::bench
