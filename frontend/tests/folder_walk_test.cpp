// The walk of a folder tree for sessions, with the reader's real identify step.
#include "frontend/folder_walk.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reader/import_ses.h"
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
             std::function<bool(const std::string&, uint64_t&)> deviceOf = {}) {
    Found out;
    FolderWalk w;
    w.recurse = recurse;
    w.deviceOf = deviceOf;
    w.identify = [](const std::string& path, std::string& version) {
      return ImportSESFile(path, version, "", -1);
    };
    w.listed = [&](const std::string& type) {
      return ticked.empty() || ticked.count(FilterTypeName(type)) > 0;
    };
    w.found = [&](const std::string& path, const std::string& type, const FileFacts& facts) {
      out.names.push_back(path.substr(root.path().size() + 1));
      out.types.push_back(type);
      out.facts.push_back(facts);
    };
    out.result = WalkFolder(root.path(), w);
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
            root.file("k.ses") + ": the file ends inside a chunk header");
}

TEST_F(WalkTest, SubfoldersInNameOrderAfterTheFolderOwnFiles) {
  const Found found = walk(true);
  EXPECT_EQ(found.names,
            (std::vector<std::string>{"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}));
  EXPECT_EQ(found.types, (std::vector<std::string>{"Audition 3.0", "Cool Edit 2000 1.0",
                                                   "Cool Edit Pro 2.1", "Audition 1.5"}));
  EXPECT_EQ(found.result.folders, 3);
}

TEST_F(WalkTest, TheTypeFilterDecides) {
  EXPECT_EQ(walk(true, {"Cool Edit Pro 2.1", "Audition 1.5"}).names,
            (std::vector<std::string>{"sub/g.ses", "sub/deeper/i.ses"}));
  EXPECT_TRUE(walk(true, {"Audition 2.0"}).names.empty());
}

// A scan with its subfolders stays on the file system it starts on: a volume
// mounted below is passed over (it is a root of its own in the tree).
TEST_F(WalkTest, OtherFileSystemsBelowAreNotWalkedInto) {
  const struct {
    std::map<std::string, uint64_t> devices;  // folders (relative) on another file system
    std::vector<std::string> names;
  } cases[] = {
      {{}, {"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}},
      {{{"b-folder", 2}}, {"a.ses", "sub/g.ses", "sub/deeper/i.ses"}},
      {{{"sub/deeper", 3}}, {"a.ses", "b-folder/j.ses", "sub/g.ses"}},
      {{{"sub", 2}, {"sub/deeper", 1}}, {"a.ses", "b-folder/j.ses"}},
      {{{"b-folder", 0}}, {"a.ses", "b-folder/j.ses", "sub/g.ses", "sub/deeper/i.ses"}},  // unknown
  };
  for (const auto& c : cases) {
    const auto deviceOf = [&](const std::string& folder, uint64_t& device) {
      std::string relative = folder.substr(std::min(folder.size(), root.path().size() + 1));
      if (!relative.empty() && relative.back() == '/') relative.pop_back();
      const auto it = c.devices.find(relative);
      if (it != c.devices.end() && it->second == 0) return false;
      device = it == c.devices.end() ? 1 : it->second;
      return true;
    };
    EXPECT_EQ(walk(true, {}, deviceOf).names, c.names) << c.devices.size();
  }
}

// The same with a real mount, where the sandbox lets the test make one (in a
// mount namespace of its own, so nothing outside sees it).
TEST_F(WalkTest, ARealMountBelowIsNotWalkedInto) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("karvel-test", root.file("b-folder").c_str(), "tmpfs", 0, nullptr) != 0) {
      ::_exit(77);
    }
    put("b-folder/on-the-stick.ses", Session("Audition 3.0"));
    const Found found = walk(true);
    const bool ok =
        found.names == std::vector<std::string>{"a.ses", "sub/g.ses", "sub/deeper/i.ses"};
    FolderWalk w;
    w.recurse = true;
    w.identify = [](const std::string& path, std::string& version) {
      return ImportSESFile(path, version, "", -1);
    };
    w.listed = [](const std::string&) { return true; };
    int onStick = 0;
    w.found = [&](const std::string&, const std::string&, const FileFacts&) { ++onStick; };
    WalkFolder(root.file("b-folder"), w);  // the mount itself, as a root of its own
    ::_exit(ok && onStick == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
  EXPECT_EQ(result.unreadable[1], root.file("b-folder/") + ": No such file or directory");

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
