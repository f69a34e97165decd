// The install description read at load into typed records, and what a
// description must hold for a run to start at all.
#include <gtest/gtest.h>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::TInstallDescription;

// Flattens one level of a folder tree into "name=tag" strings in list order, so a single vector
// comparison checks names, tags, order and count together. It does not descend: deeper levels need
// another call on the subfolder. A folder without a tag gives a bare "name=", as in "Untagged=".
std::vector<std::string> Names(const engine::FolderRecord& folder) {
  std::vector<std::string> names;
  for (const engine::FolderRecord& sub : folder.subfolders) names.push_back(sub.name + "=" + sub.tag);
  return names;
}

// The numbers are the links between records: a Type names the folder whose tag is the same. The
// agent file has type 202, the tag of Shared in the system tree, and the start-menu shortcut has
// type 302, the tag of Ledger in the start-menu tree. Changing a tag in the sample therefore means
// changing the types that point at it.
TEST(InstallDescription, TheSampleProductInRecords) {
  const TInstallDescription d = Read(Example());
  EXPECT_EQ(d.Product().name, "Sample Ledger");
  EXPECT_EQ(d.Product().code, kCode);

  EXPECT_EQ(d.InstallTree().tag, "101");
  EXPECT_EQ(Names(d.InstallTree()), (std::vector<std::string>{"Ledger=102"}));
  EXPECT_EQ(Names(d.InstallTree().subfolders[0]), (std::vector<std::string>{"bin=103", "Data=104"}));
  EXPECT_EQ(d.SystemTree().tag, "201");
  EXPECT_EQ(Names(d.SystemTree()), (std::vector<std::string>{"Shared=202"}));
  EXPECT_EQ(Names(d.StartMenuTree()), (std::vector<std::string>{"Ledger=302"}));

  // ASSERT rather than EXPECT, because the record at index 2, the last of the three, is fetched
  // right after and must exist.
  ASSERT_EQ(d.FileCount(), 3u);
  const engine::FileRecord agent = d.File(2);
  EXPECT_EQ(agent.type, "202");
  // FileName stays the full path on the build machine, extension included, while NewName is the
  // bare installed name without one. The record keeps the two apart and does not combine them.
  EXPECT_EQ(agent.fileName, "X:\\build\\shared\\agent.exe");
  EXPECT_EQ(agent.newName, "agent");

  ASSERT_EQ(d.StartMenuShortcuts().size(), 1u);
  EXPECT_EQ(d.StartMenuShortcuts()[0].type, "302");
  EXPECT_EQ(d.StartMenuShortcuts()[0].newName, "Ledger");
  ASSERT_EQ(d.DesktopShortcuts().size(), 1u);
  EXPECT_EQ(d.DesktopShortcuts()[0].fileName, "X:\\build\\bin\\ledger.exe");
  ASSERT_EQ(d.Commands().size(), 1u);
  EXPECT_EQ(d.Commands()[0].fileName, "X:\\build\\shared\\agent.exe");
  // Despite its name the number is text: here it is the argument the command is started with.
  EXPECT_EQ(d.Commands()[0].number, "-remove");
}

// Writers name every record Rec and put attributes the run does not read;
// readers take every child of a list, and what is optional reads as empty.
TEST(InstallDescription, RecordsWhateverTheirNameOptionalAttributesEmpty) {
  Description d = Example();
  // The elements in these lists are called File, S, D and C, so a reader that looked for one fixed
  // element name would find nothing in some of them.
  d.files = "<File Type=\"103\" FileName=\"X:\\l.exe\" NewName=\"l\"/>";
  d.startShortcuts = "<S Type=\"302\" FileName=\"X:\\l.exe\" Number=\"1\"/>";
  d.desktop = "<D FileName=\"X:\\l.exe\"/>";
  // NewName on a command is one of the attributes the run has no use for. It must not upset the
  // reading, and the missing Number reads as empty.
  d.commands = "<C FileName=\"X:\\l.exe\" NewName=\"l.exe\"/>";
  d.installTree = "<Untagged/>";
  const TInstallDescription read = Read(d);
  EXPECT_EQ(read.File(0).fileName, "X:\\l.exe");
  EXPECT_EQ(read.StartMenuShortcuts()[0].newName, "");
  EXPECT_EQ(read.DesktopShortcuts()[0].newName, "");
  EXPECT_EQ(read.DesktopShortcuts()[0].type, "");
  EXPECT_EQ(read.Commands()[0].number, "");
  EXPECT_EQ(Names(read.InstallTree()), (std::vector<std::string>{"Untagged="}));
}

TEST(InstallDescription, EmptyListsAreValidAndYieldNoWork) {
  Description d = Example();
  // This empties the contents of the lists but leaves their enclosing elements in place. The
  // difference matters: an empty FileList is accepted here, while a missing one is refused in the
  // test below.
  d.files = d.startShortcuts = d.desktop = d.commands = "";
  const TInstallDescription read = Read(d);
  EXPECT_EQ(read.FileCount(), 0u);
  EXPECT_TRUE(read.StartMenuShortcuts().empty());
  EXPECT_TRUE(read.DesktopShortcuts().empty());
  EXPECT_TRUE(read.Commands().empty());
}

// One row of the refusal table: a label for the trace, a description with a single defect, and the
// text that shows it was refused for that defect and not for another.
struct RefusalCase {
  const char* name;
  Description description;
  const char* why;  // a part of the message
};

