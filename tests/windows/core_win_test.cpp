// The portable core on real Windows: conversions at the W API, and desctool
// packing and dumping description files whose paths are Chinese, whatever the
// system code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "engine/DescriptionFile.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

namespace {

// 安装 (install), 誠 (trail byte 5C)
const std::string kInstall = "\xB0\xB2\xD7\xB0";
const std::string kSei = "\xD5\x5C";

// The test runs once per system code page; make sure the prefix really has it,
// or the runs would prove nothing about locale independence.
TEST(Environment, SystemCodePageIsTheOneThisRunWasStartedFor) {
  const char* lang = std::getenv("LANG");
  ASSERT_NE(lang, nullptr);
  UINT expected = std::string(lang).rfind("zh_CN", 0) == 0 ? 936 : 1252;
  EXPECT_EQ(GetACP(), expected) << "LANG=" << lang;
}

TEST(WideText, RoundTripsCodePage936WhateverTheSystemCodePage) {
  const std::string text = kInstall + "\\" + kSei + " a.exe";
  std::wstring wide = text936::Cp936ToWide(text);
  EXPECT_EQ(wide, L"\u5B89\u88C5\\\u8AA0 a.exe");
  EXPECT_EQ(text936::WideToCp936(wide), text);
}

TEST(WideText, NeverThrowsOnWhatComesFromOutside) {
  EXPECT_NO_THROW(text936::Cp936ToWide("\xD6"));
  EXPECT_EQ(text936::WideToCp936(L"x\u0E01y"), "x?y");  // Thai has no GBK form
  // No best fit: the full-width reverse solidus must not become a path separator.
  EXPECT_EQ(text936::WideToCp936(L"\uFF3C").find('\\'), std::string::npos);
}

// Runs desctool with the arguments (code page 936); its output is both streams.
testsupport::Captured RunDescTool(const std::string& arguments) {
  return testsupport::RunAndCapture("\"" DESCTOOL_EXE "\" " + arguments);
}

class DescToolRoundTrip : public testing::Test {
 protected:
  std::string Quoted(const char* name) { return "\"" + folder_ / name + "\""; }
  testsupport::ScratchFolder folder_{kInstall + kSei + "-desctool"};
};

TEST_F(DescToolRoundTrip, PackThenDumpGivesTheDocumentBack) {
  // <安装><PrdInfo><PrdNm>誠</PrdNm><PrdCode>{c}</PrdCode></PrdInfo>...</安装>
  const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<" + kInstall + "><PrdInfo><PrdNm>" + kSei +
                          "</PrdNm><PrdCode>{c}</PrdCode></PrdInfo>" + testsupport::kEmptyDescriptionSections + "</" +
                          kInstall + ">\r\n";
  testsupport::WriteBytes(folder_ / "d.xml", xml);
  testsupport::WriteBytes(folder_ / "image.bin", "MZ not really a program");

  auto pack = RunDescTool("pack " + Quoted("d.xml") + " " + Quoted("d.desc") + " --image " + Quoted("image.bin"));
  ASSERT_EQ(pack.exitCode, 0u) << pack.output;
  std::string packed = testsupport::ReadBytes(folder_ / "d.desc");
  EXPECT_EQ(packed.substr(0, 23), "MZ not really a program");
  EXPECT_EQ(engine::InflateDescription(packed), xml);

  auto dump = RunDescTool("dump " + Quoted("d.desc"));
  EXPECT_EQ(dump.exitCode, 0u);
  EXPECT_EQ(dump.output, xml);  // byte for byte: no line-end translation

  auto utf8 = RunDescTool("dump " + Quoted("d.desc") + " --utf8");
  EXPECT_NE(utf8.output.find("encoding=\"UTF-8\""), std::string::npos) << utf8.output;
  EXPECT_NE(utf8.output.find("<\xE5\xAE\x89\xE8\xA3\x85><PrdInfo><PrdNm>\xE8\xAA\xA0</PrdNm>"), std::string::npos);

  auto info = RunDescTool("info " + Quoted("d.desc"));
  EXPECT_EQ(info.exitCode, 0u);
  EXPECT_NE(info.output.find("name:      " + kSei), std::string::npos) << info.output;
}

TEST_F(DescToolRoundTrip, EveryReadingCommandRefusesAFileWithoutTheTrailer) {
  testsupport::WriteBytes(folder_ / "plain.xml", "<?xml version=\"1.0\"?><Install><PrdInfo><PrdNm>x</PrdNm>"
                                                 "<PrdCode>{c}</PrdCode></PrdInfo></Install>");
  for (const char* command : {"info", "dump", "plan"}) {
    auto r = RunDescTool(std::string(command) + " " + Quoted("plain.xml"));
    EXPECT_EQ(r.exitCode, 1u) << command;
    EXPECT_NE(r.output.find("plain.xml is not a description file (it does not end with the FFFF trailer)"),
              std::string::npos)
        << command << ": " << r.output;
  }
}

// Through a pipe, as into a UTF-8 terminal under Wine: --utf8 gives UTF-8 for
// every command, its errors included; without it the bytes are code page 936.
TEST_F(DescToolRoundTrip, Utf8WorksForEveryCommand) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo><PrdNm>" + kInstall +
                          "</PrdNm><PrdCode>{c}</PrdCode></PrdInfo>" + testsupport::kEmptyDescriptionSections +
                          "</Install>";
  testsupport::WriteBytes(folder_ / "d.xml", xml);
  ASSERT_EQ(RunDescTool("pack --utf8 " + Quoted("d.xml") + " " + Quoted("d.desc")).exitCode, 0u);

  const std::string installUtf8 = "\xE5\xAE\x89\xE8\xA3\x85";
  auto info = RunDescTool("info " + Quoted("d.desc") + " --utf8");
  EXPECT_EQ(info.exitCode, 0u) << info.output;
  EXPECT_NE(info.output.find("name:      " + installUtf8), std::string::npos) << info.output;
  auto plain = RunDescTool("info " + Quoted("d.desc"));
  EXPECT_NE(plain.output.find("name:      " + kInstall), std::string::npos) << plain.output;

  auto plan = RunDescTool("plan " + Quoted("d.desc") + " --utf8");
  EXPECT_NE(plan.output.find("product:   " + installUtf8), std::string::npos) << plan.output;

  auto missing = RunDescTool("info --utf8 " + Quoted("d.xml"));
  EXPECT_NE(missing.output.find(installUtf8 + "\xE8\xAA\xA0-desctool"), std::string::npos) << missing.output;
}

TEST_F(DescToolRoundTrip, ErrorsGoToStandardErrorWithNonZeroExit) {
  testsupport::WriteBytes(folder_ / "d.desc", "no trailer here");
  auto dump = RunDescTool("dump " + Quoted("d.desc"));
  EXPECT_NE(dump.exitCode, 0u);
  EXPECT_NE(dump.output.find("desctool: "), std::string::npos) << dump.output;
  EXPECT_NE(RunDescTool("frobnicate").exitCode, 0u);
}

}  // namespace
