// The previous-copy check over a per-user local socket.
//
// The socket and a lock file beside it live in a folder that only the user
// may enter (ChooseSocketFolder: the runtime folder, else the program's state
// folder), named after the application title and the user id. A copy that
// answers is believed only when it runs as the same user (SO_PEERCRED). Probing
// for a running copy and starting to listen happen under the lock, so two
// copies started at the same moment cannot both become the first. The
// exchange is one line each way: the later copy sends "activate", the first
// answers with its process id and then comes forward.
//
// The socket is bound under a name of its own and renamed into place, and
// at the end removed only while it is still this copy's: a copy that took
// the name over from a hung one keeps it when the hung one finally ends.
#include "platform/forms/previous_instance.h"

#include "platform/forms/socket_folder.h"
#include "platform/forms/x11_activation.h"
#include "platform/text/message_text.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace solvexa::forms {

namespace {

constexpr int kLockWaitMs = 2000;  // a copy holding the lock longer is taken as hung
constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 1500;           // a first copy that does not answer by then is hung
constexpr int kServerSideIdleMs = 3000;  // a peer that sends nothing is dropped
const QByteArray kActivate = "activate\n";

// The socket's path in `folder`; empty when there is no folder to use.
QString SocketPath(const QString& title, const QString& folder) {
  if (folder.isEmpty()) return {};
  QString safe;
  for (const QChar c : title) {
    safe.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar(u'_'));
  }
  return QDir(folder).filePath(QStringLiteral("%1-%2.socket").arg(safe).arg(::getuid()));
}

// Whether the process at the other end of `socket` runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof peer && peer.uid == ::geteuid();
}

// Reads one line within the time left; empty when none came.
QByteArray ReadLine(QLocalSocket& socket, int timeoutMs) {
  QByteArray data;
  while (!data.contains('\n')) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) return {};
    data.append(socket.readAll());
  }
  return data.left(data.indexOf('\n'));
}

// The inode of a file, 0 when there is none.
ino_t InodeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_ino;
}

}  // namespace

struct PreviousInstance::State {
  QString socketPath;  // empty when no folder passed the check
  QString problem;
  QLocalServer* server = nullptr;
  ino_t socketInode = 0;
  QPointer<QWidget> mainWindow;
};

PreviousInstance::PreviousInstance(const QString& applicationTitle, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()) {
  const SocketFolder folder = ChooseSocketFolder(SocketEnvironment::FromProcess());
  state_->socketPath = SocketPath(applicationTitle, QString::fromStdString(folder.path));
  state_->problem = QString::fromStdString(folder.problem);
}

QString PreviousInstance::Problem() const { return state_->problem; }

PreviousInstance::~PreviousInstance() {
  if (state_->server == nullptr) return;
  state_->server->close();  // removes only the name it was bound under
  if (state_->socketInode != 0 && InodeOf(state_->socketPath) == state_->socketInode) {
    QFile::remove(state_->socketPath);
  }
}

void PreviousInstance::SetMainWindow(QWidget* window) { state_->mainWindow = window; }

bool PreviousInstance::ActivatePrevInstance(QWidget* window, qint64& other) {
  other = 0;
  if (state_->mainWindow.isNull()) state_->mainWindow = window;
  if (state_->server != nullptr) return false;  // this copy is the first already
  if (state_->socketPath.isEmpty()) {
    // No folder that only this user may enter: no check rather than one
    // that another user could answer or block. Problem() says why.
    std::fprintf(stderr, "%s\n", EscapedForMessage(state_->problem.toStdString()).c_str());
    return false;
  }

  QLockFile lock(state_->socketPath + QStringLiteral(".lock"));
  // A lock left by a copy that died is taken over at once (QLockFile checks
  // its process id); a live holder that hangs is waited for briefly only.
  const bool locked = lock.tryLock(kLockWaitMs);

  QLocalSocket probe;
  probe.connectToServer(state_->socketPath);
  if (probe.waitForConnected(kConnectMs) && PeerIsThisUser(probe)) {
    probe.write(kActivate);
    probe.waitForBytesWritten(kConnectMs);
    bool ok = false;
    const qint64 pid = ReadLine(probe, kReplyMs).trimmed().toLongLong(&ok);
    probe.abort();
    if (ok && pid > 0) {
      other = pid;
      return true;
    }
    // Connected, but no answer: that copy hangs. This one starts normally
    // and takes the socket over, so that later copies find a live one.
  }

  // Nobody answers: the file, if any, is a stale socket of a copy that
  // crashed, and the rename below replaces it.
  const QString boundPath =
      state_->socketPath + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
  QLocalServer::removeServer(boundPath);
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(boundPath) ||
      std::rename(QFile::encodeName(boundPath).constData(),
                  QFile::encodeName(state_->socketPath).constData()) != 0) {
    delete server;  // start-up goes on without the check
    if (locked) lock.unlock();
    return false;
  }
  state_->server = server;
  state_->socketInode = InodeOf(state_->socketPath);
  if (locked) lock.unlock();

  connect(server, &QLocalServer::newConnection, this, [this, server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QTimer::singleShot(kServerSideIdleMs, peer, [peer] { peer->abort(); });
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) return;
        const QByteArray line = peer->readLine();
        if (line != kActivate) {
          peer->abort();
          return;
        }
        peer->write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        peer->flush();
        peer->disconnectFromServer();

        QWidget* target = QApplication::activeModalWidget();
        if (target == nullptr) target = state_->mainWindow.data();
        if (QWidget* main = state_->mainWindow.data(); main != nullptr) {
          if (main->isMinimized()) main->showNormal();
          main->raise();
        }
        if (target != nullptr) {
          if (target->isMinimized()) target->showNormal();
          target->raise();
          target->activateWindow();
          ActivateOnX11(static_cast<std::uint32_t>(target->winId()));
        }
        emit Activated();
      });
    }
  });
  return false;
}

}  // namespace solvexa::forms
