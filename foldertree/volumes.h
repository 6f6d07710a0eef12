#pragma once
// The drives of the folder tree: mounted volumes from the system's mount
// table, "/" first, pseudo file systems left out. Nothing is asked of a
// mounted file system itself, so a share that no longer answers cannot hold
// the caller. Tests install a fake source, or a mount table of their own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace karvel {

// Drive type codes: 0 unknown, 1 not the root of a volume, 2 removable,
// 3 fixed, 4 network, 5 CD, 6 RAM.
enum DriveTypeCode {
  kDriveUnknown = 0,
  kDriveNoRoot = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveNetwork = 4,
  kDriveCd = 5,
  kDriveRam = 6,
};

struct Volume {
  QString root;            // the mount point, "/" for the root file system
  QString fileSystem;      // the file-system type as the mount table names it
  QString label;           // the volume's name, empty when it has none
  bool removable = false;  // a block device the system marks removable
};

using VolumeSource = std::function<QList<Volume>()>;

// Replaces the mount table (tests); an empty source restores the system's.
void SetVolumeSource(VolumeSource source);

// How a name is recorded in the listing of its folder.
enum class ListedAs { Folder, Other, Unknown };  // Other also when it is not there

// What the system's volumes are read from; an empty member is the system's
// own. table gives the text of /proc/self/mountinfo; listedAs lists folder
// (bytes) and tells how it records name, which for a mount point is what lies
// under the mount (a folder, or a file bound over a file), without a call
// into the mounted file system. It is never asked of a folder on a network
// or user-space file system.
struct MountSystem {
  std::function<QByteArray()> table;
  std::function<ListedAs(const QByteArray& folder, const QByteArray& name)> listedAs;
};
// Replaces what the system's volumes are read from (tests); {} restores it.
void SetMountSystem(MountSystem system);

// The volumes of the current source: only the user's (IsUserVolume), one per
// mount point (the one mounted last), "/" first, then in mount order.
QList<Volume> MountedVolumes();

// The mount points of the current source that are no volume of the user's:
// the system's own trees and images, which a scan does not walk into. Each
// once, in mount order.
QStringList MountPointsLeftOut();

// Entries of a /proc/self/mountinfo text, in order, escapes decoded.
QList<Volume> ParseMountInfo(const QByteArray& text);

bool IsPseudoFileSystem(const QString& fileSystem);
// Whether a mount is a volume a user keeps files on: "/" always; not the
// kernel's and the system's own trees (/proc, /sys, /dev, /run other than
// /run/media), nor read-only images and container layers (squashfs, overlay).
bool IsUserVolume(const Volume& volume);
int DriveTypeOf(const Volume& volume);

// The drive type of a local path: the type of the volume mounted there, or
// kDriveNoRoot when no volume is mounted at it. A trailing "/" is ignored.
int DriveType(const QString& path);
// The label of the volume mounted at path, or "".
QString VolumeLabel(const QString& path);
// The mount point of the volume that holds path (the longest one that
// contains it), or "" when none does.
QString VolumeRootOf(const QString& path);

// path without its trailing "/" ("/" stays "/").
QString WithoutTrailingSlash(const QString& path);

}  // namespace karvel
