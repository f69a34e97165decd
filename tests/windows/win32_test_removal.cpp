// Removal with the real file system: never through a link below an anchor,
// read-only files and folders of the product removed without a process
// enumeration, and the self-removal batch never written through a link nor
// started with a path cmd.exe would expand. Each test in its own folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/BatchFile.h"
#include "engine/DescriptionFile.h"
#include "engine/Headless.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using engine::RemoveResult;
using text936::Cp936ToWide;
using namespace testsupport;

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Cp936ToWide(path).c_str()); }
void SetReadOnly(const std::string& path) {
  ASSERT_TRUE(SetFileAttributesW(Cp936ToWide(path).c_str(), Attributes(path) | FILE_ATTRIBUTE_READONLY)) << path;
}

// ---------------------------------------------------------------------------
// Links

// Ledger\data and Ledger\solo lead to folders outside, Ledger\ledger.exe to a
// file outside; a second install folder is itself a link, as a redirected
// folder is.
class Links : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& f : {folder_ / "Apps", ledger_, outside_, outside_ + "\\solo", realAnchor_}) MakeFolder(f);
    WriteBytes(outside_ + "\\important.txt", "important");
    WriteBytes(outside_ + "\\target.exe", "target");
    WriteBytes(realAnchor_ + "\\product.dat", "product");
    if (!MakeLink(ledger_ + "\\data", outside_, true) || !MakeLink(ledger_ + "\\solo", outside_ + "\\solo", true) ||
        !MakeLink(ledger_ + "\\ledger.exe", outside_ + "\\target.exe", false) ||
        !MakeLink(linkedAnchor_, realAnchor_, true))
      GTEST_SKIP() << "no symbolic links can be made here";
  }
  // Wine shows a link to a file as the file; the scratch folder's removal
  // would take its target and leave the link.
  void TearDown() override {
    RemoveLink(ledger_ + "\\ledger.exe");
    RemoveLink(folder_ / "Apps\\deleteFile.bat");
  }

  ScratchFolder folder_{"vorix-links"};
  const std::string anchor_ = folder_ / "Apps\\";
  const std::string ledger_ = folder_ / "Apps\\Ledger";
  const std::string outside_ = folder_ / "outside";
  const std::string realAnchor_ = folder_ / "real";
  const std::string linkedAnchor_ = folder_ / "linked";
  win32::FileSystem files_;
};

TEST_F(Links, NothingIsRemovedThroughALinkBelowTheAnchor) {
  EXPECT_EQ(files_.RemoveFile(anchor_, ledger_ + "\\data\\important.txt"), RemoveResult::Link);
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor_, ledger_ + "\\solo\\"), RemoveResult::Link);
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor_, ledger_ + "\\data\\"), RemoveResult::Link);
  EXPECT_EQ(files_.RemoveFile(anchor_, ledger_ + "\\ledger.exe"), RemoveResult::Link);
  EXPECT_EQ(ReadBytes(outside_ + "\\important.txt"), "important");
  EXPECT_EQ(ReadBytes(outside_ + "\\target.exe"), "target");
  EXPECT_TRUE(Exists(outside_ + "\\solo"));
  // The links themselves stay too.
  EXPECT_TRUE(Exists(ledger_ + "\\data"));
  EXPECT_TRUE(Exists(ledger_ + "\\solo"));
  EXPECT_TRUE(Exists(ledger_ + "\\ledger.exe"));
}

TEST_F(Links, AnAnchorThatIsALinkIsGoneThroughAndLeftItself) {
  const std::string anchor = linkedAnchor_ + "\\";
  EXPECT_EQ(files_.RemoveFile(anchor, anchor + "product.dat"), RemoveResult::Removed);
  EXPECT_FALSE(Exists(realAnchor_ + "\\product.dat"));
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor, anchor), RemoveResult::Link);
  EXPECT_TRUE(Exists(realAnchor_));
  EXPECT_TRUE(Exists(linkedAnchor_));
}

