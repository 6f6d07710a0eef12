#pragma once
// The settings kept between runs, as plain data, and their store: an INI
// file with the sections WINDOW, PATHS and SETTINGS. Numbers are written
// with "." whatever the locale; a value that does not read as its key's type
// (or lies outside what its control accepts) reads as the key's default.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "frontend/main_window/session_types.h"

class QSettings;

namespace karvel {

struct StoredSettings {
  double Top = 0;   // twips
  double Left = 0;  // twips
  QString LastDir;  // a local path text; default: the program's folder
  QString TargDir;  // a local path text; default: the program's folder
  int Target = 0;   // 0 "Source Folders", 1 "Specific Folder..."
  int AutoRefresh = 0;
  int ScanSubfolders = 0;
  int Language = 0;  // -1: none selected
  int16_t FileFilter = kAllSessionTypes;
  // Twips; none where no usable width is stored: the list then fits the
  // column to the font in use.
  std::array<std::optional<double>, 5> ColWidths{};
  int NonEnglish = 0;
  bool DontUseSESPathNames = false;
};

// A stored column width is used when the list can show it: from one pixel
// up to the list's own width (twips).
inline constexpr double kNarrowestColumn = 15;
inline constexpr double kWidestColumn = 10875;

// The settings with every key at its default.
StoredSettings DefaultSettings(const QString& programFolder);

StoredSettings ReadSettings(QSettings& store, const QString& programFolder);

// Replaces the three sections with the given values. Returns why the store
// could not be written, in the system's words; empty when it was written
// whole.
QString WriteSettings(QSettings& store, const StoredSettings& settings);

// The user's store: Karvel.ini in the configuration folder.
QString DefaultSettingsFile();

}  // namespace karvel
