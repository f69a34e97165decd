// Removal benchmark driver (Windows). A generated product (BenchProduct.h) of
// each size is laid out again before every timed removal, and removed in turn
// by the engine's run with the real adapters (pauses skipped, no window), by a
// bare DeleteFileW / RemoveDirectoryW loop over the same tree, in this process
// and as a process of its own (bare_removal), the same loop as a process with
// as many threads as the engine has workers, by an NSIS uninstaller with one
// Delete per file and one RMDir per folder, and by the whole program. The
// environment variable WORKERS sets the workers of the engine in this process
// and the threads of the parallel bare loop (default: the engine's own choice);
// a list of counts (WORKERS=2,3,4) times both once for each count, all
// alternating within every round, so that the counts meet the same machine.
//
// The environment variable ORDER ("grouped", the default, or "alternating")
// is the order of the file table (BenchProduct.h), which every method follows.
//
//   removal_bench nsi FILES        the NSIS script of a product of FILES files, to stdout
//   removal_bench run ROUNDS FOLDER SIZES [NSIS_FOLDER [UNINST_EXE [BARE_EXE]]]
//   removal_bench requests FOLDER SIZES UNINST_EXE BARE_EXE
//                                  the bare loop and the whole program, each
//                                  between two marks for requests.sh to count
//   removal_bench latency FOLDER FILES UNINST_EXE [INTERVAL_MS]
//                                  the whole program with its pauses, its
//                                  window asked from here all along
//                                  (latency.sh)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/removal/BenchProduct.h"
#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/Headless.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Wide.h"