TEST_F(Links, TheBatchIsNeverWrittenThroughALink) {
  // deleteFile.bat in the current directory leads to a file elsewhere.
  const std::string batch = folder_ / "Apps\\deleteFile.bat";
  ASSERT_TRUE(MakeLink(batch, outside_ + "\\important.txt", false));
  try {
    files_.WriteNewTextFile(batch, "@echo off\r\n");
    // Where the link itself could be removed, the batch is a new file of its own.
    EXPECT_EQ(ReadBytes(batch), "@echo off\r\n");
    EXPECT_FALSE(Attributes(batch) & FILE_ATTRIBUTE_REPARSE_POINT);
  } catch (const engine::FileWriteError&) {
    // Where it could not (Wine follows file links), there is no batch.
  }
  EXPECT_EQ(ReadBytes(outside_ + "\\important.txt"), "important");
}

TEST_F(Links, TheBatchNeverRemovesAFolderALinkLeadsTo) {
  // deleteFile.bat in the current directory leads to an empty folder elsewhere.
  const std::string batch = folder_ / "Apps\\deleteFile.bat";
  const std::string empty = outside_ + "\\empty";
  MakeFolder(empty);
  ASSERT_TRUE(MakeLink(batch, empty, true));
  try {
    files_.WriteNewTextFile(batch, "@echo off\r\n");
    EXPECT_EQ(ReadBytes(batch), "@echo off\r\n");  // the link itself went
  } catch (const engine::FileWriteError&) {
    // Where the link could not be told from its folder (Wine), there is no batch.
  }
  EXPECT_TRUE(Exists(empty));
}

// The folders on the way stay held from one name to the next. Windows
// refuses to rename a held folder; where it can be renamed anyway (Wine
// shares folders for everything) and a link put in its place, the next name
// is refused.
TEST_F(Links, AFolderSwappedForALinkBetweenTwoNamesIsRefused) {
  const std::string bin = ledger_ + "\\bin";
  MakeFolder(bin);
  WriteBytes(bin + "\\one.dll", "1");
  WriteBytes(bin + "\\two.dll", "2");
  WriteBytes(outside_ + "\\two.dll", "outside");
  ASSERT_EQ(files_.RemoveFile(anchor_, bin + "\\one.dll"), RemoveResult::Removed);
  if (!MoveFileW(Cp936ToWide(bin).c_str(), Cp936ToWide(bin + "-old").c_str())) {
    EXPECT_EQ(files_.RemoveFile(anchor_, bin + "\\two.dll"), RemoveResult::Removed);
    return;
  }
  ASSERT_TRUE(MakeLink(bin, outside_, true));
  EXPECT_EQ(files_.RemoveFile(anchor_, bin + "\\two.dll"), RemoveResult::Link);
  EXPECT_EQ(ReadBytes(outside_ + "\\two.dll"), "outside");
  EXPECT_EQ(ReadBytes(bin + "-old\\two.dll"), "2");
}

// Where a link stands tells what the product may still have: at a folder on
// the way, the product's file may be behind it, in the folder the link
// replaced; at the name itself, the link replaced the product's file.
TEST_F(Links, ALinkOnTheWayIsToldFromALinkAtTheName) {
  const struct {
    std::string path;
    bool folder;
    bool onTheWay;
  } cases[] = {
      {ledger_ + "\\data\\important.txt", false, true},
      {ledger_ + "\\data\\solo\\", true, true},
      {ledger_ + "\\ledger.exe", false, false},
      {ledger_ + "\\solo\\", true, false},
      {ledger_ + "\\data\\", true, false},
  };
  for (const auto& c : cases) {
    const engine::Removal removal =
        c.folder ? files_.RemoveEmptyDirectory(anchor_, c.path) : files_.RemoveFile(anchor_, c.path);
    EXPECT_EQ(removal, RemoveResult::Link) << c.path;
    EXPECT_EQ(removal.linkOnTheWay, c.onTheWay) << c.path;
  }
}

