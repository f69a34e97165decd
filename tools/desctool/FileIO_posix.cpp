/*
 * Does the file and console work with C stdio. Whole-file reads and writes open, transfer and
 * close within one call, while OpenForReading passes its stream to a FileReader that closes it
 * when destroyed. File failures become exceptions carrying the path and a reason; the result of
 * console output is not checked.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tools/desctool/FileIO.h"

namespace desctool {

namespace {

std::runtime_error FileError(const char* what, const std::string& path) {
  return std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

class FileReader : public engine::IFileReader {
 public:
  FileReader(std::FILE* f, std::string path) : f_(f), path_(std::move(path)) {}
  ~FileReader() override { std::fclose(f_); }
  // A copy would close the same stream a second time.
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  uint64_t Size() override {
    // This moves the stream position, which is harmless because ReadAt seeks before each read.
    if (fseeko(f_, 0, SEEK_END) != 0) throw engine::FileReadError(Reason("cannot read"));
    return static_cast<uint64_t>(ftello(f_));
  }

  std::string ReadAt(uint64_t offset, size_t count) override {
    std::string bytes(count, '\0');
    // A short read counts as a failure, so the caller gets exactly count bytes or an exception.
    if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0 || std::fread(bytes.data(), 1, count, f_) != count)
      throw engine::FileReadError(Reason("cannot read"));
    return bytes;
  }

 private:
  std::string Reason(const char* what) const {
    return std::string(what) + " " + path_ + ": " + (errno ? std::strerror(errno) : "it ended early");
  }
  std::FILE* f_;
  std::string path_;
};

std::FILE* StreamOf(Stream stream) { return stream == Stream::Out ? stdout : stderr; }

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw FileError("cannot open", path);
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and has
  // to be asked before the stream is closed.
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) throw FileError("cannot read", path);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw FileError("cannot create", path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered and can fail on a full disk, so its result counts
  // too. It stands first so that the file is closed even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw FileError("cannot write", path);
}

std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw FileError("cannot open", path);
  return std::make_unique<FileReader>(f, path);
}

// Linux terminals read UTF-8.
void WriteText(Stream stream, const std::string& cp936, bool) { WriteBytes(stream, InUtf8(cp936)); }

void WriteBytes(Stream stream, const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), StreamOf(stream)); }

}  // namespace desctool
