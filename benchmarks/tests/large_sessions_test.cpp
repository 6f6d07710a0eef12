// The figures' sessions hold what the figures say of them: the effect racks'
// automation reaches the document, every keyframe the session stores.

#include "benchmarks/large_sessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/import_ses.h"
#include "testing/converted_document.h"
#include "testing/test_files.h"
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

// The sessions of names in a language's set, converted with re-encoding on:
// every file and track they hold arrives by its name, a name's zero units
// left out.
TEST(NamesInASetSessions, EveryNameArrives) {
  const struct {
    const char* charset;
    std::u16string folder;
    std::u16string stem;
    std::string folderUtf8;
    std::string stemUtf8;
  } languages[] = {
      {"SHIFT-JIS", u"\u97F3\u697D", u"\u66F2", "\xE9\x9F\xB3\xE6\xA5\xBD", "\xE6\x9B\xB2"},
      {"GB2312", u"\u97F3\u4E50", u"\u6B4C", "\xE9\x9F\xB3\xE4\xB9\x90", "\xE6\xAD\x8C"},
      {"EUC-KR", u"\uC74C\uC545", u"\uB178\uB798", "\xEC\x9D\x8C\xEC\x95\x85",
       "\xEB\x85\xB8\xEB\x9E\x98"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.charset);
    const auto convert = [&](const std::string& bytes) {
      karvel::testing::TempDir dir;
      karvel::testing::WriteWholeFile(dir.file("in.ses"), bytes);
      SessionModel model;
      Options options;
      options.NonEnglishCheck = true;
      options.Charset = l.charset;
      std::string version;
      ImportSESFileInto(model, options, dir.file("in.ses"), version, dir.file("out.sesx"), 0);
      EXPECT_TRUE(options.LastDocumentWritten) << options.LastError;
      return karvel::testing::XmlDocument(karvel::testing::ReadWholeFile(dir.file("out.sesx")));
    };
    const std::string folder = "C:\\" + l.folderUtf8 + "\\";
    EXPECT_EQ(
        convert(ManyFileNamesSession(3, l.folder, l.stem, l.charset))
            .values("/sesx/files/file/@absolutePath"),
        (std::vector<std::string>{folder + l.stemUtf8 + " 1.wav", folder + l.stemUtf8 + " 2.wav",
                                  folder + l.stemUtf8 + " 3.wav"}));
    std::string repeated;
    for (int k = 0; k < 4; ++k) repeated += l.stemUtf8.substr(0, 3);
    EXPECT_EQ(convert(ZeroUnitsNameSession(4, l.folder, l.stem[0], l.charset))
                  .values("/sesx/files/file/@absolutePath"),
              std::vector<std::string>{folder + repeated + ".wav"});
    EXPECT_EQ(convert(ManyTracksSession(3)).values("//audioTrack/trackParameters/name"),
              (std::vector<std::string>{"Track 1", "Track 2", "Track 3"}));
  }
}

}  // namespace
}  // namespace karvel::bench
