// Path rules of the engine that the text helpers leave to it. Code page 936
// aware: a trail byte equal to "\" is never taken for a separator.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The path with a "\" appended unless it already ends with one.
std::string IncludeTrailingBackslash(std::string_view path);

// The text up to and including its first "\" (the drive root of C:\WINDOWS is
// C:\); empty when there is no "\".
std::string UpToFirstBackslash(std::string_view path);

// The folder part of `path`: up to and including its last "\" or ":"; empty
// when there is neither.
std::string ExtractFilePath(std::string_view path);

// True for a path that does not depend on the current drive or directory: a
// drive letter with ":\" (C:\Apps) or a network path (\\server\share).
bool IsAbsolutePath(std::string_view path);

// True when `name` can stand as one component of a path without reaching
// outside its folder: no "\", "/" or ":" in it, and neither "." nor "..".
bool IsSafePathComponent(std::string_view name);

}  // namespace engine
