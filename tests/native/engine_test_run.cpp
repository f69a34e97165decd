// The uninstall run: registry check, unregistration, progress, commands,
// shortcuts, files, the uninstall entry, folders; early ends and stopping errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::RegRoot;

// Held as std::string so that an expression such as "status " + kFiles builds the text of a log
// event.
const std::string kPreparing = engine::kStatusPreparing;
const std::string kCommands = engine::kStatusCommands;
const std::string kShortcuts = engine::kStatusShortcuts;
const std::string kFiles = engine::kStatusFiles;
const std::string kDone = engine::kStatusDone;

// Both helpers work on the fixture's event log, where the fakes for files, registry, launcher,
// clock and progress write in one sequence. That common sequence is what lets a test compare the
// order of, say, a pause and a deletion.
class Run : public EngineTest {
 protected:
  // Every event that changed the disk or launched a program.
  std::vector<std::string> Changes() const {
    std::vector<std::string> changes;
    for (const std::string& e : log.events) {
      // The prefix "delete " takes in registry keys as well as files. Events such as "status",
      // "sleep" or "position" are left out, as they change nothing.
      if (e.rfind("delete ", 0) == 0 || e.rfind("remove ", 0) == 0 || e.rfind("launch ", 0) == 0 ||
          e.rfind("terminate ", 0) == 0) {
        changes.push_back(e);
      }
    }
    return changes;
  }
  // Asserts that the events appear in this order in the log.
  void ExpectInOrder(const std::vector<std::string>& events) const {
    // Starting at -1 makes a missing event fail even in first place, since IndexOf gives -1 for it
    // and -1 is not greater.
    int previous = -1;
    for (const std::string& e : events) {
      int at = log.IndexOf(e);
      EXPECT_GT(at, previous) << e;
      // After a miss the last good position is kept, so the remaining events are still held
      // against it and one failure does not hide another.
      previous = std::max(previous, at);
    }
  }
};

// Three commands (one naming no installed file), two files, four folders.
Description ProgressExample() {
  // The two trees name one folder each; the install root and the system root count as folders too,
  // which makes the four.
  Description d;
  d.installTree = "<Ledger Tag=\"102\"/>";
  d.systemTree = "";
  d.startTree = "<Ledger Tag=\"302\"/>";
  d.files = Rec({{"Type", "102"}, {"FileName", "X:\\ledger.exe"}, {"NewName", "ledger"}}) +
            Rec({{"Type", "201"}, {"FileName", "X:\\agent.exe"}, {"NewName", "agent"}});
  // The second command names LEDGER.EXE while the file record has ledger.exe; the two are matched
  // without regard to case. The third matches no record and is never launched, but still counts in
  // the progress.
  d.commands = Rec({{"FileName", "X:\\agent.exe"}, {"Number", "-remove"}}) +
               Rec({{"FileName", "X:\\LEDGER.EXE"}, {"Number", "-quiet"}}) +
               Rec({{"FileName", "X:\\none.exe"}, {"Number", "-x"}});
  return d;
}

// The maximum counts the rows of both tables and two units a command, a
// command naming no installed file included: 2 + 4 + 2 x 3 + 3.
TEST(RunSteps, ProgressMaximumFromTheTablesAndTheCommands) {
  const engine::TInstallDescription description = Read(ProgressExample());
  engine::TLayout layout;
  layout.Build(description, {"D:\\Apps\\", "C:\\Program Files\\R8\\", {kPrograms}}, 1);
  ASSERT_EQ(layout.Files().Count(), 2u);
  ASSERT_EQ(layout.Folders().Count(), 4u);
  EXPECT_EQ(engine::ProgressMaximum(description, layout), 15);
}

TEST_F(Run, ProgressOfTheLastProduct) {
  Load(ProgressExample());
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_EQ(progress.maximum, 15);
  // Three commands move the bar by two each to 6, the shortcuts bring it to 8, two files and four
  // folders take one step each to 14, and the end fills it to 15.
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 2, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The file step shows its status as it starts, and again with each step of the bar.
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{kPreparing, kCommands, kCommands, kCommands, kShortcuts, kFiles,
                                                         kFiles, kFiles, kFiles, kFiles, kFiles, kFiles, kDone}));
  EXPECT_EQ(progress.positions.end()[-2], 14) << "the steps' total, before the bar is filled";
  EXPECT_EQ(launcher.launched.size(), 2u);
  // One pause of 800 for each of the two launches, none for the command that names no installed
  // file, then 1000 after the shortcuts and 500 at the end.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{800, 800, 1000, 500}));
  EXPECT_TRUE(progress.closed);
}

