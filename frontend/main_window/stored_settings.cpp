#include "frontend/main_window/stored_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "foldertree/local_path.h"
#include "platform/number_format.h"

namespace karvel {

namespace {

// The stored texts, read without regard to the locale.
std::optional<double> ParseNumber(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A whole number within [low, high]; anything else is missing.
std::optional<int> ParseWhole(const QString& text, int low, int high) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<bool> ParseBoolean(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  if (const std::optional<double> n = ParseNumber(t)) return *n != 0;
  return std::nullopt;
}

class Reader {
 public:
  explicit Reader(QSettings& store) : store_(store) {}

  std::optional<QString> Text(const char* key) const {
    const QVariant value = store_.value(QString::fromLatin1(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString();
  }
  // A local path: a text, or the bytes of a path that is not UTF-8.
  std::optional<QString> Path(const char* key) const {
    const QVariant value = store_.value(QString::fromLatin1(key));
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() == QMetaType::QByteArray) return LocalPathText(value.toByteArray());
    return value.toString();
  }
  void Number(const char* key, double& into) const {
    if (const auto text = Text(key)) into = ParseNumber(*text).value_or(into);
  }
  template <typename Int>
  void Whole(const char* key, int low, int high, Int& into) const {
    if (const auto text = Text(key))
      into = static_cast<Int>(ParseWhole(*text, low, high).value_or(into));
  }
  void Boolean(const char* key, bool& into) const {
    if (const auto text = Text(key)) into = ParseBoolean(*text).value_or(into);
  }

 private:
  QSettings& store_;
};

constexpr const char* kWidthKeys[] = {"ColWidthFolder", "ColWidthFile", "ColWidthVersion",
                                      "ColWidthCreated", "ColWidthBytes"};

QString NumberText(double x) {
  return QString::fromStdString(GeneralNumberText(x, true));
}

// A path is stored as text; one that is not UTF-8 as its bytes, which the
// INI file keeps exactly (an "@ByteArray(...)" value).
QVariant PathValue(const QString& path) {
  if (HoldsEscapedBytes(path)) return LocalPathBytes(path);
  return path;
}

// Which file a path names, by device and inode; none when there is none.
using FileIdentity = std::pair<dev_t, ino_t>;
std::optional<FileIdentity> IdentityOf(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

// Why the store's file cannot be written, asked of the system the way the
// store goes about it: its folder made, the file itself opened for writing,
// a new file made and written beside it (which then replaces the file).
QString WhyNotWritable(const QString& file) {
  const QByteArray path = QFile::encodeName(file);
  std::filesystem::path folder = std::filesystem::path(path.toStdString()).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return QString::fromLocal8Bit(made.message());
  // Not held up by a file that is no regular file (a pipe without a reader).
  const int existing = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (existing >= 0) {
    ::close(existing);
  } else if (errno != ENOENT) {
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  std::string beside = (folder / ".Karvel.ini-XXXXXX").string();
  const int probe = ::mkstemp(beside.data());
  if (probe < 0) return QString::fromLocal8Bit(std::strerror(errno));
  // A page of text, which a full disk or a used-up quota refuses.
  const std::string page(4096, ' ');
  const bool written =
      ::write(probe, page.data(), page.size()) == static_cast<ssize_t>(page.size()) &&
      ::fsync(probe) == 0;
  const int writeErrno = errno;
  ::close(probe);
  ::unlink(beside.c_str());
  if (!written) return QString::fromLocal8Bit(std::strerror(writeErrno));
  return QStringLiteral("the new settings did not reach the file");
}

}  // namespace

StoredSettings DefaultSettings(const QString& programFolder) {
  StoredSettings s;
  s.LastDir = programFolder;
  s.TargDir = programFolder;
  return s;
}

StoredSettings ReadSettings(QSettings& store, const QString& programFolder) {
  StoredSettings s = DefaultSettings(programFolder);
  const Reader read(store);

  store.beginGroup(QStringLiteral("WINDOW"));
  read.Number("Top", s.Top);
  read.Number("Left", s.Left);
  store.endGroup();

  store.beginGroup(QStringLiteral("PATHS"));
  s.LastDir = read.Path("LastDir").value_or(s.LastDir);
  s.TargDir = read.Path("TargDir").value_or(s.TargDir);
  store.endGroup();

  store.beginGroup(QStringLiteral("SETTINGS"));
  read.Whole("Target", 0, 1, s.Target);
  read.Whole("AutoRefresh", 0, 1, s.AutoRefresh);
  read.Whole("ScanSubfolders", 0, 1, s.ScanSubfolders);
  // Above the last language: the first; -1: none; anything else below: the
  // default.
  read.Whole("Language", -1, INT16_MAX, s.Language);
  if (s.Language > 11) s.Language = 0;
  read.Whole("FileFilter", INT16_MIN, INT16_MAX, s.FileFilter);
  for (int i = 0; i < 5; ++i) {
    double width = -1;
    read.Number(kWidthKeys[i], width);
    if (width >= kNarrowestColumn && width <= kWidestColumn) s.ColWidths[i] = width;
  }
  read.Whole("NonEnglish", 0, 1, s.NonEnglish);
  read.Boolean("DontUseSESPathNames", s.DontUseSESPathNames);
  store.endGroup();
  return s;
}

QString WriteSettings(QSettings& store, const StoredSettings& s) {
  // The store writes a new file and renames it over the old one once the
  // whole text is in it, so a file that was replaced was written whole. Its
  // status is no judge: a format error met in damaged old content stays in
  // it and hides any later failure to write.
  store.setAtomicSyncRequired(true);
  const QByteArray file = QFile::encodeName(store.fileName());
  const std::optional<FileIdentity> before = IdentityOf(file);
  for (const char* section : {"WINDOW", "PATHS", "SETTINGS"})
    store.remove(QString::fromLatin1(section));

  store.beginGroup(QStringLiteral("WINDOW"));
  store.setValue(QStringLiteral("Top"), NumberText(s.Top));
  store.setValue(QStringLiteral("Left"), NumberText(s.Left));
  store.endGroup();

  store.beginGroup(QStringLiteral("PATHS"));
  store.setValue(QStringLiteral("LastDir"), PathValue(s.LastDir));
  store.setValue(QStringLiteral("TargDir"), PathValue(s.TargDir.trimmed()));
  store.endGroup();

  store.beginGroup(QStringLiteral("SETTINGS"));
  store.setValue(QStringLiteral("Target"), QString::number(s.Target));
  store.setValue(QStringLiteral("AutoRefresh"), QString::number(s.AutoRefresh));
  store.setValue(QStringLiteral("ScanSubfolders"), QString::number(s.ScanSubfolders));
  store.setValue(QStringLiteral("Language"), QString::number(s.Language));
  store.setValue(QStringLiteral("FileFilter"), QString::number(s.FileFilter));
  for (int i = 0; i < 5; ++i) {
    if (s.ColWidths[i]) {
      store.setValue(QString::fromLatin1(kWidthKeys[i]), NumberText(*s.ColWidths[i]));
    }
  }
  store.setValue(QStringLiteral("NonEnglish"), QString::number(s.NonEnglish));
  store.setValue(QStringLiteral("DontUseSESPathNames"),
                 s.DontUseSESPathNames ? QStringLiteral("True") : QStringLiteral("False"));
  store.endGroup();

  store.sync();
  const std::optional<FileIdentity> after = IdentityOf(file);
  if (after && after != before) return {};
  return WhyNotWritable(store.fileName());
}

QString DefaultSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Karvel/Karvel.ini");
}

}  // namespace karvel
