// The previous-copy check between real processes: a first copy, a second
// that brings it forward and ends, a socket left by a killed copy, and a
// first copy that hangs.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/previous_instance.h"

namespace {

using solvexa::forms::PreviousInstance;

// A runtime folder of this test program's own (mode 0700), so that its
// copies never meet the user's or another run's; the helper processes
// inherit it.
class PrivateRuntime : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QFile::setPermissions(
        folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
  }

 private:
  QTemporaryDir folder_;
};
const auto* const kRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

// A title no other test run uses, so that parallel runs never meet.
QString UniqueTitle(const char* test) {
  static int serial = 0;
  return QStringLiteral("FormsTest-%1-%2-%3")
      .arg(QCoreApplication::applicationPid())
      .arg(++serial)
      .arg(QString::fromLatin1(test));
}

// Starts a copy and returns its first line of output ("" on failure).
QString StartCopy(QProcess& copy, const QString& title, int timeoutMs = 15000) {
  copy.setProcessChannelMode(QProcess::SeparateChannels);
  copy.start(QStringLiteral(SOLVEXA_INSTANCE_HELPER), {title, QString::number(timeoutMs)});
  if (!copy.waitForStarted(5000)) return {};
  while (!copy.canReadLine()) {
    if (!copy.waitForReadyRead(8000)) return {};
  }
  return QString::fromLocal8Bit(copy.readLine()).trimmed();
}

void Stop(QProcess& copy) {
  if (copy.state() != QProcess::NotRunning) {
    copy.kill();
    copy.waitForFinished(5000);
  }
}

// A copy started now finds `first` running and activates it, which ends
// the helper `first`; both are stopped afterwards.
void ExpectLaterCopyFinds(QProcess& first, const QString& title) {
  QProcess later;
  EXPECT_EQ(StartCopy(later, title), QStringLiteral("second %1").arg(first.processId()));
  EXPECT_TRUE(first.waitForFinished(5000));
  Stop(first);
  Stop(later);
}

TEST(PreviousInstance, SecondCopyActivatesTheFirstAndEnds) {
  const QString title = UniqueTitle("pair");
  QProcess first;
  ASSERT_EQ(StartCopy(first, title), "first");

  QProcess second;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(StartCopy(second, title), QStringLiteral("second %1").arg(first.processId()));
  EXPECT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_LT(clock.elapsed(), 5000);

  ASSERT_TRUE(first.waitForFinished(5000));
  EXPECT_EQ(QString::fromLocal8Bit(first.readAll()).trimmed(), "activated");
  Stop(first);
  Stop(second);
}

TEST(PreviousInstance, SocketOfAKilledCopyDoesNotStopANewOne) {
  const QString title = UniqueTitle("stale");
  QProcess crashed;
  ASSERT_EQ(StartCopy(crashed, title), "first");
  crashed.kill();  // SIGKILL: the socket file stays behind
  ASSERT_TRUE(crashed.waitForFinished(5000));

  QProcess fresh;
  ASSERT_EQ(StartCopy(fresh, title), "first");
  ExpectLaterCopyFinds(fresh, title);  // the new copy answers later ones
}

TEST(PreviousInstance, HungFirstCopyDelaysStartUpBrieflyOnly) {
  const QString title = UniqueTitle("hung");
  QWidget window;
  auto hung = std::make_unique<PreviousInstance>(title);
  qint64 other = -1;
  ASSERT_FALSE(hung->ActivatePrevInstance(&window, other));
  EXPECT_EQ(other, 0);

  // This process runs no event loop while it waits: it never answers.
  QProcess copy;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(StartCopy(copy, title), "first");
  EXPECT_LT(clock.elapsed(), 6000);

  // The hung copy ending later leaves the new first copy reachable.
  hung.reset();
  ExpectLaterCopyFinds(copy, title);
}

TEST(PreviousInstance, InProcessFirstCopyRaisesItsWindowAndSignals) {
  const QString title = UniqueTitle("inproc");
  QWidget window;
  window.showMinimized();
  PreviousInstance instance(title);
  qint64 other = -1;
  ASSERT_FALSE(instance.ActivatePrevInstance(&window, other));
  int activations = 0;
  QObject::connect(&instance, &PreviousInstance::Activated, &instance, [&] { ++activations; });

  QProcess second;
  second.start(QStringLiteral(SOLVEXA_INSTANCE_HELPER), {title});
  QElapsedTimer clock;
  clock.start();
  while (second.state() != QProcess::NotRunning && clock.elapsed() < 8000) {
    solvexa::forms::DoEvents();
    second.waitForFinished(20);
  }
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(QString::fromLocal8Bit(second.readAllStandardOutput()).trimmed(),
            QStringLiteral("second %1").arg(QCoreApplication::applicationPid()));
  solvexa::forms::DoEvents();
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(window.isMinimized());
  window.hide();
}