TEST_F(Run, ProgressWithAnotherProductInstalledJumpsOverTheCommands) {
  InstallProduct(2);
  Load(ProgressExample());
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_EQ(progress.maximum, 15);
  // The commands are not run while another product remains, but their six units are passed in one
  // jump, so the later steps have the same positions as in a run of the last product.
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{kPreparing, kCommands, kShortcuts, kFiles, kFiles, kFiles,
                                                         kFiles, kFiles, kFiles, kFiles, kDone}));
  EXPECT_TRUE(launcher.launched.empty());
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{1000, 500}));
}

// What the window is shown, step by step, and the pauses between, all on the
// run's own thread. The file step's deletions are the workers', in no set
// order against the shown events: they are checked to fall within their step.
TEST_F(Run, EveryStepShowsItsStatusAndThePausesFallBetweenThem) {
  Load(Example());
  engine->Run();
  EXPECT_TRUE(progress.running);
  EXPECT_TRUE(engine->RunStarted());
  // The workers delete these three in no fixed order. They are taken out of the sequence here and
  // checked against its limits at the end.
  const std::vector<std::string> productFiles = {"delete file " + kLedgerExe, "delete file " + kSampleMdb,
                                                 "delete file C:\\Program Files\\R8\\Shared\\agent.exe"};
  std::vector<std::string> shown;  // without the repeated file steps
  for (const std::string& e : log.events) {
    if (std::find(productFiles.begin(), productFiles.end(), e) != productFiles.end()) continue;
    // Position events are not picked up, so the file step's repeated status lines follow each
    // other directly and collapse into one. Between two folders the status stands once, because a
    // removal separates it from the next.
    if (e.rfind("sleep ", 0) == 0 || e.rfind("status ", 0) == 0 || e.rfind("maximum ", 0) == 0 ||
        e.rfind("launch ", 0) == 0 || e.rfind("delete file ", 0) == 0 || e.rfind("remove dir ", 0) == 0)
      if (shown.empty() || shown.back() != e) shown.push_back(e);
  }
  const std::string files = "status " + kFiles;
  // The maximum is 15 here by a different sum than in the smaller example: 3 files + 7 folders + 2
  // x 1 command + 3.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "status " + kPreparing, "maximum 15",
                       "status " + kCommands, "launch \"C:\\Program Files\\R8\\Shared\\agent.exe\" -remove",
                       "sleep 800",
                       "status " + kShortcuts, "delete file " + kStartShortcut, "delete file " + kDesktopShortcut,
                       "sleep 1000", files,
                       "delete file " + kFastName + ".LNK", files, "remove dir " + kPrograms + "\\Ledger",
                       files, "remove dir C:\\Program Files\\R8\\Shared", files, "remove dir C:\\Program Files\\R8",
                       files, "remove dir D:\\Apps\\Ledger\\Data", files, "remove dir D:\\Apps\\Ledger\\bin", files,
                       "remove dir D:\\Apps\\Ledger", files, "remove dir D:\\Apps",
                       "status " + kDone, "sleep 500"}));
  for (const std::string& deletion : productFiles) {
    // The shortcut of the uninstall entry is deleted after the file step, so finding each deletion
    // before it shows that the run waits for its workers before it goes on.
    EXPECT_GT(log.IndexOf(deletion), log.IndexOf("sleep 1000")) << deletion;
    EXPECT_LT(log.IndexOf(deletion), log.IndexOf("delete file " + kFastName + ".LNK")) << deletion;
  }
}

