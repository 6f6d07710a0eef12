#include "frontend/file_list_view.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QHeaderView>

#include "foldertree/local_path.h"
#include "frontend/display_formats.h"

namespace karvel {

namespace {

// One row, drawn straight from its record: its texts and sort keys are made
// once, and the list asks for them as it paints or sorts (no per-cell stores
// with their change signals). Rows sort by the typed key of the sort column:
// texts without regard to case (then exactly, so the order is total), times
// as times, sizes as numbers.
class FileRowItem : public QTreeWidgetItem {
 public:
  explicit FileRowItem(const FileRow& row)
      : QTreeWidgetItem(UserType),
        path_(row.path),
        texts_{row.folder, row.name, row.version,
               row.createdText.isNull() ? CreatedText(row.created) : row.createdText,
               GroupedNumberText(row.bytes)},
        keys_{row.folder, row.name, row.version, row.created,
              QVariant::fromValue<qlonglong>(row.bytes)} {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Unchecked);
  }

  QVariant data(int column, int role) const override {
    if (column >= 0 && column < FileListView::ColumnCount) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return texts_[column];
        case FileListView::kSortRole:
          return keys_[column];
        case FileListView::kPathRole:
          if (column == 0) return path_;
          break;
        case Qt::TextAlignmentRole:
          if (column == FileListView::Bytes) return int(Qt::AlignRight | Qt::AlignVCenter);
          break;
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant& value) override {
    if (column >= 0 && column < FileListView::ColumnCount) {
      if (role == Qt::DisplayRole || role == Qt::EditRole) {
        texts_[column] = value.toString();
        emitDataChanged();
        return;
      }
      if (role == FileListView::kSortRole) {
        keys_[column] = value;
        return;
      }
      if (role == FileListView::kPathRole && column == 0) {
        path_ = value.toString();
        return;
      }
    }
    QTreeWidgetItem::setData(column, role, value);
  }

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, FileListView::kSortRole);
    const QVariant b = other.data(column, FileListView::kSortRole);
    switch (column) {
      case FileListView::Bytes:
        return a.toLongLong() < b.toLongLong();
      case FileListView::Created: {
        // A file without a known time sorts before every known time.
        const QDateTime ta = a.toDateTime(), tb = b.toDateTime();
        if (ta.isValid() != tb.isValid()) return !ta.isValid();
        return ta < tb;
      }
      default: {
        const QString sa = a.toString(), sb = b.toString();
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : sa < sb;
      }
    }
  }

 private:
  QString path_;
  QString texts_[FileListView::ColumnCount];
  QVariant keys_[FileListView::ColumnCount];
};

}  // namespace

FileRow ReadFileRow(const QString& fullPath, const QString& typeName) {
  FileRow row;
  row.path = fullPath;
  const qsizetype slash = fullPath.lastIndexOf(u'/');
  row.folder = slash < 0 ? QStringLiteral("./") : DisplayPath(fullPath.left(slash + 1));
  row.name = DisplayPath(fullPath.mid(slash + 1));
  row.version = typeName;
  // One statx for the size and both times; the time is turned into local
  // time by the C library, which reads the time zone once per process.
  struct statx st {};
  const QByteArray bytes = LocalPathBytes(fullPath);
  if (::statx(AT_FDCWD, bytes.constData(), 0, STATX_SIZE | STATX_BTIME | STATX_MTIME, &st) == 0) {
    row.bytes = static_cast<int64_t>(st.stx_size);
    const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    if ((st.stx_mask & (STATX_BTIME | STATX_MTIME)) != 0) {
      row.created = QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000 + t.tv_nsec / 1000000,
                                                   Qt::UTC);
      row.createdText = LocalTimeText(t.tv_sec);
    }
  }
  return row;
}

FileListView::FileListView(QWidget* parent) : CheckListView(parent) {
  setColumnCount(ColumnCount);
  setHeaderLabels({QStringLiteral("Folder"), QStringLiteral("File"),
                   QStringLiteral("SES File Type"), QStringLiteral("Created"),
                   QStringLiteral("Bytes")});
  headerItem()->setTextAlignment(Bytes, Qt::AlignRight | Qt::AlignVCenter);
  // Rows are sorted on a header click only, never as they are added (the
  // view's own sorting would also take the headers' clicks for itself).
  setSortingEnabled(false);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

bool FileListView::AddRow(const FileRow& row) {
  if (keys_.contains(row.path)) return false;
  keys_.insert(row.path);
  addTopLevelItem(new FileRowItem(row));
  return true;
}

int FileListView::AddRows(const std::vector<FileRow>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (const FileRow& row : rows) {
    if (keys_.contains(row.path)) continue;
    keys_.insert(row.path);
    items.append(new FileRowItem(row));
  }
  addTopLevelItems(items);
  return int(items.size());
}

void FileListView::RemoveAllRows() {
  clear();
  keys_.clear();
}

QString FileListView::RowPath(const QTreeWidgetItem& item) {
  return item.data(0, kPathRole).toString();
}

int64_t FileListView::RowBytes(const QTreeWidgetItem& item) {
  return item.data(Bytes, kSortRole).toLongLong();
}

}  // namespace karvel
