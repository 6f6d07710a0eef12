#pragma once
// The list of session files found by a scan: one row per file with its
// folder, name, session type, creation time and size, and a check box. Each
// row keeps its full local path, and each cell a typed sort key (text, time,
// size), so nothing is ever read back from the formatted cell texts. Texts
// too long for their column are cut in the middle; the Folder and File
// cells have their whole text as their tool tip.

#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/main_window/check_list_view.h"
#include "frontend/scan/folder_walk.h"

namespace karvel {

struct FileRow {
  QString path;     // the file's full local path (foldertree/local_path.h): the row's key
  QString folder;   // the folder holding it, ending with "/", as shown (DisplayName)
  QString name;     // the file name with its extension, as shown (DisplayName)
  QString version;  // the session type name
  QDateTime created;
  int64_t bytes = 0;
};

// The row of the file at fullPath (a local path text): its size, and its
// birth time where the file system keeps one, else its modification time.
FileRow ReadFileRow(const QString& fullPath, const QString& typeName);
// The same from what the walk read of the file; folderShown is the folder as
// shown, ending in "/" (one text shared by the rows of a folder).
FileRow FoundFileRow(const QString& fullPath, const QString& folderShown, const QString& typeName,
                     const FileFacts& facts);

class FileListView : public CheckListView {
  Q_OBJECT

 public:
  enum Column { Folder = 0, File, Version, Created, Bytes, ColumnCount };
  static constexpr int kPathRole = Qt::UserRole;
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit FileListView(QWidget* parent = nullptr);

  // Appends a row, not ticked; false (and nothing added) when a row with the
  // same path is listed already.
  bool AddRow(const FileRow& row);
  // Appends rows in one insertion, skipping those whose path is listed;
  // returns how many were added.
  int AddRows(const std::vector<FileRow>& rows);
  void RemoveAllRows();
  bool Contains(const QString& path) const { return keys_.contains(path); }

  // Column widths in pixels that show, in the list's font, every session
  // type name, a whole time and any size below a terabyte, with Folder and
  // File sharing the rest so that the last column ends inside the list also
  // when its vertical scroll bar shows.
  std::array<int, ColumnCount> FittedColumnWidths() const;

  static QString RowPath(const QTreeWidgetItem& item);
  static int64_t RowBytes(const QTreeWidgetItem& item);

 private:
  // The width a cell needs to show text whole.
  int CellWidth(const QString& text) const;

  QSet<QString> keys_;
};

}  // namespace karvel