// The bar moves a file at a time through the file step, whichever worker
// removed it: the window, which shows the last position when it looks, sees
// it move in many steps.
TEST_F(Run, TheBarMovesAFileAtATimeThroughTheFileStep) {
  Description d = Example();
  d.files.clear();
  // Type 103 places each record in the bin folder, and the matching file is put on the disk, so
  // there are 42 real deletions to share out.
  for (int i = 0; i < 42; ++i) {
    const std::string name = "f" + std::to_string(i);
    d.files += Rec({{"Type", "103"}, {"FileName", "X:\\" + name + ".dat"}, {"NewName", name}});
    files.AddFile(kInstallDir + "Ledger\\bin\\" + name + ".dat");
  }
  Load(d);
  engine->Run();

  std::vector<int> positions;
  // These two events enclose the file step: the pause after the shortcuts and the first deletion
  // after the files. The folders' steps come later and do not disturb the count.
  const int from = log.IndexOf("sleep 1000"), to = log.IndexOf("delete file " + kFastName + ".LNK");
  ASSERT_LT(from, to);
  for (int i = from; i < to; ++i) {
    // The text "position " has 9 characters, and the number follows it.
    if (log.events[i].rfind("position ", 0) == 0) positions.push_back(std::stoi(log.events[i].substr(9)));
  }
  ASSERT_EQ(positions.size(), 42u);
  // No position may be skipped, repeated or go back, even though several workers report their
  // files.
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_EQ(positions[i], positions[i - 1] + 1) << i;
}

// What must be left on the disk and what must have been launched, for a given number of installed
// products.
struct EndStateCase {
  int installedCount;
  std::vector<std::string> filesLeft;
  std::vector<std::string> launched;
};

TEST_F(Run, SampleProductRemovesWhatIsItsAloneAndKeepsUserFiles) {
  const EndStateCase cases[] = {
      {1, {"D:\\Apps\\Ledger\\Data\\notes.txt"}, {"\"" + kAgentExe + "\" -remove"}},
      {2, {kAgentExe, "D:\\Apps\\Ledger\\Data\\notes.txt"}, {}},
  };
  for (const EndStateCase& c : cases) {
    SCOPED_TRACE(c.installedCount);
    Reset(c.installedCount);
    // A file the product did not install. It keeps the Data folder, and with it Ledger and
    // D:\Apps, since a folder is removed just when it is empty.
    files.AddFile("D:\\Apps\\Ledger\\Data\\notes.txt");
    // An empty folder that is not the product's is enough to keep the folder above it, C:\Program
    // Files\R8, in place.
    files.AddDirectory("C:\\Program Files\\R8\\Other");
    Load(Example());
    ASSERT_EQ(RunAndCatch(), "");

    std::vector<std::string> left = FilesLeft();
    std::vector<std::string> expectedLeft = c.filesLeft;
    // The order of the remaining files is not part of the rule, so both lists are sorted before
    // they are compared.
    std::sort(left.begin(), left.end());
    std::sort(expectedLeft.begin(), expectedLeft.end());
    EXPECT_EQ(left, expectedLeft);
    // Folders holding something stay, and so does every folder above them.
    for (const char* kept : {"D:\\Apps", "D:\\Apps\\Ledger", "D:\\Apps\\Ledger\\Data", "C:\\Program Files\\R8"}) {
      EXPECT_TRUE(files.DirectoryExists(kept)) << kept;
    }
    EXPECT_FALSE(files.DirectoryExists("D:\\Apps\\Ledger\\bin"));
    EXPECT_FALSE(files.DirectoryExists(kPrograms + "\\Ledger"));
    EXPECT_TRUE(files.DirectoryExists(kPrograms));
    // With a second product agent.exe stays, and so does the Shared folder that holds it.
    EXPECT_EQ(files.DirectoryExists("C:\\Program Files\\R8\\Shared"), c.installedCount > 1);

    EXPECT_FALSE(ProductKeyExists());
    EXPECT_FALSE(UninstallKeyExists());
    // The other product's key exists just in the second case, and this run must leave it alone.
    EXPECT_EQ(registry.KeyExists(RegRoot::LocalMachine, engine::kInstalledProductsKey + std::string("{OTHER-1}")),
              c.installedCount > 1);
    std::vector<std::string> launchedLines;
    for (const auto& l : launcher.launched) {
      launchedLines.push_back(l.commandLine);
      // The product's commands are shown to the user, unlike the self-removal batch, which starts
      // hidden.
      EXPECT_EQ(l.mode, engine::ShowMode::Show);
    }
    EXPECT_EQ(launchedLines, c.launched);
    EXPECT_TRUE(progress.closed);
  }
}

