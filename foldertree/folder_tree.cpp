#include "foldertree/folder_tree.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "foldertree/folder_listing.h"
#include "foldertree/key_choice.h"
#include "foldertree/local_path.h"
#include "foldertree/pictures.h"
#include "foldertree/volumes.h"
#include "platform/hooks.h"

namespace karvel {
namespace {

enum NodeRole {
  kKeyRole = Qt::UserRole + 1,
  kPictureRole,
  kPlaceholderRole,
  kSortedRole,
};

const QString kPlaceholderName = QStringLiteral("~CustomTree~");
const QString kAllNames = QStringLiteral("*.*");
constexpr double kTwipsPerInch = 1440.0;

// A node whose children sort by name: case-insensitively, then by the exact
// text, so that the order never depends on the order of the listing.
class FolderNode : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const QString a = text(0), b = other.text(0);
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  }
};

// Shows the busy pointer while a folder is read.
class BusyPointer {
 public:
  BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The folder path of a key: the key with "/" appended unless it ends in one.
QString FolderPathOf(const QString& key) {
  return key.endsWith('/') ? key : key + '/';
}

// Roots read only when they are opened: a removable or CD drive may hold no
// medium, and a network share may not answer (reading it at a rebuild would
// hold the window).
bool IsReadWhenOpened(int type) {
  return type == kDriveRemovable || type == kDriveCd || type == kDriveNetwork;
}

bool KeyEndsInRecycled(const QString& key) {
  return key.right(8).toUpper() == "RECYCLED";
}

void SetPicture(QTreeWidgetItem* node, const QString& key) {
  node->setData(0, kPictureRole, key);
  node->setIcon(0, Picture(key));
}

QTreeWidgetItem* NewNode(const QString& key, const QString& text, const QString& picture,
                         bool sorted) {
  auto* node = new FolderNode();
  node->setText(0, text);
  node->setData(0, kKeyRole, key);
  node->setData(0, kSortedRole, sorted);
  if (!picture.isEmpty()) SetPicture(node, picture);
  return node;
}

bool IsSorted(const QTreeWidgetItem* node) {
  return node->data(0, kSortedRole).toBool();
}

void AddPlaceholder(QTreeWidgetItem* node, bool sorted) {
  auto* placeholder = NewNode(FolderPathOf(FolderTree::NodeKey(node)) + kPlaceholderName,
                              kPlaceholderName, QString(), sorted);
  placeholder->setData(0, kPlaceholderRole, true);
  node->addChild(placeholder);
}

void RemovePlaceholders(QTreeWidgetItem* node) {
  for (int i = node->childCount() - 1; i >= 0; --i)
    if (FolderTree::IsPlaceholder(node->child(i))) delete node->takeChild(i);
}

// The folder names of the children, from their keys (a node's text is the
// name as shown, which may differ from its bytes).
QSet<QString> ChildNames(const QTreeWidgetItem* node) {
  QSet<QString> names;
  for (int i = 0; i < node->childCount(); ++i) {
    if (FolderTree::IsPlaceholder(node->child(i))) continue;
    const QString key = FolderTree::NodeKey(node->child(i));
    names.insert(key.mid(key.lastIndexOf(u'/') + 1));
  }
  return names;
}

// Pointer shapes by number; 99 is the MouseIcon.
constexpr int kCustomPointer = 99;
Qt::CursorShape PointerShape(int pointer) {
  switch (pointer) {
    case 1:
      return Qt::ArrowCursor;
    case 2:
      return Qt::CrossCursor;
    case 3:
      return Qt::IBeamCursor;
    case 4:
    case 5:
    case 15:
      return Qt::SizeAllCursor;
    case 6:
      return Qt::SizeBDiagCursor;
    case 7:
      return Qt::SizeVerCursor;
    case 8:
      return Qt::SizeFDiagCursor;
    case 9:
      return Qt::SizeHorCursor;
    case 10:
      return Qt::UpArrowCursor;
    case 11:
      return Qt::WaitCursor;
    case 12:
      return Qt::ForbiddenCursor;
    case 13:
      return Qt::BusyCursor;
    case 14:
      return Qt::WhatsThisCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

// The tree view: passes its mouse events on to the control, and selects the
// node under a pressed button before the control reports the press.
//
// Its one column is as wide as its widest row (of those near the rows in
// sight), and never narrower than the view, so deep folders scroll sideways
// and every row can be clicked across the whole view. Whenever the view
// scrolls to a node (the keyboard, the host opening the tree to a folder) or
// changes its size, it also scrolls sideways as far as the node's picture and
// name need to be seen (scrollTo, not QTreeWidget::scrollToItem, which calls
// the base class's).
class FolderTreeView : public QTreeWidget {
 public:
  // choose: what a click on a node does, for the nodes the keys choose.
  FolderTreeView(FolderTree* owner, std::function<void(QTreeWidgetItem*)> choose)
      : QTreeWidget(owner), owner_(owner), keys_(*this, std::move(choose)) {
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  QModelIndex IndexOf(QTreeWidgetItem* node) const { return indexFromItem(node); }
  QTreeWidgetItem* NodeAt(const QModelIndex& index) const { return itemFromIndex(index); }
  KeyChoice& Keys() { return keys_; }

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    QTreeWidget::scrollTo(index, hint);
    if (index.isValid()) ShowName(index);
  }

 protected:
  void updateGeometries() override {
    QTreeWidget::updateGeometries();
    const int wanted = std::max(viewport()->width(), sizeHintForColumn(0));
    if (header()->sectionSize(0) != wanted) {
      header()->resizeSection(0, wanted);
      QTreeWidget::updateGeometries();  // the scroll bars' range follows at once
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QTreeWidget::resizeEvent(event);
    if (currentIndex().isValid()) scrollTo(currentIndex());
  }
  // Scrolls sideways, as little as it can, until the node's expand button,
  // picture and name are in sight; a name longer than the view shows from
  // its start.
  void ShowName(const QModelIndex& index) {
    updateGeometries();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect item = visualRect(index);  // from the node's own place to the column's end
    if (item.isEmpty()) return;
    QScrollBar* bar = horizontalScrollBar();
    const int start = item.left() + bar->value();
    const int end = start + itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int view = viewport()->width();
    const int first = std::max(0, start - indentation());  // with the expand button
    int value = bar->value();
    if (end - first <= view) {
      value = std::clamp(value, end - view, first);
    } else {
      value = start;
    }
    bar->setValue(value);
  }

  // Arrows, Home, End, Page keys and type-ahead move the selection in here;
  // Return chooses the current node (key_choice.h).
  void keyPressEvent(QKeyEvent* event) override {
    if (keys_.ChoiceKey(*event)) {
      event->accept();
      return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    keys_.Pressed(before);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QTreeWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) keys_.Released();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTreeWidget::focusOutEvent(event);
    keys_.Released();  // a release that goes elsewhere never arrives here
  }

  void mousePressEvent(QMouseEvent* event) override {
    keys_.Drop();  // a click decides; an earlier key move no longer counts
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* node = itemAt(point);
    if (node) setCurrentItem(node);
    emit owner_->MouseDown(event->button(), event->modifiers(), point);
    if (node) {
      QTreeWidget::mousePressEvent(event);
    } else {
      setFocus(Qt::MouseFocusReason);  // a press beside every node keeps the selection
      event->accept();
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    emit owner_->MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    QTreeWidget::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    emit owner_->MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    QTreeWidget::mouseReleaseEvent(event);  // a click on a node is handled in here
    emit owner_->Click();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QTreeWidget::mouseDoubleClickEvent(event);
    emit owner_->DblClick();
  }

 private:
  FolderTree* owner_;
  KeyChoice keys_;
};

FolderTree::FolderTree(QWidget* parent)
    : QWidget(parent),
      view_(new FolderTreeView(this, [this](QTreeWidgetItem* node) { onNodeClicked(node); })) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);

  view_->setColumnCount(1);
  view_->setHeaderHidden(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSortingEnabled(false);
  view_->setAnimated(false);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ApplyIndentation();
  ApplyFrame();

  connect(view_, &QTreeWidget::itemExpanded, this, &FolderTree::onExpanded);
  connect(view_, &QTreeWidget::itemCollapsed, this, &FolderTree::onCollapsed);
  connect(view_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* node, int) { onNodeClicked(node); });

  // A new control shows the volume of the current folder.
  const QString current = QDir::currentPath();
  const QString root = VolumeRootOf(current);
  if (!root.isEmpty()) driveLetters_ = QStringList{root};
  path_ = current;
  FreshenTree();
}

FolderTree::~FolderTree() = default;

void FolderTree::MarkChanged(const QString& name) {
  if (!reading_) emit PropertyChanged(name);
}

// ---- Rebuild and fill ----

void FolderTree::FreshenTree() {
  view_->setRootIsDecorated(!listDrivesOnly_);
  view_->setItemsExpandable(!listDrivesOnly_);
  ++quiet_;
  view_->clear();
  --quiet_;
  dropHighlight_ = QPersistentModelIndex();
  sorted_ = viewSorted_;
  const QStringList roots = driveLetters_;
  for (const QString& root : roots) {
    const int type = DriveType(root);
    if (IsReadWhenOpened(type)) {
      QTreeWidgetItem* node = RootNode(root);
      if (!node) {
        // A network root keeps the text of a read root; its label is never read.
        const QString text = DisplayName(root) + (type == kDriveNetwork ? " []" : "");
        node = NewNode(root, text, DrivePictureKey(type), sorted_);
        AddRoot(node);
      }
      if (!listDrivesOnly_) AddPlaceholder(node, sorted_);
    } else {
      FillNode(RootNode(root), root, kAllNames, kAttributeDirectory, sorted_);
    }
  }
}

void FolderTree::FillDirTree(const QString& driveRootDir, const QString& pattern, int attribs,
                             bool isSorted) {
  QTreeWidgetItem* node = RootNode(driveRootDir);
  if (!node) node = Node(driveRootDir);
  FillNode(node, driveRootDir, pattern, attribs, isSorted);
}

QTreeWidgetItem* FolderTree::FillNode(QTreeWidgetItem* node, const QString& key,
                                      const QString& pattern, int attribs, bool isSorted) {
  const BusyPointer busy;
  const QString folder = FolderPathOf(key);
  const int type = DriveType(folder);
  const QString label = (type == kDriveFixed || type == kDriveRam) ? VolumeLabel(folder) : "";
  if (!node) {
    node = NewNode(key, DisplayName(key) + " [" + DisplayName(label) + "]", QString(), sorted_);
    AddRoot(node);
  }
  node->setData(0, kSortedRole, sorted_);
  SetPicture(node, DrivePictureKey(type));
  if (listDrivesOnly_) return node;

  QList<FolderEntry> entries;
  ListFolder(folder, pattern, entries);  // a folder that cannot be listed adds nothing
  const QSet<QString> existing = ChildNames(node);
  for (const FolderEntry& entry : entries) {
    if (entry.name.startsWith('.') || (entry.attributes & attribs) != attribs ||
        (entry.attributes & kAttributeHidden))
      continue;
    if (existing.contains(entry.name)) continue;  // keys stay unique when filled twice
    const QString childKey = folder + entry.name;
    QTreeWidgetItem* child =
        NewNode(childKey, DisplayName(entry.name),
                entry.name.toUpper() == "RECYCLED" ? "Recycled" : "ClosedFolder", isSorted);
    node->addChild(child);
    // A linked folder is shown but never read, so no link loop is walked.
    if (!entry.symlink && HasMatchingEntry(folder + entry.name, pattern, attribs))
      AddPlaceholder(child, isSorted);
  }
  if (IsSorted(node)) node->sortChildren(0, Qt::AscendingOrder);
  return node;
}

QTreeWidgetItem* FolderTree::RootNode(const QString& key) const {
  for (int i = 0; i < view_->topLevelItemCount(); ++i)
    if (NodeKey(view_->topLevelItem(i)) == key) return view_->topLevelItem(i);
  return nullptr;
}

void FolderTree::AddRoot(QTreeWidgetItem* node) {
  view_->addTopLevelItem(node);
  if (viewSorted_) view_->invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
}

// ---- Expand, collapse, click ----

bool FolderTree::IsRemovableRoot(const QTreeWidgetItem* node) const {
  return !node->parent() && IsReadWhenOpened(DriveType(NodeKey(node)));
}

void FolderTree::onExpanded(QTreeWidgetItem* node) {
  if (quiet_ || IsPlaceholder(node)) return;
  emit Expand(node);
  const QString key = NodeKey(node);
  if (IsRemovableRoot(node)) {
    RemovePlaceholders(node);
    FillNode(node, key, kAllNames, kAttributeDirectory, sorted_);
  } else if (node->parent()) {
    RemovePlaceholders(node);
    FillNode(node, key, kAllNames, kAttributeDirectory, sorted_);
    SetPicture(node, KeyEndsInRecycled(key) ? "Recycled" : "OpenFolder");
  }
  // A node without children is never open: a later expansion reads it again.
  if (node->childCount() == 0) {
    ++quiet_;
    node->setExpanded(false);
    --quiet_;
  }
  if (selectOnExpand_)
    view_->setCurrentItem(node);
  else
    node->setSelected(false);
}

void FolderTree::onCollapsed(QTreeWidgetItem* node) {
  if (quiet_ || IsPlaceholder(node)) return;
  emit Collapse(node);
  const BusyPointer busy;
  const QString key = NodeKey(node);
  const bool removableRoot = IsRemovableRoot(node);
  if (!removableRoot && !node->parent()) return;  // a fixed root keeps its folders
  ++quiet_;
  qDeleteAll(node->takeChildren());
  --quiet_;
  if (!removableRoot) SetPicture(node, KeyEndsInRecycled(key) ? "Recycled" : "ClosedFolder");
  AddPlaceholder(node, sorted_);
}

void FolderTree::onNodeClicked(QTreeWidgetItem* node) {
  if (IsPlaceholder(node)) return;
  path_ = FolderPathOf(NodeKey(node));
  if (IsRemovableRoot(node) && node->childCount() == 0) {
    // Read again at the next expansion (a disc may have been inserted).
    AddPlaceholder(node, sorted_);
    if (node->isExpanded())
      node->setExpanded(false);
    else
      onCollapsed(node);
  }
  emit NodeClick(node);
}

void FolderTree::DropKeyMove() {
  view_->Keys().Drop();
}

void FolderTree::SetNodeExpanded(QTreeWidgetItem* node, bool expanded) {
  if (node && node->isExpanded() != expanded) node->setExpanded(expanded);
}

// ---- Own properties ----

QStringList FolderTree::DriveLetters() const {
  return driveLetters_;
}

void FolderTree::SetDriveLetters(const QStringList& roots) {
  driveLetters_.clear();
  for (const QString& root : roots) driveLetters_.append(WithoutTrailingSlash(root));
  QStringList mounted;
  for (const Volume& volume : MountedVolumes()) mounted.append(volume.root);
  for (const QString& root : std::as_const(driveLetters_)) {
    if (!mounted.contains(root)) {
      ShowMessage(
          "Error",
          ("Invalid Drive Specification - Cannot Find Drive " + DisplayName(root)).toStdString(),
          MessageIcon::Critical);
      const QString current = VolumeRootOf(QDir::currentPath());
      driveLetters_ = current.isEmpty() ? QStringList() : QStringList{current};
      break;
    }
  }
  MarkChanged("DriveLetters");
  FreshenTree();
}

QString FolderTree::Path() const {
  return path_;
}
void FolderTree::SetPath(const QString& path) {
  path_ = path;
  MarkChanged("Path");
}

bool FolderTree::ListDrivesOnly() const {
  return listDrivesOnly_;
}
void FolderTree::SetListDrivesOnly(bool only) {
  listDrivesOnly_ = only;
  MarkChanged("ListDrivesOnly");
}

bool FolderTree::SelectOnExpand() const {
  return selectOnExpand_;
}
void FolderTree::SetSelectOnExpand(bool select) {
  selectOnExpand_ = select;
  MarkChanged("SelectOnExpand");
}

// ---- Properties of the tree view ----

bool FolderTree::Sorted() const {
  return viewSorted_;
}
void FolderTree::SetSorted(bool sorted) {
  viewSorted_ = sorted;
  if (sorted) view_->invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
  MarkChanged("Sorted");
}

QTreeWidgetItem* FolderTree::DropHighlight() const {
  return dropHighlight_.isValid() ? view_->NodeAt(dropHighlight_) : nullptr;
}
void FolderTree::SetDropHighlight(QTreeWidgetItem* node) {
  if (QTreeWidgetItem* old = DropHighlight()) old->setData(0, Qt::BackgroundRole, QVariant());
  dropHighlight_ = node ? QPersistentModelIndex(view_->IndexOf(node)) : QPersistentModelIndex();
  if (node) node->setBackground(0, view_->palette().brush(QPalette::Active, QPalette::Midlight));
  MarkChanged("DropHighlight");
}

bool FolderTree::Enabled() const {
  return view_->isEnabled();
}
void FolderTree::SetEnabled(bool enabled) {
  view_->setEnabled(enabled);
  MarkChanged("Enabled");
}

QFont FolderTree::Font() const {
  return view_->font();
}
void FolderTree::SetFont(const QFont& font) {
  view_->setFont(font);
  MarkChanged("Font");
}

bool FolderTree::HideSelection() const {
  return hideSelection_;
}
void FolderTree::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  // Without the focus the selection is drawn like any other row.
  QPalette palette = view_->palette();
  const QPalette standard = view_->style()->standardPalette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                   hide ? palette.brush(QPalette::Inactive, QPalette::Base)
                        : standard.brush(QPalette::Inactive, QPalette::Highlight));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   hide ? palette.brush(QPalette::Inactive, QPalette::Text)
                        : standard.brush(QPalette::Inactive, QPalette::HighlightedText));
  view_->setPalette(palette);
  MarkChanged("HideSelection");
}

