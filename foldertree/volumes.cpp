#include "foldertree/volumes.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "foldertree/local_path.h"

namespace karvel {
namespace {

VolumeSource& Source() {
  static VolumeSource source;
  return source;
}

MountSystem& System() {
  static MountSystem system;
  return system;
}

QByteArray SystemMountTable() {
  QFile table("/proc/self/mountinfo");
  return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
}

// One listing of the folder: the name's type as the folder records it. The
// folder's own file system answers, never the one mounted at the name.
ListedAs SystemListedAs(const QByteArray& folder, const QByteArray& name) {
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return ListedAs::Unknown;
  ListedAs listed = ListedAs::Other;  // not there: nothing can be reached at it
  while (const dirent* e = ::readdir(dir)) {
    if (name != e->d_name) continue;
    listed = e->d_type == DT_DIR       ? ListedAs::Folder
             : e->d_type == DT_UNKNOWN ? ListedAs::Unknown
                                       : ListedAs::Other;
    break;
  }
  ::closedir(dir);
  return listed;
}

// The mount table escapes space, tab, newline and backslash as \ooo.
QString DecodeOctalEscapes(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
        isOctal(field[i + 2]) && isOctal(field[i + 3])) {
      out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return LocalPathText(out);
}

// /dev/disk/by-label names escape unsafe bytes as \xHH.
QString DecodeHexEscapes(const QString& name) {
  QByteArray in = QFile::encodeName(name), out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    bool ok = false;
    if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
      const int value = in.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        out += char(value);
        i += 3;
        continue;
      }
    }
    out += in[i];
  }
  return QString::fromUtf8(out);
}

QHash<QString, QString> LabelsByDevice() {
  QHash<QString, QString> labels;
  const QDir dir("/dev/disk/by-label");
  for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    labels.insert(link.canonicalFilePath(), DecodeHexEscapes(link.fileName()));
  return labels;
}

// A block device is removable when its disk says so in /sys.
bool IsRemovableDevice(const QString& canonicalDevice) {
  if (!canonicalDevice.startsWith("/dev/")) return false;
  QString block =
      QFileInfo("/sys/class/block/" + QFileInfo(canonicalDevice).fileName()).canonicalFilePath();
  if (block.isEmpty()) return false;
  if (QFileInfo::exists(block + "/partition")) block = QFileInfo(block).path();
  QFile flag(block + "/removable");
  return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

struct MountEntry {
  Volume volume;
  QString device;
};

QList<MountEntry> ParseEntries(const QByteArray& text) {
  QList<MountEntry> entries;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) continue;
    MountEntry entry;
    entry.volume.root = DecodeOctalEscapes(fields[4]);
    entry.volume.fileSystem = DecodeOctalEscapes(fields[dash + 1]);
    entry.device = DecodeOctalEscapes(fields[dash + 2]);
    entries.append(entry);
  }
  return entries;
}

// The mount among entries that holds path (the longest mount point above or
// at it), or null.
const MountEntry* HolderOf(const QString& path, const QList<MountEntry>& entries) {
  const MountEntry* best = nullptr;
  for (const MountEntry& entry : entries) {
    const QString& r = entry.volume.root;
    const bool holds = r == u'/' ? path.startsWith(u'/') : (path == r || path.startsWith(r + u'/'));
    if (holds && (best == nullptr || r.size() >= best->volume.root.size())) best = &entry;
  }
  return best;
}

// A file system that may not answer: a share whose server is gone, a user
// space file system whose program hangs.
bool MayBlock(const Volume& volume) {
  return DriveTypeOf(volume) == kDriveNetwork || volume.fileSystem == u"fuse" ||
         volume.fileSystem.startsWith(u"fuse.");
}

// Whether a mount point is a folder, from the listing of the folder above
// it. A file bound over another (a container's /etc/hosts) is no volume.
// Nothing is asked of the mount itself, nor of a folder on a file system that
// may not answer: there it is taken for a folder.
bool MountedOnFolder(const QString& root, const QList<MountEntry>& entries) {
  if (root == u'/') return true;
  const qsizetype slash = root.lastIndexOf(u'/');
  const QString parent = slash == 0 ? QStringLiteral("/") : root.left(slash);
  const MountEntry* holder = HolderOf(parent, entries);
  if (holder != nullptr && MayBlock(holder->volume)) return true;
  const auto& listedAs = System().listedAs ? System().listedAs : SystemListedAs;
  return listedAs(LocalPathBytes(parent), LocalPathBytes(root.mid(slash + 1))) != ListedAs::Other;
}

// The mount table as it is: every mount, in order.
QList<MountEntry> SystemMounts() {
  return ParseEntries(System().table ? System().table() : SystemMountTable());
}

// The user's volumes of the mount table, with their labels and whether they
// are removable. Nothing here calls into a mounted file system (a dead
// network share would hold the window): types come from the table, labels
// from /dev/disk/by-label, removability from /sys.
QList<Volume> SystemVolumes() {
  const QList<MountEntry> entries = SystemMounts();
  QHash<QString, QString> labels;
  bool labelsRead = false;
  QList<Volume> volumes;
  for (const MountEntry& mount : entries) {
    if (!IsUserVolume(mount.volume) || !MountedOnFolder(mount.volume.root, entries)) continue;
    Volume volume = mount.volume;
    // Only a device node is looked up: a share's "server:/path" or a "tmpfs"
    // is no path on this machine.
    if (mount.device.startsWith(u"/dev/")) {
      const QString device = QFileInfo(mount.device).canonicalFilePath();
      if (!device.isEmpty()) {
        if (!labelsRead) labels = LabelsByDevice(), labelsRead = true;
        volume.label = labels.value(device);
        volume.removable = IsRemovableDevice(device);
      }
    }
    volumes.append(volume);
  }
  return volumes;
}

}  // namespace

