#include "foldertree/folder_tree.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace karvel {

class FolderTreeView : public QTreeWidget {
 public:
  explicit FolderTreeView(QWidget* parent) : QTreeWidget(parent) {}
};

FolderTree::FolderTree(QWidget* parent) : QWidget(parent), view_(new FolderTreeView(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}
FolderTree::~FolderTree() = default;

void FolderTree::FreshenTree() {}
void FolderTree::FillDirTree(const QString&, const QString&, int, bool) {}
QStringList FolderTree::DriveLetters() const {
  return driveLetters_;
}
void FolderTree::SetDriveLetters(const QStringList& roots) {
  driveLetters_ = roots;
}
bool FolderTree::Sorted() const {
  return viewSorted_;
}
void FolderTree::SetSorted(bool sorted) {
  viewSorted_ = sorted;
}
QTreeWidgetItem* FolderTree::DropHighlight() const {
  return nullptr;
}
void FolderTree::SetDropHighlight(QTreeWidgetItem*) {}
bool FolderTree::Enabled() const {
  return view_->isEnabled();
}
void FolderTree::SetEnabled(bool enabled) {
  view_->setEnabled(enabled);
}
QFont FolderTree::Font() const {
  return view_->font();
}
void FolderTree::SetFont(const QFont& font) {
  view_->setFont(font);
}
bool FolderTree::HideSelection() const {
  return hideSelection_;
}
void FolderTree::SetHideSelection(bool hide) {
  hideSelection_ = hide;
}
QTreeWidgetItem* FolderTree::HitTest(const QPoint& point) const {
  return view_->itemAt(point);
}
double FolderTree::Indentation() const {
  return indentationTwips_;
}
void FolderTree::SetIndentation(double twips) {
  indentationTwips_ = twips;
}
int FolderTree::MousePointer() const {
  return mousePointer_;
}
void FolderTree::SetMousePointer(int pointer) {
  mousePointer_ = pointer;
}
QTreeWidgetItem* FolderTree::SelectedItem() const {
  return nullptr;
}
void FolderTree::SetSelectedItem(QTreeWidgetItem*) {}
QString FolderTree::ToolTipText() const {
  return view_->toolTip();
}
void FolderTree::SetToolTipText(const QString& text) {
  view_->setToolTip(text);
}
void FolderTree::ShowAboutBox() {}
QString FolderTree::Path() const {
  return path_;
}
void FolderTree::SetPath(const QString& path) {
  path_ = path;
}
QPixmap FolderTree::MouseIcon() const {
  return mouseIcon_;
}
void FolderTree::SetMouseIcon(const QPixmap& icon) {
  mouseIcon_ = icon;
}
QList<QTreeWidgetItem*> FolderTree::Nodes() const {
  return {};
}
QTreeWidgetItem* FolderTree::Node(const QString&) const {
  return nullptr;
}
bool FolderTree::ListDrivesOnly() const {
  return listDrivesOnly_;
}
void FolderTree::SetListDrivesOnly(bool only) {
  listDrivesOnly_ = only;
}
bool FolderTree::SelectOnExpand() const {
  return selectOnExpand_;
}
void FolderTree::SetSelectOnExpand(bool select) {
  selectOnExpand_ = select;
}
void FolderTree::SetNodeExpanded(QTreeWidgetItem*, bool) {}
QTreeWidget* FolderTree::TreeView() const {
  return view_;
}
QString FolderTree::NodeKey(const QTreeWidgetItem*) {
  return {};
}
QString FolderTree::NodePicture(const QTreeWidgetItem*) {
  return {};
}
bool FolderTree::IsPlaceholder(const QTreeWidgetItem*) {
  return false;
}
void FolderTree::ReadProperties(const PropertyBag&) {}
FolderTree::PropertyBag FolderTree::WriteProperties() const {
  return {};
}
void FolderTree::onExpanded(QTreeWidgetItem*) {}
void FolderTree::onCollapsed(QTreeWidgetItem*) {}
void FolderTree::onNodeClicked(QTreeWidgetItem*) {}

}  // namespace karvel
