#pragma once
// The whole program: one instance per user, the main window, its start-up
// and the event loop until the window closes.

#include "frontend/main_window/main_window.h"

namespace karvel {

struct ProgramSetup {
  MainWindowSetup window;
  // The name under which the running instance is found; empty: the user's.
  QString instanceName;
  // Runs once start-up has ended, before the event loop (the screenshot tool
  // takes its pictures here).
  std::function<void(MainWindow&)> afterStartup;
};

// Brings a window forward, restored when it was minimised.
void BringForward(QWidget& window);

// Expects a QApplication. Returns the program's exit code.
int RunProgram(ProgramSetup setup = {});

}  // namespace karvel
