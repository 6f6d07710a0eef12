#include "frontend/dialogs/held_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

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

class HeldKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The shortcut override comes first: taking it keeps a held Alt+Y from
  // the button's shortcut, and the press that follows is taken here too.
  // Taken means accepted, or the widgets around would be offered it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat() && !MovesWithinText(key->key())) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void IgnoreHeldKeys(QWidget& window) {
  auto* filter = new HeldKeyFilter(&window);
  window.installEventFilter(filter);
  for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace karvel
