// Description files: choosing the file, the trailer, locating and inflating the
// install description, and what the window takes from it.
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/DescriptionFile.h"
#include "engine/DescriptionReader.h"
#include "engine/InstallDescription.h"

namespace {

using engine::DescriptionError;

// compressBound gives the worst-case size, so compress2 cannot run out of room. It takes size as
// the capacity of out and returns the length written in it; without the resize, unused zero bytes
// would be counted into the length field.
std::string Compress(const std::string& data, int level = Z_BEST_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

// A description file with a hand-made trailer: length field and last four bytes as given.
std::string FileWith(const std::string& front, const std::string& lengthField, const std::string& tail = "FFFF") {
  return front + lengthField + tail;
}

bool HasTrailer(const std::string& bytes) {
  engine::MemoryFileReader reader(bytes);
  return engine::HasDescriptionTrailer(reader);
}

std::string Inflate(const std::string& bytes) { return engine::InflateDescription(bytes); }

// Gives the message of a failed load as text to search in. Only DescriptionError is caught, so
// another type of exception fails the test. The text for a load that succeeds contains none of the
// fragments the tests look for, so an unexpected success fails too.
std::string ErrorOf(const std::string& bytes) {
  try {
    Inflate(bytes);
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ResolveDescriptionFile, ArgumentOneWinsEvenWhenItNamesTheProgram) {
  EXPECT_EQ(engine::ResolveDescriptionFile("E:\\d\\product.dat", "C:\\Apps\\uninst.exe"), "E:\\d\\product.dat");
  EXPECT_EQ(engine::ResolveDescriptionFile("C:\\Apps\\uninst.exe", "C:\\Apps\\uninst.exe"), "C:\\Apps\\uninst.exe");
  EXPECT_EQ(engine::ResolveDescriptionFile("-F", "C:\\Apps\\uninst.exe"), "-F");
}

// Only a dot behind the last separator starts an extension, and the search must go by characters
// of code page 936, not by bytes. In "app.\xD5\x5C" the byte 5C is the second half of a character;
// taken for a separator it would hide the dot, and the path would not be cut to D:\app.
TEST(ResolveDescriptionFile, WithoutArgumentTheProgramPathLosesItsExtension) {
  EXPECT_EQ(engine::ResolveDescriptionFile("", "C:\\Apps\\Setup\\uninst.exe"), "C:\\Apps\\Setup\\uninst");
  EXPECT_EQ(engine::ResolveDescriptionFile("", "D:\\x.y\\uninst.exe"), "D:\\x.y\\uninst");
  EXPECT_EQ(engine::ResolveDescriptionFile("", "D:\\x.y\\uninst"), "D:\\x.y\\uninst");
  // D:\软件\卸载.exe
  EXPECT_EQ(engine::ResolveDescriptionFile("", "D:\\\xC8\xED\xBC\xFE\\\xD0\xB6\xD4\xD8.exe"),
            "D:\\\xC8\xED\xBC\xFE\\\xD0\xB6\xD4\xD8");
  // D:\a.誠\uninst: the separator after 誠 ends the dot's reach; no extension.
  EXPECT_EQ(engine::ResolveDescriptionFile("", "D:\\a.\xD5\x5C\\uninst"), "D:\\a.\xD5\x5C\\uninst");
  // D:\app.誠: the dot stands after the last real separator.
  EXPECT_EQ(engine::ResolveDescriptionFile("", "D:\\app.\xD5\x5C"), "D:\\app");
}

struct TrailerCase {
  const char* name;
  std::string bytes;
  bool accepted;
};

TEST(DescriptionTrailer, LastFourBytesMustReadFFFF) {
  const TrailerCase cases[] = {
      {"exact", "FFFF", true},
      {"behind anything", "garbage00000000FFFF", true},
      {"five Fs", "FFFFF", true},
      {"lower case", "ffff", false},
      {"zero byte inside", std::string("FF\0F", 4), false},
      {"zero byte last", std::string("FFF\0", 4), false},
      {"three bytes", "FFF", false},
      {"empty", "", false},
      {"other text", "FFFE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasTrailer(c.bytes), c.accepted) << c.name;
}

TEST(DescriptionTrailer, LengthFieldIsUpToEightHexDigitsOfEitherCase) {
  const std::string xml = "<?xml version=\"1.0\"?><Install/>";
  const std::string stream = Compress(xml);
  char upper[9], lower[9];
  std::snprintf(upper, sizeof upper, "%08X", static_cast<unsigned>(stream.size()));
  std::snprintf(lower, sizeof lower, "%08x", static_cast<unsigned>(stream.size()));
  EXPECT_EQ(Inflate(FileWith(stream, upper)), xml);
  EXPECT_EQ(Inflate(FileWith(stream, lower)), xml);
  // Text ends at the first zero byte: "2A" followed by zeros is 0x2A.
  char hex[9];
  // %X without a width gives only the digits needed, and zero bytes fill the field up to eight. In
  // a shorter field the last bytes of the stream would be read as part of the length.
  int digits = std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(stream.size()));
  EXPECT_EQ(Inflate(FileWith(stream, std::string(hex, digits) + std::string(8 - digits, '\0'))), xml);
}

// strtoul would skip a sign or the prefix 0x and stop at a blank without an error, so these cases
// hold the field to hexadecimal digits alone, ended by a zero byte or by its eighth place.
TEST(DescriptionTrailer, MalformedLengthFieldsAreFailedLoads) {
  const std::string stream = Compress("<Install/>");
  const struct {
    const char* name;
    std::string file;
    const char* error;
  } cases[] = {
      {"empty field", FileWith(stream, std::string(8, '\0')), "empty"},
      {"blank inside", FileWith(stream, "0000 01A"), "not a hexadecimal number"},
      {"sign", FileWith(stream, "+000001A"), "not a hexadecimal number"},
      {"prefix", FileWith(stream, "0x00001A"), "not a hexadecimal number"},
      {"negative as 32-bit", FileWith(stream, "FFFFFFFF"), "does not fit"},
      {"longer than the file", FileWith(stream, "00001000"), "does not fit"},
      {"one byte too long", FileWith(stream, [&] {
         // Nothing stands in front of the stream here, so a length one above its size would begin
         // one byte before the file: the smallest length that must be refused.
         char b[9];
         std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(stream.size() + 1));
         return std::string(b);
       }()), "does not fit"},
      {"shorter than the trailer", "0000FFFF", "shorter than"},
      {"empty file", "", "shorter than"},
  };
  for (const auto& c : cases) EXPECT_NE(ErrorOf(c.file).find(c.error), std::string::npos) << c.name << ": " << ErrorOf(c.file);
}

TEST(DescriptionStream, OnlyTheBytesInFrontOfTheTrailerAreInflated) {
  // A stored (level 0) stream of 1231 bytes of data is exactly 1242 bytes long.
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Install>";
  // The 10 is the length of "</Install>", so the text comes to exactly 1231 bytes.
  xml += std::string(1231 - xml.size() - 10, 'x') + "</Install>";
  std::string stream = Compress(xml, 0);
  // The 11 bytes above 1231 are the 2-byte zlib header, the 5-byte header of one stored block and
  // the 4-byte checksum. The trailer below is a fixed text, 4DA = 4 * 256 + 13 * 16 + 10 = 1242,
  // and would point to the wrong start for another size, so the test stops here.
  ASSERT_EQ(stream.size(), 1242u);
  // In front of it: a program image and another zlib stream, never read.
  std::string file = "MZ program image " + Compress("decoy") + stream + "000004DAFFFF";
  EXPECT_EQ(Inflate(file), xml);
}

class InflatedSizeTest : public testing::TestWithParam<size_t> {};

TEST_P(InflatedSizeTest, ChunksAreAssembledInOrder) {
  std::string text;
  // Each row of 26 letters is shifted by one against the row before: index 0 gives a, 1 gives h,
  // 26 gives b. Neighbouring blocks of 1024 bytes therefore differ, and swapping them would show.
  for (size_t i = 0; i < GetParam(); ++i) text += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  EXPECT_EQ(Inflate(engine::PackDescription(text)), text);
}

INSTANTIATE_TEST_SUITE_P(AroundTheChunkSize, InflatedSizeTest, testing::Values(0, 1, 1023, 1024, 1025, 2048, 300000));

TEST(DescriptionStream, CorruptOrTruncatedStreamsAreFailedLoadsWithoutPartialText) {
  std::string text(5000, 'z');
  for (size_t i = 0; i < text.size(); i += 3) text[i] = static_cast<char>('a' + i % 17);
  std::string stream = Compress(text);

  std::string corrupt = stream;
  // XOR with a value other than zero changes the byte whatever the compressor put there, so the
  // damage is certain.
  corrupt[stream.size() / 2] ^= 0x55;
  corrupt[stream.size() / 2 + 1] ^= 0x2A;
  // The length is counted anew for the bytes passed in, so the trailer fits them and the error has
  // to come from inflating.
  auto withTrailer = [](const std::string& s) {
    char b[9];
    std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(s.size()));
    return s + b + "FFFF";
  };
  EXPECT_NE(ErrorOf(withTrailer(corrupt)).find("corrupt"), std::string::npos) << ErrorOf(withTrailer(corrupt));
  // The last four bytes of a zlib stream are its checksum, so cutting six also takes the end of
  // the compressed data.
  EXPECT_NE(ErrorOf(withTrailer(stream.substr(0, stream.size() - 6))).find("ends before its end marker"),
            std::string::npos);
  // Eight digits 0 are a valid length of zero, unlike a field of zero bytes, which counts as
  // empty; inflating then finds no data.
  EXPECT_NE(ErrorOf(withTrailer("")).find("ends before its end marker"), std::string::npos);
  EXPECT_NE(ErrorOf(withTrailer("not zlib at all")).find("corrupt"), std::string::npos);
}

TEST(DescriptionStream, InflatedSizeIsCappedAt64MiB) {
  const std::string limit(engine::kMaxInflatedSize, ' ');
  EXPECT_EQ(Inflate(engine::PackDescription(limit)).size(), engine::kMaxInflatedSize);
  // The packing runs before ErrorOf enters its try block, so PackDescription must accept a text
  // one byte over the limit, and the error must come from inflating it.
  EXPECT_NE(ErrorOf(engine::PackDescription(limit + " ")).find("64 MiB"), std::string::npos);
}

TEST(DescriptionWriter, WritesUpperCaseLengthAndFFFFBehindTheImage) {
  std::string file = engine::PackDescription("<Install/>", "IMAGE");
  EXPECT_EQ(file.substr(0, 5), "IMAGE");
  std::string trailer = file.substr(file.size() - 12);
  EXPECT_EQ(trailer.substr(8), "FFFF");
  // 12 is the trailer, eight digits and FFFF, and 5 the length of "IMAGE": the field counts the
  // compressed bytes only.
  EXPECT_EQ(std::stoul(trailer.substr(0, 8), nullptr, 16), file.size() - 12 - 5);
  EXPECT_EQ(trailer.find_first_of("abcdef"), std::string::npos);
  EXPECT_EQ(Inflate(file), "<Install/>");
}

// 卸载 after a blank
const std::string kSuffix = " \xD0\xB6\xD4\xD8";

// The product as the description's reader takes it from a packed document.
engine::ProductInfo InfoOf(const std::string& xml) {
  // Exceptions from inflating, parsing and reading pass through to the caller, which the tests of
  // failed loads rely on. The document ends with this function, so the ProductInfo must not refer
  // into it.
  xml::Document document;
  engine::LoadDescriptionText(engine::InflateDescription(engine::PackDescription(xml)), document);
  return engine::ReadProductInfo(document);
}

TEST(ProductInfo, CaptionIsTheNameFollowedByUninstall) {
  auto info = InfoOf(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Install>\n <PrdInfo>\n  <PrdNm>Sample Suite</PrdNm>\n"
      "  <PrdCode>{1234-ABCD}</PrdCode>\n </PrdInfo>\n</Install>\n");
  EXPECT_EQ(info.name, "Sample Suite");
  EXPECT_EQ(info.caption, "Sample Suite" + kSuffix);
  EXPECT_EQ(info.code, "{1234-ABCD}");
}

TEST(ProductInfo, Gb2312NamesAndValuesArriveAsCodePage936) {
  // <安装 代号="1"> around the product: element names and values in GB2312.
  auto info = InfoOf(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><\xB0\xB2\xD7\xB0><PrdInfo>"
      "<PrdNm>\xD5\xCB\xB2\xBE</PrdNm><PrdCode>{\xB4\xFA\xBA\xC5}</PrdCode></PrdInfo></\xB0\xB2\xD7\xB0>");
  EXPECT_EQ(info.name, "\xD5\xCB\xB2\xBE");  // 账簿
  EXPECT_EQ(info.caption, "\xD5\xCB\xB2\xBE" + kSuffix);
  EXPECT_EQ(info.code, "{\xB4\xFA\xBA\xC5}");
}

// The reader lets an empty PrdNm pass, while the pack command of desctool refuses it. The caption
// keeps the suffix's leading blank.
TEST(ProductInfo, EmptyNameGivesTheSuffixAlone) {
  auto info = InfoOf("<Install><PrdInfo><PrdNm/><PrdCode>c</PrdCode></PrdInfo></Install>");
  EXPECT_EQ(info.caption, kSuffix);
}

TEST(ProductInfo, MissingOrMixedElementsAreFailedLoads) {
  // Element names are case-sensitive, so prdnm counts as a missing PrdNm, and PrdNm may hold text
  // only: the <b/> inside it fails the load.
  const struct {
    const char* xml;
    const char* error;
  } cases[] = {
      {"<Install><Other/></Install>", "PrdInfo"},
      {"<Install><PrdInfo><PrdCode>c</PrdCode></PrdInfo></Install>", "PrdNm"},
      {"<Install><PrdInfo><PrdNm>n</PrdNm></PrdInfo></Install>", "PrdCode"},
      {"<Install><PrdInfo><prdnm>n</prdnm><PrdCode>c</PrdCode></PrdInfo></Install>", "PrdNm"},
      {"<Install><PrdInfo><PrdNm>n<b/></PrdNm><PrdCode>c</PrdCode></PrdInfo></Install>", "PrdNm"},
      {"<Install><PrdInfo><PrdNm>n</PrdNm><PrdCode>c</PrdInfo></Install>", "not readable XML"},
  };
  for (const auto& c : cases) {
    try {
      InfoOf(c.xml);
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// The code names the product's own subkey: empty or with a separator it would
// name the installed-products key itself, or another product's key.
TEST(ProductInfo, ProductCodeMustNameOneKey) {
  const struct {
    std::string code;
    bool accepted;
  } cases[] = {
      {"{6E1C9A7B-4D2E}", true},
      {"{\xD5\x5C}", true},  // 誠: its trail byte is the byte of "\"
      {"", false},
      {"\\", false},
      {"{A}\\..", false},
      {"..\\{OTHER}", false},
      {"a/b", false},
      {"/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The declaration is needed for the case with D5 5C: without one, XML is read as UTF-8, where
    // D5 must be followed by a byte from 80 to BF.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo><PrdNm>n</PrdNm><PrdCode>" +
                            c.code + "</PrdCode></PrdInfo></Install>";
    try {
      EXPECT_EQ(InfoOf(xml).code, c.code);
      EXPECT_TRUE(c.accepted) << "accepted";
    } catch (const DescriptionError& e) {
      EXPECT_FALSE(c.accepted) << e.what();
      EXPECT_NE(std::string(e.what()).find("product code"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
