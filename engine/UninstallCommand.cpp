/*
 * Builds the quoted command line and, for a .bat or .cmd program only, escapes it as a whole or
 * refuses it with nullopt.
 */
#include "engine/UninstallCommand.h"

#include <string_view>

#include "platform/text/Text936.h"

namespace engine {

namespace {

bool IsCommandScript(const std::string& program) {
  const std::string extension = text936::AsciiUpper(text936::ExtractFileExt(program));
  return extension == ".BAT" || extension == ".CMD";
}

// Text the command interpreter passes on to a script unchanged; nullopt when
// no escape can keep it so.
std::optional<std::string> EscapedForScript(std::string_view text) {
  constexpr std::string_view kSyntax = "&|<>^()";
  constexpr std::string_view kNeverSafe = "%!\r\n";
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size();) {
    // A double-byte character is copied whole, since its second byte may equal "|" or "^" without
    // being syntax.
    const size_t length = text936::CharLength(text, i);
    if (length == 1) {
      const char c = text[i];
      if (kNeverSafe.find(c) != std::string_view::npos) return std::nullopt;
      if (c == '"') quoted = !quoted;
      // Outside quotes a&b becomes a^&b; between quotes the "^" would reach the script as text.
      if (!quoted && kSyntax.find(c) != std::string_view::npos) out += '^';
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

}  // namespace

std::optional<std::string> UninstallCommandLine(const std::string& program, const std::string& arguments) {
  const std::string commandLine = "\"" + program + "\" " + arguments;
  if (!IsCommandScript(program)) return commandLine;
  // The program's path is checked too: its quotes keep "&" as it is, but a "%" in it gives
  // nullopt.
  return EscapedForScript(commandLine);
}

}  // namespace engine
