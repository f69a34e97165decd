// desctool: packs, dumps and describes description files.
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/ProductInfo.h"
#include "engine/UninstallEngine.h"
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

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::vector<std::string> args;  // the command and its arguments, without --utf8
  bool utf8 = false;
};

void Print(const Options& o, const std::string& text) { WriteText(Stream::Out, text, o.utf8); }

// Pack refuses what the uninstaller would refuse, and says why.
void CheckForPacking(const std::string& path, const std::string& xmlText) {
  auto refuse = [&](const std::string& why) { throw std::runtime_error(path + ": not packed: " + why); };
  xml::Document document;
  try {
    document.Load(xmlText);
  } catch (const xml::ParseError& e) {
    refuse(std::string("the XML does not parse: ") + e.what());
  }
  engine::ProductInfo product;
  try {
    product = engine::ReadProductInfo(document);
  } catch (const engine::DescriptionError& e) {
    refuse(std::string(e.what()) + "; the root needs PrdInfo with PrdNm and PrdCode");
  }
  if (product.name.empty()) refuse("PrdNm is empty; the uninstaller's caption would name no product");
  try {
    engine::CheckNamesBecomingPaths(*document.DocumentElement());
  } catch (const engine::RunError& e) {
    refuse(std::string(e.what()) + "; the uninstaller would refuse to run");
  }
}

int Pack(const Options& o) {
  const auto& a = o.args;
  if (a.size() != 3 && !(a.size() == 5 && a[3] == "--image")) throw UsageError("pack takes INPUT.xml OUT [--image PROGRAM]");
  std::string xmlText = ReadFileBytes(a[1]);
  CheckForPacking(a[1], xmlText);
  std::string image = a.size() == 5 ? ReadFileBytes(a[4]) : std::string();
  WriteFileBytes(a[2], engine::PackDescription(xmlText, image));
  return 0;
}

// The document re-encoded as UTF-8, every character kept, its declaration
// saying so.
std::string AsUtf8Document(const std::string& text) {
  bool bom = text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
  std::string utf8;
  if (bom) {
    utf8 = text936::ToUtf8(text, "UTF-16");
  } else {
    xml::Declaration declared = xml::ReadDeclaration(text);
    if (declared.encoding.empty()) return text;
    utf8 = text936::ToUtf8(text, declared.encoding);
  }
  // The declaration is ASCII: read it again in the converted text.
  xml::Declaration d = xml::ReadDeclaration(utf8);
  return d.encoding.empty() ? utf8 : utf8.replace(d.encodingAt, d.encoding.size(), "UTF-8");
}

int Dump(const Options& o) {
  if (o.args.size() != 2) throw UsageError("dump takes DESC");
  std::string text = engine::InflateDescription(*OpenDescription(o.args[1]));
  WriteBytes(Stream::Out, o.utf8 ? AsUtf8Document(text) : text);
  return 0;
}

// Element descendants of `node`, at any depth.
size_t CountDescendants(const xml::Node* node) {
  if (!node) return 0;
  size_t n = 0;
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    const xml::Node& child = node->Child(i);
    if (child.IsElement()) n += 1 + CountDescendants(&child);
  }
  return n;
}

const xml::Node* Path(const xml::Node* node, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!node) return nullptr;
    node = node->FindChild(name);
  }
  return node;
}

int Info(const Options& o) {
  namespace n = engine::names;
  if (o.args.size() != 2) throw UsageError("info takes DESC");
  const engine::DescriptionRead read = ReadDescriptionFile(o.args[1]);
  const engine::ProductInfo& product = read.product;
  const xml::Node* root = read.document.DocumentElement();

  const xml::Node* installRoot = Path(root, {n::kPrdFold, n::kFoldList, n::kInstallFolderRoot});
  const xml::Node* systemRoot = Path(root, {n::kPrdFold, n::kFoldList, n::kSystemFolderRoot});
  const xml::Node* startRoot = Path(root, {n::kStartFold, n::kFoldList, n::kStartMenuRoot});
  size_t folders = (installRoot ? 1 + CountDescendants(installRoot) : 0) +
                   (systemRoot ? 1 + CountDescendants(systemRoot) : 0) + CountDescendants(startRoot);
  auto records = [](const xml::Node* list) { return list ? list->ChildCount() : 0; };
  size_t files = records(Path(root, {n::kPrdFold, n::kFileList}));
  size_t shortcuts = records(Path(root, {n::kStartFold, n::kFileList})) + records(Path(root, {n::kDesktop}));
  size_t commands = records(Path(root, {n::kUnInstallOper}));

  Print(o, "name:      " + product.name + "\n");
  Print(o, "caption:   " + product.caption + "\n");
  Print(o, "code:      " + product.code + "\n");
  Print(o, "folders:   " + std::to_string(folders) + "\n");
  Print(o, "files:     " + std::to_string(files) + "\n");
  Print(o, "shortcuts: " + std::to_string(shortcuts) + "\n");
  Print(o, "commands:  " + std::to_string(commands) + "\n");
  return 0;
}

int Plan(const Options& o) {
  if (o.args.size() != 2) throw UsageError("plan takes DESC");
  return RunPlan(o.args[1], o.utf8);
}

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
    WriteText(Stream::Err, std::string("desctool: ") + e.what() + "\n", o.utf8);
    return 1;
  }
}

}  // namespace desctool
