// Loading an install description of 50,000 file records: inflate, decode and
// parse, and the parse alone next to libxml2's xmlReadMemory on the same
// document as UTF-8.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "engine/DescriptionFile.h"
#include "tools/desctool/DescriptionWriter.h"
#include "platform/text/Encoding.h"
#include "platform/xml/XmlDocument.h"

namespace {

constexpr int kFiles = 50000;
constexpr int kFolders = 200;

// A GB2312 description in the installers' layout, with Chinese folder and file names.
std::string MakeDescription() {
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

const std::string& Gb2312Document() {
  static const std::string doc = MakeDescription();
  return doc;
}

const std::string& Utf8Document() {
  static const std::string doc = [] {
    std::string utf8 = text936::Cp936ToUtf8(Gb2312Document());
    std::string declared = "encoding=\"GB2312\"";
    utf8.replace(utf8.find(declared), declared.size(), "encoding=\"UTF-8\"");
    return utf8;
  }();
  return doc;
}

void LoadDescriptionFile(benchmark::State& state) {
  const std::string file = desctool::PackDescription(Gb2312Document());
  for (auto _ : state) {
    xml::Document document;
    document.Load(engine::InflateDescription(file));
    benchmark::DoNotOptimize(document.DocumentElement());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Gb2312Document().size()));
}

void ParseOurs(benchmark::State& state, const std::string& doc) {
  for (auto _ : state) {
    xml::Document document;
    document.Load(doc);
    benchmark::DoNotOptimize(document.DocumentElement());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void ParseOursGb2312(benchmark::State& state) { ParseOurs(state, Gb2312Document()); }
void ParseOursUtf8(benchmark::State& state) { ParseOurs(state, Utf8Document()); }

void ParseLibxml2Utf8(benchmark::State& state) {
  const std::string& doc = Utf8Document();
  for (auto _ : state) {
    xmlDocPtr document = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "bench.xml", nullptr,
                                       XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (!document) state.SkipWithError("libxml2 could not parse the document");
    xmlFreeDoc(document);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

}  // namespace

BENCHMARK(LoadDescriptionFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOursGb2312)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOursUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseLibxml2Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
