// In-memory stand-ins for the engine's ports. Every fake writes what it changes
// into one shared event log, so that tests can check the order of the run's
// effects as well as the end state. Nothing sleeps and nothing touches the
// machine. The file step's workers reach the files and the processes on
// threads of their own: those fakes take the log's lock, one lock for the
// whole machine, for every call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DescriptionFile.h"
#include "engine/Ports.h"
#include "platform/text/Text936.h"

namespace enginefakes {

struct EventLog {
  std::vector<std::string> events;
  // Held by every fake call that a worker may make, and by every event added.
  std::recursive_mutex machine;
  void Add(std::string event) {
    std::lock_guard<std::recursive_mutex> lock(machine);
    events.push_back(std::move(event));
  }
  // Index of the first event equal to `event`; -1 when there is none.
  int IndexOf(const std::string& event) const {
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i] == event) return static_cast<int>(i);
    }
    return -1;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) n += e == event ? 1 : 0;
    return n;
  }
};

// Keys are case-insensitive, as in the Windows registry; a trailing "\" in a
// path is ignored.
class FakeRegistry : public engine::IRegistry {
 public:
  explicit FakeRegistry(EventLog& log) : log_(&log) {}

  // Creating a key of this path fails, as without the rights to.
  std::set<std::string> refuseCreate;
  // Deleting a key of this path fails.
  std::set<std::string> refuseDelete;
  // Keys of these paths, and every value in them, cannot be read: access
  // denied. The root itself has the path "".
  std::set<std::pair<engine::RegRoot, std::string>> denyRead;

  void SetString(engine::RegRoot root, const std::string& path, const std::string& name, const std::string& value) {
    Make(root, path).values[text936::FoldCase(name)] = value;
  }
  // A value of another type than a string (a number, binary data).
  void SetNonString(engine::RegRoot root, const std::string& path, const std::string& name) {
    Make(root, path).nonStrings.insert(text936::FoldCase(name));
  }
  void MakeKey(engine::RegRoot root, const std::string& path) { Make(root, path); }
  size_t KeyCount() const { return keys_.size(); }
  bool KeyExists(engine::RegRoot root, const std::string& path) const { return keys_.count({root, Fold(path)}) > 0; }

  engine::Done CreateKey(engine::RegRoot root, const std::string& path) override {
    if (refuseCreate.count(Normal(path))) return {false, "access denied"};
    if (!KeyExists(root, path)) log_->Add("create key " + Normal(path));
    Make(root, path);
    return {true, {}};
  }
  engine::RegRead<bool> KeyState(engine::RegRoot root, const std::string& path) override {
    if (Denied(root, path)) return engine::RegRead<bool>::Denied("access denied");
    return KeyExists(root, path) ? engine::RegRead<bool>::Of(true) : engine::RegRead<bool>::Missing();
  }
  engine::RegRead<std::vector<std::string>> SubkeyNames(engine::RegRoot root, const std::string& path) override {
    using Read = engine::RegRead<std::vector<std::string>>;
    if (Denied(root, path)) return Read::Denied("access denied");
    if (!Normal(path).empty() && !KeyExists(root, path)) return Read::Missing();
    const std::string prefix = Normal(path).empty() ? std::string() : Fold(path) + "\\";
    std::vector<std::string> names;
    for (const auto& [id, key] : keys_) {
      if (id.first != root || id.second.compare(0, prefix.size(), prefix) != 0) continue;
      if (id.second.find('\\', prefix.size()) != std::string::npos) continue;
      names.push_back(key.path.substr(prefix.size()));
    }
    return Read::Of(std::move(names));
  }
  engine::RegRead<std::string> ReadString(engine::RegRoot root, const std::string& path,
                                          const std::string& valueName) override {
    using Read = engine::RegRead<std::string>;
    if (Denied(root, path)) return Read::Denied("access denied");
    auto key = keys_.find({root, Fold(path)});
    if (key == keys_.end()) return Read::Missing();
    if (key->second.nonStrings.count(text936::FoldCase(valueName))) return Read::Denied("not a string value");
    auto value = key->second.values.find(text936::FoldCase(valueName));
    if (value == key->second.values.end()) return Read::Missing();
    return Read::Of(value->second);
  }
  engine::Done DeleteKeyTree(engine::RegRoot root, const std::string& path) override {
    const std::string folded = Fold(path);
    if (!keys_.count({root, folded})) return {false, "not found"};
    if (refuseDelete.count(Normal(path))) return {false, "access denied"};
    for (auto it = keys_.begin(); it != keys_.end();) {
      bool inTree = it->first.first == root &&
                    (it->first.second == folded || it->first.second.compare(0, folded.size() + 1, folded + "\\") == 0);
      it = inTree ? keys_.erase(it) : std::next(it);
    }
    log_->Add("delete key " + Normal(path));
    return {true, {}};
  }

