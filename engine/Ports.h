// What the uninstall engine needs of the world outside it. The window and the
// Win32 adapters implement these; the unit tests use in-memory fakes.
// All text is code page 936 bytes.
//
// How a port reports: what the run decides on comes back as a result — a
// bool for "not there", a RegRead that tells "not there" from "could not be
// read", a Removal or a Done with the system's reason for why not, whatever
// the run logs as FAILED. A port throws only
// what ends the run's handler as an error, and only the exceptions declared
// here: FileReadError when a file cannot be opened or read, FileWriteError
// when one cannot be written.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS.
enum class RegRoot { LocalMachine, CurrentUser, Users };

// A file that cannot be opened or read (IFileSystem::OpenForReading,
// IFileReader); what() names the file and the system's reason.
struct FileReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file that cannot be written (IFileSystem::WriteNewTextFile); what()
// names the file and the system's reason.
struct FileWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A request that the system carried out, or not, with its reason.
struct Done {
  bool done;
  std::string reason;  // why not, when not done
  explicit operator bool() const { return done; }
};

// What a registry read found. Absent: the key or the value is not there.
// Unreadable: it is there, or may be, and could not be read (access denied,
// a value that is not text), with the system's reason: a run that took it
// for an absent one could send the removal elsewhere.
enum class RegFound { Present, Absent, Unreadable };

template <typename T>
struct RegRead {
  RegFound found = RegFound::Absent;
  T value{};           // Present only
  std::string reason;  // Unreadable only

  static RegRead Of(T value) { return {RegFound::Present, std::move(value), {}}; }
  static RegRead Missing() { return {}; }
  static RegRead Denied(std::string why) { return {RegFound::Unreadable, T{}, std::move(why)}; }
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Opens root\path with full access, creating it when missing. Not done,
  // with the system's reason, when it can be neither opened nor created.
  virtual Done CreateKey(RegRoot root, const std::string& path) = 0;
  // Whether the key is there (value: unused).
  virtual RegRead<bool> KeyState(RegRoot root, const std::string& path) = 0;
  // Names of the direct subkeys.
  virtual RegRead<std::vector<std::string>> SubkeyNames(RegRoot root, const std::string& path) = 0;
  // A string value (REG_SZ, or REG_EXPAND_SZ left unexpanded); Absent when
  // the key or the value is missing, Unreadable when the value has another
  // type: taking a number for "no value" could send the run elsewhere.
  virtual RegRead<std::string> ReadString(RegRoot root, const std::string& path, const std::string& valueName) = 0;
  // Deletes the key with all its subkeys, deepest first. Not done, with the
  // system's reason, when the key or one below it cannot be deleted.
  virtual Done DeleteKeyTree(RegRoot root, const std::string& path) = 0;
};

enum class RemoveResult {
  Removed,
  NotFound,
  InUse,     // another process holds it: it may go once that process lets go
  NotEmpty,  // a folder that still holds something
  Link,      // a link, or a name that leads through one: left in place
  Failed,
};

// What a removal came to, with the system's reason when it did not remove.
struct Removal {
  RemoveResult result;
  std::string reason;
  // Link only: the link stands at a folder on the way, not at the name
  // itself, so what the product had behind it may still be there, in the
  // real folder that the link replaced. A link at the name itself replaced
  // the product's file or folder: nothing of the product is behind it.
  bool linkOnTheWay = false;
  Removal(RemoveResult r, std::string why = {}) : result(r), reason(std::move(why)) {}
  static Removal LinkOnTheWay(std::string why) {
    Removal removal(RemoveResult::Link, std::move(why));
    removal.linkOnTheWay = true;
    return removal;
  }
  bool operator==(RemoveResult r) const { return result == r; }
  bool operator!=(RemoveResult r) const { return result != r; }
};

// Removals one after another on one thread, what their checks hold (the
// folders on the way) kept from one to the next. Removers of one file system
// may work on several threads at once, each on one thread at a time; the
// ones alive together may share what they hold, so that a folder is opened
// and checked once for all of them, whatever order their names come in.
class IRemover {
 public:
  virtual ~IRemover() = default;
  // As IFileSystem::RemoveFile.
  virtual Removal RemoveFile(const std::string& anchor, const std::string& path) = 0;
};

// Random access to an open file, the description file above all.
class IFileReader {
 public:
  virtual ~IFileReader() = default;
  virtual uint64_t Size() = 0;
  // Exactly `count` bytes from `offset`; throws FileReadError when they cannot be read.
  virtual std::string ReadAt(uint64_t offset, size_t count) = 0;
};

