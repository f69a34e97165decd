// The run's progress on the window: what the bar and the status line show,
// what the log names, the run's pauses, and the record the window takes it
// from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ProgressPacer.h"
#include "engine/ProgressRecord.h"
#include "tests/native/EngineFakes.h"

namespace enginetest {
namespace {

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
  pacer.Step(101, "b");
  EXPECT_EQ(progress.positions, (std::vector<int>{0}));
  EXPECT_EQ(progress.status, "b");
  pacer.SetMaximum(200);
  pacer.Step(0, "b");
  EXPECT_EQ(progress.position, 101) << "the total kept while the bar could not show it";

  pacer.Restart();
  pacer.SetMaximum(5);
  EXPECT_EQ(progress.maximum, 5);
  for (int units : {2, 3, 1, 0}) pacer.Step(units, "a");
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 101, 2, 5}));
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
  EXPECT_EQ(progress.position, 1);
}

// A pause is the run's own: it waits on the run's thread, with what it has
// shown so far, and the window is not involved.
TEST_F(Pacer, APauseWaitsOnTheRunsClock) {
  pacer.Step(1, "a");
  log.events.clear();
  pacer.Pause(800);
  EXPECT_EQ(log.events, (std::vector<std::string>{"sleep 800"}));
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{800}));
}

// The window's side of the progress: what it takes from the record is what
// the run published last, and only when something changed.
TEST(ProgressRecord, TheWindowTakesTheLastOfWhatTheRunPublishedOnce) {
  engine::TProgressRecord record([](const std::string&) { return true; }, [] {});
  EXPECT_FALSE(record.Take()) << "nothing published yet";
  record.EnterRunningState();
  record.SetMaximum(40);
  record.SetStatus("a");
  for (int i = 1; i <= 7; ++i) record.SetPosition(i);
  EXPECT_EQ(record.Take(), (engine::TShownProgress{"a", 40, 7}));
  EXPECT_FALSE(record.Take()) << "taken already";
  record.SetStatus("a");
  record.SetPosition(7);
  EXPECT_FALSE(record.Take()) << "the same again is no change";
  record.SetStatus("b");
  EXPECT_EQ(record.Take(), (engine::TShownProgress{"b", 40, 7}));
  record.EnterRunningState();
  EXPECT_EQ(record.Take(), (engine::TShownProgress{"b", 40, 0})) << "a run that starts again starts at 0";
}

// The window is woken for what is worth showing, and not again until it has
// taken that: a file step of 10,000 files wakes it at most once for each of
// the bar's own steps, whatever the files.
TEST(ProgressRecord, TheWindowIsWokenOnlyForWhatShowsAndOnceUntilItHasShownIt) {
  int wakes = 0;
  engine::TProgressRecord record([](const std::string&) { return true; }, [&] { ++wakes; });
  auto show = [&] {
    const std::optional<engine::TShownProgress> taken = record.Take();
    record.Shown();
    return taken;
  };
  record.SetMaximum(10000);
  EXPECT_EQ(wakes, 1);
  record.SetStatus("a");
  EXPECT_EQ(wakes, 1) << "a wake is waiting already";
  EXPECT_EQ(record.Take()->status, "a");
  record.SetStatus("b");
  EXPECT_EQ(wakes, 1) << "taken, not yet shown";
  record.Shown();
  EXPECT_EQ(wakes, 2) << "what came meanwhile wakes it at once";
  show();
  record.SetStatus("c");
  EXPECT_EQ(wakes, 3) << "a new status shows";
  show();
  const int step = 10000 / engine::kShownBarSteps;
  for (int i = 1; i < step; ++i) record.SetPosition(i);
  EXPECT_EQ(wakes, 3) << "less than a step of the bar";
  record.SetPosition(step);
  EXPECT_EQ(wakes, 4);
  EXPECT_EQ(show()->position, step);

  // The window shows on every wake: the whole bar, a file at a time.
  wakes = 0;
  for (int i = step + 1, shown = 0; i <= 10000; ++i) {
    record.SetPosition(i);
    if (wakes > shown) {
      show();
      shown = wakes;
    }
  }
  EXPECT_LE(wakes, engine::kShownBarSteps);
  EXPECT_GE(wakes, engine::kShownBarSteps - 2);
  EXPECT_FALSE(record.Take()) << "the full bar was shown";
}

}  // namespace
}  // namespace enginetest
