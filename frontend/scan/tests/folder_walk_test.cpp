// The walk of a folder tree for sessions, with the reader's real identify step.
#include "frontend/scan/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "reader/import_ses.h"
#include "testing/mount_namespace.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using testing::SessionBuilder;

std::string Session(const std::string& version) {
  return SessionBuilder().header().version(version).bytes();
}

// The tree of the scan tests: sessions that qualify and names and contents
// that do not.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sub = root.file("sub");
    fs::create_directories(sub + "/deeper");
    fs::create_directories(root.file("b-folder"));
    put("a.ses", Session("Audition 3.0"));
    put("b.SES", Session("Audition 3.0"));
    put("c.sesx", Session("Audition 3.0"));
    put("d.ses.bak", Session("Audition 3.0"));
    put("e.ses", "not a session at all");
    put("f.ses", SessionBuilder().header().bytes());  // no version chunk
    put(".h.ses", Session("Audition 3.0"));
    put("sub/g.ses", Session("Cool Edit Pro 2.1"));
    put("sub/deeper/i.ses", Session("Audition 1.5 [build 4]"));
    put("b-folder/j.ses", Session("Cool Edit 2000 1.0"));
    // A session file that ends before its version: it cannot be identified.
    put("k.ses", SessionBuilder().header().bytes().substr(0, 16));
  }

  void put(const std::string& name, const std::string& bytes) {
    testing::WriteWholeFile(root.file(name), bytes);
  }

  struct Found {
    std::vector<std::string> names;  // relative to the root
    std::vector<std::string> types;
    std::vector<FileFacts> facts;
    WalkResult result;
  };

  Found walk(bool recurse, std::set<std::string> ticked = {},
             std::vector<std::string> mountsLeftOut = {}, const std::string& start = {}) {
    Found out;
    std::string base = start.empty() ? root.path() : start;  // names are relative to it
    if (base.back() == '/') base.pop_back();
    FolderWalk w;
    w.recurse = recurse;
    w.mountsLeftOut = std::move(mountsLeftOut);
    w.identify = [](const std::string& path, std::string& version) {
      return ImportSESFile(path, version, "", -1);
    };
    w.listed = [&](const std::string& type) {
      return ticked.empty() || ticked.count(FilterTypeName(type)) > 0;
    };
    w.found = [&](const std::string& path, const std::string& type, const FileFacts& facts) {
      out.names.push_back(path.substr(base.size() + 1));
      out.types.push_back(type);
      out.facts.push_back(facts);
    };
    out.result = WalkFolder(start.empty() ? root.path() : start, w);
    return out;
  }

  testing::TempDir root;
};

TEST_F(WalkTest, OnlyLowerCaseSesFilesThatIdentifyAreListed) {
  const Found found = walk(false);
  EXPECT_EQ(found.names, (std::vector<std::string>{"a.ses"}));
  EXPECT_EQ(found.types, (std::vector<std::string>{"Audition 3.0"}));
  ASSERT_EQ(found.facts.size(), 1u);
  EXPECT_EQ(found.facts[0].bytes, static_cast<int64_t>(fs::file_size(root.file("a.ses"))));
  EXPECT_TRUE(found.facts[0].timeKnown);
  EXPECT_EQ(found.result.folders, 2);
  // The damaged session is passed over with its reason; the others silently.
  ASSERT_EQ(found.result.unreadable.size(), 1u);
  EXPECT_EQ(found.result.unreadable[0],
            (UnreadableItem{root.file("k.ses"), "the file ends inside a chunk header"}));
}

