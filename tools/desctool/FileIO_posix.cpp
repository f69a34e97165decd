#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/text/Encoding.h"
#include "tools/desctool/FileIO.h"

namespace desctool {

namespace {
std::runtime_error FileError(const char* what, const std::string& path) {
  return std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}
}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw FileError("cannot open", path);
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) throw FileError("cannot read", path);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw FileError("cannot create", path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw FileError("cannot write", path);
}

std::string ToConsole(const std::string& cp936) { return text936::Cp936ToUtf8(cp936); }

}  // namespace desctool
