#pragma once
// One running instance per user. The first instance listens under a name of
// its own user's; a later one asks it to bring its window forward and ends.
// Nothing is ever sent to whatever window happens to be active.

#include <QObject>
#include <QString>

class QLocalServer;

namespace karvel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // name: the per-user name (see InstanceName); tests give their own.
  explicit SingleInstance(QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when another instance runs and has been asked to come forward; this
  // instance should then end. False: this is the first instance, now
  // listening.
  bool ActivateRunningInstance();

  // The name for the current user.
  static QString InstanceName();

 signals:
  // A later instance asked this one to come forward.
  void activationRequested();

 private:
  bool AskRunningInstance();

  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace karvel
