// The large install description both start-up benchmarks load: 50,000 file
// records in 200 folders, GB2312, with Chinese folder and file names, in the
// installers' layout, with every section a run needs.
#pragma once

#include <string>

#include "engine/DescriptionNames.h"

namespace bench {

inline constexpr int kFiles = 50000;
inline constexpr int kFolders = 200;

// A GB2312 description in the installers' layout, with Chinese folder and file names.
inline std::string LargeDescription() {
  namespace n = engine::names;
  auto open = [](const char* name) { return std::string("<") + name + ">"; };
  auto close = [](const char* name) { return std::string("</") + name + ">"; };
  const std::string data = "\xCA\xFD\xBE\xDD";    // 数据
  const std::string report = "\xB1\xA8\xB1\xED";  // 报表
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n" + open(n::kRoot) + "\r\n";
  xml += "  " + open(n::kPrdInfo) + "\r\n    " + open(n::kPrdNm) + "Bench " + report + close(n::kPrdNm) + "\r\n    " +
         open(n::kPrdCode) + "{BENCH}" + close(n::kPrdCode) + "\r\n  " + close(n::kPrdInfo) + "\r\n";
  xml += "  " + open(n::kPrdFold) + "\r\n    " + open(n::kFoldList) + "\r\n      <" + n::kInstallFolderRoot + " " +
         n::kTag + "=\"1\">\r\n";
  for (int f = 0; f < kFolders; ++f)
    xml += "        <" + data + std::to_string(f) + " " + n::kTag + "=\"" + std::to_string(100 + f) + "\"/>\r\n";
  xml += "      " + close(n::kInstallFolderRoot) + "\r\n      <" + n::kSystemFolderRoot + " " + n::kTag +
         "=\"2\"/>\r\n    " + close(n::kFoldList) + "\r\n    " + open(n::kFileList) + "\r\n";
  for (int i = 0; i < kFiles; ++i) {
    std::string num = std::to_string(i);
    xml += std::string("      <") + n::kRecord + " " + n::kType + "=\"" + std::to_string(100 + i % kFolders) + "\" " +
           n::kFileName + "=\"X:\\build\\" + data + "\\" + report + num + ".dat\" " + n::kNewName + "=\"" + report +
           num + "\"/>\r\n";
  }
  xml += "    " + close(n::kFileList) + "\r\n  " + close(n::kPrdFold) + "\r\n";
  // The sections every description has, here without records.
  xml += "  " + open(n::kStartFold) + open(n::kFoldList) + "<" + n::kStartMenuRoot + "/>" + close(n::kFoldList) + "<" +
         n::kFileList + "/>" + close(n::kStartFold) + "\r\n  <" + n::kDesktop + "/>\r\n  <" + n::kUnInstallOper +
         "/>\r\n" + close(n::kRoot) + "\r\n";
  return xml;
}

}  // namespace bench
