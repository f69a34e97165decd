// Small helpers of the Windows tests that drive the real system: scratch
// folders, raw file access, and the probe program (probe.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace testsupport {

// 产品 (product), 服务 (service), 誠 (its trail byte is 0x5C, the byte of "\").
inline const std::string kProduct = "\xB2\xFA\xC6\xB7";
inline const std::string kService = "\xB7\xFE\xCE\xF1";
inline const std::string kSei = "\xD5\x5C";

// Every section of an install description that a run needs, each empty (the
// tree roots 安装文件夹, 系统文件夹 and 开始菜单): what a test that cares only
// for the product puts after its PrdInfo, so that the description loads.
inline const std::string kEmptyDescriptionSections =
    "<PrdFold><FoldList><\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0 Tag=\"1\"/><\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0 "
    "Tag=\"2\"/></FoldList><FileList/></PrdFold><StartFold><FoldList><\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5/></FoldList>"
    "<FileList/></StartFold><Desktop/><UnInstallOper/>";

// A fresh folder under the temporary folder, removed with everything in it on
// destruction. Paths are code page 936.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void RemoveTree(const std::string& path);
void MakeFolder(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; std::string() when it cannot be read.
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// Waits up to `ms` until `done` holds; its last answer.
template <class Done>
bool WaitUntil(Done done, DWORD ms) {
  for (ULONGLONG end = GetTickCount64() + ms;; Sleep(50)) {
    if (done()) return true;
    if (GetTickCount64() > end) return done();
  }
}

// Makes `link` a symbolic link to `target` (a file or a folder). Under Wine,
// whose CreateSymbolicLinkW does nothing, through the host's ln; Wine then
// shows a link to a folder as a folder with FILE_ATTRIBUTE_REPARSE_POINT and
// follows a link to a file as if it were the file. False when no link could
// be made (on Windows without the right to create links).
bool MakeLink(const std::string& link, const std::string& target, bool folder);
// Removes the link itself, never its target (Wine's own removal would
// remove a file link's target).
void RemoveLink(const std::string& link);

// The probe program built with the tests, copied to `path`.
void CopyProbe(const std::string& path);

// A process started from a command line, in the given current directory (by
// default this process's), waited for and closed on destruction (terminated
// first when still running).
class Child {
 public:
  explicit Child(const std::string& commandLine, const std::string& currentDirectory = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  bool HasEnded(DWORD waitMs = 0) const;
  DWORD ExitCode() const;
  // Up and running: the process list shows it with its program file, which
  // is how the engine finds the processes it ends.
  bool ShowsAsRunning() const;

 private:
  PROCESS_INFORMATION info_{};
};

// The visible top-level windows of the process.
std::vector<HWND> ShownWindowsOf(DWORD process);

// A visible top-level window of the process, of the given window class when
// one is named; nullptr when there is none.
HWND ShownWindowOf(DWORD process, const wchar_t* windowClass = nullptr);

// Runs a command line to its end, in the given current directory (by default
// this process's), and collects what it writes to standard output and
// standard error.
struct Captured {
  DWORD exitCode = ~0u;
  std::string output;
};
Captured RunAndCapture(const std::string& commandLine, const std::string& currentDirectory = {});

// Sets an environment variable of this process (inherited by its children) and
// restores the previous state on destruction.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::wstring& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::wstring name_;
  std::wstring old_;
  bool hadOld_;
};

// Raw registry access for setting a machine up and looking at it afterwards,
// apart from the adapter under test. Paths are code page 936 text.
win32::RegistryKey CreateRegistryKey(HKEY root, const std::string& path);
void SetRegistryValue(HKEY root, const std::string& path, const wchar_t* name, DWORD type, const void* data,
                      DWORD bytes);
void SetRegistryString(HKEY root, const std::string& path, const wchar_t* name, const std::string& value);
bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryTree(HKEY root, const std::string& path);

// Sets a string value in the registry for the length of a test and puts the
// previous state back afterwards.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(HKEY root, const std::string& path, const wchar_t* name, const std::string& value);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

 private:
  HKEY root_;
  std::string path_;
  std::wstring name_, old_;
  bool hadOld_ = false;
};

// The lines a probe wrote to its report file: show mode and command line.
struct ProbeReport {
  std::wstring show;
  std::wstring commandLine;
};
std::vector<ProbeReport> ReadProbeReports(const std::string& path);

// The window as a test sees it: every status text and position, the maximum,
// and whether the run came to its end.
class RecordingProgress : public engine::IProgress {
 public:
  void EnterRunningState() override { running = true; }
  void LeaveRunningState() override { running = false; }
  bool AllowClosing(const std::string&) override { return true; }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetMaximum(int value) override { maximum = value; }
  void SetPosition(int value) override { positions.push_back(value); }

  bool running = false;
  // The run came to its end (RunResult::Ended), as the test's run reported.
  bool closed = false;
  int maximum = 100;
  std::vector<std::string> statuses;
  std::vector<int> positions;
};

}  // namespace testsupport
