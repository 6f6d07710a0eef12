#include "frontend/app/single_instance.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QTest>
#include <QWidget>

#include "frontend/app/program.h"

namespace karvel {
namespace {

QString TestName(const char* which) {
  return QStringLiteral("karvel-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(which);
}

// The first instance listens; the second finds it, asks it to come forward
// and is told to end; the first brings its minimised window back.
TEST(SingleInstance, TheSecondInstanceRaisesTheFirstAndEnds) {
  const QString name = TestName("two");
  SingleInstance first(name);
  ASSERT_FALSE(first.ActivateRunningInstance());

  QWidget window;
  window.showMinimized();
  int activations = 0;
  QObject::connect(&first, &SingleInstance::activationRequested, &window, [&] {
    ++activations;
    BringForward(window);
  });

  SingleInstance second(name);
  EXPECT_TRUE(second.ActivateRunningInstance());
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

// A socket left behind by an instance that did not end cleanly does not keep
// the next one from starting.
TEST(SingleInstance, AStaleNameIsTakenOver) {
  const QString name = TestName("stale");
  {
    QLocalServer crashed;
    ASSERT_TRUE(crashed.listen(name));
    crashed.close();  // closes without a trace on some systems, so make one
  }
  SingleInstance next(name);
  EXPECT_FALSE(next.ActivateRunningInstance());
  SingleInstance later(name);
  EXPECT_TRUE(later.ActivateRunningInstance());
}

TEST(SingleInstance, TheNameIsPerUser) {
  EXPECT_TRUE(SingleInstance::InstanceName().startsWith(QStringLiteral("Karvel-instance-")));
  EXPECT_NE(SingleInstance::InstanceName(), QStringLiteral("Karvel-instance-"));
}

}  // namespace
}  // namespace karvel
