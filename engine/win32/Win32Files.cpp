#include "engine/win32/Win32Files.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/win32/Win32DescriptionFile.h"
#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

namespace win32 {
namespace {

engine::Removal Outcome(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return engine::RemoveResult::NotFound;
    // A running program's file refuses deletion with access denied, an open
    // file without delete sharing with a sharing violation.
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
      return {engine::RemoveResult::InUse, ErrorText(error)};
    case ERROR_DIR_NOT_EMPTY:
      return {engine::RemoveResult::NotEmpty, ErrorText(error)};
    default:
      return {engine::RemoveResult::Failed, ErrorText(error)};
  }
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// The path the system resolves an open handle to, links followed; empty when
// it cannot tell.
std::wstring FinalPath(HANDLE handle) {
  return WithoutTrailingBackslashes(GrowingWide([&](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

KernelHandle OpenName(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
  return KernelHandle(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

// True when the held folder is no longer the one at `path`: moved away, with
// nothing or something else at its name now. Told by the file's identity, as
// the name a handle was opened with is not always brought up to date (Wine).
bool MovedAway(HANDLE held, const std::wstring& path) {
  KernelHandle now = OpenName(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION was, is;
  if (!now || !GetFileInformationByHandle(held, &was) || !GetFileInformationByHandle(now.get(), &is)) return true;
  return was.dwVolumeSerialNumber != is.dwVolumeSerialNumber || was.nFileIndexHigh != is.nFileIndexHigh ||
         was.nFileIndexLow != is.nFileIndexLow;
}

bool IsPlainFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Clears a read-only attribute (Windows Installer removes read-only files of
// its products too), then marks the open file or folder for deletion; a
// folder goes only when it is empty. On failure the attribute is put back.
engine::Removal DeleteOpened(HANDLE handle, DWORD attributes) {
  const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  FILE_BASIC_INFO kept{};  // zero times: left as they are
  if (readOnly) {
    kept.FileAttributes = attributes;
    FILE_BASIC_INFO writable{};
    writable.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
    if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable))
      return Outcome(GetLastError());
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return engine::RemoveResult::Removed;
  DWORD error = GetLastError();
  if (readOnly) SetFileInformationByHandle(handle, FileBasicInfo, &kept, sizeof kept);
  return Outcome(error);
}

// The same, as code page 936 text.
template <class Call>
std::string GrowingText(Call call) {
  return text936::WideToCp936(GrowingWide(call));
}

// True when a command script in code page 936 names `path` as the command
// interpreter reads it: in the console's code page, which starts as the OEM one.
bool ScriptCanName(std::wstring_view path) {
  if (GetOEMCP() == 936) return true;
  for (wchar_t c : path)
    if (c >= 0x80) return false;
  return true;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// An absolute path in the form the W calls take at any length.
std::wstring LongForm(const std::wstring& path) {
  if (path.rfind(kLongPrefix, 0) == 0) return path;
  if (path.rfind(L"\\\\", 0) == 0) return std::wstring(kLongUncPrefix) + path.substr(2);
  return std::wstring(kLongPrefix) + path;
}

// The path without the long-form prefix.
std::wstring WithoutLongPrefix(const std::wstring& path) {
  if (path.rfind(kLongUncPrefix, 0) == 0) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.rfind(kLongPrefix, 0) == 0) return path.substr(kLongPrefix.size());
  return path;
}

}  // namespace

struct Remover::HeldFolder {
  std::wstring path;
  KernelHandle handle;
};

// What removers side by side share: the anchors resolved and every folder
// on the way that one of them opened and checked, by its path.
struct Remover::Holds {
  std::mutex mutex;
  std::map<std::wstring, std::wstring> resolved;
  std::map<std::wstring, std::shared_ptr<const HeldFolder>> folders;
};

Remover::Remover(std::atomic<size_t>* folderOpens, std::shared_ptr<Holds> shared)
    : folderOpens_(folderOpens), shared_(std::move(shared)) {}

Remover::~Remover() = default;

std::wstring Remover::Resolved(const std::wstring& base, engine::Removal& failure) {
  std::unique_lock<std::mutex> lock;
  std::map<std::wstring, std::wstring>* resolved = &resolvedFolders_;
  if (shared_) {
    lock = std::unique_lock<std::mutex>(shared_->mutex);
    resolved = &shared_->resolved;
  }
  auto known = resolved->find(base);
  if (known != resolved->end()) return known->second;
  // "C:" alone would name drive C's current directory, not its root.
  KernelHandle baseHandle =
      OpenName(base.back() == L':' ? base + L"\\" : base, FILE_READ_ATTRIBUTES,
               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_FLAG_BACKUP_SEMANTICS);
  if (!baseHandle) {
    failure = Outcome(GetLastError());
    return {};
  }
  std::wstring final = FinalPath(baseHandle.get());
  if (final.empty()) {
    failure = {engine::RemoveResult::Failed, "where the folder is cannot be told: " + ErrorText(GetLastError())};
    return {};
  }
  return resolved->emplace(base, std::move(final)).first->second;
}

// Opened without following a link and held without delete sharing; it must
// not be a reparse point, by its handle (Windows) or by its name (Wine shows
// folder links only there). Removers that share their holds open it once:
// the others wait for the first to be done with it.
std::shared_ptr<const Remover::HeldFolder> Remover::Hold(const std::wstring& folderPath, engine::Removal& failure) {
  std::unique_lock<std::mutex> lock;
  if (shared_) {
    lock = std::unique_lock<std::mutex>(shared_->mutex);
    auto held = shared_->folders.find(folderPath);
    if (held != shared_->folders.end()) return held->second;
  }
  if (folderOpens_) ++*folderOpens_;
  KernelHandle handle = OpenName(folderPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (!handle) {
    failure = Outcome(GetLastError());
    return nullptr;
  }
  // Only the attributes: the whole BY_HANDLE_FILE_INFORMATION asks for the
  // volume as well, which costs Wine many times more.
  FILE_BASIC_INFO info;
  if (!GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &info, sizeof info) ||
      !IsPlainFolder(info.FileAttributes) || !IsPlainFolder(GetFileAttributesW(folderPath.c_str()))) {
    failure = engine::Removal::LinkOnTheWay("a link stands in its way at " + text936::WideToCp936(folderPath));
    return nullptr;
  }
  auto folder = std::make_shared<const HeldFolder>(HeldFolder{folderPath, std::move(handle)});
  if (shared_) shared_->folders.emplace(folderPath, folder);
  return folder;
}

// Removes `path` name by name from `anchor` (a leading part of it) down,
// never through a link. The folders on the way below the anchor are opened
// one by one without following a link and held open without delete sharing,
// so that none of them can be swapped for a link while they are held; none
// may be a reparse point, by its handle (Windows) or by its name (Wine shows
// folder links only there). They stay held after the removal, so that the
// next name in the same folders, the common case of a product's files, needs
// no new walk; what the next path does not share is let go first, unless
// removers side by side share their holds: then a folder stays held until
// the last of them is gone, so that rows of a file table that alternate
// between folders, or workers that take them in turn, cost no walk each.
// The last name is opened without delete sharing, so that its name keeps
// naming the opened file or folder while it is checked: it must not be a
// reparse point, and the system's own idea of where it is must be the
// anchor's plus the names. That catches a file link that the system follows anyway (Wine does)
// and any link on the way, a held folder swapped for one where the system
// lets a held folder be renamed (Wine does) included. When `path` is the
// anchor itself, or the anchor does not start it, only its last name is
// checked. Where each anchor resolves to is found once.
engine::Removal Remover::RemoveBelow(const std::string& anchor, const std::string& path, Kind kind, AtLink atLink) {
  const std::wstring target = WithoutTrailingBackslashes(text936::Cp936ToWide(path));
  std::wstring base = WithoutTrailingBackslashes(text936::Cp936ToWide(anchor));
  if (target.size() <= base.size() + 1 || target[base.size()] != L'\\' ||
      !SameName(std::wstring_view(target).substr(0, base.size()), base)) {
    size_t last = target.find_last_of(L'\\');
    if (last == std::wstring::npos) return {engine::RemoveResult::Failed, "not a full path"};
    base = target.substr(0, last);
  }
  if (base != heldBase_) {
    heldFolders_.clear();
    heldBase_ = base;
  }
  engine::Removal failure = engine::RemoveResult::Failed;
  std::wstring resolved = Resolved(base, failure);
  if (resolved.empty()) return failure;

  size_t depth = 0;  // folders on the way so far
  for (size_t start = base.size() + 1; start <= target.size();) {
    size_t end = target.find(L'\\', start);
    if (end == std::wstring::npos) end = target.size();
    const std::wstring name = target.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    resolved += L"\\" + name;
    if (end != target.size()) {
      const std::wstring folderPath = target.substr(0, end);
      if (depth < heldFolders_.size() && heldFolders_[depth]->path == folderPath) {
        ++depth;
        continue;
      }
      heldFolders_.resize(depth);
      std::shared_ptr<const HeldFolder> folder = Hold(folderPath, failure);
      if (!folder) return failure;
      heldFolders_.push_back(std::move(folder));
      ++depth;
      continue;
    }
    // The last name: a folder to remove must not be held by this removal itself.
    heldFolders_.resize(depth);
    KernelHandle handle = OpenName(target, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle) {
      const DWORD error = GetLastError();
      // Not found where its folder's name now leads is not gone when the
      // held folder itself went elsewhere: renamed away, perhaps with a link
      // put in its place, it took the file with it.
      if (IsNotFound(error) && depth > 0 && MovedAway(heldFolders_.back()->handle.get(), heldFolders_.back()->path))
        return engine::Removal::LinkOnTheWay("the folder it was in was moved away");
      return Outcome(error);
    }
    // By name, which asks Wine for far less than a question to the handle;
    // the name cannot be taken from the handle while it is open.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome(GetLastError());
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // The handle is the link itself only when the system did not follow
      // it (Wine follows folder links too), and then it says so itself.
      FILE_BASIC_INFO info;
      if (atLink != AtLink::RemoveItself ||
          !GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &info, sizeof info) ||
          !(info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return engine::RemoveResult::Link;
      return DeleteOpened(handle.get(), attributes);
    }
    const bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (isFolder != (kind == Kind::Folder))
      return {engine::RemoveResult::Failed, isFolder ? "a folder, not a file" : "a file, not a folder"};
    if (!SameName(FinalPath(handle.get()), resolved)) {
      // A link on the way, its held folder moved away, or else the name
      // itself a link that the system followed.
      if (depth > 0 && MovedAway(heldFolders_.back()->handle.get(), heldFolders_.back()->path))
        return engine::Removal::LinkOnTheWay("a link stands in its way");
      return engine::RemoveResult::Link;
    }
    return DeleteOpened(handle.get(), attributes);
  }
  return {engine::RemoveResult::Failed, "no name to remove"};
}


bool FileSystem::FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(text936::Cp936ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<engine::IFileReader> FileSystem::OpenForReading(const std::string& path, engine::FileSharing sharing) {
  return std::make_unique<DescriptionFileReader>(path, sharing);
}

engine::Removal Remover::RemoveFile(const std::string& anchor, const std::string& path) {
  return RemoveBelow(anchor, path, Kind::File, AtLink::Leave);
}

engine::Removal Remover::RemoveEmptyDirectory(const std::string& anchor, const std::string& path) {
  return RemoveBelow(anchor, path, Kind::Folder, AtLink::Leave);
}

engine::Removal Remover::RemoveToReplace(const std::string& path) {
  return RemoveBelow(std::string(), path, Kind::File, AtLink::RemoveItself);
}

engine::Removal FileSystem::RemoveFile(const std::string& anchor, const std::string& path) {
  return own_.RemoveFile(anchor, path);
}

engine::Removal FileSystem::RemoveEmptyDirectory(const std::string& anchor, const std::string& path) {
  return own_.RemoveEmptyDirectory(anchor, path);
}

std::unique_ptr<engine::IRemover> FileSystem::NewRemover() {
  std::lock_guard<std::mutex> lock(sharedMutex_);
  std::shared_ptr<Remover::Holds> shared = shared_.lock();
  if (!shared) shared_ = shared = std::make_shared<Remover::Holds>();
  return std::make_unique<Remover>(&folderOpens_, std::move(shared));
}

engine::Done FileSystem::ScheduleRemovalAtRestart(const std::string& path) {
  const std::wstring wide = WithoutTrailingBackslashes(text936::Cp936ToWide(path));
  SetLastError(ERROR_SUCCESS);
  if (MoveFileExW(wide.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return {true, {}};
  // Wine refuses a pending-rename list of the wrong type without a code.
  const DWORD error = GetLastError();
  return {false, error ? ErrorText(error) : "the system's list of removals at restart cannot take it"};
}

void FileSystem::WriteNewTextFile(const std::string& path, const std::string& bytes) {
  // Writing through a link would put the batch, and its "del %0", at the
  // link's target. What cannot be removed safely makes the exclusive creation
  // fail, and that is reported like any failure to write.
  own_.RemoveToReplace(path);
  KernelHandle file(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw engine::FileWriteError(path + ": " + ErrorText(GetLastError()));
  DWORD written = 0;
  BOOL wrote = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  DWORD error = wrote && written != bytes.size() ? ERROR_DISK_FULL : GetLastError();
  bool closed = file.Close();
  if (!closed) error = GetLastError();
  if (!wrote || !closed || written != bytes.size()) throw engine::FileWriteError(path + ": " + ErrorText(error));
}

std::string FileSystem::WindowsDirectory() {
  return GrowingText([](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); });
}

std::string FileSystem::SystemDirectory() {
  return GrowingText([](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); });
}

std::string FileSystem::FullPath(const std::string& path) {
  std::wstring wide = text936::Cp936ToWide(path);
  return GrowingText([&](wchar_t* buffer, UINT size) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
}

// The command interpreter takes a path of MAX_PATH characters or more only in
// its long form (\\?\...), and Wine's not even so: such a path is named by
// its short form when that is shorter, else by its long form.
std::string FileSystem::PathForCommandScript(const std::string& path) {
  std::wstring wide = text936::Cp936ToWide(path);
  const bool tooLong = wide.size() >= MAX_PATH;
  if (!tooLong && ScriptCanName(wide)) return path;
  if (tooLong) wide = LongForm(GrowingWide([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
  }));
  std::wstring shortPath =
      WithoutLongPrefix(GrowingWide([&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(wide.c_str(), buffer, size); }));
  if (!shortPath.empty() && shortPath.size() < MAX_PATH && ScriptCanName(shortPath))
    return text936::WideToCp936(shortPath);
  return tooLong ? text936::WideToCp936(wide) : path;
}

}  // namespace win32
