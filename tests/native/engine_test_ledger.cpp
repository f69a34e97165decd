// The run's account of itself: what each removal came to, what is scheduled
// for the next restart, what stays, and how the run ends by it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/OutcomeLedger.h"
#include "tests/native/EngineFakes.h"

namespace enginetest {
namespace {

using engine::Ending;
using engine::Outcome;
using engine::RemoveResult;

// A ledger on a disk and a log of its own.
struct Books {
  // The order of these members matters: they are built from top to bottom, `files` needs `events`,
  // and `ledger` needs both `files` and `log`. Destruction runs the other way, so the ledger goes
  // first.
  enginefakes::EventLog events;
  enginefakes::FakeFileSystem files{events};
  enginefakes::FakeRunLog log;
  engine::TOutcomeLedger ledger{files, &log};

  std::vector<std::string> StayedPaths() const {
    std::vector<std::string> paths;
    for (const engine::ItemOutcome& item : ledger.Stayed()) paths.push_back(item.path);
    return paths;
  }
};

TEST(Ledger, EachRemovalIsLoggedWithItsOutcomeAndWhatIsStillThereStays) {
  struct Case {
    const char* name;
    engine::Removal removal;
    // What the fake disk answers when asked to schedule a removal; empty means that scheduling
    // succeeds.
    std::optional<std::string> scheduleFailure;
    std::string line;
    // Empty when the item must not be listed as stayed. That holds for a link too: it is still on
    // the disk, but it is not counted as the product's.
    std::optional<Outcome> stays;
    bool scheduled;
  };
  const std::string path = "D:\\Apps\\a.dll";
  // Only InUse leads to scheduling; a plain Failed is not tried at restart. If scheduling fails as
  // well, the outcome turns from Scheduled to Failed and both reasons are joined by a semicolon,
  // or the second stands alone when the removal gave none.
  const Case cases[] = {
      {"removed", {RemoveResult::Removed}, std::nullopt, "file " + path + ": removed", std::nullopt, false},
      {"not there", {RemoveResult::NotFound}, std::nullopt, "file " + path + ": not there", std::nullopt, false},
      {"a link", {RemoveResult::Link, "a link"}, std::nullopt,
       "file " + path + ": kept, a link: what it leads to is not the product's", std::nullopt, false},
      {"refused", {RemoveResult::Failed, "access denied"}, std::nullopt,
       "file " + path + ": FAILED, still there (access denied)", Outcome::Failed, false},
      {"in use", {RemoveResult::InUse, "sharing violation"}, std::nullopt,
       "file " + path + ": still there, scheduled for removal at restart (sharing violation)", Outcome::Scheduled,
       true},
      {"in use, not scheduled", {RemoveResult::InUse, "sharing violation"}, std::string("no rights"),
       "file " + path + ": FAILED, still there (sharing violation; not scheduled: no rights)", Outcome::Failed, false},
      {"in use without a reason, not scheduled", {RemoveResult::InUse}, std::string("no rights"),
       "file " + path + ": FAILED, still there (not scheduled: no rights)", Outcome::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Books b;
    // Set before Settle, which asks the disk to schedule within the same call.
    b.files.scheduleFailure = c.scheduleFailure;
    b.ledger.Settle("file", path, c.removal);
    EXPECT_EQ(b.log.lines, (std::vector<std::string>{c.line}));
    if (c.stays) {
      ASSERT_EQ(b.ledger.Stayed().size(), 1u);
      EXPECT_EQ(b.ledger.Stayed()[0].kind, "file");
      EXPECT_EQ(b.ledger.Stayed()[0].path, path);
      EXPECT_EQ(b.ledger.Stayed()[0].outcome, *c.stays);
    } else {
      EXPECT_TRUE(b.ledger.Stayed().empty());
    }
    const std::vector<std::string> none, justThePath{path};
    EXPECT_EQ(b.files.scheduled, c.scheduled ? justThePath : none);
    // An empty `stays` compares unequal to Failed, so items that went, or were kept on purpose,
    // expect false here.
    EXPECT_EQ(b.ledger.AnyFailed(), c.stays == Outcome::Failed);
  }
}

// A folder that is not empty holds something the run did not put there, and
// stays on purpose; unless what it holds is what stayed of the product, in
// which case it follows that at the restart.
TEST(Ledger, AFolderThatHoldsOnlyWhatStayedGoesAtRestartWithIt) {
  struct Case {
    const char* name;
    std::string stayed;
    std::string folder;
    bool scheduled;
  };
  // A folder holds a file when its path, closed with a backslash, begins the file's path.
  // "D:\Apps" therefore counts as "D:\Apps\", while "D:\Apps\Led" does not hold a file in
  // "D:\Apps\Ledger\bin\", although the bare text matches.
  const Case cases[] = {
      {"the file's own folder", "D:\\Apps\\Ledger\\bin\\ledger.exe", "D:\\Apps\\Ledger\\bin\\", true},
      {"a folder above it, named without its backslash", "D:\\Apps\\Ledger\\bin\\ledger.exe", "D:\\Apps", true},
      {"ASCII letters in another case", "D:\\Apps\\Ledger\\bin\\ledger.exe", "d:\\APPS\\ledger\\", true},
      {"a folder whose name only starts the file's folder", "D:\\Apps\\Ledger\\bin\\ledger.exe", "D:\\Apps\\Led",
       false},
      {"a sibling folder", "D:\\Apps\\Ledger\\bin\\ledger.exe", "D:\\Apps\\Ledger\\Data\\", false},
      // B0 61 and B0 41 are two characters: a trail byte is never a letter.
      {"a trail byte that looks like a letter", "D:\\\xB0\x61\\x.dll", "D:\\\xB0\x41\\", false},
      {"the same double-byte name", "D:\\\xB0\x61\\x.dll", "D:\\\xB0\x61", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Books b;
    // The file has to be settled before its folder: a folder is judged by what has stayed up to
    // then, and settled first it would pass for one holding others' files.
    b.ledger.Settle("file", c.stayed, {RemoveResult::InUse, "sharing violation"});
    b.ledger.Settle("folder", c.folder, {RemoveResult::NotEmpty, "not empty"});
    // The order is part of the check: the file comes before the folder, which can only go once it
    // is empty. The folder is scheduled under the name it was given, without an added backslash.
    std::vector<std::string> scheduled{c.stayed};
    if (c.scheduled) scheduled.push_back(c.folder);
    EXPECT_EQ(b.files.scheduled, scheduled);
    if (!c.scheduled) {
      EXPECT_EQ(b.log.lines.back(), "folder " + c.folder + ": kept, it holds files that are not the product's");
    }
  }
}

// What failed is among what stayed of the product: a folder that holds it is
// not one that holds others' files, and goes at restart after it.
TEST(Ledger, AFolderHoldingAFailedFileIsScheduledToo) {
  Books b;
  b.ledger.Settle("file", "D:\\Apps\\a.dll", {RemoveResult::Failed, "access denied"});
  b.ledger.Settle("folder", "D:\\Apps\\", {RemoveResult::NotEmpty, "not empty"});
  // Only the folder is scheduled. The failed file is not, though both are listed as stayed, in the
  // order they were settled.
  EXPECT_EQ(b.files.scheduled, (std::vector<std::string>{"D:\\Apps\\"}));
  EXPECT_EQ(b.StayedPaths(), (std::vector<std::string>{"D:\\Apps\\a.dll", "D:\\Apps\\"}));
}

// The gravest outcome decides, not the last: one Failed makes the run Incomplete, otherwise one
// Scheduled makes it RemovedAtRestart, otherwise it is Removed. Scheduled, Failed, Scheduled thus
// ends Incomplete. Items kept on purpose do not count against the run.
TEST(Ledger, ARunEndsByWhatStayed) {
  struct Case {
    const char* name;
    std::vector<engine::ItemOutcome> items;
    Ending ending;
  };
  const Case cases[] = {
      {"nothing recorded", {}, Ending::Removed},
      {"all gone or kept on purpose",
       {{"file", "D:\\a", Outcome::Removed, {}},
        {"file", "D:\\b", Outcome::NotThere, {}},
        {"file", "D:\\c", Outcome::KeptShared, {}},
        {"folder", "D:\\d", Outcome::KeptOtherFiles, {}},
        {"file", "D:\\e", Outcome::KeptLink, {}}},
       Ending::Removed},
      {"something scheduled",
       {{"file", "D:\\a", Outcome::Removed, {}}, {"file", "D:\\b", Outcome::Scheduled, "held"}},
       Ending::RemovedAtRestart},
      {"a key that failed", {{"key", "HKLM\\x", Outcome::Failed, {}}}, Ending::Incomplete},
      {"a failure among what was scheduled",
       {{"file", "D:\\a", Outcome::Scheduled, "held"}, {"file", "D:\\b", Outcome::Failed, "denied"},
        {"file", "D:\\c", Outcome::Scheduled, "held"}},
       Ending::Incomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Books b;
    // An ending set beforehand has to give way: even with nothing recorded, ConcludeRun must
    // replace Stopped by Removed, and End must then return the same.
    b.ledger.SetEnd(Ending::Stopped);
    // Record takes an outcome already decided, so the disk plays no part here, and it writes one
    // log line for each item.
    for (const engine::ItemOutcome& item : c.items) b.ledger.Record(item);
    EXPECT_EQ(b.log.lines.size(), c.items.size());
    EXPECT_EQ(b.ledger.ConcludeRun(), c.ending);
    EXPECT_EQ(b.ledger.End(), c.ending);
    b.ledger.NoteEnd();
    // One line more than the items shows that NoteEnd wrote it and ConcludeRun wrote nothing.
    ASSERT_EQ(b.log.lines.size(), c.items.size() + 1);
    EXPECT_EQ(b.log.lines.back(), std::string("end: ") + engine::EndingText(c.ending));
  }
}

TEST(Ledger, TheEndIsWhatWasLastSetAndTheLogSaysIt) {
  Books b;
  // The ending a ledger starts with, before anything has been set.
  EXPECT_EQ(b.ledger.End(), Ending::NoDescription);
  b.ledger.SetEnd(Ending::NotRegistered);
  EXPECT_EQ(b.ledger.End(), Ending::NotRegistered);
  // NoteEnd writes the ending as it stands at the call, so it belongs after SetEnd or ConcludeRun.
  b.ledger.NoteEnd();
  b.ledger.Note("a line of its own");
  EXPECT_EQ(b.log.lines, (std::vector<std::string>{"end: the product is not registered here, nothing removed",
                                                    "a line of its own"}));
}

// A run nobody logs keeps its account all the same.
TEST(Ledger, WithoutALogWhatStayedIsStillKept) {
  Books b;
  // This second ledger works on the same fake disk as the one in `b`, so what it schedules shows
  // in `b.files`. With a null log, Note and NoteEnd have nowhere to write, yet must be callable.
  engine::TOutcomeLedger unlogged(b.files, nullptr);
  unlogged.Note("nowhere");
  unlogged.Settle("file", "D:\\Apps\\a.dll", {RemoveResult::InUse, "sharing violation"});
  unlogged.NoteEnd();
  EXPECT_EQ(b.files.scheduled, (std::vector<std::string>{"D:\\Apps\\a.dll"}));
  EXPECT_EQ(unlogged.ConcludeRun(), Ending::RemovedAtRestart);
  ASSERT_EQ(unlogged.Stayed().size(), 1u);
  EXPECT_EQ(unlogged.Stayed()[0].outcome, Outcome::Scheduled);
}

}  // namespace
}  // namespace enginetest
