#include "frontend/main_window/file_list_view.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "foldertree/local_path.h"
#include "frontend/main_window/display_formats.h"
#include "frontend/main_window/session_types.h"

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
        texts_{row.folder, row.name, row.version, QString(), QString()},
        created_(row.created),
        bytes_(row.bytes) {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  }

  QVariant data(int column, int role) const override {
    if (column >= 0 && column < FileListView::ColumnCount) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return Text(column);
        case FileListView::kSortRole:
          if (column == FileListView::Created) return created_;
          if (column == FileListView::Bytes) return QVariant::fromValue<qlonglong>(bytes_);
          return texts_[column];
        case FileListView::kPathRole:
          if (column == 0) return path_;
          break;
        case Qt::CheckStateRole:
          if (column == 0) return int(checked_);
          break;
        case Qt::TextAlignmentRole:
          if (column == FileListView::Bytes) return int(Qt::AlignRight | Qt::AlignVCenter);
          break;
        case Qt::ToolTipRole:
          // The whole folder or name, however narrow its column.
          if (column == FileListView::Folder || column == FileListView::File) return texts_[column];
          break;
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant& value) override {
    if (column >= 0 && column < FileListView::ColumnCount) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          texts_[column] = value.toString();
          formatted_ |= 1u << column;
          emitDataChanged();
          return;
        case FileListView::kSortRole:
          if (column == FileListView::Created) {
            created_ = value.toDateTime();
          } else if (column == FileListView::Bytes) {
            bytes_ = value.toLongLong();
          } else {
            texts_[column] = value.toString();
          }
          return;
        case FileListView::kPathRole:
          if (column != 0) break;
          path_ = value.toString();
          return;
        case Qt::CheckStateRole:
          if (column != 0) break;
          if (checked_ != static_cast<Qt::CheckState>(value.toInt())) {
            checked_ = static_cast<Qt::CheckState>(value.toInt());
            emitDataChanged();
          }
          return;
        default:
          break;
      }
    }
    QTreeWidgetItem::setData(column, role, value);
  }

  int64_t Bytes() const { return bytes_; }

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
  // The time and the size are formatted when a row is first drawn: a scan of
  // many files draws only the rows in sight.
  const QString& Text(int column) const {
    if (!(formatted_ & (1u << column))) {
      formatted_ |= 1u << column;
      if (column == FileListView::Created) {
        texts_[column] = created_.timeSpec() == Qt::UTC && created_.isValid()
                             ? LocalTimeText(created_.toSecsSinceEpoch())
                             : CreatedText(created_);
      } else if (column == FileListView::Bytes) {
        texts_[column] = GroupedNumberText(bytes_);
      }
    }
    return texts_[column];
  }

  QString path_;
  mutable QString texts_[FileListView::ColumnCount];  // also the sort keys of the text columns
  mutable unsigned formatted_ =
      (1u << FileListView::Folder) | (1u << FileListView::File) | (1u << FileListView::Version);
  QDateTime created_;
  int64_t bytes_ = 0;
  Qt::CheckState checked_ = Qt::Unchecked;
};

}  // namespace

FileRow FoundFileRow(const QString& fullPath, const QString& folderShown, const QString& typeName,
                     const FileFacts& facts) {
  FileRow row;
  row.path = fullPath;
  row.folder = folderShown;
  row.name = DisplayName(fullPath.mid(fullPath.lastIndexOf(u'/') + 1));
  row.version = typeName;
  row.bytes = facts.bytes;
  if (facts.timeKnown) {
    // In UTC: cheap to make and to sort by; the row shows it in local time.
    row.created = QDateTime::fromMSecsSinceEpoch(
        facts.createdSeconds * 1000 + facts.createdNanoseconds / 1000000, Qt::UTC);
  }
  return row;
}

FileRow ReadFileRow(const QString& fullPath, const QString& typeName) {
  const FileFacts facts = FileFactsAt(AT_FDCWD, LocalPathBytes(fullPath).constData());
  const qsizetype slash = fullPath.lastIndexOf(u'/');
  return FoundFileRow(fullPath,
                      slash < 0 ? QStringLiteral("./") : DisplayName(fullPath.left(slash + 1)),
                      typeName, facts);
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
  // Rows under one long folder differ at their ends: a cut text keeps its
  // start and its end.
  setTextElideMode(Qt::ElideMiddle);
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
  keys_.reserve(keys_.size() + qsizetype(rows.size()));
  for (const FileRow& row : rows) {
    const qsizetype before = keys_.size();
    keys_.insert(row.path);  // one look-up: a key already there leaves the size
    if (keys_.size() == before) continue;
    items.append(new FileRowItem(row));
  }
  addTopLevelItems(items);
  return int(items.size());
}

void FileListView::RemoveAllRows() {
  clear();
  keys_.clear();
}

int FileListView::CellWidth(const QString& text) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = text;
  return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

std::array<int, FileListView::ColumnCount> FileListView::FittedColumnWidths() const {
  // Times and sizes are measured in the font's widest digit.
  const QFontMetrics metrics(font());
  QChar widest = u'0';
  for (char16_t d = u'1'; d <= u'9'; ++d) {
    if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = QChar(d);
  }
  QString time = QStringLiteral("00/00/0000 00:00:00");
  QString size = QStringLiteral("000,000,000,000");
  for (QString* text : {&time, &size}) text->replace(u'0', widest);

  std::array<int, ColumnCount> widths{};
  for (const QString& name : SESFileTypeNames()) {
    widths[Version] = std::max(widths[Version], CellWidth(name));
  }
  widths[Created] = CellWidth(time);
  widths[Bytes] = CellWidth(size);
  for (int c : {Version, Created, Bytes}) {
    widths[c] = std::max(widths[c], header()->sectionSizeHint(c));
  }
  // What is left once a vertical scroll bar shows, in the default
  // proportion of the two (3350 : 2880).
  const int inside = width() - 2 * frameWidth() -
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  const int rest = std::max(0, inside - widths[Version] - widths[Created] - widths[Bytes]);
  widths[Folder] = rest * 3350 / (3350 + 2880);
  widths[File] = rest - widths[Folder];
  return widths;
}

QString FileListView::RowPath(const QTreeWidgetItem& item) {
  return item.data(0, kPathRole).toString();
}

int64_t FileListView::RowBytes(const QTreeWidgetItem& item) {
  // The list's own rows answer without a QVariant: the totals ask every row.
  if (item.type() == QTreeWidgetItem::UserType)
    return static_cast<const FileRowItem&>(item).Bytes();
  return item.data(Bytes, kSortRole).toLongLong();
}

}  // namespace karvel
