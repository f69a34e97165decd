// The folder and file tables, the engine's path rules, uninstall command
// lines and the self-removal batch text.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/BatchFile.h"
#include "engine/PathNames.h"
#include "engine/Tables.h"
#include "engine/UninstallCommand.h"
#include "platform/text/Text936.h"

namespace {

using engine::TFolder;
using engine::TFolderTable;

// Rows go in through Add one at a time, so the table's order is the order of the braces; the tests
// on which of several equal rows answers depend on that.
TFolderTable TableOf(const std::vector<TFolder>& rows) {
  TFolderTable table;
  for (const TFolder& row : rows) table.Add(row);
  return table;
}

// The look-up as the tables are specified: a scan from the first row.
const TFolder* ScanFind(const TFolderTable& table, const std::string& key) {
  // The result points at the table's own row, not at a copy. The comparison test checks this
  // address against Find's, which tells two rows with equal keys apart even when their contents
  // are the same.
  for (const TFolder& row : table.Rows()) {
    if (text936::SameText(row.Key, key)) return &row;
  }
  return nullptr;
}

// The use count is part of the match: a row with the right path but a count other than 1 is passed
// over, and a later row can still give true.
bool ScanHasRemovedPath(const TFolderTable& table, const std::string& path) {
  const std::string wanted = text936::AsciiUpper(text936::Trim(path));
  for (const TFolder& row : table.Rows()) {
    if (text936::AsciiUpper(text936::Trim(row.Path)) == wanted && row.UseCount == 1) return true;
  }
  return false;
}

// "b" and "B" are equal to a look-up without case, yet both rows stay, neither merged nor sorted.
TEST(FolderTable, KeepsInsertionOrderAndDuplicates) {
  TFolderTable table = TableOf({{"b", "1", 1}, {"a", "2", 1}, {"B", "3", 2}});
  ASSERT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.Row(0).Path, "1");
  EXPECT_EQ(table.Row(1).Path, "2");
  EXPECT_EQ(table.Row(2).Path, "3");
}

struct FindCase {
  const char* name;
  std::string key;
  const char* expectedPath;  // nullptr: not found
};

TEST(FolderTable, FindReturnsTheFirstRowWhoseKeyMatchesWithoutCase) {
  // Ａｂ (full-width A, full-width b) and ＡＢ fold to the same key.
  const std::string fullWidthMixed = "\xA3\xC1\xA3\xE2";
  // Only the last byte differs from the mixed text, 0xC2 against 0xE2, so a fold that knew only
  // ASCII letters would miss this key.
  const std::string fullWidthUpper = "\xA3\xC1\xA3\xC2";
  // Each Path is a distinct label, so comparing it shows which row answered; the first two rows
  // have the same key but for case.
  TFolderTable table = TableOf({{"X:\\build\\Ledger.exe", "first", 1},
                                {"x:\\BUILD\\ledger.EXE", "second", 1},
                                {"", "empty key", 1},
                                {fullWidthMixed, "full width", 1},
                                {"103", "folder 103", 1}});
  const FindCase cases[] = {
      {"exact", "X:\\build\\Ledger.exe", "first"},
      {"other case finds the first of two", "X:\\BUILD\\LEDGER.EXE", "first"},
      {"empty key", "", "empty key"},
      {"full-width letters fold too", fullWidthUpper, "full width"},
      {"number", "103", "folder 103"},
      {"longer", "1030", nullptr},
      {"trailing blank counts", "103 ", nullptr},
      {"absent", "X:\\build\\other.exe", nullptr},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TFolder* row = table.Find(c.key);
    if (!c.expectedPath) {
      EXPECT_EQ(row, nullptr);
    } else {
      // ASSERT, not EXPECT: a missing row must end the test here, before the next line
      // dereferences it.
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Path, c.expectedPath);
    }
  }
}

struct RemovedPathCase {
  const char* name;
  std::string path;
  bool removed;
};

