// Clip groups and their member clips.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

class ClipGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t id : {10001, 10002}) model.SessionTracks.append().Id = id;
    model.SessionFiles.append().Id = 5;
  }
  GroupRecord& addGroup(int32_t hue, int32_t groupId) {
    GroupRecord& g = model.GroupList.append();
    g.Hue = hue;
    g.GroupId = groupId;
    return g;
  }
  // A clip as the audio-clip section leaves it: written under sesxId.
  SessionClipRecord& addClip(int32_t trackId, int32_t groupId, int32_t sesxId, int32_t fileId = 5) {
    SessionClipRecord& c = model.SessionClips.append();
    c.TrackId = trackId;
    c.GroupId = groupId;
    c.SesxClipId = sesxId;
    c.FileId = fileId;
    return c;
  }
  std::vector<std::string> items(const char* attribute) {
    WriteClipGroups(state);
    testing::XmlDocument doc(state.out);
    EXPECT_TRUE(doc.ok()) << doc.error();
    return doc.values(std::string("//item/@") + attribute);
  }

  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

TEST_F(ClipGroupsTest, OneGroupOfTwoClipsMatchesGolden) {
  addGroup(120, 1);
  addClip(10001, 1, 0);
  addClip(10001, 0, 1);  // not grouped
  addClip(10002, 1, 2);
  WriteClipGroups(state);
  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/groups_one_group_two_clips.txt");
}

TEST_F(ClipGroupsTest, HueOnTheDocumentScale) {
  const struct {
    int32_t stored;
    const char* written;
  } cases[] = {{0, "0"}, {239, "360"}, {120, "181"}, {1, "2"}, {60, "90"}, {-239, "-360"}};
  int32_t groupId = 0;
  for (const auto& c : cases) addGroup(c.stored, ++groupId);
  WriteClipGroups(state);
  testing::XmlDocument doc(state.out);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto hues = doc.values("//clipGroup/@hue");
  ASSERT_EQ(hues.size(), std::size(cases));
  for (std::size_t i = 0; i < hues.size(); ++i) {
    EXPECT_EQ(hues[i], cases[i].written) << "stored hue " << cases[i].stored;
  }
}

TEST_F(ClipGroupsTest, MembersAreTheWrittenClipsOfTheGroupInClipOrder) {
  addGroup(10, 2);
  addGroup(20, 3);  // no members
  addGroup(30, 2);  // the same number again: no second group
  addGroup(40, 0);  // a group number of 0 has no members
  addGroup(50, 0);
  addClip(10002, 2, 4);
  addClip(10001, 0, 0);
  addClip(10001, 2, 1);
  addClip(10001, 2, 0, 99);  // no file: never written, so no member
  addClip(10009, 2, 0);      // no such track: never written
  addClip(10001, -1, 3);
  EXPECT_EQ(items("clipID"), (std::vector<std::string>{"4", "1"}));
  testing::XmlDocument doc(state.out);
  EXPECT_EQ(doc.values("//clipGroup/@id"), (std::vector<std::string>{"1", "2", "-1"}));
  // The first row of a number gives the group its hue.
  EXPECT_EQ(doc.values("//clipGroup/@hue"), (std::vector<std::string>{"15", "30", "60"}));
  EXPECT_EQ(doc.values("//clipGroup/name"),
            (std::vector<std::string>{"Group 2", "Group 3", "Group 0"}));
  EXPECT_EQ(doc.count("//clipGroup[name='Group 3']/item"), 0u);
  EXPECT_EQ(doc.values("//clipGroup[1]/item/@trackID"),
            (std::vector<std::string>{"10002", "10001"}));
}

TEST_F(ClipGroupsTest, AVideoClipIsNamedByTheVideoTracksIdsWhenItIsTheOnlyOne) {
  // The video track is written with id 0, each of its clips with id 0.
  model.SessionTracks.append().Id = kVideoTrackId;
  addGroup(10, 1);
  addGroup(20, 2);
  addClip(kVideoTrackId, 1, 0);
  addClip(kVideoTrackId, 2, 0, 99);  // no file: not written, and no member
  addClip(10001, 1, 0);
  EXPECT_EQ(items("trackID"), (std::vector<std::string>{"0", "10001"}));
  testing::XmlDocument one(state.out);
  EXPECT_EQ(one.values("//item/@clipID"), (std::vector<std::string>{"0", "0"}));

  // A second written video clip (grouped or not): each item of them would
  // name both, so neither is a member.
  for (const int32_t group : {2, 0}) {
    SCOPED_TRACE(group);
    state.out.clear();
    SessionClipRecord& second = addClip(kVideoTrackId, group, 0);
    EXPECT_EQ(items("trackID"), std::vector<std::string>{"10001"});
    second.TrackId = 10009;  // on no track: the next round adds its own
  }
}

TEST_F(ClipGroupsTest, RowsOfOneNumberGrowTheGroupsLinearly) {
  // n rows and n clips of one group: one group of n items, not n times n.
  for (const int n : {100, 200}) {
    SCOPED_TRACE(n);
    model.GroupList.clear();
    model.SessionClips.clear();
    state.out.clear();
    for (int i = 0; i < n; ++i) {
      addGroup(i, 7);
      addClip(10001, 7, i);
    }
    WriteClipGroups(state);
    testing::XmlDocument doc(state.out);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.count("//clipGroup"), 1u);
    EXPECT_EQ(doc.count("//item"), static_cast<std::size_t>(n));
  }
}

TEST_F(ClipGroupsTest, ValuesBeyondTheIntegerRangeAreOverflowFailures) {
  for (const auto& [hue, groupId] : {std::pair{0, INT32_MIN}, std::pair{INT32_MAX, 1}}) {
    model.GroupList.clear();
    addGroup(hue, groupId);
    try {
      WriteClipGroups(state);
      ADD_FAILURE() << "hue " << hue << " group " << groupId << " was written";
    } catch (const WriteError& e) {
      EXPECT_EQ(e.number(), kErrorOverflow);
    }
  }
}

TEST_F(ClipGroupsTest, NoGroupsWriteNothing) {
  addClip(10001, 1, 0);
  WriteClipGroups(state);
  EXPECT_EQ(state.out, "");
}

}  // namespace
}  // namespace karvel