void SetVolumeSource(VolumeSource source) {
  Source() = std::move(source);
}

void SetMountSystem(MountSystem system) {
  System() = std::move(system);
}

QList<Volume> ParseMountInfo(const QByteArray& text) {
  QList<Volume> volumes;
  for (const MountEntry& entry : ParseEntries(text)) volumes.append(entry.volume);
  return volumes;
}

QList<Volume> MountedVolumes() {
  const QList<Volume> all = Source() ? Source()() : SystemVolumes();
  QList<Volume> volumes;
  QHash<QString, qsizetype> at;
  for (const Volume& volume : all) {
    if (volume.root.isEmpty() || !IsUserVolume(volume)) continue;
    if (at.contains(volume.root)) {
      volumes[at.value(volume.root)] = volume;  // mounted over: the last one is visible
    } else {
      at.insert(volume.root, volumes.size());
      volumes.append(volume);
    }
  }
  if (const qsizetype root = at.value("/", -1); root > 0) volumes.move(root, 0);
  return volumes;
}

QStringList MountPointsLeftOut() {
  QList<Volume> all;
  if (Source()) {
    all = Source()();
  } else {
    for (const MountEntry& entry : SystemMounts()) all.append(entry.volume);
  }
  QSet<QString> roots;
  for (const Volume& volume : MountedVolumes()) roots.insert(volume.root);
  QStringList leftOut;
  for (const Volume& volume : all) {
    if (volume.root.isEmpty() || roots.contains(volume.root)) continue;
    roots.insert(volume.root);  // once each
    leftOut.append(volume.root);
  }
  return leftOut;
}

bool IsPseudoFileSystem(const QString& fileSystem) {
  static const QSet<QString> pseudo = {
      "proc",       "sysfs",   "cgroup",    "cgroup2",    "devpts",          "devtmpfs",
      "mqueue",     "debugfs", "tracefs",   "securityfs", "pstore",          "bpf",
      "configfs",   "fusectl", "hugetlbfs", "autofs",     "binfmt_misc",     "efivarfs",
      "rpc_pipefs", "nsfs",    "selinuxfs", "nfsd",       "fuse.gvfsd-fuse", "fuse.portal"};
  return pseudo.contains(fileSystem);
}

bool IsUserVolume(const Volume& volume) {
  if (volume.root == QStringLiteral("/")) return true;  // whatever it is, the files live there
  if (IsPseudoFileSystem(volume.fileSystem)) return false;
  // Read-only images (snap packages) and the layers below a container's root.
  static const QSet<QString> images = {"squashfs", "fuse.squashfuse", "fuse.snapfuse",
                                       "overlay",  "fuse-overlayfs",  "fuse.fuse-overlayfs",
                                       "aufs"};
  if (images.contains(volume.fileSystem)) return false;
  // The system's own trees: only the media mounted for a user under /run/media.
  const auto under = [&](const char* tree) {
    const QString t = QString::fromLatin1(tree);
    return volume.root == t || volume.root.startsWith(t + u'/');
  };
  if (under("/proc") || under("/sys") || under("/dev")) return false;
  if (under("/run")) return volume.root.startsWith(QStringLiteral("/run/media/"));
  return true;
}

int DriveTypeOf(const Volume& volume) {
  static const QSet<QString> cd = {"iso9660", "udf"};
  static const QSet<QString> network = {
      "nfs",       "nfs4",           "cifs",           "smb3",  "smbfs",      "ncpfs",
      "afs",       "ceph",           "glusterfs",      "sshfs", "fuse.sshfs", "fuse.rclone",
      "fuse.s3fs", "fuse.curlftpfs", "fuse.glusterfs", "davfs", "fuse.davfs2"};
  static const QSet<QString> ram = {"tmpfs", "ramfs"};
  if (cd.contains(volume.fileSystem)) return kDriveCd;
  if (network.contains(volume.fileSystem)) return kDriveNetwork;
  if (ram.contains(volume.fileSystem)) return kDriveRam;
  if (volume.removable) return kDriveRemovable;
  return kDriveFixed;
}

QString WithoutTrailingSlash(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  return p;
}

int DriveType(const QString& path) {
  const QString root = WithoutTrailingSlash(path);
  for (const Volume& volume : MountedVolumes())
    if (volume.root == root) return DriveTypeOf(volume);
  return kDriveNoRoot;
}

QString VolumeLabel(const QString& path) {
  const QString root = WithoutTrailingSlash(path);
  for (const Volume& volume : MountedVolumes())
    if (volume.root == root) return volume.label;
  return {};
}

QString VolumeRootOf(const QString& path) {
  const QString p = WithoutTrailingSlash(path);
  QString best;
  for (const Volume& volume : MountedVolumes()) {
    const QString& r = volume.root;
    const bool holds = r == "/" ? p.startsWith('/') : (p == r || p.startsWith(r + '/'));
    if (holds && r.size() > best.size()) best = r;
  }
  return best;
}

}  // namespace karvel
