#pragma once
// What the core asks of the window system: a modal message box, the busy
// pointer, and a chance for pending window events to run during long work.
// The defaults do nothing, so the core runs without a display; the front end
// installs its own.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace karvel {

enum class MessageIcon { Information, Exclamation, Critical, Question };

using HookClock = std::chrono::steady_clock;

struct Hooks {
  // Shows text as plain text (never as markup).
  std::function<void(const std::string& title, const std::string& text, MessageIcon)> showMessage;
  std::function<void(bool busy)> setBusyPointer;
  std::function<void()> processPendingEvents;
  // The clock that spaces the reader's calls of processPendingEvents and the
  // batch's redraws of its bar; the steady clock when empty (tests give a
  // clock of their own).
  std::function<HookClock::time_point()> now;
  // When ProcessPendingEvents last let events run.
  std::optional<HookClock::time_point> lastPendingEvents;
};

// What one run of the reader (and of the writer it calls) does with its
// messages and the pointer, where its caller wants other than the hooks: a
// batch keeps each file's messages for its final count, a scan keeps the busy
// pointer across its files. The default run uses the hooks.
struct RunHooks {
  // Takes each message in place of a box; empty: ShowMessage.
  std::function<void(const std::string& title, const std::string& text, MessageIcon)> message;
  // The caller holds the pointer: the run neither sets nor resets it.
  bool keepPointer = false;

  void Show(const std::string& title, const std::string& text, MessageIcon icon) const;
  void SetBusyPointer(bool busy) const;
};

// The reader asks for pending events once per record; letting them run that
// often costs more than the reading, and a window needs them far less often.
inline constexpr std::chrono::milliseconds kPendingEventsInterval{30};

Hooks& GetHooks();

// The program's one clock: Hooks::now, or the steady clock.
HookClock::time_point HookNow();

void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon);
void SetBusyPointer(bool busy);
// Lets pending events run when kPendingEventsInterval has passed since they
// last did (or the clock went back); what long work calls.
void ProcessPendingEvents();
// Lets pending events run now: for the front end's modal waits and repaints.
void ProcessPendingEventsNow();

}  // namespace karvel
