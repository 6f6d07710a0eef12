#pragma once
// The drive and folder tree control: mounted volumes as roots, their folders
// below them, each folder read from disk only when its node is opened.
//
// Keys are local paths: a root's key is its mount point ("/" for the root
// file system), a folder's key its full path without a trailing "/", both as
// local path texts (foldertree/local_path.h): a name that is not UTF-8 keeps
// its bytes in the key, and the node's text shows it readably. A node not yet
// read has one placeholder child, which gives it its expand button.

#include <QFont>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace karvel {

class FolderTreeView;

class FolderTree : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QStringList DriveLetters READ DriveLetters WRITE SetDriveLetters)
  Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
  Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
  Q_PROPERTY(double Indentation READ Indentation WRITE SetIndentation)
  Q_PROPERTY(int MousePointer READ MousePointer WRITE SetMousePointer)
  Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE SetToolTipText)
  Q_PROPERTY(QString Path READ Path WRITE SetPath)
  Q_PROPERTY(bool ListDrivesOnly READ ListDrivesOnly WRITE SetListDrivesOnly)
  Q_PROPERTY(bool SelectOnExpand READ SelectOnExpand WRITE SetSelectOnExpand)

 public:
  // Persisted settings: (key, value) pairs in the order they are read and
  // written. A missing key reads as its default.
  using PropertyBag = QList<QPair<QString, QVariant>>;

  // Starts on the volume of the current folder, with Path that folder.
  explicit FolderTree(QWidget* parent = nullptr);
  ~FolderTree() override;

  // Rebuilds the whole tree from DriveLetters; all expansion and selection go.
  void FreshenTree();
  // Fills the node keyed driveRootDir (a new root when there is none) with the
  // entries of its folder that match pattern and carry every bit of attribs
  // (16 directory, 2 hidden); new nodes get isSorted as their sort flag.
  void FillDirTree(const QString& driveRootDir, const QString& pattern, int attribs, bool isSorted);

  // The volume roots shown, in order. Setting checks each against the mounted
  // volumes (a missing one: a message, then the current folder's volume only)
  // and rebuilds; reading only returns.
  QStringList DriveLetters() const;
  void SetDriveLetters(const QStringList& roots);

  // Keeps the root level in name order; new folders follow from the next rebuild.
  bool Sorted() const;
  void SetSorted(bool sorted);
  // The node shown as a drop target, or none.
  QTreeWidgetItem* DropHighlight() const;
  void SetDropHighlight(QTreeWidgetItem* node);
  // Whether the tree view takes input.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // The tree view's font.
  QFont Font() const;
  void SetFont(const QFont& font);
  // Hides the selection while the tree does not have the focus.
  bool HideSelection() const;
  void SetHideSelection(bool hide);
  // The node at a point of the tree view's viewport (pixels), or none.
  QTreeWidgetItem* HitTest(const QPoint& point) const;
  // Indentation of each level, in twips (1/1440 inch).
  double Indentation() const;
  void SetIndentation(double twips);
  // Pointer shape over the tree: 0 default, 1 arrow, 2 cross, 3 I-beam,
  // 4 and 5 size all, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 10 up arrow, 11 busy,
  // 12 forbidden, 13 arrow and busy, 14 what's this, 15 size all, 99 MouseIcon.
  int MousePointer() const;
  void SetMousePointer(int pointer);
  // The selected node, or none. Setting a node also scrolls it and its name
  // into sight; setting none clears the selection.
  QTreeWidgetItem* SelectedItem() const;
  void SetSelectedItem(QTreeWidgetItem* node);
  // The tree view's tool tip.
  QString ToolTipText() const;
  void SetToolTipText(const QString& text);
  // Shows nothing; lets pending window events run.
  void ShowAboutBox();
  // The folder of the last clicked node, ending in "/". Setting stores the
  // text as given and leaves the tree alone.
  QString Path() const;
  void SetPath(const QString& path);
  // The pointer used when MousePointer is 99.
  QPixmap MouseIcon() const;
  void SetMouseIcon(const QPixmap& icon);
  // Every node in tree order, placeholders left out.
  QList<QTreeWidgetItem*> Nodes() const;
  // The first node in tree order with this key, or none (never a placeholder).
  QTreeWidgetItem* Node(const QString& key) const;
  // Roots only, never read, from the next rebuild on.
  bool ListDrivesOnly() const;
  void SetListDrivesOnly(bool only);
  // An expanded node becomes the selected one, from the next expansion on.
  bool SelectOnExpand() const;
  void SetSelectOnExpand(bool select);

  // Forgets a move of the selection by keys that still waits for the keys to
  // rest: the host calls it when it decides about the selected folder itself
  // (a scan), which the move must not undo afterwards.
  void DropKeyMove();

  // Opens or closes a node by code, with the same work and events as a click
  // on its button (QTreeWidgetItem::setExpanded does the same).
  void SetNodeExpanded(QTreeWidgetItem* node, bool expanded);

  // The tree view itself, for focus and scrolling.
  QTreeWidget* TreeView() const;

  // Node fields: key, picture key ("FixedDisk", "ClosedFolder", ...), and
  // whether the node is a placeholder.
  static QString NodeKey(const QTreeWidgetItem* node);
  static QString NodePicture(const QTreeWidgetItem* node);
  static bool IsPlaceholder(const QTreeWidgetItem* node);

  // The seventeen persisted settings, read in their order (reading
  // "DriveLetters" rebuilds) and written in it, defaults left out.
  void ReadProperties(const PropertyBag& bag);
  PropertyBag WriteProperties() const;

 signals:
  // After Path is set and the click's work is done. A node moved to with the
  // keyboard counts as clicked once the keys are at rest; Return (or keypad
  // Enter) on a node counts as a click on it at once.
  void NodeClick(QTreeWidgetItem* node);
  void Click();                          // a click anywhere in the tree view
  void Collapse(QTreeWidgetItem* node);  // before the node's children are dropped
  void DblClick();                       // a double click in the tree view
  void Expand(QTreeWidgetItem* node);    // before the node is read
  // Mouse events in viewport pixels; a press first selects the node it hits.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint point);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
  // A property changed: its persisted settings must be saved again.
  void PropertyChanged(const QString& name);

 private:
  void onExpanded(QTreeWidgetItem* node);
  void onCollapsed(QTreeWidgetItem* node);
  void onNodeClicked(QTreeWidgetItem* node);
  // Fills node (a new root when null) from the folder of key.
  QTreeWidgetItem* FillNode(QTreeWidgetItem* node, const QString& key, const QString& pattern,
                            int attribs, bool isSorted);
  QTreeWidgetItem* RootNode(const QString& key) const;
  void AddRoot(QTreeWidgetItem* node);
  // A root read only when opened: removable, CD and network drives.
  bool IsRemovableRoot(const QTreeWidgetItem* node) const;
  void MarkChanged(const QString& name);
  void ApplyIndentation();
  void ApplyPointer();
  void ApplyFrame();
  QFont AmbientFont() const;

  FolderTreeView* view_ = nullptr;
  QStringList driveLetters_;
  QString path_;
  bool listDrivesOnly_ = false;
  bool selectOnExpand_ = false;
  bool sorted_ = true;  // the view's sort flag as taken at the last rebuild
  bool viewSorted_ = true;
  bool hideSelection_ = false;
  double indentationTwips_ = 250.0158;
  int mousePointer_ = 0;
  int backStyle_ = 0;
  int borderStyle_ = 0;
  int appearance_ = 1;
  QPixmap mouseIcon_;
  QPersistentModelIndex dropHighlight_;
  int quiet_ = 0;         // > 0 while the control changes a node's state for itself
  bool reading_ = false;  // persisted properties are being read: no change marks
};

}  // namespace karvel