// A held folder moved away (where the system lets it: Wine), with or without
// a link put in its place: the names still in it went with it, and are not
// reported gone, whatever now stands at its name.
TEST_F(Links, AHeldFolderMovedAwayTakesItsNamesWithIt) {
  const std::string bin = ledger_ + "\\bin", empty = outside_ + "\\empty";
  MakeFolder(empty);
  WriteBytes(outside_ + "\\two.dll", "outside");
  enum class Put { Nothing, LinkToAFolderWithoutTheName, LinkToAFolderWithTheName };
  for (Put put : {Put::Nothing, Put::LinkToAFolderWithoutTheName, Put::LinkToAFolderWithTheName}) {
    SCOPED_TRACE(static_cast<int>(put));
    MakeFolder(bin);
    WriteBytes(bin + "\\one.dll", "1");
    WriteBytes(bin + "\\two.dll", "2");
    {
      win32::FileSystem files;  // holds bin from the first removal on
      ASSERT_EQ(files.RemoveFile(anchor_, bin + "\\one.dll"), RemoveResult::Removed);
      if (!MoveFileW(Cp936ToWide(bin).c_str(), Cp936ToWide(bin + "-old").c_str())) {
        EXPECT_EQ(files.RemoveFile(anchor_, bin + "\\two.dll"), RemoveResult::Removed);
        return;
      }
      if (put != Put::Nothing) {
        ASSERT_TRUE(MakeLink(bin, put == Put::LinkToAFolderWithTheName ? outside_ : empty, true));
      }
      const engine::Removal removal = files.RemoveFile(anchor_, bin + "\\two.dll");
      EXPECT_EQ(removal, RemoveResult::Link);
      EXPECT_TRUE(removal.linkOnTheWay);
    }
    EXPECT_EQ(ReadBytes(bin + "-old\\two.dll"), "2");
    EXPECT_EQ(ReadBytes(outside_ + "\\two.dll"), "outside");
    if (put != Put::Nothing) RemoveLink(bin);
    RemoveTree(bin + "-old");
    ASSERT_FALSE(Exists(bin + "-old"));
  }
}

// ---------------------------------------------------------------------------
// Folders on the way

// Names in changing folders, then the folders themselves, deepest first: a
// folder held for the names below it is let go for its own removal.
TEST(HeldFolders, EachFolderIsLetGoForItsOwnRemoval) {
  ScratchFolder folder("vorix-held");
  const std::string anchor = folder.Path() + "\\";
  for (const char* name : {"a", "a\\b", "a\\b\\c", "x"}) MakeFolder(folder / name);
  const std::vector<std::string> files = {"a\\b\\c\\1", "a\\b\\2", "x\\3", "a\\b\\c\\4", "a\\5"};
  for (const std::string& name : files) WriteBytes(folder / name, name);
  win32::FileSystem fileSystem;
  for (const std::string& name : files)
    EXPECT_EQ(fileSystem.RemoveFile(anchor, folder / name), RemoveResult::Removed) << name;
  for (const char* name : {"a\\b\\c\\", "a\\b\\", "x\\", "a\\"})
    EXPECT_EQ(fileSystem.RemoveEmptyDirectory(anchor, folder / name), RemoveResult::Removed) << name;
  EXPECT_FALSE(Exists(folder / "a"));
  EXPECT_FALSE(Exists(folder / "x"));
}

// Removers on four threads at once, each holding its own way down through
// the same folders: every name goes, and once the removers are dropped
// nothing holds the folders any more.
TEST(HeldFolders, RemoversOnSeveralThreadsHoldTheirOwnWay) {
  ScratchFolder folder("vorix-held-threads");
  const std::string anchor = folder.Path() + "\\";
  for (const char* name : {"a", "a\\b", "x"}) MakeFolder(folder / name);
  std::vector<std::string> files;
  for (int i = 0; i < 300; ++i) {
    files.push_back(std::string(i % 3 ? "a\\b\\" : i % 2 ? "a\\" : "x\\") + std::to_string(i));
    WriteBytes(folder / files.back(), files.back());
  }
  win32::FileSystem fileSystem;
  std::atomic<size_t> next{0};
  std::atomic<int> notRemoved{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, remover = std::shared_ptr<engine::IRemover>(fileSystem.NewRemover())] {
      for (size_t i; (i = next++) < files.size();)
        if (remover->RemoveFile(anchor, folder / files[i]) != RemoveResult::Removed) ++notRemoved;
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(notRemoved, 0);
  for (const std::string& name : files) EXPECT_FALSE(Exists(folder / name)) << name;
  for (const char* name : {"a\\b\\", "a\\", "x\\"})
    EXPECT_EQ(fileSystem.RemoveEmptyDirectory(anchor, folder / name), RemoveResult::Removed) << name;
}

// A file table that lists its rows folder after folder in turn (row i in
// folder i mod F, as tables written by extension or by hash order are), taken
// by one remover or by removers on two threads: every folder on the way is
// opened and checked once for the whole table, not again for each name.
TEST(HeldFolders, EachFolderOnTheWayIsOpenedOnceWhateverTheOrderOfTheNames) {
  const std::vector<std::string> folders = {"a", "a\\b", "a\\b\\c", "x", "x\\y"};
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    ScratchFolder folder("vorix-held-once");
    const std::string anchor = folder.Path() + "\\";
    for (const std::string& name : folders) MakeFolder(folder / name);
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
      files.push_back(folders[i % folders.size()] + "\\" + std::to_string(i));
      WriteBytes(folder / files.back(), files.back());
    }
    win32::FileSystem fileSystem;
    std::atomic<size_t> next{0};
    std::atomic<int> notRemoved{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, remover = std::shared_ptr<engine::IRemover>(fileSystem.NewRemover())] {
        for (size_t i; (i = next++) < files.size();)
          if (remover->RemoveFile(anchor, folder / files[i]) != RemoveResult::Removed) ++notRemoved;
      });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(notRemoved, 0);
    EXPECT_EQ(fileSystem.FolderOpens(), folders.size());
    // Let go with the last remover: the folders can go.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
      EXPECT_EQ(fileSystem.RemoveEmptyDirectory(anchor, folder / *it + "\\"), RemoveResult::Removed) << *it;
  }
}

