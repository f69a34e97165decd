// Removal benchmark driver (Windows). A generated product of 10,000 files in
// 200 folders is laid out again before every timed removal, and removed in turn
// by the engine's run with the real adapters (pauses skipped, no window), by a
// bare DeleteFileW / RemoveDirectoryW loop over the same tree, and by an NSIS
// uninstaller with one Delete per file and one RMDir per folder.
//
//   removal_bench nsi                          the NSIS uninstall section, to stdout
//   removal_bench run ROUNDS FOLDER [NSIS_UNINSTALLER]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/Headless.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Wide.h"

namespace {

constexpr int kTopFolders = 20;
constexpr int kSubfolders = 9;  // per top folder: 20 + 180 = 200 folders
constexpr int kFilesPerFolder = 50;
constexpr char kProductCode[] = "{BE7C4A00-0000-4000-8000-00000000BE7C}";

// The product's folders below the install folder, in pre-order, as relative paths.
std::vector<std::string> Folders() {
  std::vector<std::string> folders;
  char name[32];
  for (int t = 0; t < kTopFolders; ++t) {
    std::snprintf(name, sizeof name, "d%02d", t);
    folders.push_back(name);
    for (int s = 0; s < kSubfolders; ++s) folders.push_back(std::string(name) + "\\s" + std::to_string(s));
  }
  return folders;
}

std::string FileName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "f%03d", index);
  return name;
}

// A start tag `<name attribute="value"...>`, empty when `empty`.
std::string Tag(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> attributes,
                bool empty = false) {
  std::string tag = "<" + name;
  for (const auto& [attribute, value] : attributes) tag += " " + std::string(attribute) + "=\"" + value + "\"";
  return tag + (empty ? "/>" : ">");
}

std::string End(const std::string& name) { return "</" + name + ">"; }

// The install description: the install folder root holds the folder tree, the
// system folder and start-menu roots are empty.
std::string Description() {
  using namespace engine::names;
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + Tag(kRoot, {}) + Tag(kPrdInfo, {}) +
                    Tag(kPrdNm, {}) + "Bench" + End(kPrdNm) + Tag(kPrdCode, {}) + kProductCode + End(kPrdCode) +
                    End(kPrdInfo) + Tag(kPrdFold, {}) + Tag(kFoldList, {}) + Tag(kInstallFolderRoot, {{kTag, "1"}});
  std::string files;
  auto record = [&](int folderTag, const std::string& sourcePath, const std::string& name) {
    files += Tag(kRecord,
                 {{kType, std::to_string(folderTag)}, {kFileName, "X:\\build\\" + sourcePath + ".dat"}, {kNewName, name}},
                 true);
  };
  int tag = 2;
  for (int t = 0; t < kTopFolders; ++t) {
    char top[32];
    std::snprintf(top, sizeof top, "d%02d", t);
    const int topTag = tag++;
    xml += Tag(top, {{kTag, std::to_string(topTag)}});
    for (int s = 0; s < kSubfolders; ++s) {
      const int folderTag = tag++;
      const std::string sub = "s" + std::to_string(s);
      xml += Tag(sub, {{kTag, std::to_string(folderTag)}}, true);
      for (int f = 0; f < kFilesPerFolder; ++f) record(folderTag, std::string(top) + "\\" + sub + "\\" + FileName(f), FileName(f));
    }
    // The top folder's own files.
    for (int f = 0; f < kFilesPerFolder; ++f) record(topTag, std::string(top) + "\\" + FileName(f), FileName(f));
    xml += End(top);
  }
  xml += End(kInstallFolderRoot) + Tag(kSystemFolderRoot, {{kTag, "900"}}, true) + End(kFoldList) + Tag(kFileList, {}) +
         files + End(kFileList) + End(kPrdFold) + Tag(kStartFold, {}) + Tag(kFoldList, {}) + Tag(kStartMenuRoot, {}, true) +
         End(kFoldList) + Tag(kFileList, {}, true) + End(kStartFold) + Tag(kDesktop, {}, true) +
         Tag(kUnInstallOper, {}, true) + End(kRoot);
  return xml;
}

