// How a run ends: the outcome of every removal in the log, what stays
// scheduled for the next restart, what keeps the product registered, the
// exit code of each ending and the message that names what stayed.
#include <gtest/gtest.h>

#include <future>

#include "engine/BatchFile.h"
#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Ending;
using engine::Outcome;
using engine::RegRoot;

const std::string kBatch = "C:\\Apps\\" + std::string(engine::kBatchFileName);
const std::string kProgram = "C:\\Apps\\uninst.exe";
const std::string kNotes = "D:\\Apps\\Ledger\\Data\\notes.txt";

class Endings : public EngineTest {
 protected:
  // The sample product with a file of the user's own; the ledger program
  // held by a process that is not the product's, so that ending the
  // product's processes does not free it.
  void HoldLedger() {
    files.inUse = [](const std::string& path) { return path == kLedgerExe; };
  }
  std::vector<std::string> StayedPaths() const {
    std::vector<std::string> paths;
    for (const engine::ItemOutcome& item : engine->Stayed()) paths.push_back(item.path);
    return paths;
  }
};

TEST_F(Endings, EveryRemovalOfACleanRunIsLoggedWithItsOutcome) {
  InstallProduct(2);
  files.AddFile(kNotes);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::Removed);
  EXPECT_EQ(engine::ExitCode(engine->End()), 0);
  EXPECT_TRUE(engine->Stayed().empty());
  for (const std::string& line : std::vector<std::string>{
           "description file: " + kDescriptionFile,
           "product: Sample Ledger " + kCode,
           "status: " + std::string(engine::kStatusFiles),
           "shortcut " + kStartShortcut + ": removed",
           "file " + kLedgerExe + ": removed",
           "file " + kAgentExe + ": kept, another product of the suite uses it",
           "folder D:\\Apps\\Ledger\\Data\\: kept, it holds files that are not the product's",
           "folder D:\\Apps\\Ledger\\bin\\: removed",
           "key HKLM\\" + kUninstallEntryKey + ": removed",
           "key HKLM\\" + kProductKey + ": removed",
           "status: " + std::string(engine::kStatusDone),
           "end: removed",
       })
    EXPECT_TRUE(runLog.Has(line)) << line;
  // No command runs while another product of the suite is installed.
  for (const std::string& line : runLog.lines) EXPECT_NE(line.rfind("command ", 0), 0u) << line;
}

TEST_F(Endings, CommandsAreLoggedWithWhetherTheyStarted) {
  for (bool starts : {true, false}) {
    SCOPED_TRACE(starts);
    Reset(1);
    launcher.succeed = starts;
    Load(Example());
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_TRUE(runLog.Has("command \"" + kAgentExe + "\" -remove" +
                           (starts ? ": started" : ": FAILED, could not be started (not found)")));
  }
}

// The held file is scheduled in the file step, the folders above it in the
// folder step after it, deepest first; the rest goes as usual and the
// product is unregistered.
TEST_F(Endings, AFileStillInUseIsScheduledForRestartWithItsFoldersAfterIt) {
  HoldLedger();
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::RemovedAtRestart);
  EXPECT_EQ(engine::ExitCode(engine->End()), 3010);
  EXPECT_EQ(files.scheduled, (std::vector<std::string>{kLedgerExe, "D:\\Apps\\Ledger\\bin\\", "D:\\Apps\\Ledger\\",
                                                       "D:\\Apps\\"}));
  EXPECT_LT(log.IndexOf("schedule " + kLedgerExe), log.IndexOf("delete file " + kFastName + ".LNK"));
  EXPECT_LT(log.IndexOf("remove dir D:\\Apps\\Ledger\\Data"), log.IndexOf("schedule D:\\Apps\\Ledger\\"));
  EXPECT_EQ(StayedPaths(), files.scheduled);
  EXPECT_TRUE(runLog.Has("file " + kLedgerExe + ": still there, scheduled for removal at restart (sharing violation)"));
  EXPECT_TRUE(runLog.Has("end: removed, restart needed"));
  EXPECT_FALSE(ProductKeyExists());
  EXPECT_FALSE(UninstallKeyExists());
  EXPECT_FALSE(files.FileExists(kSampleMdb));
  EXPECT_EQ(progress.status, engine::kStatusRemovedAtRestart);
  EXPECT_EQ(progress.position, progress.maximum);
  EXPECT_TRUE(progress.closed);
  // The product is gone as far as this run goes: the uninstaller goes too.
  EXPECT_TRUE(engine->FormClose(kDescriptionFile, kProgram));
  EXPECT_TRUE(files.FileExists(kBatch));
}

