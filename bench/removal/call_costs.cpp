// What each system call of a removal costs, per file: the calls the files
// adapter makes and the ones it could make instead, each sequence timed over
// the same number of freshly written files, the sequences alternating within
// every round. Under Wine a call that asks the wineserver is a round trip;
// one answered by name inside the process is not.
//   call_costs FOLDER [FILES [ROUNDS [ONLY [THREADS]]]]   (default 2000 files, 5 rounds)
// ONLY, a sequence's number from 1, runs that sequence alone (0: all): under
// WINEDEBUG=+server its requests to the wineserver can then be counted.
// THREADS (default 1) run every sequence together, each taking the next file
// in turn, as the file step's workers do; the figure is the wall time per file.
//   call_costs opens FOLDER NAME...
// tells what an open of each NAME relative to FOLDER, held as the adapter
// holds it (NtCreateFile with the folder as RootDirectory and
// FILE_OPEN_REPARSE_POINT), reaches: the final path of what it opened, the
// attributes by that handle and by name. With NAME a link, that shows whether
// such an open alone keeps a removal from going through it.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kOpenFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

HANDLE Open(const std::wstring& path, DWORD flags = kOpenFlags) {
  return CreateFileW(path.c_str(), kAccess, kShareNoDelete, nullptr, OPEN_EXISTING, flags, nullptr);
}

void Dispose(HANDLE h) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

void FinalPath(HANDLE h, DWORD flags) {
  wchar_t buffer[MAX_PATH];
  GetFinalPathNameByHandleW(h, buffer, MAX_PATH, flags);
}

void NameInfo(HANDLE h) {
  union {
    FILE_NAME_INFO info;
    wchar_t room[MAX_PATH + 4];
  } name;
  GetFileInformationByHandleEx(h, FileNameInfo, &name, sizeof name);
}

void BasicInfo(HANDLE h) {
  FILE_BASIC_INFO info;
  GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info);
}

// The adapter's removal of one file, with `check` asked of the handle
// between the attributes by name and the disposition.
void RemoveChecked(const std::wstring& path, void (*check)(HANDLE)) {
  HANDLE h = Open(path);
  GetFileAttributesW(path.c_str());
  check(h);
  Dispose(h);
  CloseHandle(h);
}

HANDLE gFolder = nullptr;  // the files' folder, held as the adapter holds it

// `name` below the held folder, opened relative to it.
HANDLE OpenRelative(const std::wstring& path, ULONG options) {
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  UNICODE_STRING u;
  RtlInitUnicodeString(&u, name.c_str());
  OBJECT_ATTRIBUTES a;
  InitializeObjectAttributes(&a, &u, OBJ_CASE_INSENSITIVE, gFolder, nullptr);
  IO_STATUS_BLOCK io;
  HANDLE h = nullptr;
  NTSTATUS s = NtCreateFile(&h, kAccess | SYNCHRONIZE, &a, &io, nullptr, 0, kShareNoDelete, FILE_OPEN,
                            options | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT,
                            nullptr, 0);
  return s >= 0 ? h : INVALID_HANDLE_VALUE;
}

// What each name opened relative to the held folder turns out to be.
int WhatOpens(const std::wstring& folder, int count, wchar_t** names) {
  gFolder = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (gFolder == INVALID_HANDLE_VALUE) return 1;
  for (int i = 0; i < count; ++i) {
    const std::wstring path = folder + L"\\" + names[i];
    HANDLE h = OpenRelative(path, 0);
    wchar_t final[MAX_PATH] = L"-";
    FILE_BASIC_INFO info{};
    if (h != INVALID_HANDLE_VALUE) {
      GetFinalPathNameByHandleW(h, final, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info);
      CloseHandle(h);
    }
    std::printf("%ls: %s, final path %ls, attributes by handle %08lx, by name %08lx\n", names[i],
                h != INVALID_HANDLE_VALUE ? "opened" : "not opened", final, static_cast<unsigned long>(info.FileAttributes),
                static_cast<unsigned long>(GetFileAttributesW(path.c_str())));
  }
  CloseHandle(gFolder);
  return 0;
}

struct Sequence {
  Sequence(const char* name, std::function<void(const std::wstring& path)> perFile, bool removes = true)
      : name(name), perFile(std::move(perFile)), removes(removes) {}
  const char* name;
  std::function<void(const std::wstring& path)> perFile;
  bool removes;  // each file is gone after the sequence
  std::vector<double> us;
};

