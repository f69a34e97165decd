// The bare removal as a program of its own, so that it pays a process start
// like the uninstaller does: deletes the benchmark product's files under
// FOLDER with DeleteFileW, then its folders deepest first and FOLDER itself
// with RemoveDirectoryW. No checks, no window. With THREADS above 1 that many
// threads delete the files, each taking the next in turn: the floor of a
// removal on a pool of workers. ORDER ("grouped", the default, or
// "alternating") is the file table's order, which the files are deleted in.
//   bare_removal FOLDER FILES [THREADS [ORDER]]
#include <windows.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "bench/removal/BenchProduct.h"

namespace {

std::vector<std::wstring> Below(const std::wstring& root, const std::vector<std::string>& relative) {
  std::vector<std::wstring> paths;
  for (const std::string& r : relative) paths.push_back(root + L"\\" + std::wstring(r.begin(), r.end()));  // ASCII names
  return paths;
}

void DeleteAll(const std::vector<std::wstring>& files, int threads) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) DeleteFileW(files[i].c_str());
  };
  std::vector<std::thread> others;
  for (int t = 1; t < threads; ++t) others.emplace_back(work);
  work();
  for (std::thread& t : others) t.join();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 5) return 2;
  const std::wstring root = argv[1];
  const int count = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  const int threads = argc >= 4 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 1;
  const benchproduct::Order order =
      argc == 5 && argv[4][0] == L'a' ? benchproduct::Order::Alternating : benchproduct::Order::Grouped;
  const std::vector<std::wstring> files = Below(root, benchproduct::Files(count, order));
  const std::vector<std::wstring> folders = Below(root, benchproduct::Folders(count));
  DeleteAll(files, threads);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
  RemoveDirectoryW(root.c_str());
  return 0;
}