// Every file of the product, relative, in the description's order.
std::vector<std::string> Files() {
  std::vector<std::string> files;
  for (int t = 0; t < kTopFolders; ++t) {
    char top[32];
    std::snprintf(top, sizeof top, "d%02d", t);
    for (int s = 0; s < kSubfolders; ++s)
      for (int f = 0; f < kFilesPerFolder; ++f)
        files.push_back(std::string(top) + "\\s" + std::to_string(s) + "\\" + FileName(f) + ".dat");
    for (int f = 0; f < kFilesPerFolder; ++f) files.push_back(std::string(top) + "\\" + FileName(f) + ".dat");
  }
  return files;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::wstring Wide(const std::string& s) { return text936::Cp936ToWide(s); }

void LayOut(const std::string& root) {
  CreateDirectoryW(Wide(root).c_str(), nullptr);
  for (const std::string& folder : Folders()) CreateDirectoryW(Wide(root + "\\" + folder).c_str(), nullptr);
  for (const std::string& file : Files()) {
    HANDLE h = CreateFileW(Wide(root + "\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, "product file\r\n", 14, &written, nullptr);
    CloseHandle(h);
  }
}

// What is left of the tree: files and folders, the root included.
int Remaining(const std::string& root) {
  int left = GetFileAttributesW(Wide(root).c_str()) != INVALID_FILE_ATTRIBUTES;
  for (const std::string& folder : Folders()) left += GetFileAttributesW(Wide(root + "\\" + folder).c_str()) != INVALID_FILE_ATTRIBUTES;
  for (const std::string& file : Files()) left += GetFileAttributesW(Wide(root + "\\" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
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

double BareLoop(const std::string& root) {
  std::vector<std::wstring> files, folders;
  for (const std::string& f : Files()) files.push_back(Wide(root + "\\" + f));
  for (const std::string& f : Folders()) folders.push_back(Wide(root + "\\" + f));
  auto start = std::chrono::steady_clock::now();
  for (const std::wstring& f : files) DeleteFileW(f.c_str());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
  RemoveDirectoryW(Wide(root).c_str());
  return Seconds(std::chrono::steady_clock::now() - start);
}

// The engine with the real adapters, without its pauses; loading the
// description is not timed.
double EngineRun(const std::string& description, const std::string& root) {
  win32::SystemPorts system;
  engine::NoPauses clock;
  engine::NoWindow window;
  RegisterProduct(root);

  engine::TUninstallEngine engine({system.registry, system.files, system.processes, system.launcher, clock, window});
  if (!engine.LoadDescriptionFile(description)) return -1;
  auto start = std::chrono::steady_clock::now();
  engine.Run();
  return Seconds(std::chrono::steady_clock::now() - start);
}

double Nsis(const std::string& uninstaller, const std::string& root) {
  std::wstring line = L"\"" + Wide(uninstaller) + L"\" /S _?=" + Wide(root);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return seconds;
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
  std::wstring line = L"\"" + Wide(program) + L"\" \"" + Wide(description) + L"\" -F";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, Wide(folder).c_str(), &startup,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int PrintNsi() {
  std::printf("Target amd64-unicode\nName \"Bench\"\nOutFile \"Installer.exe\"\nRequestExecutionLevel user\nSilentInstall silent\n"
              "Section\n  WriteUninstaller \"$EXEDIR\\Uninstall.exe\"\nSectionEnd\nSection \"Uninstall\"\n");
  for (const std::string& f : Files()) std::printf("  Delete \"$INSTDIR\\%s\"\n", f.c_str());
  std::vector<std::string> folders = Folders();
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) std::printf("  RMDir \"$INSTDIR\\%s\"\n", it->c_str());
  std::printf("  RMDir \"$INSTDIR\"\nSectionEnd\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "nsi") return PrintNsi();
  if (argc < 4 || std::string(argv[1]) != "run") {
    std::fprintf(stderr, "usage: removal_bench nsi | run ROUNDS FOLDER [NSIS_UNINSTALLER [UNINST_EXE]]\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[2]));
  const std::string root = argv[3];
  const std::string nsis = argc > 4 ? argv[4] : "";
  const std::string uninst = argc > 5 ? argv[5] : "";
  const std::string descriptionBytes = engine::PackDescription(Description());
  const std::string description = root + ".desc";
  WriteFileBytes(description, descriptionBytes);

  struct Method {
    const char* name;
    std::vector<double> seconds;
  } methods[] = {{"engine", {}}, {"bare loop", {}}, {"NSIS", {}}, {"uninst.exe", {}}};
  for (int round = 0; round < rounds; ++round) {
    for (Method& m : methods) {
      if (m.name == std::string("NSIS") && nsis.empty()) continue;
      if (m.name == std::string("uninst.exe") && uninst.empty()) continue;
      LayOut(root);
      double s = m.name == std::string("engine")      ? EngineRun(description, root)
                 : m.name == std::string("bare loop") ? BareLoop(root)
                 : m.name == std::string("NSIS")      ? Nsis(nsis, root)
                                                      : Program(uninst, root, descriptionBytes);
      int left = Remaining(root);
      std::printf("round %d  %-10s  %7.3f s%s\n", round + 1, m.name, s,
                  left ? ("  (" + std::to_string(left) + " items left!)").c_str() : "");
      std::fflush(stdout);
      if (left) return 1;
      m.seconds.push_back(s);
    }
  }
  double engineMedian = Median(methods[0].seconds), bareMedian = Median(methods[1].seconds);
  std::printf("\nmedians over %d rounds, %zu files in %zu folders:\n", rounds, Files().size(), Folders().size());
  std::printf("  engine     %7.3f s   %.2fx the bare loop\n", engineMedian, engineMedian / bareMedian);
  std::printf("  bare loop  %7.3f s\n", bareMedian);
  if (!methods[2].seconds.empty()) {
    double nsisMedian = Median(methods[2].seconds);
    std::printf("  NSIS       %7.3f s   %.2fx the bare loop, %.2fx the engine\n", nsisMedian, nsisMedian / bareMedian,
                nsisMedian / engineMedian);
  }
  if (!methods[3].seconds.empty()) {
    // The program waits by design after the shortcuts and before it closes
    // (this product has no uninstall commands); those pauses are taken off.
    const double pauses = (engine::kPauseAfterShortcuts + engine::kPauseBeforeClose) / 1000.0;
    double programMedian = Median(methods[3].seconds);
    std::printf("  uninst.exe %7.3f s   less its %.1f s of pauses %.3f s: %.2fx the bare loop\n", programMedian, pauses,
                programMedian - pauses, (programMedian - pauses) / bareMedian);
  }
  return 0;
}