TEST(FolderTable, RemovedPathComparesTrimmedAndAsciiUpperCasedOnly) {
  // k1 and k2 hold the same path but for case, with counts 2 and 1, so the answer is true only if
  // the search goes on past k1. Unlike Find, which folds full-width letters, this look-up keeps
  // 0xA3 0xE1 and 0xA3 0xC1 apart.
  TFolderTable table = TableOf({{"k1", "C:\\Program Files\\R8\\agent.exe", 2},
                                {"k2", "C:\\program files\\r8\\AGENT.EXE", 1},
                                {"k3", "D:\\Apps\\\xA3\xE1.exe", 1},  // ａ.exe, full-width a
                                {"k4", "D:\\Apps\\shared.dll", 2}});
  const RemovedPathCase cases[] = {
      {"a use count 2 row does not end the search", "C:\\PROGRAM FILES\\R8\\agent.exe", true},
      {"blanks and control bytes around are trimmed", " \t C:\\Program Files\\R8\\agent.exe\r\n", true},
      {"only use count 2 rows", "d:\\apps\\SHARED.DLL", false},
      {"full-width letters are not folded", "D:\\Apps\\\xA3\xC1.exe", false},
      {"same full-width letter", "d:\\APPS\\\xA3\xE1.EXE", true},
      {"not a row", "D:\\Apps\\other.exe", false},
  };
  for (const RemovedPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.HasRemovedPath(c.path), c.removed);
  }
}

// Keys and paths from a small alphabet with letters of both cases, GBK
// letters and duplicates, so that many look-ups hit rows with equal folded keys.
std::string RandomText(std::mt19937& random) {
  // The blank matters to both look-ups in opposite ways: it is trimmed from paths but counts in
  // keys. 0xD5 0x5C is one character whose second byte equals a backslash.
  static const std::vector<std::string> pieces = {
      "a", "A", "b", "B", "\\", "1", " ", "\xA3\xE1", "\xA3\xC1", "\xA6\xC1", "\xA6\xA1", "\xD5\x5C", ".exe", ".EXE"};
  // Both bounds of the distribution are inclusive, hence size() - 1: the 14 pieces have indexes 0
  // to 13. A length of 0 gives the empty text, which is a valid key and path here.
  std::uniform_int_distribution<size_t> length(0, 4), piece(0, pieces.size() - 1);
  std::string text;
  for (size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
  return text;
}

TEST(FolderTable, IndexedLookUpsAnswerWhatAScanAnswers) {
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced with the
  // same library.
  std::mt19937 random(936);
  std::uniform_int_distribution<int> useCount(1, 3);
  TFolderTable table;
  // All rows are added before the first look-up, so the row addresses compared below stay valid.
  // Braces evaluate left to right, which keeps the order of the random draws fixed.
  for (int i = 0; i < 1000; ++i) table.Add({RandomText(random), RandomText(random), useCount(random)});
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string wanted = RandomText(random);
    const TFolder* expected = ScanFind(table, wanted);
    ASSERT_EQ(table.Find(wanted), expected) << "key " << wanted;
    found += expected ? 1 : 0;
    ASSERT_EQ(table.HasRemovedPath(wanted), ScanHasRemovedPath(table, wanted)) << "path " << wanted;
  }
  // The sample must exercise both answers for the comparison to mean anything.
  EXPECT_GT(found, 300);
  // Of 3000 look-ups, between 301 and 2699 must find a row, so hits and misses each make up more
  // than a tenth. Only Find is counted, not the path look-up.
  EXPECT_LT(found, 2700);
}

struct ComponentCase {
  std::string name;
  bool safe;
};

