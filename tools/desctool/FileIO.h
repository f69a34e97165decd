// The few file and console operations desctool needs, one implementation per platform.
#pragma once

#include <memory>
#include <string>

#include "engine/DescriptionFile.h"

namespace desctool {

// Whole-file read and write; both throw std::runtime_error naming the file.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The file opened for reads at given offsets, so that a description at the end
// of a large program image costs only the bytes of its tail. Throws
// std::runtime_error naming the file when it cannot be opened.
std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path);

enum class Stream { Out, Err };

// Writes code page 936 text as this platform shows it. A Windows console gets
// it through the wide-character console call; otherwise, output in UTF-8 when
// `utf8` is set (always on Linux), else the code page 936 bytes unchanged.
void WriteText(Stream stream, const std::string& cp936, bool utf8);

// Code page 936 text in UTF-8; text that is not code page 936 (a path given
// in UTF-8) as it is.
std::string InUtf8(const std::string& cp936);

// Writes bytes exactly as given.
void WriteBytes(Stream stream, const std::string& bytes);

}  // namespace desctool
