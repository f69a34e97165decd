// Loading an install description: inflate, decode and parse, next to libxml2's
// xmlReadMemory on the same document as UTF-8. Four documents: 50,000 file
// records as the installers write them, and three hostile ones: one element
// with 200,000 attributes, 16,000,000 empty elements, and 63 MiB of elements
// nested 250 deep.
//
// Each benchmark also reports the peak memory one load holds, in MiB and as a
// multiple of the inflated document's size, and the largest single block it
// asks for: a 32-bit process may not find one free block of hundreds of MiB
// even with the memory to spare. Every allocation of ours goes through
// operator new, libxml2's through the allocator it is given here.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "bench/LargeDescription.h"
#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/DescriptionReader.h"
#include "platform/text/Encoding.h"
#include "platform/xml/XmlDocument.h"

namespace {

// --- Peak memory -------------------------------------------------------------

// Counting is on only for the one extra load that measures the peak, so that
// the timed loads of both parsers run on the plain allocator.
std::atomic<bool> gCounting{false};
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};
std::atomic<size_t> gLargest{0};

void RaiseTo(std::atomic<size_t>& most, size_t value) {
  size_t seen = most.load();
  while (value > seen && !most.compare_exchange_weak(seen, value)) {
  }
}

void* Counted(void* p) {
  if (!p || !gCounting) return p;
  size_t size = malloc_usable_size(p);
  RaiseTo(gPeak, gInUse += size);
  RaiseTo(gLargest, size);
  return p;
}

void Uncount(void* p) {
  if (p && gCounting) gInUse -= malloc_usable_size(p);
}

// operator new below is malloc, so its delete is free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* CountedMalloc(size_t n) { return Counted(std::malloc(n)); }
void CountedFree(void* p) {
  Uncount(p);
  std::free(p);
}
void* CountedRealloc(void* p, size_t n) {
  Uncount(p);
  void* q = std::realloc(p, n);
  if (!q && p) Counted(p);
  return Counted(q);
}
char* CountedStrdup(const char* s) {
  size_t n = std::strlen(s) + 1;
  char* copy = static_cast<char*>(CountedMalloc(n));
  if (copy) std::memcpy(copy, s, n);
  return copy;
}

struct Footprint {
  size_t peak;
  size_t largest;  // the largest single block
};

// The peak of the allocations `load` makes and frees again.
template <class Load>
Footprint FootprintOf(Load load) {
  gInUse = 0;
  gPeak = 0;
  gLargest = 0;
  gCounting = true;
  load();
  gCounting = false;
  return {gPeak.load(), gLargest.load()};
}

void ReportFootprint(benchmark::State& state, Footprint f, size_t documentSize) {
  state.counters["peak_MiB"] = static_cast<double>(f.peak) / (1 << 20);
  state.counters["peak_x_doc"] = static_cast<double>(f.peak) / static_cast<double>(documentSize);
  state.counters["largest_MiB"] = static_cast<double>(f.largest) / (1 << 20);
}

// --- Documents ---------------------------------------------------------------

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

std::string Open(const char* name) { return std::string("<") + name + ">"; }
std::string Close(const char* name) { return std::string("</") + name + ">"; }

// One element with 200,000 attributes: once quadratic to check for duplicates.
// (libxml2 is quadratic here too, taking minutes, so it is not run on it.)
std::string AttributesDocument() {
  std::string xml = kDeclaration + "<" + engine::names::kRoot;
  for (int i = 0; i < 200000; ++i) xml += " a" + std::to_string(i) + "=\"\"";
  return xml + "/>";
}

// 16,000,000 empty elements: 64 MB inflated from a file of a few dozen KB.
std::string ElementsDocument() {
  std::string xml = kDeclaration + Open(engine::names::kRoot);
  xml.reserve(16000000 * 4 + 128);
  for (int i = 0; i < 16000000; ++i) xml += "<a/>";
  return xml + Close(engine::names::kRoot);
}

// Chains of elements 250 deep, one after another up to 63 MiB: every element
// but the innermost holds a child, so nearly each has a list of children and
// counts carried from the first pass to the second, and the parser keeps 250
// open elements throughout.
std::string NestedDocument() {
  constexpr int kDepth = 250;
  std::string chain;
  for (int i = 0; i < kDepth; ++i) chain += "<a>";
  for (int i = 0; i < kDepth; ++i) chain += "</a>";
  std::string xml = kDeclaration + Open(engine::names::kRoot);
  const size_t chains = (63u << 20) / chain.size();
  xml.reserve(chains * chain.size() + 128);
  for (size_t i = 0; i < chains; ++i) xml += chain;
  return xml + Close(engine::names::kRoot);
}

