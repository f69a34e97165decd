// Terminating the processes of the files the run deletes, and the close rule
// that writes and starts the self-removal batch.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/BatchFile.h"
#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

// The tests here start fake processes, load a description, run the engine and then compare three
// records the fixture shares: the event log for order, the process list for who is still alive,
// and the file system for what was deleted.
class FileStep : public EngineTest {
 protected:
  // A product of `count` files in the install folder's bin folder.
  Description ManyFiles(int count) {
    // The rest of the example stays, so type 103 still leads to the bin folder. A record's base
    // name comes from NewName and its extension from FileName: for i = 7 that is
    // D:\Apps\Ledger\bin\f7.exe, the same path that is put on the disk below.
    Description d = Example();
    d.files.clear();
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i);
      d.files += Rec({{"Type", "103"}, {"FileName", "X:\\" + name + ".exe"}, {"NewName", name}});
      files.AddFile("D:\\Apps\\Ledger\\bin\\" + name + ".exe");
    }
    return d;
  }
};

TEST_F(FileStep, ProgramRunningTwiceIsTerminatedAndWaitedForBeforeItsFileIsDeleted) {
  const uint32_t first = processes.Start(kLedgerExe);
  const uint32_t other = processes.Start("C:\\Tools\\editor.exe");
  // The same program file written in another letter case. It has to land in the same terminate
  // call as the first process, or its file would still be in use at the deletion.
  const uint32_t second = processes.Start("d:\\APPS\\ledger\\BIN\\LEDGER.EXE");
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  // A single call with both ids also means a single wait, of 5000 ms at most, for the two
  // processes together.
  ASSERT_EQ(processes.terminateCalls.size(), 1u);
  EXPECT_EQ(processes.terminateCalls[0].ids, (std::vector<uint32_t>{first, second}));
  EXPECT_EQ(processes.terminateCalls[0].maxWaitMs, 5000u);
  EXPECT_TRUE(processes.IsAlive(other));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  // IndexOf gives -1 for an event that is not in the log. A missing deletion therefore fails here,
  // while a missing termination is already caught by the call count above.
  EXPECT_LT(log.IndexOf("terminate " + kLedgerExe), log.IndexOf("delete file " + kLedgerExe));
  // The list taken before the run's first change also serves the file step.
  EXPECT_EQ(processes.enumerations, 1);
}

// One path a running process may report, and whether the run must end that process when it deletes
// ledger.exe.
struct MatchCase {
  const char* name;
  std::string programFile;
  bool terminated;
};

