/*
 * Checks how the session model resets, its one-based tables, its fixed-length text and the version
 * rules. ResetSessionModel clears the normalised tables and header fields but keeps the tempo and
 * the raw tables. EmptyRawTables then clears the raw tables, and ResetWholeModel zeroes the tempo
 * too. Each table keeps an empty element 0 that count and iteration leave out. The version checks
 * match prefixes, are case-sensitive, and each compares only as many characters as its own text
 * holds.
 */
#include "reader/model.h"

#include <gtest/gtest.h>

#include "reader/version.h"

namespace karvel {
namespace {

TEST(SessionModel, ResetEmptiesTheNormalisedTablesAndHeader) {
  SessionModel m;
  // 140 is the tempo, the one header value the first reset has to keep.
  m.SessionHeader = {4, 4, 16, 44100, 12, 0.5, 25, 3, 16, 140};
  m.SessionFiles.append().Id = 1;
  m.SessionTracks.append();
  m.SessionMarkers.append();
  m.SessionClips.append();
  m.ClipFades.append();
  m.ClipEnvelopes.append();
  m.GroupList.append();
  m.LoopList.append();
  m.TrackVolumePoints.append();
  m.TrackPanPoints.append();
  m.TrackMutePoints.append();
  m.CueList.append();
  m.TrackEffects.append();
  m.EffectParams.append();
  ResetSessionModel(m);
  // CueList, TrackEffects and EffectParams are left out of this check because they are raw tables
  // that ResetSessionModel does not touch.
  EXPECT_TRUE(m.SessionFiles.empty() && m.SessionTracks.empty() && m.SessionMarkers.empty() &&
              m.SessionClips.empty() && m.ClipFades.empty() && m.ClipEnvelopes.empty() &&
              m.GroupList.empty() && m.LoopList.empty() && m.TrackVolumePoints.empty() &&
              m.TrackPanPoints.empty() && m.TrackMutePoints.empty());
  EXPECT_EQ(m.SessionHeader.MasterVolume, 1.0);
  EXPECT_EQ(m.SessionHeader.SampleRate, 0);
  EXPECT_EQ(m.SessionHeader.CTIPosition, 0);
  EXPECT_EQ(m.SessionHeader.VideoFrameRate, 0);
  EXPECT_EQ(m.SessionHeader.BitDepth, 0);
  EXPECT_EQ(m.SessionHeader.Tempo, 140);  // the reset alone leaves the tempo
  EXPECT_EQ(m.CueList.count(), 1u);       // raw tables go with EmptyRawTables

  EmptyRawTables(m, true);
  EXPECT_TRUE(m.CueList.empty() && m.TrackEffects.empty() && m.EffectParams.empty());
  ResetWholeModel(m);
  EXPECT_EQ(m.SessionHeader.Tempo, 0);
  // Index 0 is the table's placeholder, not the row appended earlier with Id 1.
  EXPECT_EQ(m.SessionFiles[0].Id, 0);  // element 0 exists and is empty
}

TEST(SessionModel, TablesAreOneBasedWithAnEmptyElementZero) {
  Table<LoopRecord> t;
  EXPECT_EQ(t.count(), 0u);
  t.append().ClipId = 7;
  t.append().ClipId = 8;
  EXPECT_EQ(t.count(), 2u);
  EXPECT_EQ(t[1].ClipId, 7);
  EXPECT_EQ(t[0].ClipId, 0);
  int sum = 0;
  // Iteration covers rows 1 to count only: 7 + 8 = 15, so element 0 adds nothing.
  for (const auto& row : t) sum += row.ClipId;
  EXPECT_EQ(sum, 15);
  // With two rows, index 2 is the last valid one, so index 3 throws.
  EXPECT_THROW(t[3], std::out_of_range);
  t.clear();
  // clear keeps the placeholder, so elements() still holds one entry.
  EXPECT_EQ(t.elements().size(), 1u);
}

TEST(SessionModel, FixedTextCutsAndTrims) {
  FixedText<255> name = std::string(300, 'x');
  EXPECT_EQ(name.str().size(), 255u);
  name = "   Lead vocal  ";
  EXPECT_EQ(name.str(), "Lead vocal");
  FixedText<4> kind = "wav ";
  EXPECT_EQ(kind, "wav");
  // Cutting "ab  cd" to three characters gives "ab ", and trimming then leaves "ab". Trimming
  // first would change nothing and leave "ab " after the cut.
  FixedText<3> cut = "ab  cd";  // cut first, then trimmed
  EXPECT_EQ(cut.str(), "ab");
}

TEST(VersionTests, EachRuleComparesItsOwnLength) {
  struct Case {
    const char* version;
    bool pro12, pro12a, pro20, pro200, pro21, supported;
  };
  // "Cool Edit Pro 1.2a" passes the 1.2 rule because only the length of "Cool Edit Pro 1.2" is
  // compared. "2.0x" passes the 2.0 rule but fails the 2.00 rule, and it is unsupported.
  const Case cases[] = {
      {"Cool Edit Pro 1.2", true, false, false, false, false, true},
      {"Cool Edit Pro 1.2a", true, true, false, false, false, true},
      {"Cool Edit Pro 2.00", false, false, true, true, false, true},
      {"Cool Edit Pro 2.0x", false, false, true, false, false, false},
      {"Cool Edit Pro 2.1", false, false, false, false, true, true},
      {"Cool Edit Pro 2.1D", false, false, false, false, true, true},
      {"Cool Edit Pro 1.0", false, false, false, false, false, false},
      {"Cool Edit Pro", false, false, false, false, false, false},
      {"cool edit pro 2.1", false, false, false, false, false, false},
      {"", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCoolEditPro12(c.version), c.pro12) << c.version;
    EXPECT_EQ(IsCoolEditPro12a(c.version), c.pro12a) << c.version;
    EXPECT_EQ(IsCoolEditPro20(c.version), c.pro20) << c.version;
    EXPECT_EQ(IsCoolEditPro200(c.version), c.pro200) << c.version;
    EXPECT_EQ(IsCoolEditPro21(c.version), c.pro21) << c.version;
    EXPECT_EQ(IsSupportedVersion(c.version), c.supported) << c.version;
  }
  for (const char* v : {"Cool Edit 2000 1.0", "Audition 1.0", "Audition 1.5", "Audition 2.0",
                        "Audition 3.0", "Audition 3.0 build 7283"}) {
    EXPECT_TRUE(IsSupportedVersion(v)) << v;
  }
  // "Audition 3" is shorter than "Audition 3.0" and fails, while a longer text with a build suffix
  // passes.
  EXPECT_FALSE(IsSupportedVersion("Audition 3"));
}

}  // namespace
}  // namespace karvel
