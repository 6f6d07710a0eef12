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
  Hooks& hooks = GetHooks();
  if (!hooks.processPendingEvents) return;
  const HookClock::time_point now = hooks.now ? hooks.now() : HookClock::now();
  if (hooks.lastPendingEvents && now >= *hooks.lastPendingEvents &&
      now - *hooks.lastPendingEvents < kPendingEventsInterval) {
    return;
  }
  hooks.lastPendingEvents = now;
  hooks.processPendingEvents();
}

void ProcessPendingEventsNow() {
  Hooks& hooks = GetHooks();
  if (!hooks.processPendingEvents) return;
  hooks.lastPendingEvents = hooks.now ? hooks.now() : HookClock::now();
  hooks.processPendingEvents();
}

}  // namespace karvel