// `perFile` for every file, on `threads` threads that each take the next file in turn.
void ForEachFile(const std::vector<std::wstring>& files, int threads,
                 const std::function<void(const std::wstring& path)>& perFile) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) perFile(files[i]);
  };
  std::vector<std::thread> others;
  for (int t = 1; t < threads; ++t) others.emplace_back(work);
  work();
  for (std::thread& t : others) t.join();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  if (argc >= 3 && std::wstring(argv[1]) == L"opens") return WhatOpens(argv[2], argc - 3, argv + 3);
  const std::wstring folder = argv[1];
  const int count = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 2000;
  const int rounds = argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 5;
  const size_t only = argc > 4 ? std::wcstoul(argv[4], nullptr, 10) : 0;
  const int threads = std::max(1, argc > 5 ? static_cast<int>(std::wcstol(argv[5], nullptr, 10)) : 1);
  std::vector<std::wstring> files;
  for (int i = 0; i < count; ++i) files.push_back(folder + L"\\f" + std::to_wstring(i) + L".dat");

  Sequence sequences[] = {
      {"DeleteFileW (the bare loop)", [](const std::wstring& p) { DeleteFileW(p.c_str()); }},
      {"open + close (no deletion)", [](const std::wstring& p) { CloseHandle(Open(p)); }, false},
      {"GetFileAttributesW alone", [](const std::wstring& p) { GetFileAttributesW(p.c_str()); }, false},
      {"open + attributes by name + disposition + close",
       [](const std::wstring& p) { RemoveChecked(p, [](HANDLE) {}); }},
      {"the same + final path (DOS, normalized): today",
       [](const std::wstring& p) {
         RemoveChecked(p, [](HANDLE h) { FinalPath(h, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS); });
       }},
      {"the same, final path as opened, NT volume",
       [](const std::wstring& p) { RemoveChecked(p, [](HANDLE h) { FinalPath(h, FILE_NAME_OPENED | VOLUME_NAME_NT); }); }},
      {"the same, final path without volume",
       [](const std::wstring& p) {
         RemoveChecked(p, [](HANDLE h) { FinalPath(h, FILE_NAME_OPENED | VOLUME_NAME_NONE); });
       }},
      {"the same, FileNameInfo instead of final path", [](const std::wstring& p) { RemoveChecked(p, NameInfo); }},
      {"the same, FileBasicInfo instead of final path", [](const std::wstring& p) { RemoveChecked(p, BasicInfo); }},
      {"open delete-on-close + attributes by name + close",
       [](const std::wstring& p) {
         HANDLE h = Open(p, kOpenFlags | FILE_FLAG_DELETE_ON_CLOSE);
         GetFileAttributesW(p.c_str());
         CloseHandle(h);
       }},
      {"the same + FileNameInfo",
       [](const std::wstring& p) {
         HANDLE h = Open(p, kOpenFlags | FILE_FLAG_DELETE_ON_CLOSE);
         GetFileAttributesW(p.c_str());
         NameInfo(h);
         CloseHandle(h);
       }},
      {"relative open + close",
       [](const std::wstring& p) { CloseHandle(OpenRelative(p, 0)); }, false},
      {"relative open + attributes by name + disposition + close",
       [](const std::wstring& p) {
         HANDLE h = OpenRelative(p, 0);
         GetFileAttributesW(p.c_str());
         Dispose(h);
         CloseHandle(h);
       }},
      {"relative open + attributes by name + final path + disposition + close",
       [](const std::wstring& p) {
         HANDLE h = OpenRelative(p, 0);
         GetFileAttributesW(p.c_str());
         FinalPath(h, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
         Dispose(h);
         CloseHandle(h);
       }},
      {"relative open delete-on-close + close",
       [](const std::wstring& p) { CloseHandle(OpenRelative(p, FILE_DELETE_ON_CLOSE)); }},
      {"PeekMessageW, no message waiting",
       [](const std::wstring&) {
         MSG msg;
         PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
       },
       false},
  };

  CreateDirectoryW(folder.c_str(), nullptr);
  gFolder = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  for (int round = 0; round < rounds; ++round) {
    for (size_t number = 1; number <= std::size(sequences); ++number) {
      Sequence& s = sequences[number - 1];
      if (only && number != only) continue;
      for (const std::wstring& f : files) {
        HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, "product file\r\n", 14, &written, nullptr);
        CloseHandle(h);
      }
      // Two requests that mark the timed loop in a trace of the wineserver's requests.
      OpenEventW(SYNCHRONIZE, FALSE, L"call_costs_loop_start");
      const auto start = std::chrono::steady_clock::now();
      ForEachFile(files, threads, s.perFile);
      const auto end = std::chrono::steady_clock::now();
      OpenEventW(SYNCHRONIZE, FALSE, L"call_costs_loop_end");
      const double seconds = std::chrono::duration<double>(end - start).count();
      s.us.push_back(seconds * 1e6 / count);
      int left = 0;
      for (const std::wstring& f : files) left += GetFileAttributesW(f.c_str()) != INVALID_FILE_ATTRIBUTES;
      if (s.removes && left) std::printf("%s left %d files!\n", s.name, left);
      for (const std::wstring& f : files) DeleteFileW(f.c_str());
    }
  }
  CloseHandle(gFolder);
  RemoveDirectoryW(folder.c_str());
  std::printf("medians over %d rounds of %d files on %d thread%s, us per file:\n", rounds, count, threads,
              threads == 1 ? "" : "s");
  for (size_t number = 1; number <= std::size(sequences); ++number) {
    const Sequence& s = sequences[number - 1];
    if (!only || number == only) std::printf("  %2zu %7.1f  %s\n", number, Median(s.us), s.name);
  }
  return 0;
}