const std::string& Records() {
  static const std::string doc = bench::LargeDescription();
  return doc;
}

std::string AsUtf8(const std::string& gb2312) {
  std::string utf8 = text936::Cp936ToUtf8(gb2312);
  xml::Declaration d = xml::ReadDeclaration(utf8);
  return utf8.replace(d.encodingAt, d.encoding.size(), "UTF-8");
}

const std::string& RecordsUtf8() {
  static const std::string doc = AsUtf8(Records());
  return doc;
}

// --- Benchmarks --------------------------------------------------------------

// The program's load: the description file's stream inflated, then parsed.
void LoadDescriptionFile(benchmark::State& state, const std::string& doc) {
  const std::string file = engine::PackDescription(doc);
  auto load = [&] {
    xml::Document document;
    document.Load(engine::InflateDescription(file));
    benchmark::DoNotOptimize(document.DocumentElement());
  };
  for (auto _ : state) load();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  ReportFootprint(state, FootprintOf(load), doc.size());
}

// The uninstaller's whole read of a description file: the load above, then
// the description read into its records and checked (every section, every
// record's required attributes, every name that becomes a path). The
// compressed file is copied into the reader, as the program's own file would
// be read from the disk.
void ReadDescriptionFile(benchmark::State& state, const std::string& doc) {
  const std::string file = engine::PackDescription(doc);
  auto load = [&] {
    engine::DescriptionRead read = engine::ReadDescription(std::make_unique<engine::MemoryFileReader>(file));
    benchmark::DoNotOptimize(read.description.FileCount());
  };
  for (auto _ : state) load();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  ReportFootprint(state, FootprintOf(load), doc.size());
}

void ParseOurs(benchmark::State& state, const std::string& doc) {
  // The text is handed over as the program hands over the inflated text; its
  // copy is made outside the timing and counted in the peak.
  auto load = [&](std::string text) {
    xml::Document document;
    document.Load(std::move(text));
    benchmark::DoNotOptimize(document.DocumentElement());
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = doc;
    state.ResumeTiming();
    load(std::move(copy));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  ReportFootprint(state, FootprintOf([&] { load(doc); }), doc.size());
}

void ParseLibxml2(benchmark::State& state, const std::string& doc) {
  bool parsed = true;
  auto load = [&] {
    xmlDocPtr document = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "bench.xml", nullptr,
                                       XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_HUGE);
    parsed = document != nullptr;
    xmlFreeDoc(document);
  };
  for (auto _ : state) load();
  if (!parsed) state.SkipWithError("libxml2 could not parse the document");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  // The document libxml2 reads from is counted, as ours is.
  Footprint f = FootprintOf(load);
  ReportFootprint(state, {f.peak + doc.size(), std::max(f.largest, doc.size())}, doc.size());
}

void Records_Load(benchmark::State& state) { LoadDescriptionFile(state, Records()); }
void Records_Read(benchmark::State& state) { ReadDescriptionFile(state, Records()); }
void Records_ParseOursGb2312(benchmark::State& state) { ParseOurs(state, Records()); }
void Records_ParseOursUtf8(benchmark::State& state) { ParseOurs(state, RecordsUtf8()); }
void Records_ParseLibxml2Utf8(benchmark::State& state) { ParseLibxml2(state, RecordsUtf8()); }

void Attributes200k_Load(benchmark::State& state) {
  static const std::string doc = AttributesDocument();
  LoadDescriptionFile(state, doc);
}

void Elements16M_Load(benchmark::State& state) {
  static const std::string doc = ElementsDocument();
  LoadDescriptionFile(state, doc);
}

void Nested250_Load(benchmark::State& state) {
  static const std::string doc = NestedDocument();
  LoadDescriptionFile(state, doc);
}

}  // namespace

BENCHMARK(Records_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Records_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(Records_ParseOursGb2312)->Unit(benchmark::kMillisecond);
BENCHMARK(Records_ParseOursUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(Records_ParseLibxml2Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(Attributes200k_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Elements16M_Load)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Nested250_Load)->Unit(benchmark::kMillisecond)->Iterations(1);

// Replaces the global allocation functions of this program, so that the peak
// of our load is measured; libxml2 gets the same counting allocator.
void* operator new(size_t n) {
  if (void* p = CountedMalloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

int main(int argc, char** argv) {
  xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