// Unscheduled, the file keeps the product registered, with its uninstall
// entry and shortcut, and keeps the uninstaller and its description; a second
// run once the file is free finishes the job.
TEST_F(Endings, AFileNeitherRemovedNorScheduledKeepsTheProductForAnotherRun) {
  HoldLedger();
  files.scheduleFailure = "access denied";
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::Incomplete);
  EXPECT_EQ(engine::ExitCode(engine->End()), 1603);
  EXPECT_TRUE(runLog.Has("file " + kLedgerExe + ": FAILED, still there (sharing violation; not scheduled: access denied)"));
  EXPECT_EQ(progress.status, engine::kStatusIncomplete);
  EXPECT_TRUE(progress.closed);
  EXPECT_TRUE(files.FileExists(kLedgerExe));
  EXPECT_FALSE(files.FileExists(kSampleMdb)) << "the rest goes";
  EXPECT_TRUE(ProductKeyExists());
  EXPECT_TRUE(UninstallKeyExists());
  EXPECT_TRUE(files.FileExists(kFastName + ".LNK"));
  EXPECT_FALSE(engine->FormClose(kDescriptionFile, kProgram));
  EXPECT_FALSE(files.FileExists(kBatch));

  files.inUse = [](const std::string&) { return false; };
  progress = enginefakes::FakeProgress(log);
  runLog = enginefakes::FakeRunLog();
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::Removed);
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  EXPECT_FALSE(files.DirectoryExists("D:\\Apps"));
  EXPECT_FALSE(ProductKeyExists());
  EXPECT_FALSE(UninstallKeyExists());
  EXPECT_TRUE(engine->FormClose(kDescriptionFile, kProgram));
}

TEST_F(Endings, ARegistrationThatCannotBeDeletedIsAnIncompleteRun) {
  registry.refuseDelete.insert(kProductKey);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::Incomplete);
  EXPECT_TRUE(runLog.Has("key HKLM\\" + kProductKey + ": FAILED, still there (access denied)"));
  EXPECT_FALSE(engine->FormClose(kDescriptionFile, kProgram));
}

TEST_F(Endings, EachWayOfEndingHasItsExitCode) {
  struct Case {
    Ending ending;
    int code;
  } cases[] = {
      {Ending::NoDescription, 1619}, {Ending::Removed, 0},     {Ending::RemovedAtRestart, 3010},
      {Ending::NotStarted, 1602},    {Ending::LoadFailed, 1603}, {Ending::Incomplete, 1603},
      {Ending::Stopped, 1603},       {Ending::NotRegistered, 1605},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ExitCode(c.ending), c.code) << engine::EndingText(c.ending);
}

TEST_F(Endings, TheEngineKnowsHowItEndedFromLoadingOn) {
  // No description file at all, and a file without the trailer.
  Load(Example(), "");
  EXPECT_EQ(engine->End(), Ending::NoDescription);
  files.AddFile("C:\\Apps\\plain.txt", "no trailer");
  engine = std::make_unique<engine::TUninstallEngine>(
      engine::Ports{registry, files, processes, launcher, clock, account, progress, &runLog});
  EXPECT_FALSE(engine->LoadDescriptionFile("C:\\Apps\\plain.txt"));
  EXPECT_EQ(engine->End(), Ending::NoDescription);

  files.AddFile("C:\\Apps\\broken.dat", std::string(64, 'x') + "00000020FFFF");
  EXPECT_THROW(engine->LoadDescriptionFile("C:\\Apps\\broken.dat"), engine::DescriptionError);
  EXPECT_EQ(engine->End(), Ending::LoadFailed);
  bool logged = false;
  for (const std::string& line : runLog.lines) logged |= line.rfind("the description file did not load: ", 0) == 0;
  EXPECT_TRUE(logged);

  Load(Example());
  EXPECT_EQ(engine->End(), Ending::NotStarted);

  registry = enginefakes::FakeRegistry(log);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::NotRegistered);

  Reset(1);
  registry.SetString(engine::RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", "");
  Load(Example());
  EXPECT_NE(RunAndCatch(), "");
  EXPECT_EQ(engine->End(), Ending::Stopped);
  EXPECT_TRUE(runLog.Has("end: stopped on an error; still registered"));
}

