// The layering of the tree: a folder includes only folders listed below its
// own in the README's Layout table (its own included). The table is read from
// the README itself, so the rule and its documentation cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder (with its trailing slash) -> row of the Layout table, 0 at the top.
using LayerTable = std::map<std::string, int>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders named in backticks in the first cell of each row of the table
// that follows the "## Layout" heading.
LayerTable ReadLayers(const std::string& readme) {
  LayerTable layers;
  std::istringstream in(readme.substr(readme.find("\n## Layout")));
  const std::regex folder("`([^`]+/)`");
  std::string line;
  int row = 0;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    const std::string firstCell = line.substr(1, line.find('|', 1) - 1);
    bool named = false;
    for (std::sregex_iterator m(firstCell.begin(), firstCell.end(), folder), end; m != end; ++m) {
      layers[(*m)[1]] = row;
      named = true;
    }
    if (named) ++row;
  }
  return layers;
}

// The table folder a path lies in: the longest one it starts with ("" when none).
std::string LayerOf(const LayerTable& layers, const std::string& path) {
  std::string best;
  for (const auto& [folder, row] : layers)
    if (path.rfind(folder, 0) == 0 && folder.size() > best.size()) best = folder;
  return best;
}

// Empty when the file in `file` (a path from the top of the tree) may include
// `include`, else why not.
std::string Violation(const LayerTable& layers, const std::string& file, const std::string& include) {
  const std::string own = LayerOf(layers, file);
  const std::string target = LayerOf(layers, include);
  if (target.empty()) return "names no folder of the Layout table";
  if (layers.at(target) < layers.at(own)) return "points up from " + own + " to " + target;
  return {};
}

std::vector<std::string> QuotedIncludes(const std::string& source) {
  static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
  std::vector<std::string> found;
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, include)) found.push_back(m[1]);
  }
  return found;
}

const LayerTable& Layers() {
  static const LayerTable layers = ReadLayers(ReadFile(fs::path(SOURCE_DIR) / "README.md"));
  return layers;
}

TEST(IncludeRule, TheReadmeTableListsTheLayersTopDown) {
  const LayerTable& layers = Layers();
  ASSERT_EQ(layers.count("tests/"), 1u);
  ASSERT_EQ(layers.count("engine/win32/"), 1u);
  EXPECT_LT(layers.at("tests/"), layers.at("forms/"));
  EXPECT_LT(layers.at("forms/"), layers.at("styles/"));
  EXPECT_LT(layers.at("engine/win32/"), layers.at("engine/"));
  EXPECT_LT(layers.at("platform/ui/"), layers.at("platform/win32/"));
  EXPECT_EQ(layers.at("scripts/"), layers.at("cmake/"));
}

struct RuleCase {
  const char* file;
  const char* include;
  bool allowed;
};

class IncludeRuleCases : public testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRuleCases, AFolderIncludesItsOwnAndTheFoldersBelow) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(Violation(Layers(), c.file, c.include).empty(), c.allowed) << c.file << " -> " << c.include;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncludeRuleCases,
    testing::Values(RuleCase{"forms/StandFrm.cpp", "platform/ui/Forms.h", true},
                    RuleCase{"forms/StandFrm.cpp", "forms/StandFrm.h", true},
                    RuleCase{"platform/ui/Controls.cpp", "forms/PacRootFrm.h", false},
                    RuleCase{"styles/VXButtonStyle.cpp", "forms/PacRootFrm.h", false},
                    // engine/win32/ sits above engine/: the longer folder decides.
                    RuleCase{"engine/win32/Files.cpp", "engine/Ports.h", true},
                    RuleCase{"engine/Tables.cpp", "engine/win32/Files.h", false},
                    RuleCase{"platform/text/Text936.cpp", "platform/ui/Types.h", false},
                    RuleCase{"tests/windows/style_test.cpp", "styles/VXButtonStyle.h", true},
                    RuleCase{"engine/Tables.cpp", "Tables.h", false}));

TEST(IncludeRule, EveryIncludeOfTheTreePointsDown) {
  const fs::path top(SOURCE_DIR);
  int files = 0;
  for (const auto& [folder, row] : Layers()) {
    if (!fs::is_directory(top / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c" && ext != ".rc")) continue;
      const std::string file = fs::relative(entry.path(), top).generic_string();
      // A file of a nested table folder is checked once, as part of its own.
      if (LayerOf(Layers(), file) != folder) continue;
      ++files;
      for (const std::string& include : QuotedIncludes(ReadFile(entry.path())))
        EXPECT_EQ(Violation(Layers(), file, include), "") << file << " includes " << include;
    }
  }
  EXPECT_GT(files, 100) << "the tree was not found at " << SOURCE_DIR;
}

}  // namespace