QTreeWidgetItem* FolderTree::HitTest(const QPoint& point) const {
  QTreeWidgetItem* node = view_->itemAt(point);
  return node && !IsPlaceholder(node) ? node : nullptr;
}

double FolderTree::Indentation() const {
  return indentationTwips_;
}
void FolderTree::SetIndentation(double twips) {
  indentationTwips_ = twips;
  ApplyIndentation();
  MarkChanged("Indentation");
}
void FolderTree::ApplyIndentation() {
  view_->setIndentation(qMax(0, qRound(indentationTwips_ * logicalDpiX() / kTwipsPerInch)));
}

int FolderTree::MousePointer() const {
  return mousePointer_;
}
void FolderTree::SetMousePointer(int pointer) {
  mousePointer_ = pointer;
  ApplyPointer();
  MarkChanged("MousePointer");
}
void FolderTree::ApplyPointer() {
  QWidget* viewport = view_->viewport();
  if (mousePointer_ == 0)
    viewport->unsetCursor();
  else if (mousePointer_ == kCustomPointer)
    mouseIcon_.isNull() ? viewport->unsetCursor() : viewport->setCursor(QCursor(mouseIcon_));
  else
    viewport->setCursor(PointerShape(mousePointer_));
}

QTreeWidgetItem* FolderTree::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = view_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}
void FolderTree::SetSelectedItem(QTreeWidgetItem* node) {
  if (node) {
    view_->setCurrentItem(node);
    // Into sight, its name too (QTreeWidget::scrollToItem would scroll a
    // column wider than the view back to its left edge).
    view_->scrollTo(view_->IndexOf(node));
  } else {
    view_->clearSelection();
  }
  MarkChanged("SelectedItem");
}