// The window reads its description file on a thread of its own while it is
// built: what that read finds, or the error it throws, is taken as the
// engine's own read would take it.
TEST_F(Endings, ADescriptionReadOnAnotherThreadIsTakenAsTheEnginesOwn) {
  files.AddFile("C:\\Apps\\plain.txt", "no trailer");
  files.AddFile("C:\\Apps\\broken.dat", std::string(64, 'x') + "00000020FFFF");
  files.AddFile(kDescriptionFile, engine::PackDescription(Example().Xml()));
  auto readElsewhere = [&](const std::string& path) {
    engine = std::make_unique<engine::TUninstallEngine>(
        engine::Ports{registry, files, processes, launcher, clock, account, progress, &runLog});
    std::future<engine::DescriptionRead> pending =
        std::async(std::launch::async, [&, path] { return engine::ReadDescriptionFile(files, path); });
    return engine->LoadDescriptionFile(path, [&] { return pending.get(); });
  };

  EXPECT_FALSE(readElsewhere("C:\\Apps\\none.txt"));
  EXPECT_EQ(engine->End(), Ending::NoDescription);
  EXPECT_FALSE(readElsewhere("C:\\Apps\\plain.txt"));
  EXPECT_EQ(engine->End(), Ending::NoDescription);
  EXPECT_THROW(readElsewhere("C:\\Apps\\broken.dat"), engine::DescriptionError);
  EXPECT_EQ(engine->End(), Ending::LoadFailed);
  EXPECT_FALSE(engine->Loaded());

  ASSERT_TRUE(readElsewhere(kDescriptionFile));
  EXPECT_EQ(engine->End(), Ending::NotStarted);
  EXPECT_TRUE(engine->Loaded());
  EXPECT_EQ(engine->ProductCode(), kCode);
  // The file the description came from is the one the log names last.
  ASSERT_GE(runLog.lines.size(), 2u);
  EXPECT_EQ(runLog.lines.end()[-2], "description file: " + kDescriptionFile);
  EXPECT_EQ(runLog.lines.back().rfind("product: ", 0), 0u) << runLog.lines.back();
}

TEST_F(Endings, TheMessageNamesTheFirstFewThatStayedAndCountsTheRest) {
  std::vector<engine::ItemOutcome> stayed;
  for (int i = 1; i <= 7; ++i)
    stayed.push_back({"file", "D:\\f" + std::to_string(i), i == 2 ? Outcome::Failed : Outcome::Scheduled, "held"});
  const std::string restart = engine::StayedMessage(Ending::RemovedAtRestart, stayed, "C:\\Temp\\x.log");
  for (int i = 1; i <= 5; ++i) EXPECT_NE(restart.find("\r\nD:\\f" + std::to_string(i)), std::string::npos) << i;
  EXPECT_EQ(restart.find("D:\\f6"), std::string::npos);
  EXPECT_NE(restart.find(" 7 "), std::string::npos) << "all are counted";
  EXPECT_NE(restart.find("C:\\Temp\\x.log"), std::string::npos);
  // An incomplete run names what blocks it, and only that; no log, no line for it.
  const std::string incomplete = engine::StayedMessage(Ending::Incomplete, stayed, "");
  EXPECT_NE(incomplete.find("D:\\f2"), std::string::npos);
  EXPECT_EQ(incomplete.find("D:\\f1"), std::string::npos);
  EXPECT_EQ(incomplete.find("\xC8\xD5\xD6\xBE"), std::string::npos);  // 日志
  EXPECT_NE(restart.substr(0, 20), incomplete.substr(0, 20));
}

}  // namespace
}  // namespace enginetest