// ---------------------------------------------------------------------------
// Read-only files and folders

class ReadOnly : public testing::Test {
 protected:
  ScratchFolder folder_{"vorix-readonly"};
  const std::string anchor_ = folder_.Path() + "\\";
  win32::FileSystem files_;
};

TEST_F(ReadOnly, ReadOnlyFilesAndFoldersAreRemoved) {
  const std::string file = folder_ / "readonly.dat";
  const std::string hidden = folder_ / "hidden.dat";
  const std::string subfolder = folder_ / "sub";
  WriteBytes(file, "x");
  WriteBytes(hidden, "x");
  MakeFolder(subfolder);
  SetReadOnly(file);
  ASSERT_TRUE(SetFileAttributesW(Cp936ToWide(hidden).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  SetReadOnly(subfolder);  // Wine keeps no read-only attribute on folders; Windows refuses to remove them

  EXPECT_EQ(files_.RemoveFile(anchor_, file), RemoveResult::Removed);
  EXPECT_EQ(files_.RemoveFile(anchor_, hidden), RemoveResult::Removed);
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor_, subfolder), RemoveResult::Removed);
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(hidden));
  EXPECT_FALSE(Exists(subfolder));
}

TEST_F(ReadOnly, AReadOnlyFileThatStaysKeepsItsAttribute) {
  const std::string full = folder_ / "full";
  MakeFolder(full);
  WriteBytes(full + "\\user.txt", "x");
  SetReadOnly(full);
  const std::string program = folder_ / "running.exe";
  CopyProbe(program);
  SetReadOnly(program);
  Child running("\"" + program + "\"");
  ASSERT_TRUE(running.Started());
  Sleep(300);
  EXPECT_EQ(files_.RemoveFile(anchor_, program), RemoveResult::InUse) << "a running program answers in use";
  EXPECT_TRUE(Attributes(program) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor_, full), RemoveResult::NotEmpty);
  EXPECT_TRUE(Exists(full + "\\user.txt"));
}

// Counts the process enumerations of the real adapter.
class CountingProcesses : public engine::IProcesses {
 public:
  std::vector<engine::ProcessEntry> Enumerate() override {
    ++enumerations;
    return real_.Enumerate();
  }
  std::vector<std::string> WindowTitles(uint32_t id) override { return real_.WindowTitles(id); }
  void AskToClose(uint32_t id, uint32_t maxWaitMs) override { real_.AskToClose(id, maxWaitMs); }
  std::vector<uint32_t> StillRunning(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override {
    return real_.StillRunning(ids, maxWaitMs);
  }
  std::vector<engine::NotEnded> Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override {
    return real_.Terminate(ids, maxWaitMs);
  }
  int enumerations = 0;

 private:
  win32::Processes real_;
};

// A product registered with its install folder; the other values the run reads.
class OneProduct : public engine::IRegistry {
 public:
  OneProduct(std::string code, std::string dir, std::string programs)
      : code_(std::move(code)), dir_(std::move(dir)), programs_(std::move(programs)) {}
  engine::Done CreateKey(engine::RegRoot, const std::string&) override { return {true, {}}; }
  engine::RegRead<bool> KeyState(engine::RegRoot, const std::string& path) override {
    return path == ProductKey() && registered ? engine::RegRead<bool>::Of(true) : engine::RegRead<bool>::Missing();
  }
  engine::RegRead<std::vector<std::string>> SubkeyNames(engine::RegRoot, const std::string&) override {
    return engine::RegRead<std::vector<std::string>>::Of(registered ? std::vector<std::string>{code_}
                                                                    : std::vector<std::string>{});
  }
  engine::RegRead<std::string> ReadString(engine::RegRoot, const std::string& path, const std::string& name) override {
    if (path == ProductKey() && name == "Dir") return engine::RegRead<std::string>::Of(dir_);
    if (path == engine::kShellFoldersKey && name == "Programs") return engine::RegRead<std::string>::Of(programs_);
    return engine::RegRead<std::string>::Missing();
  }
  engine::Done DeleteKeyTree(engine::RegRoot, const std::string& path) override {
    if (path == ProductKey()) registered = false;
    return {true, {}};
  }
  bool registered = true;

