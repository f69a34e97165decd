// Reading a description file: the one way the uninstaller, its quiet run and
// desctool read one. A file that does not end with the description trailer
// is not a description file, which ends the uninstaller without a window
// (1619, no description could be opened); a file that has the trailer and
// does not load is an error that names what is wrong.
#pragma once

#include <memory>
#include <string>

#include "engine/DescriptionFile.h"
#include "engine/InstallDescription.h"
#include "engine/Ports.h"

namespace engine {

// A description that inflated, and then did not parse or did not serve a run
// (TInstallDescription): its stored text can be looked at.
struct DocumentError : DescriptionError {
  using DescriptionError::DescriptionError;
};

// What reading a description file found: no file, a file that is not a
// description file, or a description, loaded, with the file it came from
// kept open as long as the read lives.
struct DescriptionRead {
  enum class Found { NoFile, NotDescription, Description };
  Found found = Found::NoFile;
  TInstallDescription description;
  std::unique_ptr<IFileReader> stream;
};

// The description in the open `file`: NotDescription without the trailer,
// else the loaded description, which keeps the file. Throws DescriptionError
// when the file cannot be read or the stream does not inflate, DocumentError
// when what it holds does not serve.
DescriptionRead ReadDescription(std::unique_ptr<IFileReader> file);

// The uninstaller's read of the description file at `path`, which its caller
// found: the file is held without sharing from then on. NoFile for an empty
// path, or a file that is gone; DescriptionError, with the system's reason,
// for a file that is there and cannot be opened. Touches nothing but the file, so that it may
// take place on another thread while the window is built.
DescriptionRead ReadDescriptionFile(IFileSystem& files, const std::string& path);

}  // namespace engine
