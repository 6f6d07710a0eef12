#include "foldertree/volumes.h"

#include <gtest/gtest.h>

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
                         {"/boot", "vfat", "EFI", false}, {"/run", "tmpfs", "", false}};
  });
  QStringList roots;
  for (const Volume& volume : MountedVolumes()) roots << volume.root + "=" + volume.fileSystem;
  EXPECT_EQ(roots, QStringList({"/=ext4", "/boot=vfat", "/run=tmpfs"}));
  SetVolumeSource(nullptr);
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
