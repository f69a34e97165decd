// The self-removal batch: a small command script that deletes the program
// file and the description file once the program has ended, then itself.
#pragma once

#include <string>

namespace engine {

// Written into the current directory; an existing file of that name is replaced.
inline constexpr char kBatchFileName[] = "deleteFile.bat";

// The batch's bytes: six lines, each ending with CR LF. Every "%" of the two
// paths is doubled, because the command interpreter would otherwise expand
// "%...%" inside them into another text, and another file could be deleted.
std::string SelfRemovalBatch(const std::string& programPath, const std::string& descriptionFile);

// The command line that runs `batchPath` (absolute) through the system's own
// command interpreter in `systemDirectory`, with AutoRun commands disabled.
// The path is quoted twice: the interpreter strips the outer pair, and the
// inner pair keeps a path with blanks or "(" ")" (as in "Program Files (x86)")
// in one piece.
std::string BatchCommandLine(const std::string& systemDirectory, const std::string& batchPath);

}  // namespace engine
