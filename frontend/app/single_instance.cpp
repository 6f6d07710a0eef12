/*
 * Keeps one running instance per user. A starting instance first connects under the shared name
 * and sends one activation line. If something answers, the caller ends. Otherwise this instance
 * becomes the listening server and turns each full activation line from a client into
 * activationRequested.
 */
#include "frontend/app/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace karvel {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kTimeoutMs = 2000;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::InstanceName() {
  return QStringLiteral("Karvel-instance-%1").arg(static_cast<qulonglong>(getuid()));
}

bool SingleInstance::AskRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  // No answer within two seconds counts as no running instance.
  if (!socket.waitForConnected(kTimeoutMs)) return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(kTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::ActivateRunningInstance() {
  if (AskRunningInstance()) return true;
  server_ = new QLocalServer(this);
  // Only the same user may connect to the socket.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left behind by an instance that ended without cleaning up.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        // Emits only for a complete line that is exactly "activate\n".
        if (client->canReadLine() && client->readLine() == kActivate) emit activationRequested();
      });
    }
  });
  return false;
}

}  // namespace karvel