 private:
  struct Key {
    std::string path;
    std::map<std::string, std::string> values;
    std::set<std::string> nonStrings;
  };
  static std::string Normal(const std::string& path) {
    std::string p = path;
    while (!p.empty() && p.back() == '\\') p.pop_back();
    return p;
  }
  static std::string Fold(const std::string& path) { return text936::FoldCase(Normal(path)); }
  bool Denied(engine::RegRoot root, const std::string& path) const {
    for (const auto& [deniedRoot, denied] : denyRead) {
      if (deniedRoot == root && Fold(denied) == Fold(path)) return true;
    }
    return false;
  }
  Key& Make(engine::RegRoot root, const std::string& path) {
    const std::string normal = Normal(path);
    for (size_t cut = normal.find('\\'); cut != std::string::npos; cut = normal.find('\\', cut + 1)) {
      keys_[{root, Fold(normal.substr(0, cut))}].path = normal.substr(0, cut);
    }
    Key& key = keys_[{root, Fold(normal)}];
    key.path = normal;
    return key;
  }

  EventLog* log_;
  std::map<std::pair<engine::RegRoot, std::string>, Key> keys_;
};

// Paths compare without regard to letter case; a directory is named with or
// without its trailing "\".
class FakeFileSystem : public engine::IFileSystem {
 public:
  explicit FakeFileSystem(EventLog& log) : log_(&log) {}

  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  std::string currentDirectory = "C:\\Apps";
  // Asked before a file is removed; true makes the removal answer InUse.
  std::function<bool(const std::string& path)> inUse = [](const std::string&) { return false; };
  // Files whose removal the system refuses (Failed), with its reason.
  std::map<std::string, std::string> refused;
  // Called as a removal of a file starts, without the machine's lock: it may
  // wait, as a removal on a slow volume does, while other workers go on.
  std::function<void(const std::string& path)> beforeRemoval = [](const std::string&) {};
  // Runs as a remover made by NewRemover goes, on the thread that drops it.
  std::function<void()> removerGone = [] {};
  // When set, WriteNewTextFile throws with this reason.
  std::optional<std::string> writeFailure;
  // When set, ScheduleRemovalAtRestart refuses with this reason, as without
  // the rights to write HKEY_LOCAL_MACHINE.
  std::optional<std::string> scheduleFailure;
  // What was scheduled for removal at restart, in order.
  std::vector<std::string> scheduled;

