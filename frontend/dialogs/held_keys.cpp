#include "frontend/dialogs/held_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <utility>

namespace karvel {

namespace {

bool MovesWithinText(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// What the application has seen of one key.
struct KeyState {
  bool down = false;
  unsigned long pressedAt = 0;   // time stamp of the press it is down by
  unsigned long releasedAt = 0;  // and of its last release, where it had one
  bool releaseTimed = false;
  bool repeat = false;  // the press it is (or was last) down by is a repeat
};

// Follows every key event of the application, in the order the platform
// delivers them, and tells each press whether it repeats a held key. A
// release cannot be told from a repeat's until the next press of the key
// comes: only that press's time stamp says it. A press that follows a press
// with no release seen between (its release went to a window that had gone)
// is taken as a new one unless marked.
class KeyWatch : public QObject {
 public:
  using QObject::QObject;

  bool Repeats(const QKeyEvent& key) const {
    const auto found = keys_.find(Id(key));
    return key.isAutoRepeat() || (found != keys_.end() && found->second.repeat);
  }

 protected:
  // Application filters see an event before the filters of the window it
  // goes to; a platform's event reaches the window first and its focus
  // widget after, with the same time stamp.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
        Pressed(*static_cast<QKeyEvent*>(event));
        break;
      case QEvent::KeyRelease:
        Released(*static_cast<QKeyEvent*>(event));
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The key on the keyboard where the platform names it, so that Alt or
  // Shift do not make it another.
  static std::pair<quint32, int> Id(const QKeyEvent& key) {
    if (key.nativeScanCode() != 0) return {key.nativeScanCode(), 0};
    return {0, key.key()};
  }

  void Pressed(const QKeyEvent& key) {
    KeyState& state = keys_[Id(key)];
    const unsigned long time = key.timestamp();
    if (time == 0) {
      state = KeyState{true, 0, 0, false, key.isAutoRepeat()};
      return;
    }
    // The same press again (its shortcut override came first).
    if (state.down && state.pressedAt == time) {
      state.repeat = state.repeat || key.isAutoRepeat();
      return;
    }
    state.repeat =
        key.isAutoRepeat() || (!state.down && state.releaseTimed && state.releasedAt == time);
    state.down = true;
    state.pressedAt = time;
  }

  void Released(const QKeyEvent& key) {
    KeyState& state = keys_[Id(key)];
    state.down = false;
    state.releasedAt = key.timestamp();
    state.releaseTimed = key.timestamp() != 0;
  }

  std::map<std::pair<quint32, int>, KeyState> keys_;
};

QPointer<KeyWatch>& TheWatch() {
  static QPointer<KeyWatch> watch;
  return watch;
}

// Started with the application, so that a key already down when the first
// such window comes up has been seen going down.
void WatchKeys() {
  if (TheWatch() || !QCoreApplication::instance()) return;
  TheWatch() = new KeyWatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(TheWatch());
}
Q_COREAPP_STARTUP_FUNCTION(WatchKeys)

class HeldKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The shortcut override comes first: taking it keeps a held Alt+Y from
  // the button's shortcut, and the press that follows is taken here too;
  // so is the release that ends a repeat, which would press a button that
  // acts on release. Taken means accepted, or the widgets around would be
  // offered it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
        type == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!MovesWithinText(key->key()) && IsKeyRepeat(*key)) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool IsKeyRepeat(const QKeyEvent& key) {
  WatchKeys();
  return TheWatch() ? TheWatch()->Repeats(key) : key.isAutoRepeat();
}

void IgnoreHeldKeys(QWidget& window) {
  WatchKeys();
  auto* filter = new HeldKeyFilter(&window);
  window.installEventFilter(filter);
  for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace karvel