TEST_F(WalkTest, SubfoldersInNameOrderAfterTheFolderOwnFiles) {
  const Found found = walk(true);
  EXPECT_EQ(found.names,
            (std::vector<std::string>{"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}));
  EXPECT_EQ(found.types, (std::vector<std::string>{"Audition 3.0", "Cool Edit 2000 1.0",
                                                   "Cool Edit Pro 2.1", "Audition 1.5"}));
  EXPECT_EQ(found.result.folders, 3);
}

// Names come in the order of their bytes, also where they share their first
// eight bytes or differ only in length, and with bytes above 0x7F.
TEST(FolderWalk, NamesComeInByteOrder) {
  testing::TempDir folder;
  const std::vector<std::string> names = {
      "A.ses",          "Z.ses",       "a.ses", "abcdefgh.ses", "abcdefgh0.ses",   "abcdefgh1.ses",
      "abcdefghij.ses", "abcdefg.ses", "b.ses", "caf\xe9.ses",  "caf\xc3\xa9.ses", "\xff.ses"};
  for (const std::string& name : names)
    testing::WriteWholeFile(folder.file(name), Session("Audition 3.0"));
  FolderWalk w;
  w.identify = [](const std::string& path, std::string& version) {
    return ImportSESFile(path, version, "", -1);
  };
  w.listed = [](const std::string&) { return true; };
  std::vector<std::string> found;
  w.found = [&](const std::string& path, const std::string&, const FileFacts&) {
    found.push_back(path.substr(folder.path().size() + 1));
  };
  WalkFolder(folder.path(), w);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());  // std::string compares bytes as unsigned
  EXPECT_EQ(found, sorted);
}

TEST_F(WalkTest, TheTypeFilterDecides) {
  EXPECT_EQ(walk(true, {"Cool Edit Pro 2.1", "Audition 1.5"}).names,
            (std::vector<std::string>{"sub/g.ses", "sub/deeper/i.ses"}));
  EXPECT_TRUE(walk(true, {"Audition 2.0"}).names.empty());
}

// A scan with its subfolders walks into whatever is mounted below it (a
// stick, another file system's subvolume) except the mount points it is
// handed: those the folder tree leaves out. They are matched by real path,
// also when the scan starts at a link to its folder.
TEST_F(WalkTest, OnlyTheMountsLeftOutAreNotWalkedInto) {
  const std::string link = root.file("sub/link-to-root");
  fs::create_directory_symlink(root.path(), link);
  const struct {
    std::vector<std::string> leftOut;  // relative to the root
    std::string start;
    std::vector<std::string> names;
  } cases[] = {
      {{}, root.path(), {"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}},
      {{"b-folder"}, root.path(), {"a.ses", "sub/g.ses", "sub/deeper/i.ses"}},
      {{"sub/deeper", "elsewhere"}, root.path(), {"a.ses", "b-folder/j.ses", "sub/g.ses"}},
      {{"sub"}, root.path() + "/", {"a.ses", "b-folder/j.ses"}},
      {{"sub"}, link, {"a.ses", "b-folder/j.ses"}},
      {{"b-fold", "sub/deeper/"},
       root.path(),
       {"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}},  // whole names only
  };
  // The real path of the root (a temporary folder may lie below a link).
  const std::string real = fs::canonical(root.path()).string();
  for (const auto& c : cases) {
    std::vector<std::string> leftOut;
    for (const std::string& mount : c.leftOut) leftOut.push_back(real + "/" + mount);
    SCOPED_TRACE(c.start + " " + std::to_string(c.leftOut.size()));
    EXPECT_EQ(walk(true, {}, leftOut, c.start).names, c.names);
  }
  // Without subfolders nothing below is walked anyway.
  EXPECT_EQ(walk(false, {}, {real + "/sub"}).names, std::vector<std::string>{"a.ses"});
}

// The same with a real mount, where the sandbox lets the test make one: a
// stick (another device, mounted below the folder) is walked into unless the
// scan is told to leave it out.
TEST_F(WalkTest, ARealMountBelowIsWalkedInto) {
  const testing::NamespaceRun run = testing::RunInMountNamespace([&] {
    testing::MountTmpfs(root.file("b-folder"));
    put("b-folder/on-the-stick.ses", Session("Audition 3.0"));
    const bool entered =
        walk(true).names == std::vector<std::string>{"a.ses", "b-folder/on-the-stick.ses",
                                                     "sub/g.ses", "sub/deeper/i.ses"};
    const bool leftOut = walk(true, {}, {fs::canonical(root.file("b-folder")).string()}).names ==
                         std::vector<std::string>{"a.ses", "sub/g.ses", "sub/deeper/i.ses"};
    return entered && leftOut;
  });
  if (run == testing::NamespaceRun::Skipped) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(run, testing::NamespaceRun::Passed);
}

TEST_F(WalkTest, LinksPipesAndVanishedFoldersCannotTrapTheWalk) {
  // A link back up the tree, a link to a session, and a pipe named like a
  // session, which would block whoever opened it.
  fs::create_directory_symlink(root.path(), root.file("sub/loop"));
  fs::create_symlink(root.file("a.ses"), root.file("sub/linked.ses"));
  ASSERT_EQ(::mkfifo(root.file("sub/pipe.ses").c_str(), 0600), 0);

  FolderWalk w;
  w.recurse = true;
  w.identify = [](const std::string& path, std::string& version) {
    return ImportSESFile(path, version, "", -1);
  };
  w.listed = [](const std::string&) { return true; };
  std::vector<std::string> found;
  w.found = [&](const std::string& path, const std::string&, const FileFacts&) {
    found.push_back(path);
  };
  // A folder that goes away between being met and being read.
  w.enterFolder = [&](const std::string& folder) {
    if (folder == root.file("b-folder/")) fs::remove_all(folder);
    return true;
  };
  const WalkResult result = WalkFolder(root.path() + "/", w);
  EXPECT_EQ(found,
            (std::vector<std::string>{root.file("a.ses"), root.file("sub/g.ses"),
                                      root.file("sub/linked.ses"), root.file("sub/deeper/i.ses")}));
  ASSERT_EQ(result.unreadable.size(), 2u);
  EXPECT_EQ(result.unreadable[1],
            (UnreadableItem{root.file("b-folder/"), "No such file or directory"}));

  // Stopping the walk.
  int entered = 0;
  w.enterFolder = [&](const std::string&) { return ++entered < 2; };
  EXPECT_TRUE(WalkFolder(root.path(), w).stopped);
  EXPECT_EQ(entered, 2);
}

TEST(FolderWalk, KernelTreesAreNotEntered) {
  FolderWalk w;
  w.recurse = true;
  int opened = 0;
  w.identify = [&](const std::string&, std::string&) { return ++opened, -1; };
  w.listed = [](const std::string&) { return true; };
  w.found = [](const std::string&, const std::string&, const FileFacts&) {};
  for (const char* folder : {"/proc", "/sys/", "/dev"}) {
    const WalkResult result = WalkFolder(folder, w);
    EXPECT_EQ(result.folders, 0) << folder;
    EXPECT_TRUE(result.unreadable.empty()) << folder;
  }
  EXPECT_EQ(opened, 0);
}

TEST(FolderWalk, SessionTypeNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Audition 3.0", "Audition 3.0"},
      {"Audition 1.5 [build 4]", "Audition 1.5"},
      {"Audition 2.0 trial", "Audition 2.0"},
      {"Cool Edit 2000 1.0", "Cool Edit 2000 1.0"},
      {"Cool Edit Pro 1.2 [x]", "Cool Edit Pro 1.2"},
      {"Cool Edit Pro 1.2a and more", "Cool Edit Pro 1.2a"},
      {"Cool Edit Pro 2.1D", "Cool Edit Pro 2.1D"},
      {"Other [1]", "Other "},
      {"Unknown", "Unknown"},
  };
  for (const auto& [version, type] : cases) EXPECT_EQ(SessionTypeName(version), type) << version;
  EXPECT_EQ(FilterTypeName("Cool Edit Pro 2.1D"), "Cool Edit Pro 2.1");
  EXPECT_EQ(FilterTypeName("Cool Edit Pro 2.00"), "Cool Edit Pro 2.00");
}

}  // namespace
}  // namespace karvel
