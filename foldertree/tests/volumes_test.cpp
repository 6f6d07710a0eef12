#include "foldertree/volumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "foldertree/folder_tree.h"
#include "foldertree/local_path.h"
#include "testing/mount_namespace.h"

namespace karvel {
namespace {

// A mount table line as the system writes it (blanks in the path escaped).
QByteArray MountLine(const QString& mountPoint, const char* fileSystem, const char* device) {
  QByteArray point = LocalPathBytes(mountPoint);
  point.replace("\\", "\\134").replace(" ", "\\040");
  return "40 27 0:40 / " + point + " rw,relatime - " + fileSystem + " " + device + " rw\n";
}

QStringList RootsOf(const QList<Volume>& volumes) {
  QStringList roots;
  for (const Volume& volume : volumes) roots << volume.root;
  return roots;
}

// The system's volumes from a mount table of the test's.
class SystemVolumesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp.isValid()); }
  void TearDown() override { SetMountSystem({}); }
  void UseTable(const QByteArray& text, decltype(MountSystem::listedAs) listedAs = {}) {
    SetMountSystem({[text] { return text; }, std::move(listedAs)});
  }
  QString Path(const QString& name) const { return temp.path() + u'/' + name; }

  QTemporaryDir temp;
};

TEST(Volumes, MountInfoLinesGiveMountPointAndFileSystem) {
  const QByteArray text =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 27 8:17 / /media/My\\040Stick rw master:2 shared:7 - vfat /dev/sdb1 rw\n"
      "broken line\n";
  const QList<Volume> volumes = ParseMountInfo(text);
  ASSERT_EQ(volumes.size(), 3);
  EXPECT_EQ(volumes[0].root, "/proc");
  EXPECT_EQ(volumes[0].fileSystem, "proc");
  EXPECT_EQ(volumes[1].root, "/");
  EXPECT_EQ(volumes[1].fileSystem, "ext4");
  EXPECT_EQ(volumes[2].root, "/media/My Stick");  // optional fields skipped, escapes decoded
  EXPECT_EQ(volumes[2].fileSystem, "vfat");
}

TEST(Volumes, RootComesFirstPseudoSystemsAreLeftOutOverMountsCountOnce) {
  SetVolumeSource([] {
    return QList<Volume>{{"/boot", "ext4", "", false},    {"/sys", "sysfs", "", false},
                         {"/", "ext4", "ROOT", false},    {"/dev/pts", "devpts", "", false},
                         {"/boot", "vfat", "EFI", false}, {"/mnt/ram", "tmpfs", "", false}};
  });
  QStringList roots;
  for (const Volume& volume : MountedVolumes()) roots << volume.root + "=" + volume.fileSystem;
  EXPECT_EQ(roots, QStringList({"/=ext4", "/boot=vfat", "/mnt/ram=tmpfs"}));
  SetVolumeSource(nullptr);
}