  // Adds the file and every folder above it.
  void AddFile(const std::string& path, const std::string& bytes = "") {
    files_[Fold(path)] = {path, bytes};
    for (size_t i = 3; i < path.size(); i += text936::CharLength(path, i)) {
      if (text936::CharLength(path, i) == 1 && path[i] == '\\') AddDirectory(path.substr(0, i));
    }
  }
  void AddDirectory(const std::string& path) { dirs_[Fold(Normal(path))] = Normal(path); }
  // Makes an existing file or folder a link (a reparse point) to somewhere else.
  void MakeLink(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    links_.insert(Fold(Normal(path)));
  }
  // Puts the file or folder back in place of the link.
  void RemoveLink(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    links_.erase(Fold(Normal(path)));
  }
  // Takes the file away unlogged, as a folder moved elsewhere takes its files.
  void TakeAway(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    files_.erase(Fold(path));
  }
  bool DirectoryExists(const std::string& path) const { return dirs_.count(Fold(Normal(path))) > 0; }
  std::optional<std::string> Contents(const std::string& path) const {
    auto it = files_.find(Fold(path));
    if (it == files_.end()) return std::nullopt;
    return it->second.second;
  }
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> out;
    for (const auto& [folded, file] : files_) out.push_back(file.first);
    return out;
  }
  std::vector<std::string> AllDirectories() const {
    std::vector<std::string> out;
    for (const auto& [folded, path] : dirs_) out.push_back(path);
    return out;
  }

  bool FileExists(const std::string& path) override { return files_.count(Fold(path)) > 0; }
  std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path, engine::FileSharing) override {
    std::optional<std::string> bytes = Contents(path);
    if (!bytes) throw engine::FileReadError("cannot open " + path + ": not found");
    return std::make_unique<engine::MemoryFileReader>(*bytes);
  }
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override {
    beforeRemoval(path);
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    if (std::optional<engine::Removal> link = ThroughLink(anchor, path)) {
      log_->Add("link left " + path);
      return *link;
    }
    auto it = files_.find(Fold(path));
    if (it == files_.end()) {
      log_->Add("missing file " + path);
      return engine::RemoveResult::NotFound;
    }
    if (inUse(path)) {
      log_->Add("in use " + path);
      return {engine::RemoveResult::InUse, "sharing violation"};
    }
    if (auto reason = refused.find(path); reason != refused.end()) {
      log_->Add("refused " + path);
      return {engine::RemoveResult::Failed, reason->second};
    }
    files_.erase(it);
    log_->Add("delete file " + path);
    return engine::RemoveResult::Removed;
  }
  // Removers share the fake and its lock.
  std::unique_ptr<engine::IRemover> NewRemover() override { return std::make_unique<Remover>(*this); }
  engine::Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path) override {
    const std::string folded = Fold(Normal(path));
    if (!dirs_.count(folded)) return engine::RemoveResult::NotFound;
    if (std::optional<engine::Removal> link = ThroughLink(anchor, path)) {
      log_->Add("link left " + Normal(path));
      return *link;
    }
    const std::string inside = folded + "\\";
    for (const auto& [f, file] : files_) {
      if (f.compare(0, inside.size(), inside) == 0) return {engine::RemoveResult::NotEmpty, "not empty"};
    }
    for (const auto& [d, dir] : dirs_) {
      if (d.compare(0, inside.size(), inside) == 0) return {engine::RemoveResult::NotEmpty, "not empty"};
    }
    dirs_.erase(folded);
    log_->Add("remove dir " + Normal(path));
    return engine::RemoveResult::Removed;
  }
  engine::Done ScheduleRemovalAtRestart(const std::string& path) override {
    if (scheduleFailure) return {false, *scheduleFailure};
    scheduled.push_back(path);
    log_->Add("schedule " + path);
    return {true, {}};
  }
  void WriteNewTextFile(const std::string& path, const std::string& bytes) override {
    if (writeFailure) throw engine::FileWriteError(*writeFailure);
    AddFile(path, bytes);
    log_->Add("write file " + path);
  }
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string SystemDirectory() override { return systemDirectory; }
  std::string FullPath(const std::string& path) override {
    bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
    return absolute ? path : currentDirectory + "\\" + path;
  }
  // Paths a command script must name in another form, as on a Windows whose
  // console code page is not 936.
  std::map<std::string, std::string> commandScriptPaths;
  std::string PathForCommandScript(const std::string& path) override {
    auto it = commandScriptPaths.find(path);
    return it == commandScriptPaths.end() ? path : it->second;
  }

 private:
  class Remover : public engine::IRemover {
   public:
    explicit Remover(FakeFileSystem& files) : files_(&files) {}
    ~Remover() override { files_->removerGone(); }
    engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override {
      return files_->RemoveFile(anchor, path);
    }

   private:
    FakeFileSystem* files_;
  };

  static std::string Normal(const std::string& path) {
    std::string p = path;
    while (!p.empty() && p.back() == '\\') p.pop_back();
    return p;
  }
  static std::string Fold(const std::string& path) { return text936::FoldCase(path); }

  // Link when `path` itself is a link, marked on the way when a folder
  // between `anchor` and it is one. The anchor must start the path; it may be
  // a link itself, unless it is the path.
  std::optional<engine::Removal> ThroughLink(const std::string& anchor, const std::string& path) const {
    const std::string target = Fold(Normal(path));
    const std::string base = Fold(Normal(anchor));
    if (Fold(path).compare(0, Fold(anchor).size(), Fold(anchor)) != 0) {
      ADD_FAILURE() << "anchor " << anchor << " does not start " << path;
      return engine::RemoveResult::Link;
    }
    for (size_t i = base.size() + 1; i < target.size(); i += text936::CharLength(target, i)) {
      if (target[i] == '\\' && text936::CharLength(target, i) == 1 && links_.count(target.substr(0, i)))
        return engine::Removal::LinkOnTheWay("a link stands in its way at " + Normal(path).substr(0, i));
    }
    if (links_.count(target)) return engine::RemoveResult::Link;
    return std::nullopt;
  }

  EventLog* log_;
  std::set<std::string> links_;
  std::map<std::string, std::pair<std::string, std::string>> files_;
  std::map<std::string, std::string> dirs_;
};