enum class FileSharing {
  ReadShared,  // others may read, write and delete meanwhile
  Exclusive,   // nobody else may open the file, for reading or deleting, while it is open
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // Opens the file for reading; it stays open as long as the reader lives.
  // Throws FileReadError with the system's reason when it cannot.
  virtual std::unique_ptr<IFileReader> OpenForReading(const std::string& path, FileSharing sharing) = 0;
  // Removal of a file, or of a folder only when it is empty. `anchor` is a
  // leading part of `path` ending with "\" (or `path` itself): the folder the
  // caller trusts. The anchor may be reached through links; below it the
  // removal never follows one, and a file or folder that is a link (a reparse
  // point) is left in place: Link. A read-only file or folder loses that
  // attribute and is removed, since it is the product's own.
  virtual Removal RemoveFile(const std::string& anchor, const std::string& path) = 0;
  virtual Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path) = 0;
  // A remover for another thread; what it holds is let go when it goes. The
  // file system's own calls stay on the thread that uses it, and may run
  // while removers work.
  virtual std::unique_ptr<IRemover> NewRemover() = 0;
  // Asks the system to remove the file, or the folder once it is empty, when
  // the computer next starts (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT);
  // the system then removes in the order asked. Needs the rights to write
  // HKEY_LOCAL_MACHINE. Not done, with the system's reason, when it cannot.
  virtual Done ScheduleRemovalAtRestart(const std::string& path) = 0;
  // Creates the file with exactly `bytes`. An existing file or link of that
  // name is removed first (a link itself, never its target) and the file is
  // then created exclusively, so that nothing is ever written through a link.
  // Throws FileWriteError with the system's reason when it cannot.
  virtual void WriteNewTextFile(const std::string& path, const std::string& bytes) = 0;
  // The Windows directory, as GetWindowsDirectory gives it (for example C:\WINDOWS).
  virtual std::string WindowsDirectory() = 0;
  // The system directory (for example C:\WINDOWS\system32).
  virtual std::string SystemDirectory() = 0;
  // `path` made absolute against the current directory.
  virtual std::string FullPath(const std::string& path) = 0;
  // `path` (an existing file) in a form a command script can name on this
  // machine. The command interpreter reads a script in the console's code
  // page, which is 936 only on a Chinese Windows: a path that code page cannot
  // show is given in its short (8.3) form, when its volume has one.
  virtual std::string PathForCommandScript(const std::string& path) = 0;
};

struct ProcessEntry {
  uint32_t id;
  std::string programFile;  // full path of the process's first module
};

// A process that could not be ended, with the system's reason.
struct NotEnded {
  uint32_t id;
  std::string reason;
};

class IProcesses {
 public:
  virtual ~IProcesses() = default;
  // Every running process whose program file could be read; the others are left
  // out, and so is the calling process: the uninstaller may stand among the
  // files it removes and must not end itself halfway through a run.
  virtual std::vector<ProcessEntry> Enumerate() = 0;
  // The titles of the process's visible top-level windows (a window without a
  // title gives an empty one); none for a program that shows no window.
  virtual std::vector<std::string> WindowTitles(uint32_t id) = 0;
  // Asks the process to close as Windows asks an application whose files are
  // in use: each of its visible top-level windows gets the session-end query
  // and end messages (ENDSESSION_CLOSEAPP), then WM_CLOSE. Does not wait for
  // the process to end; a window that does not answer costs at most
  // `maxWaitMs` in all.
  virtual void AskToClose(uint32_t id, uint32_t maxWaitMs) = 0;
  // Which of the processes still run after waiting at most `maxWaitMs` for
  // all of them to end.
  virtual std::vector<uint32_t> StillRunning(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) = 0;
  // Terminates the processes (exit code 0) and waits until they have ended, at
  // most `maxWaitMs` for all of them together. Returns those that could not be
  // ended, or had not ended when the wait was over.
  virtual std::vector<NotEnded> Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) = 0;
};

enum class ShowMode { Show, Hide };

class ILauncher {
 public:
  virtual ~ILauncher() = default;
  // Starts the command line as WinExec does and does not wait. Not done, with
  // the system's reason, when it could not be started.
  virtual Done Launch(const std::string& commandLine, ShowMode mode) = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual void Sleep(uint32_t ms) = 0;
  // Milliseconds since some fixed moment; never goes back.
  virtual uint64_t NowMs() = 0;
};

// The account the program runs under, and its environment.
class IAccount {
 public:
  virtual ~IAccount() = default;
  // True when the process runs as LocalSystem (its token's user is the
  // well-known SID S-1-5-18), as deployment tools start it.
  virtual bool IsLocalSystem() = 0;
  // `text` with its %NAME% references replaced from the process's
  // environment, as the system expands a REG_EXPAND_SZ value; a name that is
  // not set stays as it is written.
  virtual std::string ExpandEnvironment(const std::string& text) = 0;
};

// The window as the run sees it: the status line, the progress bar, and the
// person's answer to the run's one question. The run calls these on its own
// thread; a window shows what they publish from its own thread (see
// TProgressRecord), so a call never waits for the window to paint, and
// nothing of the window runs inside the run.
class IProgress {
 public:
  virtual ~IProgress() = default;
  // The run starts: the bar at 0, no status yet.
  virtual void EnterRunningState() = 0;
  // The run goes back to the page before the run, having changed nothing.
  // The run's last call before it returns.
  virtual void LeaveRunningState() = 0;
  // Asked before the run changes anything when programs of the product are
  // running: `message` names them. True goes on (they will be closed); false
  // leaves the product as it is. The run waits for the answer. A run nobody
  // watches goes on without asking.
  virtual bool AllowClosing(const std::string& message) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
};

// How TUninstallEngine::Run ended, when it did not throw: it came to its end
// (the window closes once the run has returned, and its close rule follows),
// or it went back to the ready page before it changed anything (the user
// kept the running programs), or it did not start (no description loaded, or
// a run already started).
enum class RunResult { Ended, BackToReady, NotStarted };

// The run's log: one line of code page 936 text at a time, kept by the
// receiver as it comes, so that a run that is killed leaves its log.
class IRunLog {
 public:
  virtual ~IRunLog() = default;
  virtual void Line(const std::string& text) = 0;
};

// Everything the engine reaches the world through.
struct Ports {
  IRegistry& registry;
  IFileSystem& files;
  IProcesses& processes;
  ILauncher& launcher;
  IClock& clock;
  IAccount& account;
  IProgress& progress;
  IRunLog* log = nullptr;  // none: nothing is logged
};

}  // namespace engine
