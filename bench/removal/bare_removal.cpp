// The bare removal as a program of its own, so that it pays a process start
// like the uninstaller does: deletes the benchmark product's files under
// FOLDER with DeleteFileW, then its folders deepest first and FOLDER itself
// with RemoveDirectoryW. No checks, no window.
//   bare_removal FOLDER FILES
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "bench/removal/BenchProduct.h"

namespace {

std::vector<std::wstring> Below(const std::wstring& root, const std::vector<std::string>& relative) {
  std::vector<std::wstring> paths;
  for (const std::string& r : relative) paths.push_back(root + L"\\" + std::wstring(r.begin(), r.end()));  // ASCII names
  return paths;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring root = argv[1];
  const int count = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  const std::vector<std::wstring> files = Below(root, benchproduct::Files(count));
  const std::vector<std::wstring> folders = Below(root, benchproduct::Folders(count));
  for (const std::wstring& f : files) DeleteFileW(f.c_str());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
  RemoveDirectoryW(root.c_str());
  return 0;
}
