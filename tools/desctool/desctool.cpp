// desctool: packs, dumps and describes description files.
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/DescriptionFile.h"
#include "engine/InstallDescription.h"
#include "platform/text/Encoding.h"
#include "platform/xml/XmlDocument.h"
#include "tools/desctool/DescTool.h"
#include "tools/desctool/DescriptionInput.h"
#include "tools/desctool/FileIO.h"
#include "tools/desctool/Plan.h"

namespace desctool {
namespace {

const char kUsage[] =
    "usage: desctool COMMAND ARGUMENTS [--utf8]\n"
    "  pack INPUT.xml OUT [--image PROGRAM]\n"
    "                 check the install description and write it as a description file\n"
    "                 (behind PROGRAM's bytes when given)\n"
    "  dump DESC      the stored install description, its GB2312 bytes unchanged;\n"
    "                 with --utf8 re-encoded as UTF-8\n"
    "  info DESC      product name, code and counts, as the uninstaller reads them\n"
    "  plan DESC      (Windows) what an uninstall run would do on this machine\n"
    "  --utf8         output in UTF-8 where it goes to a pipe or a file\n";

// A mistake in the command line itself. Main catches it ahead of std::exception, to add the usage
// text and return 2 instead of 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  // args[0] is the command, so the commands' size checks count it: `info DESC` has size 2.
  std::vector<std::string> args;  // the command and its arguments, without --utf8
  bool utf8 = false;
};

void Print(const Options& o, const std::string& text) { WriteText(Stream::Out, text, o.utf8); }

// Pack refuses what the uninstaller would refuse, and says why.
void CheckForPacking(const std::string& path, const std::string& xmlText) {
  // Throws on every call, so the catch blocks below never carry on with a document that failed to
  // load.
  auto refuse = [&](const std::string& why) { throw std::runtime_error(path + ": not packed: " + why); };
  xml::Document document;
  try {
    document.Load(xmlText);
  } catch (const xml::ParseError& e) {
    refuse(std::string("the XML does not parse: ") + e.what());
  }
  engine::TInstallDescription description;
  try {
    // Building the description applies the engine's own loading rules. It takes the document over,
    // so nothing may use document afterwards.
    description = engine::TInstallDescription(std::move(document));
  } catch (const engine::DescriptionError& e) {
    refuse(std::string(e.what()) + "; the uninstaller would not load it");
  }
  // This check is pack's own, made on a description that has already loaded.
  if (description.Product().name.empty()) refuse("PrdNm is empty; the uninstaller's caption would name no product");
}

int Pack(const Options& o) {
  const auto& a = o.args;
  // The image option is accepted only behind the two paths, as in `pack in.xml out --image
  // app.exe`. --utf8 does not upset the count, since Parse has taken it out.
  if (a.size() != 3 && !(a.size() == 5 && a[3] == "--image")) throw UsageError("pack takes INPUT.xml OUT [--image PROGRAM]");
  std::string xmlText = ReadFileBytes(a[1]);
  // Checked before the output is opened, because opening it for writing empties an existing file:
  // a refused document leaves OUT as it was.
  CheckForPacking(a[1], xmlText);
  std::string image = a.size() == 5 ? ReadFileBytes(a[4]) : std::string();
  // By now both inputs are in memory and closed, so OUT may even be the same file as PROGRAM.
  WriteFileBytes(a[2], engine::PackDescription(xmlText, image));
  return 0;
}

// The document re-encoded as UTF-8, every character kept, its declaration
// saying so.
std::string AsUtf8Document(const std::string& text) {
  // FF FE or FE FF at the start marks UTF-16. There each ASCII character takes two bytes, so such
  // text is converted by its mark first and its declaration read only afterwards.
  bool bom = text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
  std::string utf8;
  if (bom) {
    utf8 = text936::ToUtf8(text, "UTF-16");
  } else {
    xml::Declaration declared = xml::ReadDeclaration(text);
    // With no encoding named there is nothing to convert from, and XML without a mark or a named
    // encoding is UTF-8 by default.
    if (declared.encoding.empty()) return text;
    utf8 = text936::ToUtf8(text, declared.encoding);
  }
  // The declaration is ASCII: read it again in the converted text.
  xml::Declaration d = xml::ReadDeclaration(utf8);
  // The offset counts bytes of the converted text, which is why the declaration was read again.
  // Replacing GB2312 with UTF-8 shortens the document by one byte.
  return d.encoding.empty() ? utf8 : utf8.replace(d.encodingAt, d.encoding.size(), "UTF-8");
}

int Dump(const Options& o) {
  if (o.args.size() != 2) throw UsageError("dump takes DESC");
  // The text is inflated but not loaded as a description, so a document the uninstaller refuses
  // can still be looked at. The temporary reader lives until this statement ends, and the text is
  // a string of its own.
  std::string text = engine::InflateDescription(*OpenDescription(o.args[1]));
  // WriteBytes even on a console, so that no further conversion touches the document.
  WriteBytes(Stream::Out, o.utf8 ? AsUtf8Document(text) : text);
  return 0;
}

// The folders of `tree` below its root, at any depth.
size_t CountSubfolders(const engine::FolderRecord& tree) {
  size_t n = 0;
  // Each subfolder adds one plus what lies below it. A root holding A and B, with C inside A,
  // gives 2 + 1 = 3; a tree without subfolders gives 0.
  for (const engine::FolderRecord& sub : tree.subfolders) n += 1 + CountSubfolders(sub);
  return n;
}

int Info(const Options& o) {
  if (o.args.size() != 2) throw UsageError("info takes DESC");
  // Kept as a named local because description refers into it until the last line is printed.
  const engine::DescriptionRead read = ReadDescriptionFile(o.args[1]);
  const engine::TInstallDescription& description = read.description;
  const engine::ProductInfo& product = description.Product();

  // The install and system roots are folders of the product; the start-menu
  // root is the user's Programs folder.
  const size_t folders = 1 + CountSubfolders(description.InstallTree()) + 1 +
                         CountSubfolders(description.SystemTree()) + CountSubfolders(description.StartMenuTree());
  const size_t shortcuts = description.StartMenuShortcuts().size() + description.DesktopShortcuts().size();

  Print(o, "name:      " + product.name + "\n");
  Print(o, "caption:   " + product.caption + "\n");
  Print(o, "code:      " + product.code + "\n");
  // Three folders below the install root, none below the system root and two in the start menu
  // print 1 + 3 + 1 + 0 + 2 = 7.
  Print(o, "folders:   " + std::to_string(folders) + "\n");
  Print(o, "files:     " + std::to_string(description.FileCount()) + "\n");
  Print(o, "shortcuts: " + std::to_string(shortcuts) + "\n");
  Print(o, "commands:  " + std::to_string(description.Commands().size()) + "\n");
  return 0;
}

int Plan(const Options& o) {
  if (o.args.size() != 2) throw UsageError("plan takes DESC");
  // The exit code is the plan's own: on Windows, 1 when the run would stop with an error.
  // Elsewhere RunPlan throws, and Main turns that into 1 as well.
  return RunPlan(o.args[1], o.utf8);
}

// Takes --utf8 out wherever it stands, so `--utf8 dump x` and `dump x --utf8` come out alike.
// Anything else keeps its order, unknown options included, and is left to the commands' own
// checks.
Options Parse(const std::vector<std::string>& args) {
  Options o;
  for (const std::string& arg : args) {
    if (arg == "--utf8")
      o.utf8 = true;
    else
      o.args.push_back(arg);
  }
  return o;
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  // Parsed outside the try block because both handlers need o.utf8 to write their message.
  const Options o = Parse(args);
  try {
    if (o.args.empty()) throw UsageError("no command given");
    const std::string& command = o.args[0];
    if (command == "pack") return Pack(o);
    if (command == "dump") return Dump(o);
    if (command == "info") return Info(o);
    if (command == "plan") return Plan(o);
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const UsageError& e) {
    WriteText(Stream::Err, std::string("desctool: ") + e.what() + "\n" + kUsage, o.utf8);
    return 2;
  } catch (const std::exception& e) {
    // Failures of reading, checking, packing and planning end here, with the message alone and no
    // usage text.
    WriteText(Stream::Err, std::string("desctool: ") + e.what() + "\n", o.utf8);
    return 1;
  }
}

}  // namespace desctool
