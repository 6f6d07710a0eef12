#pragma once
// What the core asks of the window system: a modal message box, the busy
// pointer, and a chance for pending window events to run during long work.
// The defaults do nothing, so the core runs without a display; the front end
// installs its own.

#include <functional>
#include <string>

namespace karvel {

enum class MessageIcon { Information, Exclamation, Critical, Question };

struct Hooks {
  // Shows text as plain text (never as markup).
  std::function<void(const std::string& title, const std::string& text, MessageIcon)> showMessage;
  std::function<void(bool busy)> setBusyPointer;
  std::function<void()> processPendingEvents;
};

Hooks& GetHooks();

void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon);
void SetBusyPointer(bool busy);
void ProcessPendingEvents();

}  // namespace karvel
