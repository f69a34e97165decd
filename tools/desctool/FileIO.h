// The few file and console operations desctool needs, one implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace desctool {

// Whole-file read and write; both throw std::runtime_error naming the file.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Code page 936 text as this platform's console shows it: UTF-8 on Linux, the
// bytes unchanged on Windows.
std::string ToConsole(const std::string& cp936);

}  // namespace desctool