 private:
  std::string ProductKey() const { return engine::kInstalledProductsKey + code_; }
  std::string code_, dir_, programs_;
};

// The engine's run over `count` files in one folder.
double RemoveProductOf(int count, bool readOnly, int* enumerations) {
  ScratchFolder folder(readOnly ? "vorix-bench-readonly" : "vorix-bench-plain");
  const std::string install = folder / "Apps\\";
  MakeFolder(folder / "Apps");
  MakeFolder(install + "bin");
  MakeFolder(folder / "Programs");
  std::string records;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    const std::string path = install + "bin\\" + name + ".dat";
    WriteBytes(path, "product file");
    if (readOnly) SetFileAttributesW(Cp936ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY);
    records += "<Rec Type=\"2\" FileName=\"X:\\" + name + ".dat\" NewName=\"" + name + "\"/>";
  }
  const std::string installRoot = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";
  const std::string systemRoot = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";
  const std::string startRoot = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";
  const std::string code = "{BE7C4A00-0000-4000-8000-00000000BE7C}";
  const std::string description = folder / "product.desc";
  WriteBytes(description,
             engine::PackDescription("<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo><PrdNm>P</PrdNm>"
                                     "<PrdCode>" + code + "</PrdCode></PrdInfo><PrdFold><FoldList><" + installRoot +
                                     " Tag=\"1\"><bin Tag=\"2\"/></" + installRoot + "><" + systemRoot +
                                     " Tag=\"9\"/></FoldList><FileList>" + records + "</FileList></PrdFold><StartFold>"
                                     "<FoldList><" + startRoot + "/></FoldList><FileList/></StartFold><Desktop/>"
                                     "<UnInstallOper/></Install>"));
  OneProduct registry(code, install, folder / "Programs");
  win32::FileSystem files;
  CountingProcesses processes;
  win32::Launcher launcher;
  engine::NoPauses clock;
  engine::NoWindow window;
  win32::Account account;
  engine::TUninstallEngine engine({registry, files, processes, launcher, clock, account, window});
  EXPECT_TRUE(engine.LoadDescriptionFile(description));
  const auto start = std::chrono::steady_clock::now();
  engine.Run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *enumerations = processes.enumerations;
  int left = 0;
  for (int i = 0; i < count; ++i) left += Exists(install + "bin\\f" + std::to_string(i) + ".dat");
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(Exists(install + "bin"));
  EXPECT_FALSE(registry.registered);
  return seconds;
}

TEST(ReadOnlyProduct, TwoThousandReadOnlyFilesGoLikePlainOnesWithOneEnumeration) {
  int plainEnumerations = 0, readOnlyEnumerations = 0;
  const double plain = RemoveProductOf(2000, false, &plainEnumerations);
  const double readOnly = RemoveProductOf(2000, true, &readOnlyEnumerations);
  EXPECT_EQ(plainEnumerations, 1);
  EXPECT_EQ(readOnlyEnumerations, 1) << "a read-only file is not taken for one in use";
  std::printf("2000 plain files: %.2f s, 2000 read-only files: %.2f s\n", plain, readOnly);
  RecordProperty("plain_seconds", std::to_string(plain));
  RecordProperty("readonly_seconds", std::to_string(readOnly));
}

}  // namespace
