#pragma once
// The folder tree's choice by keyboard: a node the user moves to with the
// keys is chosen as a click chooses it, once the keys have come to rest (no
// key down, and none pressed for the platform's interval of keys typed
// together, so that type-ahead of a whole name chooses the name); holding an
// arrow key passes folders by without reading any of them. Return (or keypad
// Enter) chooses the current node at once.

#include <QPersistentModelIndex>
#include <QTimer>
#include <functional>
#include <optional>

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace karvel {

class KeyChoice {
 public:
  // view: the tree whose current node the keys move; choose: what a click on
  // a node does.
  KeyChoice(QTreeWidget& view, std::function<void(QTreeWidgetItem*)> choose);
  KeyChoice(const KeyChoice&) = delete;
  KeyChoice& operator=(const KeyChoice&) = delete;

  // A key press before the view takes it: true for Return or keypad Enter
  // (without other modifiers), which chooses here and is not the view's.
  bool ChoiceKey(const QKeyEvent& event);
  // A key press the view has taken; before: its current node before it.
  void Pressed(QTreeWidgetItem* before);
  // A key released (not an auto-repeat), or the focus gone elsewhere, where
  // the release never arrives: the wait for rest starts.
  void Released();
  // Forgets a move still waiting for the keys to rest.
  void Drop();

 private:
  void Settled();

  QTreeWidget& view_;
  std::function<void(QTreeWidgetItem*)> choose_;
  // The current node moved by keys and not yet chosen: where it started, and
  // whether a key is still down.
  struct Move {
    QPersistentModelIndex start;
    bool held = false;
  };
  std::optional<Move> move_;
  QTimer settle_;
};

}  // namespace karvel
