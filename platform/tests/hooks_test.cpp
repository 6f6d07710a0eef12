#include "platform/hooks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace karvel {
namespace {

using namespace std::chrono_literals;

// A counting hook on a clock that moves only when the test moves it.
class PendingEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHooks() = Hooks{};
    GetHooks().processPendingEvents = [this] { ++runs; };
    GetHooks().now = [this] { return time; };
  }
  void TearDown() override { GetHooks() = Hooks{}; }

  int runs = 0;
  HookClock::time_point time{};
};

TEST_F(PendingEventsTest, ManyRecordsLetEventsRunOncePerInterval) {
  // A long read asks once per record; one record every 10 microseconds for
  // two seconds of work.
  constexpr int kRecords = 200000;
  for (int i = 0; i < kRecords; ++i) {
    ProcessPendingEvents();
    time += 10us;
  }
  const int expected = static_cast<int>(2s / kPendingEventsInterval);
  EXPECT_GE(runs, expected - 1);
  EXPECT_LE(runs, expected + 1);
}

TEST_F(PendingEventsTest, AShortRunStillLetsEventsRunOnce) {
  for (int i = 0; i < 1000; ++i) ProcessPendingEvents();  // the clock stands still
  EXPECT_EQ(runs, 1);
}

TEST_F(PendingEventsTest, RunsAgainOnceTheIntervalHasPassed) {
  ProcessPendingEvents();
  time += kPendingEventsInterval - 1ms;
  ProcessPendingEvents();
  EXPECT_EQ(runs, 1);
  time += 1ms;
  ProcessPendingEvents();
  EXPECT_EQ(runs, 2);
}

TEST_F(PendingEventsTest, AClockThatGoesBackDoesNotStopTheEvents) {
  time += 10s;
  ProcessPendingEvents();
  time -= 5s;
  ProcessPendingEvents();
  EXPECT_EQ(runs, 2);
}

TEST_F(PendingEventsTest, TheImmediateEntryAlwaysRuns) {
  for (int i = 0; i < 3; ++i) ProcessPendingEventsNow();
  EXPECT_EQ(runs, 3);
  // and counts as a run for the spacing of the next asks
  ProcessPendingEvents();
  EXPECT_EQ(runs, 3);
}

TEST(PendingEvents, NoHookNoCall) {
  GetHooks() = Hooks{};
  ProcessPendingEvents();
  ProcessPendingEventsNow();
  EXPECT_FALSE(GetHooks().lastPendingEvents.has_value());
}

}  // namespace
}  // namespace karvel
