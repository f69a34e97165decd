// The large install description both start-up benchmarks load: 50,000 file
// records in 200 folders, GB2312, with Chinese folder and file names, in the
// installers' layout.
#pragma once

#include <string>

namespace bench {

inline constexpr int kFiles = 50000;
inline constexpr int kFolders = 200;

// A GB2312 description in the installers' layout, with Chinese folder and file names.
inline std::string LargeDescription() {
  const std::string data = "\xCA\xFD\xBE\xDD";    // 数据
  const std::string report = "\xB1\xA8\xB1\xED";  // 报表
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Install>\r\n";
  xml += "  <PrdInfo>\r\n    <PrdNm>Bench " + report + "</PrdNm>\r\n    <PrdCode>{BENCH}</PrdCode>\r\n  </PrdInfo>\r\n";
  xml += "  <PrdFold>\r\n    <FoldList>\r\n      <\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0 Tag=\"1\">\r\n";
  for (int f = 0; f < kFolders; ++f)
    xml += "        <" + data + std::to_string(f) + " Tag=\"" + std::to_string(100 + f) + "\"/>\r\n";
  xml += "      </\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0>\r\n    </FoldList>\r\n    <FileList>\r\n";
  for (int i = 0; i < kFiles; ++i) {
    std::string n = std::to_string(i);
    xml += "      <Rec Type=\"" + std::to_string(100 + i % kFolders) + "\" FileName=\"X:\\build\\" + data + "\\" +
           report + n + ".dat\" NewName=\"" + report + n + "\"/>\r\n";
  }
  xml += "    </FileList>\r\n  </PrdFold>\r\n</Install>\r\n";
  return xml;
}

}  // namespace bench
