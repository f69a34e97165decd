// The file step on a pool of workers: what one removal meets stays with its
// own file while the others go on, the run comes to the same end whichever
// worker finishes first, the window is pumped while a removal takes long, and
// a file that a passing link kept out of reach is tried again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Ending;

const std::string kBin = "D:\\Apps\\Ledger\\bin";

class Parallel : public EngineTest {
 protected:
  static std::string FileOf(int i) { return kBin + "\\f" + std::to_string(i) + ".dat"; }
  // The sample product with `count` more files in its bin folder.
  Description ManyFiles(int count) {
    Description d = Example();
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i);
      d.files += Rec({{"Type", "103"}, {"FileName", "X:\\" + name + ".dat"}, {"NewName", name}});
      files.AddFile(FileOf(i));
    }
    return d;
  }
  // Removals that take from 0 to 2 ms, differently for every file, so that
  // the workers finish in an order of their own, over several time slices.
  void ScrambleFinishingOrder() {
    files.beforeRemoval = [](const std::string& path) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::hash<std::string>()(path) % 2000));
    };
  }
};

// Access denied for one file, a link standing at another's place, a third
// held open by a program that is not the product's: each is recorded for its
// file alone, whatever worker met it, and every other file goes. With one
// worker or with four, the log and the end are the same.
TEST_F(Parallel, WhatOneRemovalMeetsStaysWithItsFileWhileTheOthersGoOn) {
  const int count = 120;
  const std::string denied = FileOf(7), linked = FileOf(50), held = FileOf(90);
  std::vector<std::string> logs[2];
  const unsigned workers[] = {1, 4};
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE(workers[w]);
    Reset(1);
    files.refused[denied] = "access denied";
    files.inUse = [&](const std::string& path) { return path == held; };
    const Description d = ManyFiles(count);
    files.MakeLink(linked);
    ScrambleFinishingOrder();
    Load(d);
    engine->SetRemovalWorkers(workers[w]);
    ASSERT_EQ(RunAndCatch(), "");

    EXPECT_EQ(engine->End(), Ending::Incomplete);
    std::vector<engine::ItemOutcome> stayedFiles;  // the folders above them stay too
    for (const engine::ItemOutcome& item : engine->Stayed())
      if (item.kind == "file") stayedFiles.push_back(item);
    ASSERT_EQ(stayedFiles.size(), 2u);
    EXPECT_EQ(stayedFiles[0].path, denied);
    EXPECT_EQ(stayedFiles[0].reason, "access denied");
    EXPECT_EQ(stayedFiles[1].path, held);
    EXPECT_EQ(stayedFiles[1].outcome, engine::Outcome::Scheduled);
    EXPECT_TRUE(runLog.Has("file " + denied + ": FAILED, still there (access denied)"));
    EXPECT_TRUE(runLog.Has("file " + linked + ": kept, a link: what it leads to is not the product's"));
    for (int i = 0; i < count; ++i) {
      const std::string file = FileOf(i);
      EXPECT_EQ(files.FileExists(file), file == denied || file == linked || file == held) << file;
    }
    EXPECT_FALSE(files.FileExists(kLedgerExe));
    EXPECT_FALSE(files.FileExists(kSampleMdb));
    EXPECT_TRUE(ProductKeyExists()) << "a file that could neither go nor be scheduled keeps the product registered";
    EXPECT_EQ(progress.position, progress.maximum);
    logs[w] = runLog.lines;
  }
  EXPECT_EQ(logs[0], logs[1]) << "the log lists the files in table order, whichever worker finished first";
}