TEST_F(Run, StepsHappenInTheirOrder) {
  // The order carries several needs. The command runs agent.exe, so it must come before the files
  // go. Folders go from the inside out, bin and Data before Ledger and that before D:\Apps,
  // because one that still holds something stays. The product key goes after the last folder, so
  // the product counts as registered until then.
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  // The product's running programs are found before the run changes anything.
  ExpectInOrder({"running", "status " + kPreparing, "maximum 15", "enumerate", "status " + kCommands,
                 "launch \"" + kAgentExe + "\" -remove", "sleep 800",
                 "status " + kShortcuts, "delete file " + kStartShortcut, "delete file " + kDesktopShortcut,
                 "sleep 1000", "delete file " + kFastName + ".LNK", "delete key " + kUninstallEntryKey,
                 "remove dir " + kPrograms + "\\Ledger", "remove dir C:\\Program Files\\R8\\Shared",
                 "remove dir C:\\Program Files\\R8", "remove dir D:\\Apps\\Ledger\\Data",
                 "remove dir D:\\Apps\\Ledger\\bin", "remove dir D:\\Apps\\Ledger", "remove dir D:\\Apps",
                 "delete key " + kProductKey, "status " + kDone, "position 15", "sleep 500"});
  EXPECT_EQ(log.events.back(), "sleep 500") << "the run's last step";
  EXPECT_TRUE(progress.closed);
  // The product's files go side by side, in any order among themselves.
  for (const std::string& file : {kLedgerExe, kSampleMdb, kAgentExe})
    ExpectInOrder({"sleep 1000", "delete file " + file, "delete file " + kFastName + ".LNK"});
}

TEST_F(Run, RunsOnlyOnce) {
  Load(Example());
  engine->Run();
  const size_t events = log.events.size();
  // A second call is turned away before it does anything; the unchanged number of events shows
  // that not even a status is shown.
  EXPECT_EQ(engine->Run(), engine::RunResult::NotStarted);
  EXPECT_EQ(log.events.size(), events);
}

// ---------------------------------------------------------------------------
// Early ends

TEST_F(Run, UnregisteredProductClosesTheWindowAndChangesNothing) {
  // A new registry that knows just another product. The shell folders and the uninstall entry are
  // put back, so the missing registration is the one reason left for the early end.
  registry = enginefakes::FakeRegistry(log);
  registry.SetString(RegRoot::LocalMachine, engine::kInstalledProductsKey + std::string("{OTHER}"), "Dir", "E:\\");
  SetShellFolders();
  SetUninstallEntry();
  const size_t keys = registry.KeyCount();
  const std::vector<std::string> before = FilesLeft();
  Load(Example());
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(progress.closed);
  // The run counts as started although it changed nothing, unlike one that the user declined.
  EXPECT_TRUE(engine->RunStarted());
  EXPECT_EQ(registry.KeyCount(), keys);
  EXPECT_EQ(FilesLeft(), before);
  EXPECT_TRUE(Changes().empty());
  // The end comes while the run is still preparing, before the commands' status is shown.
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{kPreparing}));
}

TEST_F(Run, ProductCodeIsFoundWithoutRegardToCase) {
  std::string lower = kCode;
  // Adding 32 turns A to Z into a to z and leaves digits, braces and hyphens as they are, without
  // depending on the locale.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  Description d = Example();
  d.code = lower;
  Load(d);
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_FALSE(ProductKeyExists());
  EXPECT_FALSE(files.FileExists(kLedgerExe));
}

TEST_F(Run, WithoutAnInstallFolderOnlyTheRegistrationGoes) {
  // The optional keeps two states apart: no value is written at all, or a value is written that
  // has no text. Both must be treated alike.
  const std::optional<std::string> dirs[] = {std::nullopt, std::string()};
  for (const std::optional<std::string>& dir : dirs) {
    SCOPED_TRACE(dir ? "empty Dir value" : "no Dir value");
    Reset(1);
    registry = enginefakes::FakeRegistry(log);
    registry.MakeKey(RegRoot::LocalMachine, kProductKey);
    if (dir) registry.SetString(RegRoot::LocalMachine, kProductKey, "Dir", *dir);
    SetShellFolders();
    SetUninstallEntry();
    Load(Example());
    EXPECT_EQ(RunAndCatch(), "");
    EXPECT_TRUE(progress.closed);
    EXPECT_FALSE(ProductKeyExists());
    // The uninstall entry stays: without an install folder the run ends before it gets to the
    // shortcuts, the files and that entry.
    EXPECT_TRUE(UninstallKeyExists());
    EXPECT_EQ(Changes(), (std::vector<std::string>{"delete key " + kProductKey}));
    EXPECT_TRUE(runLog.Has("no install folder is recorded: only the registration goes"));
  }
}

