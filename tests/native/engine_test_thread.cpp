// The run on a thread of its own, as the wizard drives it: the window's
// thread takes the progress from the record while the run works or pauses,
// answers the run's question while the run waits for it, and gets back what
// the run returned or threw.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/ProgressRecord.h"
#include "engine/RunThread.h"
#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using Answer = enginefakes::FakeProcesses::Answer;

// The window's thread as the run's question meets it: the question waits
// here, on the run's thread, until the test answers it.
struct QuestionSlot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> question;
  std::optional<bool> answer;
  std::thread::id askedOn;

  bool Ask(const std::string& message) {
    std::unique_lock<std::mutex> lock(mutex);
    question = message;
    askedOn = std::this_thread::get_id();
    changed.notify_all();
    changed.wait(lock, [&] { return answer.has_value(); });
    return *answer;
  }
  // The question, once asked (at most 10 s later).
  std::optional<std::string> WaitForQuestion() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return question.has_value(); });
    return question;
  }
  void Answer(bool yes) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = yes;
    changed.notify_all();
  }
};

class RunThread : public EngineTest {
 protected:
  QuestionSlot slot;
  engine::TProgressRecord record{[this](const std::string& message) { return slot.Ask(message); }, [this] { ++wakes; }};
  std::atomic<int> wakes{0};
  int ended = 0;

  // The engine, with the record for its window.
  void LoadWithRecord(const Description& description) {
    files.AddFile(kDescriptionFile, engine::PackDescription(description.Xml()));
    engine = std::make_unique<engine::TUninstallEngine>(
        engine::Ports{registry, files, processes, launcher, clock, account, record, &runLog});
    ASSERT_TRUE(engine->LoadDescriptionFile(kDescriptionFile));
  }
  std::unique_ptr<engine::TRunThread> Start() {
    return std::make_unique<engine::TRunThread>([this] { return engine->Run(); }, [this] { ++ended; });
  }
};

// The run is held in its pause after the shortcuts: the window's thread sees
// the step's status and the bar where the run left them, and the product's
// files, which the step after the pause removes, are all still there.
TEST_F(RunThread, TheWindowTakesTheProgressWhileTheRunPausesOnItsOwnThread) {
  LoadWithRecord(Example());
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<std::thread::id> pausedOn;
  clock.pausing = [&](uint32_t ms) {
    if (ms != engine::kPauseAfterShortcuts) return;
    pausedOn.set_value(std::this_thread::get_id());
    released.wait();
  };
  std::unique_ptr<engine::TRunThread> run = Start();
  std::future<std::thread::id> paused = pausedOn.get_future();
  ASSERT_EQ(paused.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(paused.get(), std::this_thread::get_id());
  const std::optional<engine::TShownProgress> during = record.Take();
  ASSERT_TRUE(during);
  EXPECT_EQ(during->status, engine::kStatusShortcuts);
  EXPECT_EQ(during->maximum, 15);
  EXPECT_GT(during->position, 0);
  EXPECT_GT(wakes, 0) << "the window was woken to show it";
  EXPECT_LT(during->position, during->maximum);
  EXPECT_TRUE(files.FileExists(kLedgerExe) && files.FileExists(kSampleMdb));
  EXPECT_EQ(ended, 0);

  release.set_value();
  EXPECT_EQ(run->Join(), engine::RunResult::Ended);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(record.Take(), (engine::TShownProgress{engine::kStatusDone, 15, 15}));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
}

// The running program's question is asked from the run's thread and answered
// on the window's; until then the run has changed nothing, and it goes on
// by the answer.
TEST_F(RunThread, TheRunWaitsForTheAnswerToItsQuestion) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    Reset(1);
    slot.question.reset();
    slot.answer.reset();
    processes.StartWithWindow(kLedgerExe, {"Ledger"}, Answer::Closes);
    LoadWithRecord(Example());
    std::unique_ptr<engine::TRunThread> run = Start();
    const std::optional<std::string> question = slot.WaitForQuestion();
    ASSERT_TRUE(question);
    EXPECT_NE(question->find("Ledger"), std::string::npos) << *question;
    EXPECT_NE(slot.askedOn, std::this_thread::get_id());
    EXPECT_TRUE(files.FileExists(kLedgerExe) && files.FileExists(kStartShortcut)) << "nothing changed before the answer";
    EXPECT_TRUE(launcher.launched.empty());

    slot.Answer(yes);
    EXPECT_EQ(run->Join(), yes ? engine::RunResult::Ended : engine::RunResult::BackToReady);
    EXPECT_EQ(files.FileExists(kLedgerExe), !yes);
    EXPECT_EQ(ProductKeyExists(), !yes);
  }
}

// An error that stops the run comes out of Join, on the thread that joins,
// after the run's end was announced once.
TEST_F(RunThread, WhatTheRunThrowsComesOutWhereItIsJoined) {
  registry.SetString(engine::RegRoot::LocalMachine, kProductKey, "Dir", "prod\\");
  LoadWithRecord(Example());
  std::unique_ptr<engine::TRunThread> run = Start();
  try {
    run->Join();
    ADD_FAILURE() << "the run did not throw";
  } catch (const engine::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("is not a full path"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(engine->RunStarted());
  EXPECT_TRUE(files.FileExists(kLedgerExe));
}

}  // namespace
}  // namespace enginetest
