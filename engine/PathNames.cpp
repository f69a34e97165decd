/*
 * Completes, cuts and checks paths as text alone, never asking the file system. Separator searches
 * go through text936, so double-byte characters are stepped over whole.
 */
#include "engine/PathNames.h"

#include "platform/text/Text936.h"

namespace engine {

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string out(path);
  // Empty is tested first: size() - 1 would wrap to npos, equal the "not found" result, and leave
  // the backslash off.
  if (out.empty() || text936::LastDelimiter(out, "\\") != out.size() - 1) out += '\\';
  return out;
}

std::string UpToFirstBackslash(std::string_view path) {
  for (size_t i = 0; i < path.size(); i += text936::CharLength(path, i)) {
    if (text936::CharLength(path, i) == 1 && path[i] == '\\') return std::string(path.substr(0, i + 1));
  }
  return std::string();
}

std::string ExtractFilePath(std::string_view path) {
  size_t last = text936::LastDelimiter(path, "\\:");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool IsAbsolutePath(std::string_view path) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // C:file and \file fail both tests, since they depend on the current directory or drive.
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

bool IsSafePathComponent(std::string_view name) {
  if (name == "." || name == "..") return false;
  return text936::LastDelimiter(name, "\\/:") == std::string_view::npos;
}

}  // namespace engine
