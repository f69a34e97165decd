// The registry through the W API. Key paths, value names and values are code
// page 936 text, converted at the call.
#pragma once

#include "engine/Ports.h"

namespace win32 {

class Registry : public engine::IRegistry {
 public:
  bool CreateKey(engine::RegRoot root, const std::string& path) override;
  bool KeyExists(engine::RegRoot root, const std::string& path) override;
  std::optional<std::vector<std::string>> SubkeyNames(engine::RegRoot root, const std::string& path) override;
  // REG_SZ and REG_EXPAND_SZ values (not expanded); a value of any other type
  // throws ValueTypeError.
  std::optional<std::string> ReadString(engine::RegRoot root, const std::string& path,
                                        const std::string& valueName) override;
  // The reason is the system's, preceded by the subkey's name ("subkey
  // A\B: ...") when a key below `path` is what could not go.
  engine::Done DeleteKeyTree(engine::RegRoot root, const std::string& path) override;
};

}  // namespace win32
