#include "foldertree/key_choice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include "foldertree/folder_tree.h"

namespace karvel {

KeyChoice::KeyChoice(QTreeWidget& view, std::function<void(QTreeWidgetItem*)> choose)
    : view_(view), choose_(std::move(choose)) {
  settle_.setSingleShot(true);
  settle_.setInterval(QApplication::keyboardInputInterval());
  QObject::connect(&settle_, &QTimer::timeout, [this] { Settled(); });
}

// Return chooses the current node at once, as a click does, and takes the
// place of a move still waiting; it chooses the node the keys started from
// too, whose list the host may have emptied since (an expansion does).
bool KeyChoice::ChoiceKey(const QKeyEvent& event) {
  if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) ||
      (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  if (event.isAutoRepeat()) return true;  // a held key chooses once
  Drop();
  if (QTreeWidgetItem* node = view_.currentItem()) choose_(node);
  return true;
}

void KeyChoice::Pressed(QTreeWidgetItem* before) {
  if (!move_) {
    if (view_.currentItem() == before) return;  // nothing moved (an expansion, say)
    move_ = Move{QPersistentModelIndex(view_.indexFromItem(before)), true};
  }
  move_->held = true;
  settle_.stop();
}

void KeyChoice::Released() {
  if (!move_) return;
  move_->held = false;
  settle_.start();
}

void KeyChoice::Drop() {
  move_.reset();
  settle_.stop();
}

void KeyChoice::Settled() {
  if (!move_ || move_->held) return;  // the release starts the wait again
  const QPersistentModelIndex start = move_->start;
  move_.reset();
  // A tree disabled meanwhile (the host is busy) or a window that holds the
  // input now: the move is not taken as a choice.
  if (!view_.isEnabled() || QApplication::activeModalWidget()) return;
  QTreeWidgetItem* node = view_.currentItem();
  // Back where the keys started: nothing new was chosen.
  if (!node || FolderTree::IsPlaceholder(node) || view_.indexFromItem(node) == start) return;
  choose_(node);
}

}  // namespace karvel
