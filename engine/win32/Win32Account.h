// The account this process runs under, from its token, and its environment.
#pragma once

#include <string>

#include "engine/Ports.h"

namespace win32 {

class Account : public engine::IAccount {
 public:
  // A token that cannot be queried counts as an ordinary user's: the run then
  // works in the current user's folders, as it always did.
  bool IsLocalSystem() override;
  // ExpandEnvironmentStrings.
  std::string ExpandEnvironment(const std::string& text) override;
};

// True when `sid` (a PSID) is the well-known SID of LocalSystem, S-1-5-18.
bool IsLocalSystemSid(void* sid);

}  // namespace win32
