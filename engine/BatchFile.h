// The self-removal batch: a small command script that deletes the program
// file and the description file once the program has ended, then itself.
#pragma once

#include <string>

namespace engine {

// Written into the current directory, replacing a file of that name.
inline constexpr char kBatchFileName[] = "deleteFile.bat";

// How often and how far apart the batch tries to delete the program file: a
// file that can never be deleted (read-only, or denied) must not keep a hidden
// command interpreter busy forever.
inline constexpr int kBatchTries = 120;
inline constexpr int kBatchPauseSeconds = 1;

// The batch's bytes, each line ending with CR LF: delete the program file and
// the description file, and while the program file is still there (its
// program has not ended yet) pause with the ping program of `systemDirectory`
// and try again, at most kBatchTries times; then delete the batch itself.
// Every "%" of the paths is doubled, because the command interpreter would
// otherwise expand "%...%" inside them into another text, and another file
// could be deleted.
std::string SelfRemovalBatch(const std::string& programPath, const std::string& descriptionFile,
                             const std::string& systemDirectory);

// The command line that runs kBatchFileName from the current directory
// through the system's own command interpreter in `systemDirectory`: AutoRun
// commands disabled (/d) and delayed expansion off (/v:off), so that "!" in
// the batch's paths stays literal.
std::string BatchCommandLine(const std::string& systemDirectory);

}  // namespace engine