namespace {

using benchproduct::FileName;
using benchproduct::Files;
using benchproduct::Folders;
using benchproduct::SubName;
using benchproduct::TopName;

constexpr char kProductCode[] = "{BE7C4A00-0000-4000-8000-00000000BE7C}";

// A start tag `<name attribute="value"...>`, empty when `empty`.
std::string Tag(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> attributes,
                bool empty = false) {
  std::string tag = "<" + name;
  for (const auto& [attribute, value] : attributes) tag += " " + std::string(attribute) + "=\"" + value + "\"";
  return tag + (empty ? "/>" : ">");
}

std::string End(const std::string& name) { return "</" + name + ">"; }

// The install description of a product of `count` files, its file table in
// `order`: the install folder root holds the folder tree, the system folder
// and start-menu roots are empty. A folder's tag is 2 + its index in Folders().
std::string Description(int count, benchproduct::Order order) {
  using namespace engine::names;
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + Tag(kRoot, {}) + Tag(kPrdInfo, {}) +
                    Tag(kPrdNm, {}) + "Bench" + End(kPrdNm) + Tag(kPrdCode, {}) + kProductCode + End(kPrdCode) +
                    End(kPrdInfo) + Tag(kPrdFold, {}) + Tag(kFoldList, {}) + Tag(kInstallFolderRoot, {{kTag, "1"}});
  int tag = 2;
  for (int t = 0; t < benchproduct::TopFolders(count); ++t) {
    xml += Tag(TopName(t), {{kTag, std::to_string(tag++)}});
    for (int s = 0; s < benchproduct::kSubfolders; ++s)
      xml += Tag(SubName(s), {{kTag, std::to_string(tag++)}}, true);
    xml += End(TopName(t));
  }
  const std::vector<std::string> folders = Folders(count);
  std::string files;
  for (const benchproduct::Row& row : benchproduct::Rows(count, order)) {
    const std::string name = FileName(row.file);
    files += Tag(kRecord,
                 {{kType, std::to_string(2 + row.folder)},
                  {kFileName, "X:\\build\\" + folders[row.folder] + "\\" + name + ".dat"},
                  {kNewName, name}},
                 true);
  }
  xml += End(kInstallFolderRoot) + Tag(kSystemFolderRoot, {{kTag, "900000"}}, true) + End(kFoldList) +
         Tag(kFileList, {}) + files + End(kFileList) + End(kPrdFold) + Tag(kStartFold, {}) + Tag(kFoldList, {}) +
         Tag(kStartMenuRoot, {}, true) + End(kFoldList) + Tag(kFileList, {}, true) + End(kStartFold) +
         Tag(kDesktop, {}, true) + Tag(kUnInstallOper, {}, true) + End(kRoot);
  return xml;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::wstring Wide(const std::string& s) { return text936::Cp936ToWide(s); }

void LayOut(const std::string& root, int count) {
  CreateDirectoryW(Wide(root).c_str(), nullptr);
  for (const std::string& folder : Folders(count)) CreateDirectoryW(Wide(root + "\\" + folder).c_str(), nullptr);
  for (const std::string& file : Files(count)) {
    HANDLE h = CreateFileW(Wide(root + "\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, "product file\r\n", 14, &written, nullptr);
    CloseHandle(h);
  }
}

// What is left of the tree: files and folders, the root included.
int Remaining(const std::string& root, int count) {
  int left = GetFileAttributesW(Wide(root).c_str()) != INVALID_FILE_ATTRIBUTES;
  for (const std::string& folder : Folders(count))
    left += GetFileAttributesW(Wide(root + "\\" + folder).c_str()) != INVALID_FILE_ATTRIBUTES;
  for (const std::string& file : Files(count))
    left += GetFileAttributesW(Wide(root + "\\" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
  return left;
}

void RegisterProduct(const std::string& root) {
  const std::string productKey = std::string(engine::kInstalledProductsKey) + kProductCode;
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(productKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  std::wstring dir = Wide(root + "\\");
  RegSetValueExW(key, L"Dir", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                 static_cast<DWORD>((dir.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

double BareLoop(const std::string& root, int count, benchproduct::Order order) {
  std::vector<std::wstring> files, folders;
  for (const std::string& f : Files(count, order)) files.push_back(Wide(root + "\\" + f));
  for (const std::string& f : Folders(count)) folders.push_back(Wide(root + "\\" + f));
  auto start = std::chrono::steady_clock::now();
  for (const std::wstring& f : files) DeleteFileW(f.c_str());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
  RemoveDirectoryW(Wide(root).c_str());
  return Seconds(std::chrono::steady_clock::now() - start);
}

// No window, but the time between two steps of the bar is kept, with the
// status the run showed when the longest began: how long a window that shows
// the run's progress would show the bar standing still.
class BarGaps : public engine::NoWindow {
 public:
  void SetStatus(const std::string& text) override { status_ = text; }
  void SetPosition(int) override {
    const auto now = std::chrono::steady_clock::now();
    if (pumps_++ && Seconds(now - last_) > longest_) {
      longest_ = Seconds(now - last_);
      longestStatus_ = statusAtLast_;
    }
    last_ = now;
    statusAtLast_ = status_;
  }
  double Longest() const { return longest_; }
  const std::string& LongestStatus() const { return longestStatus_; }
  int Steps() const { return pumps_; }

 private:
  std::chrono::steady_clock::time_point last_;
  double longest_ = 0;
  int pumps_ = 0;
  std::string status_, statusAtLast_, longestStatus_;
};

struct EngineFigures {
  double longestGap = 0;
  int pumps = 0;
  std::string longestStatus;  // code page 936
};

// The engine with the real adapters, without its pauses; loading the
// description is not timed.
double EngineRun(const std::string& description, const std::string& root, unsigned workers, EngineFigures& figures) {
  win32::SystemPorts system;
  engine::NoPauses clock;
  BarGaps window;
  RegisterProduct(root);

  engine::TUninstallEngine engine(
      {system.registry, system.files, system.processes, system.launcher, clock, system.account, window});
  if (!engine.LoadDescriptionFile(description)) return -1;
  engine.SetRemovalWorkers(workers);
  auto start = std::chrono::steady_clock::now();
  engine.Run();
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  figures = {window.Longest(), window.Steps(), window.LongestStatus()};
  return seconds;
}

// Starts the command line in `folder` and waits for it: its wall time, or -1
// when it could not be started.
double Process(std::wstring line, const std::wstring& folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return seconds;
}

// NSIS works in place with "_?=": the uninstaller is not copied away first.
double Nsis(const std::string& uninstaller, const std::string& root) {
  return Process(L"\"" + Wide(uninstaller) + L"\" /S _?=" + Wide(root), {});
}

double BareProcess(const std::string& bare, const std::string& root, int count, unsigned threads,
                   benchproduct::Order order) {
  return Process(L"\"" + Wide(bare) + L"\" \"" + Wide(root) + L"\" " + std::to_wstring(count) + L" " +
                     std::to_wstring(threads) + L" " + Wide(OrderName(order)),
                 {});
}

// The whole program: a fresh copy of uninst.exe started as "uninst.exe DESC -F"
// in a folder of its own, timed from its start to its end. Its self-removal
// batch takes the copy and the description away afterwards.
double Program(const std::string& uninst, const std::string& root, const std::string& descriptionBytes) {
  const std::string folder = root + "-program";
  CreateDirectoryW(Wide(folder).c_str(), nullptr);
  const std::string program = folder + "\\uninst.exe", description = folder + "\\bench.desc";
  if (!CopyFileW(Wide(uninst).c_str(), Wide(program).c_str(), FALSE)) return -1;
  WriteFileBytes(description, descriptionBytes);
  RegisterProduct(root);
  return Process(L"\"" + Wide(program) + L"\" \"" + Wide(description) + L"\" -F", Wide(folder));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int PrintNsi(int count, benchproduct::Order order) {
  std::printf("Target amd64-unicode\nName \"Bench\"\nOutFile \"Installer.exe\"\nRequestExecutionLevel user\nSilentInstall silent\n"
              "Section\n  WriteUninstaller \"$EXEDIR\\Uninstall.exe\"\nSectionEnd\nSection \"Uninstall\"\n");
  for (const std::string& f : Files(count, order)) std::printf("  Delete \"$INSTDIR\\%s\"\n", f.c_str());
  std::vector<std::string> folders = Folders(count);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) std::printf("  RMDir \"$INSTDIR\\%s\"\n", it->c_str());
  std::printf("  RMDir \"$INSTDIR\"\nSectionEnd\n");
  return 0;
}

enum class Way { Engine, BareLoop, BareProcess, BareParallel, Nsis, Program };

struct Method {
  Way way;
  std::string name;
  unsigned workers;                          // the engine's workers, the parallel bare loop's threads
  std::vector<std::vector<double>> seconds;  // by size, one a round
  std::vector<EngineFigures> gaps;           // the engine's, by size
};

// The program's fixed pauses (this product has no uninstall commands) are
// taken off its time: they are there by design, and the shipped program has
// no way to skip them.
double Pauses(Way way) {
  return way == Way::Program ? (engine::kPauseAfterShortcuts + engine::kPauseBeforeClose) / 1000.0 : 0;
}

// The numbers of a comma-separated list, up to the first that is not one.
std::vector<long> Numbers(const char* list) {
  std::vector<long> numbers;
  for (const char* p = list; *p;) {
    char* end = nullptr;
    const long number = std::strtol(p, &end, 10);
    if (end == p) break;
    numbers.push_back(number);
    p = *end == ',' ? end + 1 : end;
  }
  return numbers;
}

std::vector<int> Sizes(const char* list) {
  std::vector<int> sizes;
  for (long size : Numbers(list))
    sizes.push_back(static_cast<int>(size) / benchproduct::kFilesPerTopFolder * benchproduct::kFilesPerTopFolder);
  return sizes;
}

// The removals whose requests to the wineserver are counted, each between
// two marks in the server's trace (run.sh's REQUESTS=1 counts them): the
// bare loop as a process and the whole program, for every size and both
// orders of the file table. Nothing is timed.
int MarkRequests(const std::string& root, const std::vector<int>& sizes, const std::string& uninst,
                 const std::string& bare) {
  GetDesktopWindow();  // as in `run`
  // Once unmarked: what Wine starts for the first programs of a prefix (its
  // services, the desktop) is not counted as the first removal's.
  LayOut(root, sizes[0]);
  if (Program(uninst, root, engine::PackDescription(Description(sizes[0], benchproduct::Order::Grouped))) < 0) return 1;
  for (benchproduct::Order order : {benchproduct::Order::Grouped, benchproduct::Order::Alternating}) {
    for (int count : sizes) {
      const std::string bytes = engine::PackDescription(Description(count, order));
      for (const char* method : {"bare", "uninst"}) {
        LayOut(root, count);
        const std::wstring mark = L"removal_bench_requests:" + Wide(method) + L":" + Wide(OrderName(order)) + L":" +
                                  std::to_wstring(count) + L":";
        OpenEventW(SYNCHRONIZE, FALSE, (mark + L"start").c_str());
        const double s = std::string(method) == "bare" ? BareProcess(bare, root, count, 1, order)
                                                       : Program(uninst, root, bytes);
        OpenEventW(SYNCHRONIZE, FALSE, (mark + L"end").c_str());
        // The program's self-removal batch runs on after it: its requests are not the next removal's.
        for (int i = 0; i < 100 && GetFileAttributesW(Wide(root + "-program\\uninst.exe").c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
          Sleep(100);
        const int left = Remaining(root, count);
        std::printf("%-6s %-11s %6d files  %7.3f s%s\n", method, OrderName(order), count, s,
                    left ? ("  (" + std::to_string(left) + " items left!)").c_str() : "");
        std::fflush(stdout);
        if (left || s < 0) return 1;
      }
    }
  }
  return 0;
}

// The window of the process `id` that shows its progress bar, once it is up.
struct ProgramWindow {
  DWORD id;
  HWND window = nullptr, bar = nullptr;
  static BOOL CALLBACK Top(HWND w, LPARAM self) {
    auto* found = reinterpret_cast<ProgramWindow*>(self);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != found->id || !IsWindowVisible(w)) return TRUE;
    EnumChildWindows(w, Child, self);
    if (found->bar) found->window = w;
    return !found->bar;
  }
  static BOOL CALLBACK Child(HWND w, LPARAM self) {
    wchar_t name[32] = {};
    GetClassNameW(w, name, 32);
    if (std::wstring(name) != L"msctls_progress32") return TRUE;
    reinterpret_cast<ProgramWindow*>(self)->bar = w;
    return FALSE;
  }
};

// The whole program with its pauses, as a person meets it: "uninst.exe DESC
// -F" on a product of `count` files, its window sent a message every
// `intervalMs` from this process (another program, a screen reader, the
// system), each answer timed; the bar's position is read with each one.
// Prints how long the answers took (the longest, and how many took over
// 100 ms) and how many positions of the bar were seen.
int Latency(const std::string& root, int count, const std::string& uninst, int intervalMs) {
  GetDesktopWindow();  // as in `run`
  LayOut(root, count);
  const std::string folder = root + "-program";
  CreateDirectoryW(Wide(folder).c_str(), nullptr);
  const std::string program = folder + "\\uninst.exe", description = folder + "\\bench.desc";
  if (!CopyFileW(Wide(uninst).c_str(), Wide(program).c_str(), FALSE)) return 1;
  WriteFileBytes(description, engine::PackDescription(Description(count, benchproduct::Order::Grouped)));
  RegisterProduct(root);
  std::wstring line = L"\"" + Wide(program) + L"\" \"" + Wide(description) + L"\" -F";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, Wide(folder).c_str(), &startup,
                      &process))
    return 1;
  ProgramWindow found{process.dwProcessId};
  while (!found.window && WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT)
    EnumWindows(ProgramWindow::Top, reinterpret_cast<LPARAM>(&found));
  std::vector<double> answers;
  std::vector<LRESULT> positions;
  while (found.window && WaitForSingleObject(process.hProcess, static_cast<DWORD>(intervalMs)) == WAIT_TIMEOUT) {
    DWORD_PTR result = 0;
    const auto sent = std::chrono::steady_clock::now();
    if (!SendMessageTimeoutW(found.window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) break;
    answers.push_back(Seconds(std::chrono::steady_clock::now() - sent) * 1e3);
    if (SendMessageTimeoutW(found.bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &result) &&
        (positions.empty() || positions.back() != static_cast<LRESULT>(result)))
      positions.push_back(static_cast<LRESULT>(result));
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const int left = Remaining(root, count);
  if (answers.empty()) {
    std::printf("the window was never asked\n");
    return 1;
  }
  const double longest = *std::max_element(answers.begin(), answers.end());
  const long over = std::count_if(answers.begin(), answers.end(), [](double ms) { return ms > 100; });
  std::printf("%d files, a message every %d ms: %zu answers, the longest %.1f ms, the median %.1f ms, %ld over "
              "100 ms; %zu positions of the bar seen; %d files and folders left\n",
              count, intervalMs, answers.size(), longest, Median(answers), over, positions.size(), left);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* orderSet = std::getenv("ORDER");
  const benchproduct::Order order = benchproduct::OrderNamed(orderSet ? orderSet : "");
  if (argc == 3 && std::string(argv[1]) == "nsi") return PrintNsi(Sizes(argv[2]).at(0), order);
  if (argc == 6 && std::string(argv[1]) == "requests") return MarkRequests(argv[2], Sizes(argv[3]), argv[4], argv[5]);
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "latency")
    return Latency(argv[2], Sizes(argv[3]).at(0), argv[4], argc == 6 ? std::atoi(argv[5]) : 20);
  if (argc < 5 || std::string(argv[1]) != "run") {
    std::fprintf(stderr,
                 "usage: removal_bench nsi FILES\n"
                 "       removal_bench run ROUNDS FOLDER SIZES [NSIS_FOLDER [UNINST_EXE [BARE_EXE]]]\n"
                 "       removal_bench requests FOLDER SIZES UNINST_EXE BARE_EXE\n"
                 "       removal_bench latency FOLDER FILES UNINST_EXE [INTERVAL_MS]\n"
                 "SIZES: file counts, comma-separated (multiples of %d); NSIS_FOLDER\\FILES\\Uninstall.exe is the\n"
                 "NSIS uninstaller of each size; \"-\" leaves a method out\n",
                 benchproduct::kFilesPerTopFolder);
    return 2;
  }
  // A Windows session has its desktop all the time. Under Wine the desktop
  // process starts for the first program that asks for it and ends soon after
  // the last one lets it go: without this every uninst.exe would pay for
  // starting it, which a user never waits for.
  GetDesktopWindow();
  const int rounds = std::max(1, std::atoi(argv[2]));
  const std::string root = argv[3];
  const std::vector<int> sizes = Sizes(argv[4]);
  auto given = [&](int i) { return argc > i && std::string(argv[i]) != "-" ? std::string(argv[i]) : std::string(); };
  const std::string nsis = given(5), uninst = given(6), bare = given(7);
  if (sizes.empty()) return 2;
  std::vector<unsigned> workerCounts;
  if (const char* workersSet = std::getenv("WORKERS"))
    for (long count : Numbers(workersSet)) workerCounts.push_back(static_cast<unsigned>(std::max(1L, count)));
  if (workerCounts.empty()) workerCounts.push_back(engine::RemovalWorkers());
  std::printf("file table: %s\n", OrderName(order));
  std::printf("engine workers and parallel bare threads: %s; uninst.exe's workers: %u\n",
              std::getenv("WORKERS") ? std::getenv("WORKERS") : std::to_string(workerCounts[0]).c_str(),
              engine::RemovalWorkers());

  std::vector<Method> methods;
  auto add = [&](Way way, const char* name, bool available, unsigned workers = 0) {
    // With several counts, each engine and parallel bare loop is named with its own.
    const std::string named = workers && workerCounts.size() > 1 ? name + std::string(" ") + std::to_string(workers) : name;
    if (available)
      methods.push_back({way, named, workers, std::vector<std::vector<double>>(sizes.size()),
                         std::vector<EngineFigures>(sizes.size())});
  };
  for (unsigned workers : workerCounts) add(Way::Engine, "engine", true, workers);
  add(Way::BareLoop, "bare loop", true);
  add(Way::BareProcess, "bare proc", !bare.empty());
  for (unsigned workers : workerCounts) add(Way::BareParallel, "bare par", !bare.empty(), workers);
  add(Way::Nsis, "NSIS", !nsis.empty());
  add(Way::Program, "uninst.exe", !uninst.empty());
  std::vector<std::string> descriptionBytes, descriptions;
  for (size_t i = 0; i < sizes.size(); ++i) {
    descriptionBytes.push_back(engine::PackDescription(Description(sizes[i], order)));
    descriptions.push_back(root + "-" + std::to_string(sizes[i]) + ".desc");
    WriteFileBytes(descriptions[i], descriptionBytes[i]);
  }

  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      const int count = sizes[i];
      // Each round starts with another method, so that none is always first after the product is laid out.
      for (size_t k = 0; k < methods.size(); ++k) {
        Method& m = methods[(k + round) % methods.size()];
        LayOut(root, count);
        EngineFigures figures;
        double s = -1;
        switch (m.way) {
          case Way::Engine: s = EngineRun(descriptions[i], root, m.workers, figures); break;
          case Way::BareLoop: s = BareLoop(root, count, order); break;
          case Way::BareProcess: s = BareProcess(bare, root, count, 1, order); break;
          case Way::BareParallel: s = BareProcess(bare, root, count, m.workers, order); break;
          case Way::Nsis: s = Nsis(nsis + "\\" + std::to_string(count) + "\\Uninstall.exe", root); break;
          case Way::Program: s = Program(uninst, root, descriptionBytes[i]); break;
        }
        const int left = Remaining(root, count);
        std::printf("round %d  %6d files  %-10s  %7.3f s%s\n", round + 1, count, m.name.c_str(), s,
                    left ? ("  (" + std::to_string(left) + " items left!)").c_str() : "");
        std::fflush(stdout);
        if (left || s < 0) return 1;
        m.seconds[i].push_back(s - Pauses(m.way));
        if (m.way == Way::Engine) {
          if (figures.longestGap > m.gaps[i].longestGap) m.gaps[i] = figures;
          m.gaps[i].pumps = figures.pumps;
        }
      }
    }
  }

  std::printf("\nmedians over %d rounds, s (uninst.exe less its %.1f s of pauses):\n", rounds, Pauses(Way::Program));
  std::printf("  %-10s", "method");
  for (int count : sizes) std::printf("  %6d files", count);
  if (sizes.size() > 1) std::printf("   per file     fixed");
  std::printf("\n");
  // The cost per file is the slope between the first two sizes; the fixed
  // cost is what is left of the first size's time.
  auto slope = [&](const Method& m) {
    return (Median(m.seconds[1]) - Median(m.seconds[0])) / (sizes[1] - sizes[0]);
  };
  for (const Method& m : methods) {
    std::printf("  %-10s", m.name.c_str());
    for (size_t i = 0; i < sizes.size(); ++i) std::printf("  %10.3f  ", Median(m.seconds[i]));
    if (sizes.size() > 1)
      std::printf("  %7.1f us  %6.3f s", slope(m) * 1e6, Median(m.seconds[0]) - sizes[0] * slope(m));
    std::printf("\n");
  }
  for (const Method& floorMethod : methods) {
    const Method* floor = &floorMethod;
    if ((floor->way != Way::BareProcess && floor->way != Way::BareParallel) || sizes.size() < 2) continue;
    std::printf("\nagainst the %s%s (per file, fixed, time at each size):\n",
                floor->way == Way::BareProcess ? "bare loop as a process" : "parallel bare loop as a process",
                floor->way == Way::BareParallel && workerCounts.size() > 1
                    ? (", " + std::to_string(floor->workers) + " threads").c_str()
                    : "");
    for (const Method& m : methods) {
      if (&m == floor) continue;
      std::printf("  %-10s  %5.2fx  %+6.3f s", m.name.c_str(), slope(m) / slope(*floor),
                  (Median(m.seconds[0]) - sizes[0] * slope(m)) - (Median(floor->seconds[0]) - sizes[0] * slope(*floor)));
      for (size_t i = 0; i < sizes.size(); ++i) std::printf("  %5.2fx", Median(m.seconds[i]) / Median(floor->seconds[i]));
      std::printf("\n");
    }
  }
  std::printf("\n");
  for (const Method& m : methods) {
    if (m.way != Way::Engine) continue;
    std::printf("%s: longest time between two steps of the bar", m.name.c_str());
    for (size_t i = 0; i < sizes.size(); ++i)
      std::printf("  %d files: %.1f ms (%d steps)", sizes[i], m.gaps[i].longestGap * 1e3, m.gaps[i].pumps);
    std::printf("\n");
    for (size_t i = 0; i < sizes.size(); ++i)
      std::printf("  the longest at %d files began while the run showed \"%s\"\n", sizes[i],
                  m.gaps[i].longestStatus.c_str());
  }
  return 0;
}
