// desctool: packs, dumps and describes description files.
#include <cstdio>
#include <exception>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/desctool/DescTool.h"
#include "engine/DescriptionFile.h"
#include "tools/desctool/DescriptionWriter.h"
#include "platform/text/Encoding.h"
#include "tools/desctool/FileIO.h"
#include "tools/desctool/Plan.h"
#include "engine/ProductInfo.h"
#include "platform/xml/XmlDocument.h"

namespace desctool {
namespace {

const char kUsage[] =
    "usage: desctool pack INPUT.xml OUT [--image PROGRAM]\n"
    "       desctool dump DESC [--utf8]\n"
    "       desctool info DESC\n"
    "       desctool plan DESC      (Windows: what an uninstall run would do here)\n";

struct UsageError : std::exception {};

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Pack(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--image")) throw UsageError();
  std::string image = args.size() == 5 ? ReadFileBytes(args[4]) : std::string();
  WriteFileBytes(args[2], PackDescription(ReadFileBytes(args[1]), image));
  return 0;
}

std::string Inflate(const std::string& path) { return engine::InflateDescription(ReadFileBytes(path)); }

// Where the XML declaration of `text` names its encoding: offset and length
// of the name; length 0 when there is none.
std::pair<size_t, size_t> DeclaredEncoding(const std::string& text) {
  if (text.compare(0, 5, "<?xml") != 0) return {0, 0};
  size_t end = text.find("?>");
  size_t key = text.find("encoding");
  if (end == std::string::npos || key == std::string::npos || key > end) return {0, 0};
  size_t open = text.find_first_of("\"'", key);
  size_t close = open == std::string::npos ? open : text.find(text[open], open + 1);
  if (close == std::string::npos || close > end) return {0, 0};
  return {open + 1, close - open - 1};
}

// The document re-encoded as UTF-8, its declaration saying so.
std::string AsUtf8Document(const std::string& text) {
  std::string utf8;
  bool bom = text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
  auto [at, length] = DeclaredEncoding(text);
  if (bom)
    utf8 = text936::Cp936ToUtf8(text936::ToCp936(text, "UTF-16"));
  else if (length == 0)
    return text;
  else
    utf8 = text936::Cp936ToUtf8(text936::ToCp936(text, text.substr(at, length)));
  // The declaration is ASCII: find it again in the converted text.
  std::tie(at, length) = DeclaredEncoding(utf8);
  return length ? utf8.replace(at, length, "UTF-8") : utf8;
}

int Dump(const std::vector<std::string>& args) {
  bool utf8 = args.size() == 3 && args[2] == "--utf8";
  if (args.size() != 2 && !utf8) throw UsageError();
  std::string text = Inflate(args[1]);
  Print(utf8 ? AsUtf8Document(text) : text);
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

int Info(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError();
  engine::MemoryFileReader reader(ReadFileBytes(args[1]));
  xml::Document document;
  engine::LoadDescription(reader, document);
  engine::ProductInfo product = engine::ReadProductInfo(document);
  const xml::Node* root = document.DocumentElement();

  // 安装文件夹, 系统文件夹, 开始菜单
  const xml::Node* installRoot = Path(root, {"PrdFold", "FoldList", "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0"});
  const xml::Node* systemRoot = Path(root, {"PrdFold", "FoldList", "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0"});
  const xml::Node* startRoot = Path(root, {"StartFold", "FoldList", "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5"});
  size_t folders = (installRoot ? 1 + CountDescendants(installRoot) : 0) +
                   (systemRoot ? 1 + CountDescendants(systemRoot) : 0) + CountDescendants(startRoot);
  auto records = [](const xml::Node* list) { return list ? list->ChildCount() : 0; };
  size_t files = records(Path(root, {"PrdFold", "FileList"}));
  size_t shortcuts = records(Path(root, {"StartFold", "FileList"})) + records(Path(root, {"Desktop"}));
  size_t commands = records(Path(root, {"UnInstallOper"}));

  Print("name:      " + ToConsole(product.name) + "\n");
  Print("caption:   " + ToConsole(product.caption) + "\n");
  Print("code:      " + ToConsole(product.code) + "\n");
  Print("folders:   " + std::to_string(folders) + "\n");
  Print("files:     " + std::to_string(files) + "\n");
  Print("shortcuts: " + std::to_string(shortcuts) + "\n");
  Print("commands:  " + std::to_string(commands) + "\n");
  return 0;
}

int Plan(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError();
  return RunPlan(args[1]);
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  try {
    if (args.empty()) throw UsageError();
    if (args[0] == "pack") return Pack(args);
    if (args[0] == "dump") return Dump(args);
    if (args[0] == "info") return Info(args);
    if (args[0] == "plan") return Plan(args);
    throw UsageError();
  } catch (const UsageError&) {
    std::fputs(kUsage, stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desctool: %s\n", ToConsole(e.what()).c_str());
    return 1;
  }
}

}  // namespace desctool
