#include "foldertree/volumes.h"

#include <gtest/gtest.h>

#include "foldertree/local_path.h"

namespace karvel {
namespace {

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
TEST(Volumes, OnlyTheUsersVolumesAreRoots) {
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
    const QByteArray text = QByteArray("27 1 8:1 / ") + c.line + "\n";
    SetVolumeSource([text] { return ParseMountInfo(text); });
    EXPECT_EQ(MountedVolumes().size(), c.root ? 1 : 0);
  }
  // "/" stays a root whatever it is (a live system's overlay, a container's).
  SetVolumeSource([] { return ParseMountInfo("1 0 0:1 / / rw - overlay overlay rw\n"); });
  EXPECT_EQ(MountedVolumes().size(), 1);
  SetVolumeSource(nullptr);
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
