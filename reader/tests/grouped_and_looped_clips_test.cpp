// Clip groups and loops from file to document, in sessions as they are saved:
// each group lists the clips whose block records name it, in every version,
// and the clips a Cool Edit Pro 2.00 loop list names are looped.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/converted_document.h"
#include "testing/session_builder.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::RichClip;
using testing::RichSession;
using testing::SessionBuilder;
using testing::XmlDocument;

// XPath to the audio track whose name the fixture gives to the clip's track index.
std::string trackPath(const RichSession& s, const RichClip& clip) {
  return "/sesx/session/tracks/audioTrack[trackParameters/name='" + s.trackNames[clip.track] + "']";
}
// Picks the clip on that track by its start point, so clips on one track need distinct starts.
std::string clipPath(const RichSession& s, const RichClip& clip) {
  return trackPath(s, clip) + "/audioClip[@startPoint='" + std::to_string(clip.start) + "']";
}
// Returns the single value at the path. Any other count is recorded as a failure, and no match
// yields an empty string so the caller can keep checking.
std::string one(const XmlDocument& doc, const std::string& xpath) {
  const std::vector<std::string> v = doc.values(xpath);
  EXPECT_EQ(v.size(), 1u) << xpath;
  return v.empty() ? std::string() : v.front();
}

// "clipID trackID" of every item of the group.
std::multiset<std::string> itemsOfGroup(const XmlDocument& doc, int32_t group) {
  // Clip and track ids are paired by position, so the two attribute lists must be the same length.
  // A multiset keeps a clip listed twice as two items.
  const std::string items =
      "/sesx/session/clipGroups/clipGroup[name='Group " + std::to_string(group) + "']/item";
  const std::vector<std::string> clips = doc.values(items + "/@clipID");
  const std::vector<std::string> tracks = doc.values(items + "/@trackID");
  EXPECT_EQ(clips.size(), tracks.size());
  std::multiset<std::string> result;
  for (std::size_t i = 0; i < clips.size() && i < tracks.size(); ++i) {
    result.insert(clips[i] + " " + tracks[i]);
  }
  return result;
}

// Runs once for each session version the fixtures can build.
class GroupedClips : public ::testing::TestWithParam<std::string> {};

// The expected items are built from the ids the document itself wrote for each clip and its track,
// so the check holds whatever ids the converter assigns. Each clip's looped attribute must also
// match the fixture.
TEST_P(GroupedClips, EachGroupListsExactlyItsClipsByTheirWrittenIds) {
  const RichSession s = testing::BuildGroupedSession(GetParam());
  const XmlDocument doc(testing::ConvertedDocument(s.bytes));
  ASSERT_TRUE(doc.ok()) << doc.error();
  ASSERT_EQ(s.groupIds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(doc.count("/sesx/session/clipGroups/clipGroup"), 2u);
  for (const int32_t group : s.groupIds) {
    SCOPED_TRACE("group " + std::to_string(group));
    std::multiset<std::string> expected;
    std::set<std::size_t> tracks;
    for (const RichClip& clip : s.clips) {
      if (clip.groupId != group) continue;
      expected.insert(one(doc, clipPath(s, clip) + "/@id") + " " +
                      one(doc, trackPath(s, clip) + "/@id"));
      tracks.insert(clip.track);
    }
    EXPECT_EQ(tracks.size(), 2u);  // the fixture's groups span two tracks
    EXPECT_EQ(itemsOfGroup(doc, group), expected);
  }
  for (const RichClip& clip : s.clips) {
    SCOPED_TRACE("clip " + std::to_string(clip.storedId));
    EXPECT_EQ(one(doc, clipPath(s, clip) + "/@looped"), clip.looped ? "true" : "false");
  }
}

// Each instance is named from its version string through VersionTestName.
INSTANTIATE_TEST_SUITE_P(Versions, GroupedClips, ::testing::ValuesIn(testing::SessionVersions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return testing::VersionTestName(info.param);
                         });

// Splits the document into lines so two conversions can be compared line by line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CoolEditPro200Loops, TheListedClipsAreLoopedAndNothingElseOfThemChanges) {
  const RichSession s = testing::BuildGroupedSession("Cool Edit Pro 2.00");
  const std::string looped = testing::ConvertedDocument(s.bytes);
  const XmlDocument doc(looped);
  ASSERT_TRUE(doc.ok()) << doc.error();
  std::size_t loopedClips = 0;
  for (const RichClip& clip : s.clips) {
    SCOPED_TRACE("clip " + std::to_string(clip.storedId));
    loopedClips += clip.looped ? 1 : 0;
    EXPECT_EQ(one(doc, clipPath(s, clip) + "/@looped"), clip.looped ? "true" : "false");
  }
  ASSERT_EQ(loopedClips, 2u);
  ASSERT_EQ(s.clips.size(), 5u);

  // Without its loop list the document differs only in those two attributes:
  // no stretch, no other value of the clip.
  const std::vector<std::string> with = linesOf(looped);
  // WithChunkData with nullopt gives the same session with its loop chunk taken out.
  const std::vector<std::string> without =
      linesOf(testing::ConvertedDocument(testing::WithChunkData(s.bytes, "loop", std::nullopt)));
  ASSERT_EQ(with.size(), without.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < with.size(); ++i) {
    if (with[i] == without[i]) continue;
    ++differing;
    std::string expected = without[i];
    // Each differing line must be the unlooped line with looped="false", 14 characters, replaced
    // by looped="true".
    const std::size_t at = expected.find(R"(looped="false")");
    ASSERT_NE(at, std::string::npos) << without[i];
    expected.replace(at, 14, R"(looped="true")");
    EXPECT_EQ(with[i], expected);
  }
  EXPECT_EQ(differing, 2u);
}

