#include "frontend/services/qt_hooks.h"

#include <QApplication>

#include "foldertree/local_path.h"
#include "frontend/dialogs/message_window.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

// A message may name a local path whose bytes are not UTF-8 (they show as
// their windows-1252 characters) or that holds controls (written out); the
// box fits the screen.
void ShowQtMessage(const std::string& title, const std::string& text, MessageIcon icon) {
  ShowListMessage(QApplication::activeWindow(),
                  {QString::fromStdString(title), icon, DisplayText(LocalPathText(text)), {}});
}

// The pointer is either busy or not; setting it twice does not stack.
void SetQtBusyPointer(bool busy) {
  if (busy) {
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
}

}  // namespace

void InstallQtHooks() {
  Hooks& hooks = GetHooks();
  hooks.showMessage = ShowQtMessage;
  hooks.setBusyPointer = SetQtBusyPointer;
  hooks.processPendingEvents = [] { QCoreApplication::processEvents(); };
}

}  // namespace karvel