class FakeProcesses : public engine::IProcesses {
 public:
  explicit FakeProcesses(EventLog& log) : log_(&log) {}

  // What a program with a window does when it is asked to close.
  enum class Answer { Closes, Refuses };
  struct Process {
    uint32_t id;
    std::string programFile;
    bool alive;
    std::vector<std::string> windows;  // titles; none: a program without a window
    Answer answer = Answer::Closes;
    bool endable = true;  // false: terminating it fails
  };
  struct TerminateCall {
    std::vector<uint32_t> ids;
    uint32_t maxWaitMs;
  };

  std::vector<Process> processes;
  std::vector<TerminateCall> terminateCalls;
  int enumerations = 0;
  // Runs after every enumeration has been answered, with its number (from 1).
  std::function<void(int)> afterEnumeration = [](int) {};
  // Time passing while the run waits for processes that still run.
  std::function<void(uint32_t ms)> waited = [](uint32_t) {};

  uint32_t Start(const std::string& programFile) { return StartWithWindow(programFile, {}, Answer::Closes); }
  uint32_t StartWithWindow(const std::string& programFile, std::vector<std::string> windows, Answer answer) {
    uint32_t id = 100 + static_cast<uint32_t>(processes.size()) * 4;
    processes.push_back({id, programFile, true, std::move(windows), answer});
    return id;
  }
  Process& Of(uint32_t id) {
    for (Process& p : processes) {
      if (p.id == id) return p;
    }
    throw std::logic_error("no process " + std::to_string(id));
  }
  // A running process of exactly this program file, as the file system sees it
  // (the system matches files, not spellings, so letter case does not count).
  bool IsRunning(const std::string& programFile) const {
    for (const Process& p : processes) {
      if (p.alive && text936::SameText(p.programFile, programFile)) return true;
    }
    return false;
  }
  bool IsAlive(uint32_t id) const {
    for (const Process& p : processes) {
      if (p.id == id) return p.alive;
    }
    return false;
  }

  std::vector<engine::ProcessEntry> Enumerate() override {
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    ++enumerations;
    log_->Add("enumerate");
    std::vector<engine::ProcessEntry> list;
    for (const Process& p : processes) {
      if (p.alive) list.push_back({p.id, p.programFile});
    }
    afterEnumeration(enumerations);
    return list;
  }
  std::vector<std::string> WindowTitles(uint32_t id) override {
    if (!Of(id).alive) return {};
    return Of(id).windows;
  }
  void AskToClose(uint32_t id, uint32_t) override {
    Process& p = Of(id);
    log_->Add("ask to close " + p.programFile);
    if (p.alive && !p.windows.empty() && p.answer == Answer::Closes) {
      p.alive = false;
      log_->Add("closed " + p.programFile);
    }
  }
  std::vector<uint32_t> StillRunning(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override {
    std::vector<uint32_t> running;
    for (uint32_t id : ids) {
      if (IsAlive(id)) running.push_back(id);
    }
    if (!running.empty()) waited(maxWaitMs);
    return running;
  }
  std::vector<engine::NotEnded> Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override {
    std::lock_guard<std::recursive_mutex> lock(log_->machine);
    terminateCalls.push_back({ids, maxWaitMs});
    std::vector<engine::NotEnded> failed;
    for (uint32_t id : ids) {
      Process& p = Of(id);
      if (!p.alive) continue;
      if (!p.endable) {
        failed.push_back({id, "access denied"});
        continue;
      }
      p.alive = false;
      log_->Add("terminate " + p.programFile);
    }
    return failed;
  }

 private:
  EventLog* log_;
};

class FakeLauncher : public engine::ILauncher {
 public:
  explicit FakeLauncher(EventLog& log) : log_(&log) {}