// One file takes long to go. The bar moves on all that time with the files
// the other workers remove meanwhile: the window, on a thread of its own,
// shows it moving.
TEST_F(Parallel, TheBarMovesWhileARemovalTakesLong) {
  const int count = 40;
  const std::string slow = FileOf(0);
  const Description d = ManyFiles(count);
  Load(d);
  engine->SetRemovalWorkers(4);
  std::atomic<int> position{0};
  progress.shown = [&](const std::string& event) {
    if (event.rfind("position ", 0) == 0) position = std::stoi(event.substr(9));
  };
  std::atomic<bool> waitedInVain{false};
  int positionWhileSlow = 0;
  files.beforeRemoval = [&](const std::string& path) {
    if (path != slow) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Every file but this one and the two shortcuts' targets' is done: the
    // bar stands at least that far.
    while (position < progress.maximum - 8 - 3) {
      if (std::chrono::steady_clock::now() > giveUp) {
        waitedInVain = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    positionWhileSlow = position;
  };
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_FALSE(waitedInVain) << "while one removal took long the bar stood at " << positionWhileSlow;
  EXPECT_EQ(engine->End(), Ending::Removed);
  EXPECT_FALSE(files.FileExists(slow));
}

// The last file is done after the run has counted the files done and before
// it looks at that file's row: the bar still takes its step.
TEST_F(Parallel, AFileDoneWhileTheRowsAreSettledStillMovesTheBar) {
  const int count = 3;
  const std::string last = FileOf(count - 1);
  Load(ManyFiles(count));
  engine->SetRemovalWorkers(1);
  ASSERT_EQ(RunAndCatch(), "");
  const std::vector<int> positions = progress.positions;

  Reset(1);
  Load(ManyFiles(count));
  engine->SetRemovalWorkers(1);
  std::atomic<bool> settling{false};
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto waitFor = [&](const std::function<bool()>& done) {
    while (!done() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // The one worker comes to the last file after every other; it waits there
  // until the run settles the file before it, and the run waits there until
  // the last removal is over.
  files.beforeRemoval = [&](const std::string& path) {
    if (path == last) waitFor([&] { return settling.load(); });
  };
  runLog.written = [&](const std::string& line) {
    if (line.rfind("file " + FileOf(count - 2) + ":", 0) != 0) return;
    settling = true;
    waitFor([&] { return !files.FileExists(last); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // and its job has returned
  };
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_LT(std::chrono::steady_clock::now(), giveUp);
  EXPECT_FALSE(files.FileExists(last));
  EXPECT_EQ(progress.positions, positions);
}

// A link that stood in a file's way while the workers ran, the product's
// folder swapped for it: the file is tried once more when the workers are
// done, and settled by what that try finds. Where the folder is still not
// back, the file may be in it wherever it went: it stayed, and the product
// stays registered. Only a link at the file's own place, which replaced the
// file, is kept with nothing of the product behind it.
enum class Then { PutBack, StillALink, Gone };
struct SwapCase {
  const char* name;
  bool atTheFile;  // the link stands at the file's own place, not at its folder
  Then then;       // what the second try finds
  bool held;       // a program that is not the product's holds the file open
  bool schedulable;
  Ending ending;
  std::string logLine;  // for the ledger program
};

TEST_F(Parallel, AFileALinkKeptOutOfReachIsTriedAgainWhenTheWorkersAreDone) {
  const std::string stayed = "FAILED, still there (a link stands in its way at " + kBin +
                             "; not scheduled: at restart the system would remove whatever then stands at its name)";
  const SwapCase cases[] = {
      {"put back", false, Then::PutBack, false, true, Ending::Removed, "removed"},
      {"put back, held", false, Then::PutBack, true, true, Ending::RemovedAtRestart,
       "still there, scheduled for removal at restart (sharing violation)"},
      {"put back, held, not schedulable", false, Then::PutBack, true, false, Ending::Incomplete,
       "FAILED, still there (sharing violation; not scheduled: no rights)"},
      {"still a link", false, Then::StillALink, false, true, Ending::Incomplete, stayed},
      {"link gone, folder not back", false, Then::Gone, false, true, Ending::Incomplete, stayed},
      {"a link at the file itself", true, Then::StillALink, false, true, Ending::Removed,
       "kept, a link: what it leads to is not the product's"},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    Load(Example());
    engine->SetRemovalWorkers(4);
    const std::string link = c.atTheFile ? kLedgerExe : kBin;
    files.MakeLink(link);
    if (c.held) files.inUse = [](const std::string& path) { return path == kLedgerExe; };
    if (!c.schedulable) files.scheduleFailure = "no rights";
    // The ledger program's first try meets the link; its next one comes after
    // every worker is done.
    int tries = 0;
    files.beforeRemoval = [&](const std::string& path) {
      if (path != kLedgerExe || ++tries != 2) return;
      if (c.then == Then::PutBack) files.RemoveLink(link);
      if (c.then == Then::Gone) {
        files.RemoveLink(link);
        files.TakeAway(kLedgerExe);  // the folder went elsewhere, and the file with it
      }
    };
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_EQ(tries, c.held && c.then == Then::PutBack ? 3 : 2) << "a file held open is tried once more after the processes";
    EXPECT_EQ(engine->End(), c.ending);
    EXPECT_TRUE(runLog.Has("file " + kLedgerExe + ": " + c.logLine)) << testing::PrintToString(runLog.lines);
    EXPECT_EQ(ProductKeyExists(), c.ending == Ending::Incomplete);
    if (c.then != Then::PutBack) {
      for (const std::string& path : files.scheduled) EXPECT_NE(path.find(kBin), 0u) << "scheduled through the link: " << path;
    }
  }
}

}  // namespace
}  // namespace enginetest
