#include "frontend/file_list_view.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "frontend/display_formats.h"
#include "frontend/session_types.h"

namespace karvel {

namespace {

// Rows sort by the typed key of the sort column: texts without regard to
// case (then exactly, so the order is total), times as times, sizes as numbers.
class FileRowItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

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
};

}  // namespace

FileRow ReadFileRow(const QString& fullPath, const QString& typeName) {
  const QFileInfo info(fullPath);
  FileRow row;
  row.path = fullPath;
  row.folder = info.path();
  if (!row.folder.endsWith(u'/')) row.folder += u'/';
  row.name = info.fileName();
  row.version = typeName;
  row.bytes = info.size();
  row.created = info.birthTime();
  if (!row.created.isValid()) row.created = info.lastModified();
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
  auto* item = new FileRowItem();
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, kPathRole, row.path);
  const QString texts[ColumnCount] = {row.folder, row.name, row.version, CreatedText(row.created),
                                      GroupedNumberText(row.bytes)};
  const QVariant keys[ColumnCount] = {row.folder, row.name, row.version, row.created,
                                      QVariant::fromValue<qlonglong>(row.bytes)};
  for (int c = 0; c < ColumnCount; ++c) {
    item->setText(c, texts[c]);
    item->setData(c, kSortRole, keys[c]);
  }
  item->setTextAlignment(Bytes, Qt::AlignRight | Qt::AlignVCenter);
  addTopLevelItem(item);
  return true;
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
  return item.data(Bytes, kSortRole).toLongLong();
}

}  // namespace karvel
