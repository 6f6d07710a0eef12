#include "frontend/app/program.h"

#include <QApplication>

#include "frontend/app/signal_close.h"
#include "frontend/app/single_instance.h"
#include "frontend/services/qt_hooks.h"

namespace karvel {

void BringForward(QWidget& window) {
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
}

int RunProgram(ProgramSetup setup) {
  SingleInstance instance(setup.instanceName.isEmpty() ? SingleInstance::InstanceName()
                                                       : setup.instanceName);
  // A later instance shows no window and leaves the settings alone.
  if (instance.ActivateRunningInstance()) return 0;

  InstallQtHooks();
  QApplication::setQuitOnLastWindowClosed(true);
  MainWindow window(std::move(setup.window));
  // A signal to end is a close of the window: the settings are saved.
  SignalCloser closeOnSignal(window);
  QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                   [&window] { BringForward(window); });
  window.Startup();
  if (setup.afterStartup && window.isVisible()) setup.afterStartup(window);
  // The window may have been closed before the event loop starts.
  if (!window.isVisible()) return 0;
  return QApplication::exec();
}

}  // namespace karvel