  struct Launched {
    std::string commandLine;
    engine::ShowMode mode;
  };
  std::vector<Launched> launched;
  bool succeed = true;

  engine::Done Launch(const std::string& commandLine, engine::ShowMode mode) override {
    launched.push_back({commandLine, mode});
    log_->Add("launch " + commandLine);
    if (!succeed) return {false, "not found"};
    return {true, {}};
  }

 private:
  EventLog* log_;
};

class FakeClock : public engine::IClock {
 public:
  explicit FakeClock(EventLog& log) : log_(&log) {}
  std::vector<uint32_t> sleeps;
  // The time the clock reads; a pause moves it on. A test that wants time to
  // pass while the run works moves it on itself, or has every reading move
  // it on by `msPerReading`.
  uint64_t now = 0;
  uint64_t msPerReading = 0;
  // Called as a pause begins, on the thread that pauses.
  std::function<void(uint32_t ms)> pausing = [](uint32_t) {};
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    log_->Add("sleep " + std::to_string(ms));
    pausing(ms);
  }
  uint64_t NowMs() override { return now += msPerReading; }

 private:
  EventLog* log_;
};

// The account the program runs as: an ordinary user unless the test makes it
// LocalSystem. The environment knows the names in `environment` alone.
class FakeAccount : public engine::IAccount {
 public:
  bool localSystem = false;
  std::map<std::string, std::string> environment = {{"SYSTEMDRIVE", "C:"},
                                                    {"PROGRAMDATA", "C:\\ProgramData"},
                                                    {"PUBLIC", "C:\\Users\\Public"}};

  bool IsLocalSystem() override { return localSystem; }
  std::string ExpandEnvironment(const std::string& text) override {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      const size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
      auto value = end == std::string::npos ? environment.end()
                                            : environment.find(text936::AsciiUpper(text.substr(i + 1, end - i - 1)));
      if (value == environment.end()) {
        out += text[i++];
        continue;
      }
      out += value->second;
      i = end + 1;
    }
    return out;
  }
};

// The run's log lines, kept apart from the event log of the changes.
class FakeRunLog : public engine::IRunLog {
 public:
  std::vector<std::string> lines;
  // Called with each line as the run writes it.
  std::function<void(const std::string& line)> written = [](const std::string&) {};
  void Line(const std::string& text) override {
    lines.push_back(text);
    written(text);
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
};

// Keeps what a window would show and logs every change of it.
class FakeProgress : public engine::IProgress {
 public:
  explicit FakeProgress(EventLog& log) : log_(&log) {}

  bool running = false;
  // The run came to its end (RunResult::Ended), as the test's run reported.
  bool closed = false;
  int maximum = 100;  // the bar's own maximum until the run sets one
  int position = -1;
  std::string status;
  std::vector<int> positions;
  std::vector<std::string> statuses;
  // The messages AllowClosing was asked with, and what it answers.
  std::vector<std::string> questions;
  bool allowClosing = true;
  // Runs after every status and position shown, with what the event log got.
  std::function<void(const std::string&)> shown = [](const std::string&) {};

  void EnterRunningState() override {
    running = true;
    position = 0;
    log_->Add("running");
  }
  void LeaveRunningState() override {
    running = false;
    log_->Add("ready");
  }
  bool AllowClosing(const std::string& message) override {
    questions.push_back(message);
    log_->Add("ask the user");
    return allowClosing;
  }
  void SetStatus(const std::string& text) override {
    status = text;
    statuses.push_back(text);
    Shown("status " + text);
  }
  void SetMaximum(int value) override {
    maximum = value;
    log_->Add("maximum " + std::to_string(value));
  }
  void SetPosition(int value) override {
    position = value;
    positions.push_back(value);
    Shown("position " + std::to_string(value));
  }

 private:
  void Shown(const std::string& event) {
    log_->Add(event);
    shown(event);
  }

  EventLog* log_;
};

}  // namespace enginefakes