// Each malformed or foreign loop chunk must give exactly the document of a session with no loop
// chunk, not an error. An id list takes 4 bytes of count plus 4 per id, so the 180-byte record
// with count 1 does not fit the 8 bytes it would need.
TEST(CoolEditPro200Loops, ALoopChunkOfAnotherFormIsPassedOver) {
  const RichSession s = testing::BuildGroupedSession("Cool Edit Pro 2.00");
  const std::string unlooped =
      testing::ConvertedDocument(testing::WithChunkData(s.bytes, "loop", std::nullopt));
  const int32_t id = s.clips[1].storedId;
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"an empty list", Bytes().i32(0).str()},
      {"one byte more", Bytes().i32(2).i32(id).i32(id).zeros(1).str()},
      {"one id short", Bytes().i32(2).i32(id).str()},
      {"a negative count", Bytes().i32(-1).str()},
      {"a count cut short", Bytes().i16(1).str()},
      {"a record of the later versions",
       Bytes().i32(1).i32(id).zeros(36).i32(1000).zeros(132).str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testing::ConvertedDocument(testing::WithChunkData(s.bytes, "loop", c.data)),
              unlooped);
  }
}

TEST(CoolEditPro200Loops, TheListOfIdsIsPassedOverByTheVersionsThatStoreNone) {
  // In these versions even a well-formed id list naming a clip changes nothing in the document.
  for (const char* version :
       {"Cool Edit 2000 1.0", "Cool Edit Pro 1.2", "Cool Edit Pro 2.1", "Audition 1.0"}) {
    SCOPED_TRACE(version);
    const RichSession s = testing::BuildGroupedSession(version);
    const std::string list = Bytes().i32(1).i32(s.clips[1].storedId).str();
    EXPECT_EQ(testing::ConvertedDocument(testing::WithChunkData(s.bytes, "loop", list)),
              testing::ConvertedDocument(s.bytes));
  }
}

// Three "bk20" blocks of group 1, the clips' source; "blk " blocks of the
// second (group 2) and the third (no group). The "blk " record's group holds.
TEST(BlockAndBlock20Groups, TheBlockRecordsGroupHoldsWhereTheyDisagree) {
  // Clip 1 has only a bk20 record and keeps group 1. The blk records of clips 2 and 3 say 2 and 0,
  // and those values win. Audition 1.0 writes its blk records in another form.
  for (const char* version : {"Cool Edit Pro 2.00", "Cool Edit Pro 2.1", "Audition 1.0"}) {
    SCOPED_TRACE(version);
    std::string bk20, blk;
    for (int32_t id = 1; id <= 3; ++id) {
      BlockRecord72 b;
      b.ClipId = id;
      b.GroupId = 1;
      bk20 += testing::Block20RecordBytes(b);
      if (id == 1) continue;
      BlockRecord r;
      r.ClipId = id;
      r.GroupId = id == 2 ? 2 : 0;
      blk += std::string(version) == "Audition 1.0" ? testing::BlockFileRecordBytes(r)
                                                    : testing::StoredBlockRecordBytes(r);
    }
    testing::TempDir dir;
    const std::string path = SessionBuilder()
                                 .header()
                                 .version(version)
                                 .chunk("bk20", testing::Block20ChunkData(3, bk20))
                                 .chunk("blk ", testing::BlockChunkData(2, blk))
                                 .writeTo(dir.file("in.ses"));
    SessionModel model;
    Options options;
    ASSERT_TRUE(ReadSESFileInto(model, options, path));
    ASSERT_EQ(model.SessionClips.count(), 3u);
    for (std::size_t i = 1; i <= 3; ++i) {
      const SessionClipRecord& c = model.SessionClips[i];
      // The model holds clip ids shifted by kClipIdOffset, so subtracting it recovers the written
      // id.
      const int32_t stored = c.ClipId - kClipIdOffset;
      EXPECT_EQ(c.GroupId, stored == 1 ? 1 : stored == 2 ? 2 : 0) << "clip " << stored;
    }
  }
}

// Declares a blk chunk of size -4. The import must fail with a ReadError whose message names the
// file and the chunk.
TEST(BlockAndBlock20Groups, ACoolEditPro200BlockChunkWithANegativeSizeIsStillRefused) {
  testing::TempDir dir;
  const std::string path = SessionBuilder()
                               .sizedForm()
                               .header()
                               .version("Cool Edit Pro 2.00")
                               .chunkWithSize("blk ", -4, "ab")
                               .writeTo(dir.file("in.ses"));
  SessionModel model;
  Options options;
  std::string version;
  try {
    ImportSESFileInto(model, options, path, version, dir.file("out.sesx"), 0);
    ADD_FAILURE() << "no read error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "\"" + path + "\": chunk \"blk \" has a negative size");
  }
}

}  // namespace
}  // namespace karvel