// A process that listens at `path` as the user `uid` and answers every
// connection with a process id, as a first copy would.
pid_t ImpostorAt(const std::string& path, uid_t uid) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::signal(SIGPIPE, SIG_IGN);  // a peer that hangs up must not end the listener
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::unlink(path.c_str());
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
  ::chmod(path.c_str(), 0777);
  if (uid != ::getuid() && ::setuid(uid) != 0) ::_exit(3);  // the peer's user is the listener's
  if (::listen(server, 8) != 0) ::_exit(4);
  for (;;) {
    const int peer = ::accept(server, nullptr, nullptr);
    if (peer < 0) continue;
    char line[64];
    (void)!::read(peer, line, sizeof line);
    (void)!::write(peer, "1\n", 2);
    ::close(peer);
  }
}

struct Impostor {
  pid_t pid;
  ~Impostor() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

// The socket's file name: the title with "_" for every character but ASCII
// letters and digits, and the user id.
QString SocketName(QString title) {
  for (QChar& c : title) {
    if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = u'_';
  }
  return QStringLiteral("%1-%2.socket").arg(title).arg(::getuid());
}

// Without XDG_RUNTIME_DIR the socket once lay in the shared /tmp, where any
// user could listen in its place; now it lies in the user's state folder.
TEST(PreviousInstance, ListenerInTheSharedTempFolderIsNoFirstCopy) {
  const QString title = UniqueTitle("shared");
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("HOME", QFile::encodeName(home.path()));
  const std::string planted = (QDir::tempPath() + u'/' + SocketName(title)).toStdString();
  const Impostor impostor{ImpostorAt(planted, ::getuid())};
  for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(planted)); ++i) ::usleep(10000);

  QWidget window;
  qint64 other = -1;
  {
    PreviousInstance instance(title);
    EXPECT_EQ(instance.Problem(), "");
    EXPECT_FALSE(instance.ActivatePrevInstance(&window, other));
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(
        QFile::exists(home.path() + QStringLiteral("/.local/state/solvexa/") + SocketName(title)));
  }
  // A state folder others may enter is refused, and no check runs.
  ASSERT_TRUE(QFile::setPermissions(home.path() + QStringLiteral("/.local/state/solvexa"),
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther));
  PreviousInstance refused(title);
  EXPECT_TRUE(refused.Problem().contains(QStringLiteral("other users")))
      << refused.Problem().toStdString();
  EXPECT_FALSE(refused.ActivatePrevInstance(&window, other));
  qputenv("XDG_RUNTIME_DIR", runtime);
  ::unlink(planted.c_str());
}

// An answer from a process of another user is never taken for a first copy.
TEST(PreviousInstance, AnswerFromAnotherUserIsNoFirstCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  const QString title = UniqueTitle("foreign");
  const std::string path =
      (qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + SocketName(title)).toStdString();
  const Impostor impostor{ImpostorAt(path, 65534)};
  QLocalSocket probe;
  for (int i = 0; i < 100; ++i) {  // until it listens
    probe.connectToServer(QString::fromStdString(path));
    if (probe.waitForConnected(100)) break;
    ::usleep(10000);
  }
  probe.abort();

  QWidget window;
  PreviousInstance instance(title);
  qint64 other = -1;
  EXPECT_FALSE(instance.ActivatePrevInstance(&window, other));
  EXPECT_EQ(other, 0);
}

TEST(ProgramDirectory, ResolvesLinksToTheExecutable) {
  QTemporaryDir links;
  ASSERT_TRUE(links.isValid());
  const QString link = QDir(links.path()).filePath(QStringLiteral("linked-helper"));
  ASSERT_TRUE(QFile::link(QStringLiteral(SOLVEXA_INSTANCE_HELPER), link));
  QProcess run;
  run.start(link, {QStringLiteral("--program-directory")});
  ASSERT_TRUE(run.waitForFinished(10000));
  const QString real = QFileInfo(QStringLiteral(SOLVEXA_INSTANCE_HELPER)).canonicalPath();
  EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed(), real);
}

}  // namespace
