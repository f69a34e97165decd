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

TEST(Encoding, GbFamilyIsReadAsCodePage936AndValidated) {
  const std::string zhongwen = "\xD6\xD0\xCE\xC4";  // 中文
  for (const char* name : {"GB2312", "gbk", "CP936"})
    EXPECT_EQ(text936::ToUtf8(zhongwen, name), "\xE4\xB8\xAD\xE6\x96\x87") << name;
  EXPECT_THROW(text936::ToUtf8("\xD6", "GB2312"), text936::EncodingError);
  EXPECT_THROW(text936::ToUtf8("\xD6\x30", "GBK"), text936::EncodingError);
  EXPECT_THROW(text936::ToUtf8("\xD6\x7F", "GBK"), text936::EncodingError);
}

TEST(Encoding, EveryEncodingKeepsEveryCharacterInUtf8) {
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  EXPECT_EQ(text936::ToUtf8(zhongwen, "UTF-8"), zhongwen);
  EXPECT_EQ(text936::ToUtf8(std::string("\xFF\xFE\x2D\x4E\x87\x65", 6), "UTF-16"), zhongwen);
  EXPECT_EQ(text936::ToUtf8(std::string("\xFE\xFF\x4E\x2D\x65\x87", 6), "utf-16"), zhongwen);
  EXPECT_EQ(text936::ToUtf8(std::string("\x2D\x4E\x87\x65", 4), "UTF-16LE"), zhongwen);
  // A character beyond the basic plane, from its surrogate pair.
  EXPECT_EQ(text936::ToUtf8(std::string("\x3D\xD8\x00\xDE", 4), "UTF-16LE"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(text936::ToUtf8("caf\xE9 \xFF", "ISO-8859-1"), "caf\xC3\xA9 \xC3\xBF");
  EXPECT_EQ(text936::ToUtf8("\x80", "windows-1252"), "\xE2\x82\xAC");
}

TEST(Encoding, RefusesUnknownEncodingsAndMalformedInput) {
  EXPECT_THROW(text936::ToUtf8("abc", "EBCDIC-XYZ"), text936::EncodingError);
  EXPECT_THROW(text936::ToUtf8("\xE4\xB8", "UTF-8"), text936::EncodingError);
  EXPECT_THROW(text936::ToUtf8("\xC0\xBC", "UTF-8"), text936::EncodingError);  // overlong "<"
  EXPECT_THROW(text936::ToUtf8(std::string("\xFF\xFE\x2D", 3), "UTF-16"), text936::EncodingError);
  EXPECT_THROW(text936::ToUtf8(std::string("\x00\xD8x\x00", 4), "UTF-16LE"), text936::EncodingError);  // lone surrogate
}

TEST(Encoding, ACharacterCodePage936LacksIsAnErrorNeverAQuestionMark) {
  // U+1F600 (outside the basic plane), U+0E01 (Thai) and U+015D have no GBK form.
  for (const char* utf8 : {"x\xF0\x9F\x98\x80", "x\xE0\xB8\x81y", "\xC5\x9D"}) {
    EXPECT_THROW(text936::Utf8ToCp936(utf8), text936::EncodingError) << utf8;
  }
  char out[2];
  EXPECT_EQ(text936::EncodeCp936(0x015D, out), 0u);
  // No best fit either: the full-width reverse solidus is no path separator.
  EXPECT_EQ(text936::EncodeCp936(0xFF3C, out), 2u);
  EXPECT_NE(out[0], '\\');
  EXPECT_EQ(text936::EncodeCp936(0x00B2, out), 0u);  // superscript two, which Windows would best-fit to "2"
}

// Code page 936 as Windows reads it, here and under Windows alike.
struct Cp936Case {
  std::string bytes;
  char32_t code;
};

class Cp936AsWindowsReadsIt : public testing::TestWithParam<Cp936Case> {};

TEST_P(Cp936AsWindowsReadsIt, BothWays) {
  const Cp936Case& c = GetParam();
  text936::Character read = text936::DecodeCp936(c.bytes, 0);
  EXPECT_EQ(read.length, c.bytes.size());
  EXPECT_EQ(static_cast<uint32_t>(read.code), static_cast<uint32_t>(c.code));
  char out[2];
  ASSERT_EQ(text936::EncodeCp936(c.code, out), c.bytes.size());
  EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Cp936AsWindowsReadsIt,
    testing::Values(Cp936Case{"\x80", 0x20AC},      // the euro sign
                    Cp936Case{"\xD6\xD0", 0x4E2D},  // 中
                    Cp936Case{"\xAA\xA1", 0xE000},  // the user-defined areas
                    Cp936Case{"\xAF\xFE", 0xE233},
                    Cp936Case{"\xF8\xA1", 0xE234},
                    Cp936Case{"\xFE\xFE", 0xE4C5},
                    Cp936Case{"\xA1\x40", 0xE4C6},
                    Cp936Case{"\xA1\x80", 0xE505},
                    Cp936Case{"\xA7\xA0", 0xE765},
                    Cp936Case{"\xA2\xAB", 0xE766},  // codes GBK leaves open, in code order
                    Cp936Case{"\xA6\xD9", 0xE78D},
                    Cp936Case{"\xA9\x97", 0xE7F4},
                    Cp936Case{"\xD7\xFA", 0xE810},
                    Cp936Case{"\xFE\x50", 0xE815},
                    Cp936Case{"\xFE\xA0", 0xE864}));

TEST(Encoding, Cp936RefusesLeadBytesWithoutATrailByteAndFF) {
  for (std::string bytes : {"\xD6", "\xD6\x30", "\xD6\x7F", "\xD6\xFF", "\xFF"})
    EXPECT_EQ(text936::DecodeCp936(bytes, 0).length, 0u) << bytes;
}

TEST(Encoding, Utf8RoundTrip) {
  const std::string text = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0 A\\b";  // 安装文件夹 A\b
  EXPECT_EQ(text936::Cp936ToUtf8(text), "\xE5\xAE\x89\xE8\xA3\x85\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9 A\\b");
  EXPECT_EQ(text936::Utf8ToCp936(text936::Cp936ToUtf8(text)), text);
  EXPECT_EQ(text936::Utf8ToCp936(text936::Cp936ToUtf8(kSeiTrail5C)), kSeiTrail5C);
}

}  // namespace