// Dots are refused only as the whole names "." and ".."; "..." and ".hidden" pass. Separators must
// be sought by character, not by byte: 0xD5 0x5C passes, while the same character followed by a
// real backslash is refused.
TEST(PathNames, ComponentsThatWouldLeaveTheirFolderAreRefused) {
  const ComponentCase cases[] = {
      {"bin", true},
      {"ledger", true},
      {"", true},
      {"...", true},
      {".hidden", true},
      {"a.b", true},
      {"\xD5\x5C", true},          // 誠: its trail byte is the byte of "\"
      {"\xC8\xED\xBC\xFE", true},  // 软件
      {".", false},
      {"..", false},
      {"a\\b", false},
      {"\\", false},
      {"..\\..\\Windows", false},
      {"a/b", false},
      {"/", false},
      {"C:", false},
      {"x:y", false},
      {"\xD5\x5C\\", false},
  };
  for (const ComponentCase& c : cases) {
    EXPECT_EQ(engine::IsSafePathComponent(c.name), c.safe) << c.name;
  }
}

TEST(PathNames, TrailingBackslashAndDriveRootRespectDoubleByteCharacters) {
  EXPECT_EQ(engine::IncludeTrailingBackslash("C:\\Programs"), "C:\\Programs\\");
  EXPECT_EQ(engine::IncludeTrailingBackslash("C:\\Programs\\"), "C:\\Programs\\");
  // The last byte is already 0x5C, but as the second half of a character, so a backslash is still
  // added and the result ends in two 0x5C bytes.
  EXPECT_EQ(engine::IncludeTrailingBackslash("C:\\\xD5\x5C"), "C:\\\xD5\x5C\\");
  // Empty input does not stay empty: the lone backslash names the root of the current drive on
  // Windows.
  EXPECT_EQ(engine::IncludeTrailingBackslash(""), "\\");

  EXPECT_EQ(engine::UpToFirstBackslash("C:\\WINDOWS"), "C:\\");
  EXPECT_EQ(engine::UpToFirstBackslash("D:\\WINNT\\system32"), "D:\\");
  // The first 0x5C belongs to the character, so the cut comes after the third byte. Without a real
  // backslash the result is empty, not the whole text, as the next check shows.
  EXPECT_EQ(engine::UpToFirstBackslash("\xD5\x5C\\x"), "\xD5\x5C\\");
  EXPECT_EQ(engine::UpToFirstBackslash("WINDOWS"), "");
}

// An empty optional as the expected command line means the pair is refused, which differs from a
// command line with no arguments.
struct CommandCase {
  const char* name;
  std::string program, arguments;
  std::optional<std::string> commandLine;
};

// The program's extension decides, in either case of letters: .bat and .CMD go through the command
// interpreter, so its special characters get a caret, while an .exe gets its arguments untouched.
// A caret inside quotes would be taken literally, so quoted text is left alone. Quotes do not stop
// the expansion of percent signs, so those are refused there too.
TEST(UninstallCommandLine, ScriptArgumentsStayArguments) {
  const std::string exe = "D:\\Apps\\un.exe", bat = "D:\\Apps\\un.bat";
  const CommandCase cases[] = {
      {"a program gets its arguments as written", exe, "-q & other.exe", "\"" + exe + "\" -q & other.exe"},
      {"a program may take a percent sign", exe, "-p 100%", "\"" + exe + "\" -p 100%"},
      {"a script's plain arguments", bat, "-q /s", "\"" + bat + "\" -q /s"},
      {"no arguments", bat, "", "\"" + bat + "\" "},
      {"a second command", bat, "-q & other.exe", "\"" + bat + "\" -q ^& other.exe"},
      {"pipes, redirections, groups and carets", "D:\\Apps\\un.CMD", "a|b<c>d(e)^f",
       "\"D:\\Apps\\un.CMD\" a^|b^<c^>d^(e^)^^f"},
      {"quoted text is the interpreter's literal", bat, "\"a & b\" & c", "\"" + bat + "\" \"a & b\" ^& c"},
      {"a trail byte 0x7C is no pipe", bat, "\xD6\x7C", "\"" + bat + "\" \xD6\x7C"},
      {"a percent sign in a script's arguments", bat, "%COMSPEC%", std::nullopt},
      {"a percent sign inside quotes", bat, "\"%x%\"", std::nullopt},
      {"an exclamation mark", bat, "!x!", std::nullopt},
      {"a line break", bat, "-q\r\nother.exe", std::nullopt},
      {"a percent sign in a script's path", "D:\\100%\\un.bat", "-q", std::nullopt},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::UninstallCommandLine(c.program, c.arguments), c.commandLine);
  }
}

