#pragma once
// SIGTERM (logout, shutdown, kill), SIGINT and SIGHUP close the window as the
// user would: open dialogs are dismissed, a running batch stops after the
// document at hand, and the window's own close saves the settings.
//
// The handler only writes the signal's number into a pipe (the one thing a
// signal handler may safely do here); the window thread reads it through a
// socket notifier and does the rest between events.

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace karvel {

class SignalCloser : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; the window is closed on the first signal. One
  // at a time.
  explicit SignalCloser(QWidget& window);
  // Puts the previous handlers back.
  ~SignalCloser() override;
  SignalCloser(const SignalCloser&) = delete;
  SignalCloser& operator=(const SignalCloser&) = delete;

  // Whether the handlers are in place (the pipe could be made).
  bool Installed() const { return notifier_ != nullptr; }

 private:
  void CloseWindow();

  QWidget& window_;
  QSocketNotifier* notifier_ = nullptr;
  int pipe_[2] = {-1, -1};
};

}  // namespace karvel