TEST_F(FileStep, ProgramFilesMatchWithAsciiCaseIgnoredAndNothingElse) {
  const MatchCase cases[] = {
      {"same", kLedgerExe, true},
      {"ASCII case", "D:\\APPS\\LEDGER\\BIN\\LEDGER.EXE", true},
      {"short name", "D:\\Apps\\Ledger\\bin\\LEDGER~1.EXE", false},
      {"other drive form", "\\\\?\\D:\\Apps\\Ledger\\bin\\ledger.exe", false},
      {"trailing blank", kLedgerExe + " ", false},
      {"other file", "D:\\Apps\\Ledger\\bin\\ledger.exe.bak", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for every case: a process left alive by one case must not be seen by the next.
    Reset(1);
    const uint32_t id = processes.Start(c.programFile);
    Load(Example());
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_EQ(processes.IsAlive(id), !c.terminated);
  }
}

TEST_F(FileStep, ProcessesOfSharedFilesAreLeftWhileAnotherProductRemains) {
  // With two products installed the agent, a shared file, is kept, so there is no reason to end
  // the program that runs from it.
  Reset(2);
  const uint32_t agent = processes.Start(kAgentExe);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(processes.IsAlive(agent));
  EXPECT_TRUE(files.FileExists(kAgentExe));
}

// Processes are listed once and the files are looked up in that list. The matching program, f150,
// belongs to a file in the middle of the 300, so the list must still be usable well after the
// first lookup.
TEST_F(FileStep, OneEnumerationServesAllFiles) {
  for (int i = 0; i < 20; ++i) processes.Start("C:\\Tools\\t" + std::to_string(i) + ".exe");
  const uint32_t running = processes.Start("D:\\Apps\\Ledger\\bin\\f150.exe");
  Load(ManyFiles(300));
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(processes.enumerations, 1);
  EXPECT_FALSE(processes.IsAlive(running));
  for (int i = 0; i < 300; ++i) {
    EXPECT_FALSE(files.FileExists("D:\\Apps\\Ledger\\bin\\f" + std::to_string(i) + ".exe")) << i;
  }
}

// The match is the 1501st process started; a list that stopped at a fixed thousand entries would
// leave it running and its file in use.
TEST_F(FileStep, EveryProcessIsExaminedBeyondTheFirstThousand) {
  for (int i = 0; i < 1500; ++i) processes.Start("C:\\Tools\\t" + std::to_string(i) + ".exe");
  const uint32_t last = processes.Start(kLedgerExe);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_FALSE(processes.IsAlive(last));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
}

TEST_F(FileStep, AFileInUseByALaterProcessIsRetriedOnceAfterANewEnumeration) {
  uint32_t late = 0;
  // The hook gets the number of the enumeration just taken. Starting the process after number 1
  // keeps it out of the list the run already holds, so the deletion meets a file in use and has to
  // take list number 2.
  processes.afterEnumeration = [&](int enumeration) {
    if (enumeration == 1) late = processes.Start(kSampleMdb);
  };
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(processes.enumerations, 2);
  EXPECT_FALSE(processes.IsAlive(late));
  EXPECT_FALSE(files.FileExists(kSampleMdb));
  // Other workers' events may come between these.
  auto next = [&](int after, const std::string& event) {
    // The search starts just past `after`, which skips earlier events with the same text, such as
    // the enumeration from the start of the run. A miss gives -1 and fails the comparison that
    // follows.
    auto it = std::find(log.events.begin() + after + 1, log.events.end(), event);
    return it == log.events.end() ? -1 : static_cast<int>(it - log.events.begin());
  };
  const int inUse = log.IndexOf("in use " + kSampleMdb);
  // Needed before the first call of next: with -1 it would search from the start of the log and
  // find the first enumeration instead of the second.
  ASSERT_GE(inUse, 0);
  const int enumeration = next(inUse, "enumerate");
  ASSERT_GT(enumeration, inUse);
  const int termination = next(enumeration, "terminate " + kSampleMdb);
  ASSERT_GT(termination, enumeration);
  EXPECT_GT(next(termination, "delete file " + kSampleMdb), termination);
  // The next file uses the new list without another enumeration.
  EXPECT_FALSE(files.FileExists(kAgentExe));
}

TEST_F(FileStep, AFileThatStaysInUseIsTriedTwiceAndTheRunGoesOn) {
  // The file is reported in use although no process runs from it. The second list therefore brings
  // nothing to end, the one retry fails as well, and the run moves on to the next file.
  files.inUse = [](const std::string& path) { return path == kLedgerExe; };
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(log.Count("in use " + kLedgerExe), 2);
  EXPECT_EQ(processes.enumerations, 2);
  EXPECT_TRUE(files.FileExists(kLedgerExe));
  EXPECT_FALSE(files.FileExists(kSampleMdb));
  // The folder still holds ledger.exe, and a folder that is not empty stays.
  EXPECT_TRUE(files.DirectoryExists("D:\\Apps\\Ledger\\bin"));
  EXPECT_TRUE(progress.closed);
}

TEST_F(FileStep, TerminateProcessesOfTakesAListWhenThereIsNone) {
  const uint32_t id = processes.Start(kLedgerExe);
  // Built directly, without a run that would have taken the list beforehand. The first call below
  // has to take it, and the second, for a file no process runs from, uses the same one.
  engine::TRunningPrograms programs(processes, clock, [](const std::string&) {});
  programs.TerminateProcessesOf("d:\\apps\\ledger\\bin\\ledger.exe");
  programs.TerminateProcessesOf(kSampleMdb);
  EXPECT_EQ(processes.enumerations, 1);
  EXPECT_FALSE(processes.IsAlive(id));
}

// ---------------------------------------------------------------------------
// Programs with a window are asked to close before they are ended

using Answer = enginefakes::FakeProcesses::Answer;

// These tests read runLog, the lines the run writes about itself, beside log, where the fakes
// record their events. The two helpers pick single values out of those lines.
class ClosingPrograms : public EngineTest {
 protected:
  // The time from the first question to the last process ended.
  uint64_t Waited() const {
    for (const std::string& line : runLog.lines) {
      // The text "waited " has 7 characters; stoull reads the digits after it and stops at the
      // first character that is not one.
      if (line.rfind("waited ", 0) == 0) return std::stoull(line.substr(7));
    }
    // A run that wrote no such line counts as one that did not wait.
    return 0;
  }
  std::string ProgramLine(uint32_t id) const {
    // The brackets and colon are part of the marker, so id 1 does not match the line of process
    // 11. The first line found wins, and the text after the marker is what became of the program.
    const std::string marker = "(process " + std::to_string(id) + "): ";
    for (const std::string& line : runLog.lines) {
      size_t at = line.find(marker);
      if (at != std::string::npos) return line.substr(at + marker.size());
    }
    return "";
  }
};

TEST_F(ClosingPrograms, AProgramThatClosesWhenAskedIsNotEndedAndTheRunWaitsNoLonger) {
  const uint32_t ledger = processes.StartWithWindow(kLedgerExe, {"Ledger - book.ldg"}, Answer::Closes);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  // Closing on request must not be followed by a termination: the run looks at the process again
  // before it ends anything.
  EXPECT_TRUE(processes.terminateCalls.empty());
  EXPECT_EQ(ProgramLine(ledger), "closed by itself");
  EXPECT_TRUE(runLog.Has("program " + kLedgerExe + " (process " + std::to_string(ledger) + "): closed by itself"));
  EXPECT_EQ(Waited(), 0u);
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  // Asked before the run changes anything.
  EXPECT_LT(log.IndexOf("ask to close " + kLedgerExe), log.IndexOf("launch \"" + kAgentExe + "\" -remove"));
}

TEST_F(ClosingPrograms, AProgramThatRefusesIsEndedAfterTheGracePeriod) {
  const uint32_t ledger = processes.StartWithWindow(kLedgerExe, {"Ledger"}, Answer::Refuses);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(ProgramLine(ledger), "did not close within the wait, ended");
  // The wait is exact because the fixture's clock does not follow real time. It runs to the end of
  // the grace period, as the program never goes away by itself.
  EXPECT_EQ(Waited(), engine::kCloseGraceMs);
  ASSERT_EQ(processes.terminateCalls.size(), 1u);
  EXPECT_EQ(processes.terminateCalls[0].ids, std::vector<uint32_t>{ledger});
  EXPECT_FALSE(files.FileExists(kLedgerExe));
}

// Six programs: two of each kind. Those without a window go at once; the
// others are all asked first and then share one wait.
TEST_F(ClosingPrograms, AllAskedProgramsShareOneWait) {
  // The kinds and the two program files are interleaved, so the groups checked below cannot come
  // from the order of starting or from handling one file after the other.
  const uint32_t quiet1 = processes.Start(kLedgerExe);
  const uint32_t closes1 = processes.StartWithWindow(kLedgerExe, {"A"}, Answer::Closes);
  const uint32_t refuses1 = processes.StartWithWindow(kLedgerExe, {"B"}, Answer::Refuses);
  const uint32_t quiet2 = processes.Start(kAgentExe);
  const uint32_t closes2 = processes.StartWithWindow(kAgentExe, {"C"}, Answer::Closes);
  const uint32_t refuses2 = processes.StartWithWindow(kAgentExe, {"D"}, Answer::Refuses);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(Waited(), engine::kCloseGraceMs);
  // The first call ends the two programs that have no window, the second the two that refused.
  // Each call spans both program files, and the second comes after the shared wait.
  ASSERT_EQ(processes.terminateCalls.size(), 2u);
  EXPECT_EQ(processes.terminateCalls[0].ids, (std::vector<uint32_t>{quiet1, quiet2}));
  EXPECT_EQ(processes.terminateCalls[1].ids, (std::vector<uint32_t>{refuses1, refuses2}));
  // Both calls log a termination for ledger.exe; IndexOf finds the earlier one, for the program
  // without a window, which must come before the first question.
  EXPECT_LT(log.IndexOf("terminate " + kLedgerExe), log.IndexOf("ask to close " + kLedgerExe));
  // Two programs that close and two that refuse make four requests; the two without a window get
  // none.
  EXPECT_EQ(log.Count("ask to close " + kLedgerExe) + log.Count("ask to close " + kAgentExe), 4);
  EXPECT_EQ(ProgramLine(quiet1), "no window, ended");
  EXPECT_EQ(ProgramLine(closes1), "closed by itself");
  EXPECT_EQ(ProgramLine(closes2), "closed by itself");
  EXPECT_EQ(ProgramLine(refuses2), "did not close within the wait, ended");
  for (uint32_t id : {quiet1, closes1, refuses1, quiet2, closes2, refuses2}) EXPECT_FALSE(processes.IsAlive(id));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  EXPECT_FALSE(files.FileExists(kAgentExe));
}

// A program that cannot be ended keeps its file: the run's end says so.
TEST_F(ClosingPrograms, AProgramThatCannotBeEndedLeavesAFileThatStays) {
  const uint32_t ledger = processes.StartWithWindow(kLedgerExe, {"Ledger"}, Answer::Refuses);
  // Ending this process fails, so its file is still in use when the file step reaches it.
  processes.Of(ledger).endable = false;
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(ProgramLine(ledger), "did not close within the wait, FAILED, could not be ended: access denied");
  EXPECT_TRUE(files.FileExists(kLedgerExe));
  // A file that cannot be deleted does not stop the run. It is listed in Stayed() as Scheduled,
  // and that turns the ending from Removed into RemovedAtRestart.
  EXPECT_EQ(engine->End(), engine::Ending::RemovedAtRestart);
  ASSERT_FALSE(engine->Stayed().empty());
  EXPECT_EQ(engine->Stayed()[0].path, kLedgerExe);
  EXPECT_EQ(engine->Stayed()[0].outcome, engine::Outcome::Scheduled);
}

TEST_F(ClosingPrograms, TheUserWhoKeepsThemGetsTheReadyPageWithNothingChanged) {
  const uint32_t ledger = processes.StartWithWindow(kLedgerExe, {"Ledger - book.ldg"}, Answer::Closes);
  progress.allowClosing = false;
  Load(Example());
  // Key count and file list are taken before the run, so the later comparison shows that declining
  // the question left both untouched.
  const size_t keys = registry.KeyCount();
  const std::vector<std::string> before = FilesLeft();
  ASSERT_EQ(RunAndCatch(), "");
  ASSERT_EQ(progress.questions.size(), 1u);
  EXPECT_EQ(progress.questions[0], engine::ClosingMessage({{ledger, kLedgerExe, {"Ledger - book.ldg"}}}));
  EXPECT_TRUE(processes.IsAlive(ledger));
  EXPECT_EQ(log.Count("ask to close " + kLedgerExe), 0);
  EXPECT_EQ(registry.KeyCount(), keys);
  EXPECT_EQ(FilesLeft(), before);
  EXPECT_TRUE(launcher.launched.empty());
  EXPECT_FALSE(progress.running);
  EXPECT_FALSE(progress.closed);
  // A declined question does not use up the single run an engine allows, which is why the same
  // engine can run again below without another Load.
  EXPECT_FALSE(engine->RunStarted());
  EXPECT_EQ(engine->End(), engine::Ending::NotStarted);

  // Pressed again, and this time allowed: the run goes all the way.
  progress.allowClosing = true;
  ASSERT_EQ(RunAndCatch(), "");
  // The first answer is not remembered: the second run asks again.
  EXPECT_EQ(progress.questions.size(), 2u);
  EXPECT_FALSE(processes.IsAlive(ledger));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  EXPECT_TRUE(progress.closed);
  EXPECT_EQ(engine->End(), engine::Ending::Removed);
  EXPECT_EQ(progress.position, 15);
}

TEST_F(ClosingPrograms, NoProgramRunningAsksNothingAndWaitsNot) {
  // It has a window and would refuse, but its file is not one of the product's, so it is neither
  // asked nor ended. The processes are still listed once to find that out.
  processes.StartWithWindow("C:\\Tools\\editor.exe", {"Editor"}, Answer::Refuses);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(progress.questions.empty());
  EXPECT_EQ(log.Count("ask to close C:\\Tools\\editor.exe"), 0);
  EXPECT_TRUE(processes.terminateCalls.empty());
  EXPECT_EQ(processes.enumerations, 1);
}

// The question names each program by its window's title, or by its file's
// name when it shows none or an untitled one; five at most, then the count.
TEST(ClosingMessage, NamesTheFirstFiveProgramsAndCountsTheRest) {
  // The first program has two windows and is named by the first title, not by "Find". The second
  // has none and the third an untitled one, so both fall back to the file name without its folder.
  std::vector<engine::RunningProgram> programs = {
      {1, "D:\\Apps\\ledger.exe", {"Ledger - book.ldg", "Find"}},
      {2, "D:\\Apps\\agent.exe", {}},
      {3, "D:\\Apps\\\xB2\xFA\xC6\xB7.exe", {""}},  // 产品.exe, an untitled window
  };
  // Without programs the message is just its opening text; the test takes it from there and does
  // not repeat the wording.
  const std::string head = engine::ClosingMessage({});
  EXPECT_EQ(engine::ClosingMessage(programs), head + "\r\nLedger - book.ldg\r\nagent.exe\r\n\xB2\xFA\xC6\xB7.exe");
  // Seven programs: the first three, p4 and p5 fill the five places, and p6 is the first left out.
  // The number in the text is the total, 7, not the two that are missing from the list.
  for (uint32_t id = 4; id <= 7; ++id) programs.push_back({id, "D:\\Apps\\p" + std::to_string(id) + ".exe", {}});
  const std::string seven = engine::ClosingMessage(programs);
  EXPECT_EQ(seven.find("p6.exe"), std::string::npos);
  EXPECT_NE(seven.find("p5.exe"), std::string::npos);
  EXPECT_NE(seven.find(" 7 "), std::string::npos);
}

// ---------------------------------------------------------------------------
// The close rule and the self-removal batch

const std::string kProgram = "C:\\Apps\\uninst.exe";
const std::string kBatchPath = "C:\\Apps\\deleteFile.bat";

class SelfRemoval : public EngineTest {
 protected:
  // The base sets up the fakes first. The current directory then decides where the batch is
  // written, which is what makes kBatchPath the expected place.
  void SetUp() override {
    EngineTest::SetUp();
    files.currentDirectory = "C:\\Apps";
    files.AddFile(kProgram);
  }
};

TEST_F(SelfRemoval, AfterARunWithTheDescriptionNamedTheBatchIsWrittenAndStartedHidden) {
  // A batch left over from before must be replaced in full, not appended to or taken as a reason
  // to skip.
  files.AddFile(kBatchPath, "old contents");
  Load(Example());
  engine->Run();
  EXPECT_TRUE(engine->FormClose(kDescriptionFile, kProgram));
  EXPECT_EQ(files.Contents(kBatchPath),
            engine::SelfRemovalBatch(kProgram, kDescriptionFile, files.systemDirectory));
  // The first launch is the product's own -remove command, the second the batch.
  ASSERT_EQ(launcher.launched.size(), 2u);
  // The batch is started by its bare name, in the current directory it was written to.
  EXPECT_EQ(launcher.launched[1].commandLine, "\"C:\\WINDOWS\\system32\\cmd.exe\" /d /v:off /c deleteFile.bat");
  EXPECT_EQ(launcher.launched[1].mode, engine::ShowMode::Hide);
  EXPECT_LT(log.IndexOf("write file " + kBatchPath), log.IndexOf("launch " + launcher.launched[1].commandLine));
}

TEST_F(SelfRemoval, RelativeDescriptionPathStaysRelativeInTheBatch) {
  Load(Example(), "ledger.dat");
  engine->Run();
  EXPECT_TRUE(engine->FormClose("ledger.dat", kProgram));
  const std::optional<std::string> batch = files.Contents(kBatchPath);
  ASSERT_TRUE(batch.has_value());
  // The line breaks on both sides pin a whole line. The bare name works because the batch runs in
  // the current directory, against which the relative path was meant.
  EXPECT_NE(batch->find("\r\ndel \"ledger.dat\"\r\n"), std::string::npos);
}

TEST_F(SelfRemoval, PathsTheConsoleCannotShowAreWrittenInTheirShortForm) {
  const std::string program = "C:\\\xB2\xFA\xC6\xB7\\uninst.exe";       // 产品
  const std::string description = "C:\\\xB2\xFA\xC6\xB7\\ledger.dat";
  files.AddFile(program);
  files.commandScriptPaths = {{program, "C:\\D0EF~1\\uninst.exe"}, {description, "C:\\D0EF~1\\ledger.dat"}};
  // Loading and the comparison in FormClose use the original path; the short form replaces it just
  // in the text of the batch.
  Load(Example(), description);
  engine->Run();
  EXPECT_TRUE(engine->FormClose(description, program));
  EXPECT_EQ(files.Contents(kBatchPath),
            engine::SelfRemovalBatch("C:\\D0EF~1\\uninst.exe", "C:\\D0EF~1\\ledger.dat", files.systemDirectory));
}

// A run that ended early removes the uninstaller like one that finished; one
// that stopped on an error leaves it, and its description, for the run that
// finishes the job.
TEST_F(SelfRemoval, AnEarlyEndArmsTheCloseRuleAStoppedRunDoesNot) {
  for (const char* end : {"early", "error"}) {
    SCOPED_TRACE(end);
    const bool stopped = std::string(end) == "error";
    Reset(1);
    files.currentDirectory = "C:\\Apps";
    // An empty registry holds no registration of the product, which is the early end. The other
    // case keeps the registration and fails later, at the Programs folder.
    if (!stopped) registry = enginefakes::FakeRegistry(log);
    // No Programs folder recorded: the run stops on an error.
    if (stopped) registry.SetString(engine::RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", "");
    Load(Example());
    // The result is not checked, since one of the two cases is meant to bring an error.
    RunAndCatch();
    EXPECT_EQ(engine->FormClose(kDescriptionFile, kProgram), !stopped);
    EXPECT_EQ(files.FileExists(kBatchPath), !stopped);
    EXPECT_EQ(engine->End(), stopped ? engine::Ending::Stopped : engine::Ending::NotRegistered);
  }
}

struct NoBatchCase {
  const char* name;
  bool run;
  std::string argument1;
};

TEST_F(SelfRemoval, NoBatchWithoutARunOrWithoutTheDescriptionNamedExactly) {
  const NoBatchCase cases[] = {
      {"cancelled before a run", false, kDescriptionFile},
      {"description found by the program's own path", true, ""},
      {"argument 1 in other letter case", true, "c:\\apps\\LEDGER.DAT"},
      {"argument 1 naming another file", true, "C:\\Apps\\other.dat"},
  };
  for (const NoBatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    Load(Example());
    if (c.run) engine->Run();
    // Counted after the run, because the run itself launches the product's command; from here on
    // nothing may be added.
    const size_t launches = launcher.launched.size();
    // The argument must equal the loaded description path character for character. Letter case
    // counts here, unlike in the comparison of program files with running processes.
    EXPECT_FALSE(engine->FormClose(c.argument1, kProgram));
    EXPECT_FALSE(files.FileExists(kBatchPath));
    EXPECT_EQ(launcher.launched.size(), launches);
  }
}

TEST_F(SelfRemoval, EmptyDescriptionPathNeverMatchesAMissingArgument) {
  Load(Example(), "");
  EXPECT_FALSE(engine->Loaded());
  // With no description loaded Run returns without starting, so the close rule is never armed and
  // equal arguments alone are not enough.
  engine->Run();
  EXPECT_FALSE(engine->RunStarted());
  EXPECT_FALSE(engine->FormClose("", kProgram));
  EXPECT_FALSE(files.FileExists(kBatchPath));
}

TEST_F(SelfRemoval, UnwritableBatchIsAnErrorAndNothingStarts) {
  files.writeFailure = "access denied";
  Load(Example());
  engine->Run();
  const size_t launches = launcher.launched.size();
  try {
    // The write comes before the launch, so a failed write leaves by the exception and the console
    // is not started. The message must carry the cause given by the file system.
    engine->FormClose(kDescriptionFile, kProgram);
    ADD_FAILURE() << "no error";
  } catch (const engine::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("access denied"), std::string::npos);
  }
  EXPECT_EQ(launcher.launched.size(), launches);
}

}  // namespace
}  // namespace enginetest
