#include "frontend/app/signal_close.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cerrno>
#include <csignal>

namespace karvel {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t writeEnd = -1;
struct sigaction previous[kSignals.size()];

extern "C" void OnCloseSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a request; nothing more is needed.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
  errno = savedErrno;
}

}  // namespace

SignalCloser::SignalCloser(QWidget& window) : QObject(&window), window_(window) {
  if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) return;
  writeEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SignalCloser::CloseWindow);
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  // System calls the signal interrupts carry on, so a document being
  // written is not cut short by it.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

SignalCloser::~SignalCloser() {
  if (notifier_) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    writeEnd = -1;
  }
  for (int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void SignalCloser::CloseWindow() {
  unsigned char drained[64];
  while (::read(pipe_[0], drained, sizeof drained) > 0) {
  }
  // Modal dialogs (a question, the About window, the folder picker) are
  // dismissed as if cancelled, so that nothing waits for an answer.
  for (int guard = 0; guard < 16; ++guard) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) break;
    dialog->reject();
  }
  window_.close();
}

}  // namespace karvel