QString FolderTree::ToolTipText() const {
  return view_->toolTip();
}
void FolderTree::SetToolTipText(const QString& text) {
  view_->setToolTip(text);
  MarkChanged("ToolTipText");
}

QPixmap FolderTree::MouseIcon() const {
  return mouseIcon_;
}
void FolderTree::SetMouseIcon(const QPixmap& icon) {
  mouseIcon_ = icon;
  ApplyPointer();
  MarkChanged("MouseIcon");
}

void FolderTree::ShowAboutBox() {
  QCoreApplication::processEvents();
}

void FolderTree::ApplyFrame() {
  setAutoFillBackground(backStyle_ == 1);
  if (borderStyle_ == 0) {
    view_->setFrameStyle(QFrame::NoFrame);
  } else {
    view_->setFrameStyle(appearance_ == 1 ? (QFrame::StyledPanel | QFrame::Sunken)
                                          : (QFrame::Box | QFrame::Plain));
  }
}

// ---- Nodes ----

QList<QTreeWidgetItem*> FolderTree::Nodes() const {
  QList<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(view_); *it; ++it)
    if (!IsPlaceholder(*it)) nodes.append(*it);
  return nodes;
}

QTreeWidgetItem* FolderTree::Node(const QString& key) const {
  for (QTreeWidgetItemIterator it(view_); *it; ++it)
    if (!IsPlaceholder(*it) && NodeKey(*it) == key) return *it;
  return nullptr;
}

