// The previous-copy check between real processes: a first copy, a second
// that brings it forward and ends, a socket left by a killed copy, and a
// first copy that hangs.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/previous_instance.h"

namespace {

using solvexa::forms::PreviousInstance;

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
  // And the new copy answers later ones.
  QProcess later;
  EXPECT_EQ(StartCopy(later, title), QStringLiteral("second %1").arg(fresh.processId()));
  EXPECT_TRUE(fresh.waitForFinished(5000));
  Stop(fresh);
  Stop(later);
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
  QProcess later;
  EXPECT_EQ(StartCopy(later, title), QStringLiteral("second %1").arg(copy.processId()));
  EXPECT_TRUE(copy.waitForFinished(5000));
  Stop(copy);
  Stop(later);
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
