/*
 * Routes the core's window requests through the one process-wide Hooks, and each call does nothing
 * while its hook is empty. HookNow supplies the time, and ProcessPendingEvents uses it with
 * lastPendingEvents to let events run at most once per kPendingEventsInterval. RunHooks lets a
 * single run take its messages elsewhere or leave the busy pointer alone.
 */
#include "platform/hooks.h"

namespace karvel {

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

HookClock::time_point HookNow() {
  const Hooks& hooks = GetHooks();
  return hooks.now ? hooks.now() : HookClock::now();
}

void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) {
  if (GetHooks().showMessage) GetHooks().showMessage(title, text, icon);
}
void SetBusyPointer(bool busy) {
  if (GetHooks().setBusyPointer) GetHooks().setBusyPointer(busy);
}

void RunHooks::Show(const std::string& title, const std::string& text, MessageIcon icon) const {
  if (message) {
    message(title, text, icon);
  } else {
    ShowMessage(title, text, icon);
  }
}

void RunHooks::SetBusyPointer(bool busy) const {
  if (!keepPointer) karvel::SetBusyPointer(busy);
}

void ProcessPendingEvents() {
  Hooks& hooks = GetHooks();
  if (!hooks.processPendingEvents) return;
  const HookClock::time_point now = HookNow();
  // When the clock went back, now is before the last time, so events run at once instead of
  // waiting.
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
  // This also restarts the interval, so a following ProcessPendingEvents waits a full
  // kPendingEventsInterval.
  hooks.lastPendingEvents = HookNow();
  hooks.processPendingEvents();
}

}  // namespace karvel
