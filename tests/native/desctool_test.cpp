// desctool as its user meets it: the program started with files made here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/DescriptionFile.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  // -1 stays when popen fails and is set again when the shell did not exit normally, so a test
  // that expects 0 or 1 fails in both cases.
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs a shell command line.
Result RunShell(const std::string& commandLine) {
  Result r;
  // popen captures standard output only; the leading exec points the shell's standard error to the
  // same pipe, so messages and output arrive in one string.
  std::FILE* pipe = popen(("exec 2>&1; " + commandLine).c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  // pclose waits for the end and returns a wait status, not the exit code: exit code 1 arrives as
  // 256, and WEXITSTATUS takes the 1 out of it.
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 卸载 in code page 936 and UTF-8
const std::string kUninstallGb = "\xD0\xB6\xD4\xD8";
const std::string kUninstallUtf8 = "\xE5\x8D\xB8\xE8\xBD\xBD";

// Every section a run needs, empty, as the uninstaller takes them: the tree
// roots 安装文件夹, 系统文件夹 and 开始菜单.
const std::string kInstallRoot = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";
// Built from kInstallRoot, which must stay defined above it: objects like these in one source file
// are initialised in the order of their definitions.
const std::string kEmptySections =
    "<PrdFold><FoldList><" + kInstallRoot + " Tag='1'/><\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0 Tag='2'/></FoldList>"
    "<FileList/></PrdFold><StartFold><FoldList><\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5/></FoldList><FileList/></StartFold>"
    "<Desktop/><UnInstallOper/>";

// A description with the given sections after its product information.
std::string Description(const std::string& name, const std::string& code,
                        const std::string& sections = kEmptySections) {
  // name and code go in unescaped, so they must already be text that may stand in XML, in code
  // page 936.
  return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Install><PrdInfo><PrdNm>" + name + "</PrdNm><PrdCode>" +
         code + "</PrdCode></PrdInfo>" + sections + "</Install>\r\n";
}

// The empty sections with `from` replaced by `to`.
std::string SectionsWith(const std::string& from, const std::string& to) {
  std::string sections = kEmptySections;
  // from must occur in the sections: otherwise find gives npos and replace throws
  // std::out_of_range. An empty to removes the element.
  return sections.replace(sections.find(from), from.size(), to);
}

class DescTool : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("desctool_test_" + std::to_string(getpid()));
    // The process id keeps test programs running at the same time apart; a folder left by an
    // earlier process with the same id is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string At(const char* name) const { return "'" + (folder_ / name).string() + "'"; }
  Result Tool(const std::string& arguments) const { return RunShell("'" DESCTOOL_EXE "' " + arguments); }

  fs::path folder_;
};

TEST_F(DescTool, EveryReadingCommandRefusesAFileWithoutTheTrailer) {
  WriteBytes(folder_ / "plain.xml", Description("Ledger", "{A}"));
  for (const char* command : {"info", "dump", "plan"}) {
    Result r = Tool(std::string(command) + " " + At("plain.xml"));
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_NE(r.output.find("plain.xml is not a description file (it does not end with the FFFF trailer); make one "
                            "with `desctool pack`"),
              std::string::npos)
        << command << ": " << r.output;
  }
}

TEST_F(DescTool, ADamagedLengthFieldIsShownEscaped) {
  // The literal is split because a hex escape takes in all hex digits that follow, so \x7Fab would
  // be read as one number. The eight bytes from 01 to b fill the length field, and the file
  // consists of the trailer alone.
  WriteBytes(folder_ / "d.desc", "\x01\x1B[2J\x7F" "abFFFF");
  Result r = Tool("info " + At("d.desc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("(\"\\x01\\x1B[2J\\x7Fab\")"), std::string::npos) << r.output;
  // Printed raw, the sequence ESC [2J would clear the user's terminal, so the escape byte must not
  // reach the output.
  EXPECT_EQ(r.output.find('\x1B'), std::string::npos) << r.output;
}

// A description behind a 3 GB image: read from its tail, it loads within a
// memory limit far below the file's size.
TEST_F(DescTool, OnlyTheTailOfALargeFileIsRead) {
  WriteBytes(folder_ / "d.desc", engine::PackDescription(Description("Ledger", "{A}")));
  const std::string packed = ReadBytes(folder_ / "d.desc");
  {
    std::ofstream big(folder_ / "big.desc", std::ios::binary);
  }
  // Growing the file fills it with zero bytes, which take no disk space where sparse files are
  // supported. The ull is needed because 3 << 30 does not fit in a 32-bit int.
  fs::resize_file(folder_ / "big.desc", 3ull << 30);
  std::ofstream(folder_ / "big.desc", std::ios::binary | std::ios::app) << packed;

  for (const char* command : {"info", "dump"}) {
    // ulimit -v counts in KiB: 262144 is 256 MiB, a twelfth of the image. exec then replaces the
    // limited shell with the tool.
    Result r = RunShell("ulimit -v 262144; exec '" DESCTOOL_EXE "' " + std::string(command) + " " + At("big.desc"));
    EXPECT_EQ(r.exitCode, 0) << command << ": " << r.output;
    EXPECT_NE(r.output.find("Ledger"), std::string::npos) << command << ": " << r.output;
  }
}

TEST_F(DescTool, DumpWritesTheStoredBytesUnchangedAndUtf8OnRequest) {
  const std::string xml = Description("Ledger " + kUninstallGb, "{A}");
  WriteBytes(folder_ / "d.desc", engine::PackDescription(xml));
  // output also holds standard error, so dump must print nothing but the stored bytes, with their
  // CRLF line ends.
  EXPECT_EQ(Tool("dump " + At("d.desc")).output, xml);
  Result utf8 = Tool("dump " + At("d.desc") + " --utf8");
  // The declaration must change with the text, or a reader of the dump would decode the UTF-8
  // bytes as GB2312.
  EXPECT_NE(utf8.output.find("encoding=\"UTF-8\""), std::string::npos) << utf8.output;
  EXPECT_NE(utf8.output.find("Ledger " + kUninstallUtf8), std::string::npos) << utf8.output;
}

TEST_F(DescTool, Utf8IsAcceptedByEveryCommand) {
  WriteBytes(folder_ / "d.xml", Description("Ledger " + kUninstallGb, "{A}"));
  // The option stands in front of the files here and behind the file in the info call; both places
  // must work.
  Result pack = Tool("pack --utf8 " + At("d.xml") + " " + At("d.desc"));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  Result info = Tool("info " + At("d.desc") + " --utf8");
  EXPECT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find("name:      Ledger " + kUninstallUtf8), std::string::npos) << info.output;
}

struct PackRefusal {
  // label becomes part of the test's name, so it must be unique in the table and made of letters
  // and digits.
  const char* label;
  std::string xml;
  const char* why;  // a part of the message
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one in DescTool.
class PackRefusals : public DescTool, public testing::WithParamInterface<PackRefusal> {};

TEST_P(PackRefusals, NothingIsWrittenAndTheMessageSaysWhy) {
  WriteBytes(folder_ / "in.xml", GetParam().xml);
  Result r = Tool("pack " + At("in.xml") + " " + At("out.desc"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("in.xml: not packed: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(GetParam().why), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(folder_ / "out.desc"));
}

// The length 38 in NulInAName counts the zero byte; without it the string would end after the a.
// NoPrdInfo and NoPrdCode lack the other sections too, yet their messages must name the product
// information, so that is checked first.
INSTANTIATE_TEST_SUITE_P(
    Table, PackRefusals,
    testing::Values(
        PackRefusal{"NotXml", "<Install>\n<PrdInfo>\n</Install>", "line 3, column 1: end tag"},
        PackRefusal{"NulInAName",
                    Description("Ledger", "{A}",
                                SectionsWith("<Desktop/>", std::string("<Desktop><Rec NewName='a\0'/></Desktop>", 38))),
                    "U+0000"},
        PackRefusal{"NoPrdInfo", "<Install><Other/></Install>", "no PrdInfo element"},
        PackRefusal{"NoPrdCode", "<Install><PrdInfo><PrdNm>x</PrdNm></PrdInfo></Install>", "no PrdCode element"},
        PackRefusal{"EmptyPrdNm", Description("", "{A}"), "PrdNm is empty"},
        PackRefusal{"EmptyPrdCode", Description("Ledger", ""), "not a key name"},
        PackRefusal{"PrdCodeWithASeparator", Description("Ledger", "{A}\\..\\x"), "not a key name"},
        PackRefusal{"FolderOutside",
                    Description("Ledger", "{A}",
                                SectionsWith("<" + kInstallRoot + " Tag='1'/>",
                                             "<" + kInstallRoot + " Tag='1'><x:y Tag='3'/></" + kInstallRoot + ">")),
                    "\"x:y\""},
        PackRefusal{"ShortcutOutside",
                    Description("Ledger", "{A}",
                                SectionsWith("<Desktop/>",
                                             "<Desktop><Rec FileName='x' NewName='..\\..\\boot'/></Desktop>")),
                    "..\\..\\boot"},
        // What the run would stop on halfway is refused before it begins.
        PackRefusal{"NoDesktop", Description("Ledger", "{A}", SectionsWith("<Desktop/>", "")), "no Desktop element"},
        PackRefusal{"NoCommands", Description("Ledger", "{A}", SectionsWith("<UnInstallOper/>", "")),
                    "no UnInstallOper element"},
        PackRefusal{"CommandWithoutItsFile",
                    Description("Ledger", "{A}",
                                SectionsWith("<UnInstallOper/>", "<UnInstallOper><Rec Number='-x'/></UnInstallOper>")),
                    "no FileName attribute"}),
    [](const testing::TestParamInfo<PackRefusal>& info) { return info.param.label; });

TEST_F(DescTool, PackWritesWhatTheProgramLoads) {
  WriteBytes(folder_ / "in.xml", Description("Ledger", "{A}"));
  ASSERT_EQ(Tool("pack " + At("in.xml") + " " + At("out.desc")).exitCode, 0);
  // The packed file is read back by the engine's own function, and the text must match byte for
  // byte.
  EXPECT_EQ(engine::InflateDescription(ReadBytes(folder_ / "out.desc")), Description("Ledger", "{A}"));
}

}  // namespace