QTreeWidget* FolderTree::TreeView() const {
  return view_;
}

QString FolderTree::NodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, kKeyRole).toString() : QString();
}
QString FolderTree::NodePicture(const QTreeWidgetItem* node) {
  return node ? node->data(0, kPictureRole).toString() : QString();
}
bool FolderTree::IsPlaceholder(const QTreeWidgetItem* node) {
  return node && node->data(0, kPlaceholderRole).toBool();
}

// ---- Persisted properties ----

namespace {

constexpr double kDefaultIndentation = 250.0158;

QVariant Lookup(const FolderTree::PropertyBag& bag, const QString& key, const QVariant& fallback) {
  for (const auto& [name, value] : bag)
    if (name == key) return value;
  return fallback;
}

}  // namespace

QFont FolderTree::AmbientFont() const {
  return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void FolderTree::ReadProperties(const PropertyBag& bag) {
  reading_ = true;
  const auto read = [&](const QString& key, const QVariant& fallback) {
    return Lookup(bag, key, fallback);
  };
  SetSorted(read("Sorted", true).toBool());
  driveLetters_ = read("DriveLetters", QStringList()).toStringList();
  FreshenTree();
  backStyle_ = read("BackStyle", 0).toInt();
  borderStyle_ = read("BorderStyle", 0).toInt();
  SetDropHighlight(Node(read("DropHighlight", QString()).toString()));
  SetEnabled(read("Enabled", true).toBool());
  SetFont(read("Font", AmbientFont()).value<QFont>());
  SetHideSelection(read("HideSelection", false).toBool());
  SetIndentation(read("Indentation", kDefaultIndentation).toDouble());
  SetMousePointer(read("MousePointer", 0).toInt());
  const QString selected = read("SelectedItem", QString()).toString();
  SetSelectedItem(selected.isEmpty() ? nullptr : Node(selected));
  SetToolTipText(read("ToolTipText", QString()).toString());
  appearance_ = read("Appearance", 1).toInt();
  ApplyFrame();
  path_ = read("Path", QString()).toString();
  SetMouseIcon(read("MouseIcon", QPixmap()).value<QPixmap>());
  listDrivesOnly_ = read("ListDrivesOnly", false).toBool();
  selectOnExpand_ = read("SelectOnExpand", false).toBool();
  reading_ = false;
}

FolderTree::PropertyBag FolderTree::WriteProperties() const {
  PropertyBag bag;
  const auto write = [&](const QString& key, const QVariant& value, const QVariant& fallback) {
    if (value != fallback) bag.append({key, value});
  };
  write("Sorted", viewSorted_, true);
  write("DriveLetters", driveLetters_, QStringList());
  write("BackStyle", backStyle_, 0);
  write("BorderStyle", borderStyle_, 0);
  write("DropHighlight", NodeKey(DropHighlight()), QString());
  write("Enabled", Enabled(), true);
  write("Font", Font(), AmbientFont());
  write("HideSelection", hideSelection_, false);
  write("Indentation", indentationTwips_, kDefaultIndentation);
  write("MousePointer", mousePointer_, 0);
  write("SelectedItem", NodeKey(SelectedItem()), QString());
  write("ToolTipText", ToolTipText(), QString());
  write("Appearance", appearance_, 1);
  write("Path", path_, QString());
  if (!mouseIcon_.isNull()) bag.append({"MouseIcon", mouseIcon_});
  write("ListDrivesOnly", listDrivesOnly_, false);
  write("SelectOnExpand", selectOnExpand_, false);
  return bag;
}

}  // namespace karvel
