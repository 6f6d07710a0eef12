/*
 * Maps the tree's picture keys to the current style's standard icons, and drive types to picture
 * keys. PictureKeys and Picture's table hold the same twelve keys, so each listed key yields an
 * icon.
 */
#include "foldertree/pictures.h"

#include <QApplication>
#include <QStyle>

#include "foldertree/volumes.h"

namespace karvel {

const QStringList& PictureKeys() {
  static const QStringList keys = {"NetworkDisk", "RemoveableDisk", "FixedDisk",    "RamDisk",
                                   "UnknownDisk", "ClosedFolder2",  "ClosedFolder", "Recycled",
                                   "OpenFolder2", "OpenFolder",     "DriveTree",    "CDRom"};
  return keys;
}

// The style's own standard icons, so the tree matches the desktop's look.
QIcon Picture(const QString& key) {
  // Several keys share one icon: RamDisk and UnknownDisk show the hard-disk icon, and each
  // numbered folder key looks like its unnumbered twin.
  static const QHash<QString, QStyle::StandardPixmap> icons = {
      {"NetworkDisk", QStyle::SP_DriveNetIcon},   {"RemoveableDisk", QStyle::SP_DriveFDIcon},
      {"FixedDisk", QStyle::SP_DriveHDIcon},      {"RamDisk", QStyle::SP_DriveHDIcon},
      {"UnknownDisk", QStyle::SP_DriveHDIcon},    {"ClosedFolder2", QStyle::SP_DirClosedIcon},
      {"ClosedFolder", QStyle::SP_DirClosedIcon}, {"Recycled", QStyle::SP_TrashIcon},
      {"OpenFolder2", QStyle::SP_DirOpenIcon},    {"OpenFolder", QStyle::SP_DirOpenIcon},
      {"DriveTree", QStyle::SP_ComputerIcon},     {"CDRom", QStyle::SP_DriveCDIcon}};
  const auto it = icons.find(key);
  if (it == icons.end()) return {};
  // The icon comes from the application style at each call, so a style set later shows in later
  // calls.
  return QApplication::style()->standardIcon(it.value());
}

QString DrivePictureKey(int driveType) {
  switch (driveType) {
    case kDriveRemovable:
      return "RemoveableDisk";
    case kDriveFixed:
      return "FixedDisk";
    case kDriveNetwork:
      return "NetworkDisk";
    case kDriveRam:
      return "RamDisk";
    case kDriveCd:
      return "CDRom";
    // Any other value, including a type outside these constants, falls back to UnknownDisk.
    default:
      return "UnknownDisk";
  }
}

}  // namespace karvel