// The first attempt skips the wait through "goto first". Each later one adds 1 to tries and waits
// about a second, the gap between ping's two requests. At 120 the loop ends, so there are at most
// 120 attempts with 119 waits between them. "del %0" has to be last, because the interpreter reads
// the batch from its file as it runs.
TEST(SelfRemovalBatch, TriesAtOnceThenOncePerSecondForTwoMinutesAndDeletesItself) {
  const std::string expected =
      "@echo off\r\n"
      "set /a tries=0\r\n"
      "goto first\r\n"
      ":loop\r\n"
      "set /a tries+=1\r\n"
      "if %tries% geq 120 goto end\r\n"
      "\"C:\\WINDOWS\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
      ":first\r\n"
      "del \"C:\\Apps\\uninst.exe\"\r\n"
      "del \"C:\\Apps\\ledger.dat\"\r\n"
      "if exist \"C:\\Apps\\uninst.exe\" goto loop \r\n"
      ":end\r\n"
      "del %0\r\n";
  EXPECT_EQ(engine::SelfRemovalBatch("C:\\Apps\\uninst.exe", "C:\\Apps\\ledger.dat", "C:\\WINDOWS\\system32"),
            expected);
}

// In a batch "%%" stands for one percent sign; undoubled, %TEMP% would become the variable's value
// and %1 the first argument.
TEST(SelfRemovalBatch, PercentSignsInPathsAreDoubled) {
  const std::string batch = engine::SelfRemovalBatch("C:\\100%\\%TEMP%\\uninst.exe", "data%1.dat", "C:\\%W%\\");
  // The line break in front ties the match to the start of a line, so the whole command is
  // checked.
  EXPECT_NE(batch.find("\r\ndel \"C:\\100%%\\%%TEMP%%\\uninst.exe\"\r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\r\ndel \"data%%1.dat\"\r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\r\nif exist \"C:\\100%%\\%%TEMP%%\\uninst.exe\" goto loop \r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\r\n\"C:\\%%W%%\\ping.exe\" -n 2"), std::string::npos) << batch;
}

TEST(SelfRemovalBatch, ChinesePathsPassAsCodePage936Bytes) {
  // D:\软件\卸载.exe and a trail byte 0x5C (誠) that must stay as it is.
  const std::string program = "D:\\\xC8\xED\xBC\xFE\\\xD0\xB6\xD4\xD8.exe";
  // Two 0x5C bytes stand side by side here, the character's second byte and the real separator;
  // merging or doubling either would change the path.
  const std::string description = "D:\\\xD5\x5C\\d.dat";
  const std::string batch = engine::SelfRemovalBatch(program, description, "C:\\WINDOWS\\system32");
  EXPECT_NE(batch.find("del \"" + program + "\"\r\n"), std::string::npos);
  EXPECT_NE(batch.find("del \"" + description + "\"\r\n"), std::string::npos);
}

// No character of the batch's path reaches the interpreter's command line,
// where "%" would be expanded; /v:off keeps "!" literal inside the batch.
TEST(SelfRemovalBatch, StartedByItsBareNameThroughTheSystemInterpreter) {
  // The bare name is looked up from the current directory, so the interpreter must be started in
  // the batch's folder. /d skips AutoRun commands from the registry, and /c ends the interpreter
  // once the batch is done.
  EXPECT_EQ(engine::BatchCommandLine("C:\\WINDOWS\\system32"),
            "\"C:\\WINDOWS\\system32\\cmd.exe\" /d /v:off /c deleteFile.bat");
  // A system folder given with its trailing backslash yields the same line, without a doubled
  // separator.
  EXPECT_EQ(engine::BatchCommandLine("C:\\WINDOWS\\system32\\"),
            "\"C:\\WINDOWS\\system32\\cmd.exe\" /d /v:off /c deleteFile.bat");
}

}  // namespace
