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
#include "bench/LargeDescription.h"

namespace {

const std::string& Gb2312Document() {
  static const std::string doc = bench::LargeDescription();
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