// ---------------------------------------------------------------------------
// What the run needs of its description

// A run once stopped halfway on these, after its commands had run and its
// start-menu shortcuts were gone: a partial removal. The description is now
// refused when it is loaded, and nothing changes.
TEST_F(Run, ADescriptionARunWouldStopOnChangesNothing) {
  // Each description is the working example with one thing taken away or added, so the refusal in
  // each case can be put down to that one change.
  Description noType = Example();
  noType.startShortcuts = Rec({{"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "Ledger"}});
  Description noDesktopTarget = Example();
  noDesktopTarget.desktop = Rec({{"NewName", "Ledger"}});
  Description noCommandFile = Example();
  noCommandFile.commands = Rec({{"Number", "-remove"}});
  Description textAmongCommands = Example();
  // The example's own command is still there; loose text after a good record is enough for the
  // refusal.
  textAmongCommands.commands += "text";
  const std::pair<const char*, Description> cases[] = {
      {"no start-menu root", Without({kStartRoot})},
      {"no UnInstallOper", Without({"UnInstallOper"})},
      {"command without FileName", noCommandFile},
      {"text among the commands", textAmongCommands},
      {"no start-menu FileList", Without({"StartFold/FileList"})},
      {"start-menu shortcut without Type", noType},
      {"no Desktop", Without({"Desktop"})},
      {"desktop shortcut without FileName", noDesktopTarget},
  };
  for (const auto& [name, description] : cases) {
    SCOPED_TRACE(name);
    Reset(1);
    // The description is checked on loading, before anything has been touched. The call of the run
    // afterwards must then do nothing, as no description is loaded.
    EXPECT_THROW(Load(description), engine::DescriptionError);
    EXPECT_EQ(RunAndCatch(), "");
    EXPECT_FALSE(engine->RunStarted());
    EXPECT_TRUE(Changes().empty());
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(ProductKeyExists());
  }
}

// A name from the description that would make a path outside its folder
// keeps the run from starting: nothing at all is deleted.
TEST_F(Run, UnsafeNamesKeepTheRunFromStarting) {
  // Three folder cases, one for each tree, and five bad names in three kinds of record make 18
  // cases.
  std::vector<std::pair<std::string, Description>> cases;
  Description folder = Example();
  folder.installTree = "<Ledger Tag=\"102\"><bin Tag=\"103\"/><Data Tag=\"104\"/><D: Tag=\"105\"/></Ledger>";
  cases.emplace_back("install folder named D:", folder);
  Description systemFolder = Example();
  // This element has no Tag, so no record can point to it by number. Its name is checked all the
  // same.
  systemFolder.systemTree = "<Shared Tag=\"202\"><x:y/></Shared>";
  cases.emplace_back("system folder named x:y", systemFolder);
  Description startFolder = Example();
  startFolder.startTree = "<Ledger Tag=\"302\"/><C: Tag=\"303\"/>";
  cases.emplace_back("start-menu folder named C:", startFolder);
  // The names cover the folder itself, the one above, both kinds of slash and a drive letter. In
  // type 104's folder, D:\Apps\Ledger\Data, the third would lead to D:\Apps\Windows\win.ini.
  for (const std::string bad : {"..", ".", "..\\..\\Windows\\win", "a/b", "C:x"}) {
    Description file = Example();
    file.files += Rec({{"Type", "104"}, {"FileName", "X:\\evil.ini"}, {"NewName", bad}});
    cases.emplace_back("file named " + bad, file);
    Description start = Example();
    start.startShortcuts += Rec({{"Type", "302"}, {"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", bad}});
    cases.emplace_back("start-menu shortcut named " + bad, start);
    Description desktop = Example();
    // The bad record stands before the good ones here and after them in the two tables above, so
    // the check has to read every record of a table.
    desktop.desktop = Rec({{"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", bad}}) + desktop.desktop;
    cases.emplace_back("desktop shortcut named " + bad, desktop);
  }
  for (const auto& [name, description] : cases) {
    SCOPED_TRACE(name);
    Reset(1);
    EXPECT_THROW(Load(description), engine::DescriptionError);
    EXPECT_EQ(RunAndCatch(), "");
    EXPECT_TRUE(Changes().empty());
    EXPECT_TRUE(ProductKeyExists());
    EXPECT_TRUE(files.FileExists(kLedgerExe));
    // The window stays open, unlike after the early end for a product that is not registered.
    EXPECT_FALSE(progress.closed);
  }
}

TEST_F(Run, ChineseNamesWithATrailByteBackslashAreNotRefused) {
  Description d = Example();
  // 誠 (D5 5C) as a file and a shortcut name: its second byte is the byte of "\".
  d.files += Rec({{"Type", "104"}, {"FileName", "X:\\c.txt"}, {"NewName", "\xD5\x5C"}});
  d.desktop += Rec({{"FileName", "X:\\c.txt"}, {"NewName", "\xD5\x5C"}});
  files.AddFile("D:\\Apps\\Ledger\\Data\\\xD5\x5C.txt");
  files.AddFile(kDesktop + "\\\xD5\x5C.LNK");
  Load(d);
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_FALSE(files.FileExists("D:\\Apps\\Ledger\\Data\\\xD5\x5C.txt"));
  EXPECT_FALSE(files.FileExists(kDesktop + "\\\xD5\x5C.LNK"));
  // The folders can go just when the oddly named file has really been deleted, so this also
  // confirms that its path was built correctly.
  EXPECT_FALSE(files.DirectoryExists("D:\\Apps"));
}

// ---------------------------------------------------------------------------
// Uninstall commands

TEST_F(Run, CommandsQuoteTheProgramPathAndPauseAfterEveryLaunch) {
  Description d = Example();
  // The four commands differ in one point each: other letter case with two switches, no Number at
  // all, a file that is not installed, and a Number without text.
  d.commands = Rec({{"FileName", "X:\\build\\shared\\AGENT.exe"}, {"Number", "-remove -all"}}) +
               Rec({{"FileName", "X:\\build\\bin\\ledger.exe"}}) +
               Rec({{"FileName", "X:\\build\\nothing.exe"}, {"Number", "-x"}}) +
               Rec({{"FileName", "X:\\build\\data\\sample.mdb"}, {"Number", ""}});
  // Every launch fails, and the run must still go through all commands and finish.
  launcher.succeed = false;
  Load(d);
  ASSERT_EQ(RunAndCatch(), "");
  ASSERT_EQ(launcher.launched.size(), 3u);
  // The path is the installed file's, with its own spelling, not the AGENT.exe of the command.
  // Quotes are needed because of the blank in "Program Files".
  EXPECT_EQ(launcher.launched[0].commandLine, "\"C:\\Program Files\\R8\\Shared\\agent.exe\" -remove -all");
  // A blank follows the closing quote even without arguments; a missing Number and one without
  // text give the same command line.
  EXPECT_EQ(launcher.launched[1].commandLine, "\"" + kLedgerExe + "\" ");
  EXPECT_EQ(launcher.launched[2].commandLine, "\"" + kSampleMdb + "\" ");
  // Failed launches pause too; a command naming no installed file launches nothing.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{800, 800, 800, 1000, 500}));
  // Position 0 comes first, then four commands of two units each: 2, 4, 6, 8. The command that
  // launched nothing is among them.
  EXPECT_EQ(progress.positions[4], 8);
}

// ---------------------------------------------------------------------------
// Shortcuts

TEST_F(Run, ShortcutToASharedFileGoesOnlyWithTheLastProduct) {
  // The agent is a shared file: it goes with the last product and stays while another is
  // installed. A shortcut follows the file it points to, while the shortcuts to the product's own
  // ledger.exe go in both cases.
  for (int installedCount : {1, 2}) {
    SCOPED_TRACE(installedCount);
    Reset(installedCount);
    const std::string agentShortcut = kPrograms + "\\Ledger\\Agent.LNK";
    const std::string agentDesktop = kDesktop + "\\Agent.LNK";
    files.AddFile(agentShortcut);
    files.AddFile(agentDesktop);
    Description d = Example();
    d.startShortcuts += Rec({{"Type", "302"}, {"FileName", "X:\\build\\shared\\agent.exe"}, {"NewName", "Agent"}});
    d.desktop += Rec({{"FileName", "x:\\BUILD\\shared\\agent.exe"}, {"NewName", "Agent"}, {"Number", "1"}});
    Load(d);
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_EQ(files.FileExists(agentShortcut), installedCount > 1);
    EXPECT_EQ(files.FileExists(agentDesktop), installedCount > 1);
    EXPECT_FALSE(files.FileExists(kStartShortcut));
    EXPECT_FALSE(files.FileExists(kDesktopShortcut));
  }
}

TEST_F(Run, ShortcutRecordsNamingNoFolderOrNoFileAreSkipped) {
  Description d = Example();
  // Neither 999 nor 301 is a folder the record can use, and the third record has a folder but
  // names no installed file. They stand before the example's records, so skipping one must not end
  // the loop.
  d.startShortcuts = Rec({{"Type", "999"}, {"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "NoFolder"}}) +
                     Rec({{"Type", "301"}, {"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "Root"}}) +
                     Rec({{"Type", "302"}, {"FileName", "X:\\nothing.exe"}, {"NewName", "NoFile"}}) + d.startShortcuts;
  d.desktop = Rec({{"FileName", "X:\\nothing.exe"}, {"NewName", "NoFile"}}) + d.desktop;
  files.AddFile(kPrograms + "\\Ledger\\NoFile.LNK");
  files.AddFile(kDesktop + "\\NoFile.LNK");
  // Laid in the Programs folder itself, to show that type 301 is not taken to mean that folder.
  files.AddFile(kPrograms + "\\Root.LNK");
  Load(d);
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(files.FileExists(kPrograms + "\\Ledger\\NoFile.LNK"));
  EXPECT_TRUE(files.FileExists(kDesktop + "\\NoFile.LNK"));
  EXPECT_TRUE(files.FileExists(kPrograms + "\\Root.LNK"));
  EXPECT_FALSE(files.FileExists(kStartShortcut));
  EXPECT_FALSE(files.FileExists(kDesktopShortcut));
}

TEST_F(Run, DesktopPathAlwaysGetsABackslash) {
  registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop", kDesktop + "\\");
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  // The backslash is added without a look at the end of the value, so a value that already has one
  // gives two. The fake file system compares paths as text and finds no file under that name.
  EXPECT_GE(log.IndexOf("missing file " + kDesktop + "\\\\Ledger.LNK"), 0);
  EXPECT_TRUE(files.FileExists(kDesktopShortcut));
}

TEST_F(Run, WithoutADesktopValueDesktopShortcutsAreSkipped) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "empty value" : "no value");
    Reset(1);
    // Registered again from nothing, with the Programs value alone; the Desktop value is then
    // either absent or without text.
    registry = enginefakes::FakeRegistry(log);
    RegisterProduct(1);
    registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", kPrograms);
    if (present) registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop", "");
    // Joining a Desktop value without text to the shortcut's name would give exactly this path, in
    // the root of the current drive. The file lies there to show that the path is never used.
    files.AddFile("\\Ledger.LNK");
    Load(Example());
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_TRUE(files.FileExists("\\Ledger.LNK"));
    EXPECT_TRUE(files.FileExists(kDesktopShortcut));
    EXPECT_FALSE(files.FileExists(kStartShortcut));
    // Not even an attempt may appear in the log: an event about a Ledger.LNK has to be the one
    // about the start-menu shortcut.
    for (const std::string& e : log.events) {
      if (e.find("Ledger.LNK") != std::string::npos) {
        EXPECT_NE(e.find(kStartShortcut), std::string::npos) << e;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The uninstall entry

TEST_F(Run, UninstallShortcutIsDeletedOnlyWhenItExists) {
  // A new file system that holds just ledger.exe, so the shortcut named by the uninstall entry
  // does not exist.
  files = enginefakes::FakeFileSystem(log);
  files.AddFile(kLedgerExe);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  // A deletion of a missing file is logged as "missing file". Its absence shows that the run looks
  // for the shortcut first, and the key is deleted either way.
  EXPECT_EQ(log.IndexOf("missing file " + kFastName + ".LNK"), -1);
  EXPECT_FALSE(UninstallKeyExists());
}

TEST_F(Run, MissingUninstallKeyIsSkippedSilently) {
  // The product is registered again but the uninstall entry is not. The shortcut that belongs to
  // the entry then stays on the disk, while the product's files go and the run reaches its normal
  // end.
  registry = enginefakes::FakeRegistry(log);
  RegisterProduct(1);
  SetShellFolders();
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(files.FileExists(kFastName + ".LNK"));
  EXPECT_FALSE(files.FileExists(kLedgerExe));
  EXPECT_TRUE(progress.closed);
}

}  // namespace
}  // namespace enginetest
