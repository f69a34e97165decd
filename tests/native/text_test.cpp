// Code page 936 text rules and conversions.
#include <gtest/gtest.h>

#include "platform/text/Encoding.h"
#include "platform/text/Text936.h"

namespace {

// 誠 is D5 5C in code page 936: its trail byte is the byte of "\".
const std::string kSeiTrail5C = "\xD5\x5C";

struct ExtCase {
  std::string path, ext, stem;
};

class FileExtTest : public testing::TestWithParam<ExtCase> {};

TEST_P(FileExtTest, SplitsAtTheLastDotAfterTheLastSeparator) {
  const ExtCase& c = GetParam();
  EXPECT_EQ(text936::ExtractFileExt(c.path), c.ext);
  EXPECT_EQ(text936::RemoveFileExt(c.path), c.stem);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileExtTest,
    testing::Values(ExtCase{"C:\\Apps\\Setup\\uninst.exe", ".exe", "C:\\Apps\\Setup\\uninst"},
                    ExtCase{"D:\\x.y\\uninst.exe", ".exe", "D:\\x.y\\uninst"},
                    ExtCase{"D:\\x.y\\uninst", "", "D:\\x.y\\uninst"},
                    ExtCase{"X:\\a.b\\file", "", "X:\\a.b\\file"},
                    ExtCase{"C:file.txt", ".txt", "C:file"},
                    ExtCase{"C:a.b:stream", "", "C:a.b:stream"},
                    ExtCase{"archive.tar.gz", ".gz", "archive.tar"},
                    ExtCase{"trailingdot.", ".", "trailingdot"},
                    ExtCase{"", "", ""},
                    // 程序\卸载.exe
                    ExtCase{"\xB3\xCC\xD0\xF2\\\xD0\xB6\xD4\xD8.exe", ".exe", "\xB3\xCC\xD0\xF2\\\xD0\xB6\xD4\xD8"},
                    // D:\app.誠 — the trail byte 5C is no separator, so ".誠" is the extension.
                    ExtCase{"D:\\app." + kSeiTrail5C, "." + kSeiTrail5C, "D:\\app"},
                    // D:\誠.d\x — the real separator after the dot hides it.
                    ExtCase{"D:\\" + kSeiTrail5C + ".d\\x", "", "D:\\" + kSeiTrail5C + ".d\\x"}));

TEST(LastDelimiter, SkipsTrailBytesAndFindsSingleByteDelimiters) {
  EXPECT_EQ(text936::LastDelimiter("a\\b\\c", "\\"), 3u);
  EXPECT_EQ(text936::LastDelimiter("a" + kSeiTrail5C, "\\"), std::string::npos);
  EXPECT_EQ(text936::LastDelimiter("\\" + kSeiTrail5C + "x", "\\"), 0u);
  EXPECT_EQ(text936::LastDelimiter("abc", ""), std::string::npos);
  // A lead byte at the very end stands alone.
  EXPECT_EQ(text936::LastDelimiter("a\\\xD5", "\\"), 1u);
}

TEST(AsciiUpper, ChangesOnlySingleByteLetters) {
  EXPECT_EQ(text936::AsciiUpper("c:\\Program Files\\r8\\agent.exe"), "C:\\PROGRAM FILES\\R8\\AGENT.EXE");
  // 乤 is 81 61 in GBK: its trail byte is "a" and must not become "A" (81 41 is 丄).
  EXPECT_EQ(text936::AsciiUpper("x\x81\x61y"), "X\x81\x61Y");
  // Full-width and Greek letters are not ASCII.
  EXPECT_EQ(text936::AsciiUpper("\xA3\xE1\xA6\xC1"), "\xA3\xE1\xA6\xC1");
}

TEST(Trim, RemovesControlsAndBlanksAtBothEnds) {
  EXPECT_EQ(text936::Trim(" \t\r\nC:\\a b\x01\x20"), "C:\\a b");
  EXPECT_EQ(text936::Trim("\x1F\x20"), "");
  EXPECT_EQ(text936::Trim("\xD6\xD0"), "\xD6\xD0");
}

struct FoldCase {
  std::string a, b;
  bool same;
};

class SameTextTest : public testing::TestWithParam<FoldCase> {};

TEST_P(SameTextTest, ComparesWithoutRegardToLetterCase) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(text936::SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(text936::FoldCase(c.a) == text936::FoldCase(c.b), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SameTextTest,
    testing::Values(FoldCase{"X:\\Build\\Bin\\Ledger.EXE", "x:\\build\\bin\\ledger.exe", true},
                    FoldCase{"abc", "abd", false},
                    FoldCase{"abc", "abcd", false},
                    FoldCase{"\xA3\xE1", "\xA3\xC1", true},           // full-width a / A
                    FoldCase{"\xA6\xC1", "\xA6\xA1", true},           // alpha / Alpha
                    FoldCase{"\xA7\xF1", "\xA7\xC1", true},           // ya / Ya
                    FoldCase{"\xA2\xA1", "\xA2\xF1", true},           // Roman i / I
                    FoldCase{"\x81\x61", "\x81\x41", false},          // two characters whose trail bytes are a / A
                    FoldCase{"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4", true},
                    FoldCase{"\xD6\xD0", "\xCE\xC4", false}));

TEST(Encoding, GbFamilyIsTakenAsCodePage936AndValidated) {
  const std::string zhongwen = "\xD6\xD0\xCE\xC4";  // 中文
  for (const char* name : {"GB2312", "gbk", "CP936"}) EXPECT_EQ(text936::ToCp936(zhongwen, name), zhongwen) << name;
  EXPECT_THROW(text936::ToCp936("\xD6", "GB2312"), text936::EncodingError);
  EXPECT_THROW(text936::ToCp936("\xD6\x30", "GBK"), text936::EncodingError);
  EXPECT_THROW(text936::ToCp936("\x80", "GBK"), text936::EncodingError);
}

TEST(Encoding, UnicodeFormsGiveTheSameCodePage936Bytes) {
  const std::string zhongwen = "\xD6\xD0\xCE\xC4";  // 中文
  EXPECT_EQ(text936::ToCp936("\xE4\xB8\xAD\xE6\x96\x87", "UTF-8"), zhongwen);
  EXPECT_EQ(text936::ToCp936(std::string("\xFF\xFE\x2D\x4E\x87\x65", 6), "UTF-16"), zhongwen);
  EXPECT_EQ(text936::ToCp936(std::string("\xFE\xFF\x4E\x2D\x65\x87", 6), "utf-16"), zhongwen);
  EXPECT_EQ(text936::ToCp936(std::string("\x2D\x4E\x87\x65", 4), "UTF-16LE"), zhongwen);
  EXPECT_EQ(text936::ToCp936("caf\xE9 \xFF", "ISO-8859-1"), "caf\xA8\xA6 ?");  // é is in GBK, ÿ is not
}

TEST(Encoding, RefusesUnknownEncodingsAndMalformedInput) {
  EXPECT_THROW(text936::ToCp936("abc", "EBCDIC-XYZ"), text936::EncodingError);
  EXPECT_THROW(text936::ToCp936("\xE4\xB8", "UTF-8"), text936::EncodingError);
  EXPECT_THROW(text936::ToCp936(std::string("\xFF\xFE\x2D", 3), "UTF-16"), text936::EncodingError);
}

TEST(Encoding, CharactersCodePage936LacksBecomeQuestionMarks) {
  // U+1F600 (outside the Basic Multilingual Plane) and U+0E01 (Thai) have no GBK form.
  EXPECT_EQ(text936::Utf8ToCp936("\xF0\x9F\x98\x80x\xE0\xB8\x81y"), "?x?y");
}

TEST(Encoding, Utf8RoundTrip) {
  const std::string text = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0 A\\b";  // 安装文件夹 A\b
  EXPECT_EQ(text936::Cp936ToUtf8(text), "\xE5\xAE\x89\xE8\xA3\x85\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9 A\\b");
  EXPECT_EQ(text936::Utf8ToCp936(text936::Cp936ToUtf8(text)), text);
  EXPECT_EQ(text936::Utf8ToCp936(text936::Cp936ToUtf8(kSeiTrail5C)), kSeiTrail5C);
}

}  // namespace
