// The registry through the W API. Key paths, value names and values are code
// page 936 text, converted at the call.
#pragma once

#include "engine/Ports.h"

namespace win32 {

// Absent is what the system calls "file not found" for the key or the value;
// every other failure is Unreadable with the system's text.
class Registry : public engine::IRegistry {
 public:
  engine::Done CreateKey(engine::RegRoot root, const std::string& path) override;
  engine::RegRead<bool> KeyState(engine::RegRoot root, const std::string& path) override;
  engine::RegRead<std::vector<std::string>> SubkeyNames(engine::RegRoot root, const std::string& path) override;
  // REG_SZ and REG_EXPAND_SZ values (not expanded); a value of any other type
  // is Unreadable.
  engine::RegRead<std::string> ReadString(engine::RegRoot root, const std::string& path,
                                          const std::string& valueName) override;
  // The reason is the system's, preceded by the subkey's name ("subkey
  // A\B: ...") when a key below `path` is what could not go.
  engine::Done DeleteKeyTree(engine::RegRoot root, const std::string& path) override;
};

}  // namespace win32