// Returns a copy of the valid sample with one part replaced. Taking a pointer to member lets the
// same helper serve any text part, and since the rest stays valid, a refusal can be put down to
// the replaced part.
Description With(std::string Description::*part, const std::string& text) {
  Description d = Example();
  d.*part = text;
  return d;
}

// Everything a run would otherwise stop on halfway, after its commands ran and
// its shortcuts went, is refused when the description is read.
TEST(InstallDescription, WhatARunWouldStopOnIsRefusedAtLoad) {
  const RefusalCase cases[] = {
      {"no PrdFold", Without({"PrdFold"}), "no PrdFold element"},
      {"no FoldList", Without({"PrdFold/FoldList"}), "no FoldList element in PrdFold"},
      {"no install root", Without({kInstallRoot}), "FoldList"},
      {"no system root", Without({kSystemRoot}), "FoldList"},
      {"no FileList", Without({"PrdFold/FileList"}), "no FileList element in PrdFold"},
      {"no StartFold", Without({"StartFold"}), "no StartFold element"},
      {"no start-menu FoldList", Without({"StartFold/FoldList"}), "no FoldList element in StartFold"},
      {"no start-menu root", Without({kStartRoot}), "FoldList"},
      {"no start-menu FileList", Without({"StartFold/FileList"}), "no FileList element in StartFold"},
      {"no Desktop", Without({"Desktop"}), "no Desktop element"},
      {"no UnInstallOper", Without({"UnInstallOper"}), "no UnInstallOper element"},
      {"file without Type", With(&Description::files, Rec({{"FileName", "X:\\a"}, {"NewName", "a"}})), "no Type"},
      {"file without FileName", With(&Description::files, Rec({{"Type", "103"}, {"NewName", "a"}})), "no FileName"},
      {"file without NewName", With(&Description::files, Rec({{"Type", "103"}, {"FileName", "X:\\a"}})), "no NewName"},
      {"text among the files", With(&Description::files, "text"), "FileList element"},
      {"start-menu shortcut without Type", With(&Description::startShortcuts, Rec({{"FileName", "X:\\a"}})),
       "no Type"},
      {"desktop shortcut without FileName", With(&Description::desktop, Rec({{"NewName", "a"}})), "no FileName"},
      {"command without FileName", With(&Description::commands, Rec({{"Number", "-x"}})), "no FileName"},
      {"text among the commands", With(&Description::commands, "text"), "UnInstallOper element"},
      {"text in a folder tree", With(&Description::installTree, "<Ledger Tag=\"102\">text</Ledger>"),
       "Ledger element"},
      {"folder with a drive", With(&Description::installTree, "<Ledger Tag=\"102\"><C: Tag=\"103\"/></Ledger>"),
       "\"C:\""},
      {"file NewName ..", With(&Description::files, Rec({{"Type", "103"}, {"FileName", "X:\\a"}, {"NewName", ".."}})),
       "\"..\""},
      {"file NewName with a path",
       With(&Description::files,
            Rec({{"Type", "103"}, {"FileName", "X:\\a.exe"}, {"NewName", "..\\..\\..\\Windows\\explorer"}})),
       "..\\..\\..\\Windows\\explorer"},
      {"start-menu shortcut leaving its folder",
       With(&Description::startShortcuts, Rec({{"Type", "302"}, {"FileName", "X:\\a"}, {"NewName", "..\\x"}})),
       "..\\x"},
      {"desktop shortcut leaving the desktop",
       With(&Description::desktop, Rec({{"FileName", "X:\\a"}, {"NewName", "C:\\boot"}})), "C:\\boot"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only DescriptionError counts as a refusal; an exception of another type is not caught here
    // and fails the test. ADD_FAILURE is reached when nothing was thrown, and being non-fatal it
    // lets the remaining rows run.
    try {
      Read(c.description);
      ADD_FAILURE() << "accepted";
    } catch (const engine::DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  // "X..Y" is an ordinary name: only "." and ".." themselves are not.
  EXPECT_NO_THROW(Read(With(&Description::startTree, "<Ledger><X..Y/></Ledger>")));
}

// The engine refuses such a description as any that does not load: with the
// load's error, ending LoadFailed (1603), before anything is touched.
TEST_F(EngineTest, ADescriptionWithoutASectionIsRefusedBeforeAnythingChanges) {
  // Counted after the fixture is set up, so that its own events do not hide or fake an access made
  // by the load or the run.
  const size_t eventsBefore = log.events.size();
  EXPECT_THROW(Load(Without({"Desktop"})), engine::DescriptionError);
  EXPECT_FALSE(engine->Loaded());
  EXPECT_EQ(engine->End(), engine::Ending::LoadFailed);
  EXPECT_EQ(engine::ExitCode(engine->End()), 1603);
  EXPECT_TRUE(runLog.Has("the description file did not load: the install description has no Desktop element in "
                         "Install"));
  // Run is called on purpose after the failed load. It must return without starting, so a caller
  // that ignores the load error still changes nothing.
  engine->Run();
  EXPECT_FALSE(engine->RunStarted());
  EXPECT_EQ(log.events.size(), eventsBefore) << "nothing asked of the machine";
  EXPECT_TRUE(launcher.launched.empty());
  // The shortcut and the key are checked directly as well, so the proof does not rest on the event
  // log alone.
  EXPECT_TRUE(files.FileExists(kStartShortcut));
  EXPECT_TRUE(ProductKeyExists());
}

}  // namespace
}  // namespace enginetest
