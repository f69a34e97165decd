// The run's progress on the window: what the bar and the status line show,
// what the log names, and when the window gets its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ProgressPacer.h"
#include "tests/native/EngineFakes.h"

namespace enginetest {
namespace {

using engine::kPumpSliceMs;

class Pacer : public ::testing::Test {
 protected:
  enginefakes::EventLog log;
  enginefakes::FakeProgress progress{log};
  enginefakes::FakeClock clock{log};
  std::vector<std::string> notes;
  engine::TProgressPacer pacer{progress, clock, [this](const std::string& line) { notes.push_back(line); }};
};

// Before the run sets a maximum the bar keeps its own; a total above the
// maximum leaves the bar where it was, and only the end fills it.
TEST_F(Pacer, TheBarShowsTheTotalWhileItIsWithinTheMaximum) {
  pacer.Step(0, "a");
  clock.now += kPumpSliceMs;
  pacer.Step(101, "b");
  EXPECT_EQ(progress.positions, (std::vector<int>{0}));
  EXPECT_EQ(progress.status, "b");
  EXPECT_EQ(pacer.Total(), 101);
  EXPECT_EQ(progress.pumps, 2);

  pacer.Restart();
  pacer.SetMaximum(5);
  EXPECT_EQ(progress.maximum, 5);
  for (int units : {2, 3, 1, 0}) pacer.Step(units, "a");
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(pacer.Total(), 6);
  pacer.FillBar();
  EXPECT_EQ(progress.position, 5);
}

TEST_F(Pacer, EveryStepShowsItsTextAndTheLogNamesEachTextWhereItBegins) {
  for (const char* text : {"a", "a", "b", "a"}) pacer.Step(1, text);
  pacer.ShowStatus("a");
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{"a", "a", "b", "a", "a"}));
  EXPECT_EQ(notes, (std::vector<std::string>{"status: a", "status: b", "status: a"}));

  // A run that starts again names its first text again, and counts from 0.
  pacer.Restart();
  pacer.Step(1, "a");
  EXPECT_EQ(notes.back(), "status: a");
  EXPECT_EQ(notes.size(), 4u);
  EXPECT_EQ(pacer.Total(), 1);
  EXPECT_EQ(progress.position, 1);
}

// The clock stands still unless a case moves it: a step that starts a step of
// the run pumps at once, the others only once a slice has passed since the
// last pump ended.
TEST_F(Pacer, WithinAStepTheWindowGetsItsMessagesOnceASliceHasPassed) {
  struct Case {
    const char* name;
    std::vector<uint64_t> msBeforeEachStep;
    std::vector<bool> pumps;
  };
  const Case cases[] = {
      {"the first step pumps, the clock standing still", {0, 0, 0}, {true, false, false}},
      {"a slice less a millisecond", {0, kPumpSliceMs - 1, 0}, {true, false, false}},
      {"a whole slice", {0, kPumpSliceMs, 0}, {true, true, false}},
      {"a slice made of two waits", {0, kPumpSliceMs / 2, kPumpSliceMs / 2}, {true, false, true}},
      {"a slice from the last pump, not from the step",
       {0, kPumpSliceMs, kPumpSliceMs - 1, 1},
       {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enginefakes::EventLog events;
    enginefakes::FakeProgress window(events);
    enginefakes::FakeClock time(events);
    engine::TProgressPacer paced(window, time, [](const std::string&) {});
    std::vector<bool> pumped;
    for (uint64_t ms : c.msBeforeEachStep) {
      time.now += ms;
      const int before = window.pumps;
      paced.Step(1, "a");
      pumped.push_back(window.pumps > before);
    }
    EXPECT_EQ(pumped, c.pumps);
  }
}

TEST_F(Pacer, AnEndedStepShowsAtOnceAndTheNextStepPumpsAsItStarts) {
  pacer.Step(1, "a");
  pacer.Step(1, "a");
  EXPECT_EQ(progress.pumps, 1);
  pacer.EndStep();
  EXPECT_EQ(progress.pumps, 2);
  pacer.Step(1, "b");
  EXPECT_EQ(progress.pumps, 3);
  pacer.Step(1, "b");
  EXPECT_EQ(progress.pumps, 3);
}

TEST_F(Pacer, APumpOutsideTheStepsWaitsForItsSliceToo) {
  pacer.PumpMessages();
  pacer.PumpOnceASliceHasPassed();
  EXPECT_EQ(progress.pumps, 1);
  clock.now += kPumpSliceMs;
  pacer.PumpOnceASliceHasPassed();
  EXPECT_EQ(progress.pumps, 2);
  // A pump within a step makes the next step of the bar one within it.
  pacer.Step(1, "a");
  EXPECT_EQ(progress.pumps, 2);
}

// The window is blocked during a pause: it gets everything it is waiting for
// first, and the step after the pause pumps as it starts.
TEST_F(Pacer, APauseComesAfterTheWindowHadItsMessages) {
  pacer.Step(1, "a");
  log.events.clear();
  pacer.Pause(800);
  EXPECT_EQ(log.events, (std::vector<std::string>{"pump", "sleep 800"}));
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{800}));
  pacer.Step(1, "b");
  EXPECT_EQ(log.events.back(), "pump");
}

}  // namespace
}  // namespace enginetest