// The roots of the tree are the volumes a user keeps files on, read from a
// mount table as the system gives it.
TEST_F(SystemVolumesTest, OnlyTheUsersVolumesAreRoots) {
  const struct {
    const char* line;  // after "id parent major:minor root "
    bool root;
  } cases[] = {
      {"/ rw - ext4 /dev/sda2 rw", true},
      {"/home rw - ext4 /dev/sda3 rw", true},
      {"/boot/efi rw - vfat /dev/sda1 rw", true},
      {"/srv/data rw - xfs /dev/sdb1 rw", true},
      {"/media/ann/STICK rw - vfat /dev/sdc1 rw", true},
      {"/run/media/ann/My\040Disk rw - exfat /dev/sdd1 rw", true},
      {"/mnt/nas rw - nfs4 server:/share rw", true},
      {"/mnt/ram rw - tmpfs tmpfs rw", true},
      {"/dev/shm rw - tmpfs tmpfs rw", false},
      {"/dev/pts rw - devpts devpts rw", false},
      {"/dev/mqueue rw - mqueue mqueue rw", false},
      {"/sys/fs/cgroup rw - tmpfs tmpfs rw", false},
      {"/sys/fs/cgroup/cpu rw - cgroup cgroup rw", false},
      {"/proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw", false},
      {"/run rw - tmpfs tmpfs rw", false},
      {"/run/user/1000 rw - tmpfs tmpfs rw", false},
      {"/run/user/1000/doc rw - fuse.portal portal rw", false},
      {"/run/lock rw - tmpfs tmpfs rw", false},
      {"/snap/core22/1033 ro - squashfs /dev/loop0 ro", false},
      {"/snap/firefox/42 ro - fuse.squashfuse squashfuse ro", false},
      {"/var/lib/docker/overlay2/3f2a/merged rw - overlay overlay rw", false},
      {"/tmp rw - tmpfs tmpfs rw", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QByteArray line = QByteArray("27 1 8:1 / ") + c.line + "\n";
    UseTable(line, [](const QByteArray&, const QByteArray&) { return ListedAs::Folder; });
    EXPECT_EQ(MountedVolumes().size(), c.root ? 1 : 0);
    // What the roots leave out, a scan leaves out.
    EXPECT_EQ(MountPointsLeftOut().size(), c.root ? 0 : 1);
  }
  // "/" stays a root whatever it is (a live system's overlay, a container's).
  UseTable("1 0 0:1 / / rw - overlay overlay rw\n");
  EXPECT_EQ(MountedVolumes().size(), 1);
}

// A file bound over a file (a container's /etc/hosts) is no volume; the
// listing of the folder above a mount point tells, not the mount itself.
TEST_F(SystemVolumesTest, AMountPointThatIsAFileIsNoRoot) {
  ASSERT_TRUE(QDir(temp.path()).mkpath("data"));
  ASSERT_TRUE(QDir(temp.path()).mkpath("with blank"));
  QFile hosts(Path("hosts"));
  ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
  hosts.close();
  UseTable("27 1 254:0 / / rw - ext4 /dev/vda rw\n" + MountLine(Path("hosts"), "ext4", "/dev/vda") +
           MountLine(Path("data"), "ext4", "/dev/vdb") +
           MountLine(Path("with blank"), "ext4", "/dev/vdc") +
           MountLine(Path("gone"), "ext4", "/dev/vdd"));  // nothing there to reach
  EXPECT_EQ(RootsOf(MountedVolumes()), QStringList({"/", Path("data"), Path("with blank")}));
}

// A share that no longer answers: nothing is asked at or below it, so the
// roots are built at once. The stand-in of the listing blocks, as the system
// would, for every folder of the dead shares (until the test ends).
TEST_F(SystemVolumesTest, ADeadShareIsNeverAskedAnything) {
  std::mutex mutex;
  std::condition_variable released;
  bool over = false;
  QStringList asked, blocked;
  const QString nas = Path("nas"), fuse = Path("fuse");
  const auto dead = [&](const QString& folder) {
    for (const QString& share : {nas, fuse})
      if (folder == share || folder.startsWith(share + u'/')) return true;
    return false;
  };
  UseTable("27 1 254:0 / / rw - ext4 /dev/vda rw\n" + MountLine(nas, "nfs4", "server:/share") +
               MountLine(nas + "/inner", "ext4", "/dev/vdb") +
               MountLine(fuse, "fuse", "something") +
               MountLine(fuse + "/deep", "vfat", "/dev/vdc") +
               MountLine(Path("stick"), "vfat", "/dev/vdd"),
           [&](const QByteArray& folder, const QByteArray& name) {
             std::unique_lock lock(mutex);
             const QString path = LocalPathText(folder);
             asked << path + u'/' + LocalPathText(name);
             if (dead(path)) {
               blocked << path;
               released.wait(lock, [&] { return over; });
             }
             return ListedAs::Folder;
           });
  auto roots = std::async(std::launch::async, [] { return RootsOf(MountedVolumes()); });
  const bool done = roots.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  {
    std::lock_guard lock(mutex);
    over = true;
  }
  released.notify_all();
  EXPECT_TRUE(done) << "the roots wait for a dead share";
  EXPECT_EQ(roots.get(),
            QStringList({"/", nas, nas + "/inner", fuse, fuse + "/deep", Path("stick")}));
  EXPECT_EQ(blocked, QStringList());
  // The folders above the shares were listed; the shares themselves never.
  EXPECT_EQ(asked, QStringList({nas, fuse, Path("stick")}));
}

// The same with a real share whose server never answers, where the sandbox
// lets the test mount one: the roots and the tree are built from the
// system's own mount table without waiting for it, and the tree shows it as
// a network root that is read only when opened.
TEST_F(SystemVolumesTest, ARealDeadShareHoldsNeitherTheRootsNorTheTree) {
  const QString nas = Path("nas");
  ASSERT_TRUE(QDir(temp.path()).mkpath("nas"));
  const testing::NamespaceRun run = testing::RunInMountNamespace([&] {
    testing::MountDeadShare(LocalPathString(nas));
    const QList<Volume> volumes = MountedVolumes();
    if (!RootsOf(volumes).contains(nas) || DriveType(nas) != kDriveNetwork) return false;
    FolderTree tree;
    tree.SetDriveLetters({nas});
    QTreeWidgetItem* root = tree.Node(nas);
    return root != nullptr && root->childCount() == 1 && FolderTree::IsPlaceholder(root->child(0));
  });
  if (run == testing::NamespaceRun::Skipped) GTEST_SKIP() << "no mount namespace here";
  EXPECT_NE(run, testing::NamespaceRun::TimedOut) << "the roots or the tree wait for a dead share";
  EXPECT_EQ(run, testing::NamespaceRun::Passed);
}

// A mount point whose name is not UTF-8 keeps its bytes.
TEST(Volumes, MountPointBytesAreKept) {
  const QList<Volume> volumes =
      ParseMountInfo("40 27 8:17 / /mnt/Lat\351in rw - ext4 /dev/sdb1 rw\n");
  ASSERT_EQ(volumes.size(), 1);
  EXPECT_EQ(LocalPathBytes(volumes[0].root), QByteArray("/mnt/Lat\xe9in"));
}

TEST(Volumes, DriveTypeFollowsTheFileSystem) {
  const struct {
    const char* fileSystem;
    bool removable;
    int type;
  } cases[] = {
      {"iso9660", false, kDriveCd},         {"udf", true, kDriveCd},
      {"nfs", false, kDriveNetwork},        {"nfs4", false, kDriveNetwork},
      {"cifs", false, kDriveNetwork},       {"smb3", false, kDriveNetwork},
      {"fuse.sshfs", false, kDriveNetwork}, {"tmpfs", false, kDriveRam},
      {"ramfs", false, kDriveRam},          {"vfat", true, kDriveRemovable},
      {"ext4", false, kDriveFixed},         {"btrfs", false, kDriveFixed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriveTypeOf({"/x", c.fileSystem, "", c.removable}), c.type) << c.fileSystem;
}

TEST(Volumes, PathsAreMatchedAgainstMountPoints) {
  SetVolumeSource([] {
    return QList<Volume>{{"/", "ext4", "ROOT", false},
                         {"/media/cd", "iso9660", "", false},
                         {"/media/cdx", "ext4", "", false}};
  });
  EXPECT_EQ(DriveType("/"), kDriveFixed);
  EXPECT_EQ(DriveType("/media/cd/"), kDriveCd);
  EXPECT_EQ(DriveType("/media"), kDriveNoRoot);
  EXPECT_EQ(VolumeLabel("/"), "ROOT");
  EXPECT_EQ(VolumeRootOf("/media/cd/music"), "/media/cd");
  EXPECT_EQ(VolumeRootOf("/media/cdx"), "/media/cdx");
  EXPECT_EQ(VolumeRootOf("/media/cdrom"), "/");
  SetVolumeSource([] { return QList<Volume>{{"/srv", "ext4", "", false}}; });
  EXPECT_EQ(VolumeRootOf("/home"), "");
  SetVolumeSource(nullptr);
}

}  // namespace
}  // namespace karvel
