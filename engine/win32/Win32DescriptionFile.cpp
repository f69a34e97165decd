/*
 * Opens an existing file once and reads byte ranges from it by absolute offset. A read gives
 * exactly the bytes asked for or throws, so a caller never gets a short result.
 */
#include "engine/win32/Win32DescriptionFile.h"

#include <windows.h>

#include "platform/text/Wide.h"
#include "platform/win32/Win32Error.h"

namespace win32 {

namespace {

// Takes the reason from GetLastError, so it must come straight after the call that failed.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw engine::FileReadError(what + " " + path + ": " + ErrorText(GetLastError()));
}

}  // namespace

// Any mode but ReadShared asks for the file exclusively, which fails while another handle has it
// open.
DescriptionFileReader::DescriptionFileReader(const std::string& path, engine::FileSharing sharing)
    : file_(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_READ,
                        sharing == engine::FileSharing::ReadShared ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
      path_(path) {
  if (!file_.get()) {
    // Said plainly: the user can close that program and start again.
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
      throw engine::FileReadError("another program holds " + path_ + " open: " + ErrorText(error));
    Fail("cannot open", path_);
  }
}

uint64_t DescriptionFileReader::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file_.get(), &size)) Fail("cannot get the size of", path_);
  return static_cast<uint64_t>(size.QuadPart);
}

std::string DescriptionFileReader::ReadAt(uint64_t offset, size_t count) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN)) Fail("cannot seek in", path_);
  std::string bytes(count, '\0');
  size_t done = 0;
  while (done < count) {
    // ReadFile counts in a DWORD, so one call asks for 1 GiB at most: 2.5 GiB goes as 1, 1 and
    // 0.5.
    DWORD chunk = count - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count - done);
    DWORD got = 0;
    if (!ReadFile(file_.get(), bytes.data() + done, chunk, &got, nullptr)) Fail("cannot read", path_);
    // Success with no bytes means the end of the file; without this check the loop would never
    // finish.
    if (got == 0) throw engine::FileReadError("unexpected end of " + path_);
    done += got;
  }
  return bytes;
}

}  // namespace win32
