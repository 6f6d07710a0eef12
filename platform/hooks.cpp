#include "platform/hooks.h"

namespace karvel {

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) {
  if (GetHooks().showMessage) GetHooks().showMessage(title, text, icon);
}
void SetBusyPointer(bool busy) {
  if (GetHooks().setBusyPointer) GetHooks().setBusyPointer(busy);
}
void ProcessPendingEvents() {
  if (GetHooks().processPendingEvents) GetHooks().processPendingEvents();
}

}  // namespace karvel
