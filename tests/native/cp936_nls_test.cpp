// The Linux build's code page 936 against Windows' own table, code by code:
// Wine ships it as c_936.nls, in the format of Windows' code page files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"

namespace {

const char kTable[] = "/usr/share/wine/nls/c_936.nls";

// The multi-byte to Unicode half of a code page file: a header of 16-bit
// words, the single-byte table, then one 256-word table per lead byte.
class NlsTable {
 public:
  explicit NlsTable(std::vector<uint16_t> words) : w_(std::move(words)) {
    size_t at = w_[0] + 1;  // past the header and the offset of the reverse table
    single_ = at;
    at += 256;
    if (w_[at++]) at += 256;  // the glyph table, when there is one
    ++at;                     // the number of lead-byte ranges
    leadOffsets_ = at;
  }

  char16_t Decode(unsigned code) const {
    if (code < 0x100) return w_[single_ + code];
    return w_[leadOffsets_ + w_[leadOffsets_ + (code >> 8)] + (code & 0xFF)];
  }

 private:
  std::vector<uint16_t> w_;
  size_t single_ = 0, leadOffsets_ = 0;
};

TEST(Cp936, EveryCodeReadsAsWindowsReadsIt) {
  std::ifstream file(kTable, std::ios::binary);
  if (!file) GTEST_SKIP() << kTable << " is not installed";
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<uint16_t> words(bytes.size() / 2);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  ASSERT_EQ(words.at(1), 936);
  NlsTable windows(std::move(words));

  int checked = 0;
  auto check = [&](const std::string& code, unsigned number) {
    const char16_t expected = windows.Decode(number);
    const text936::Character read = text936::DecodeCp936(code, 0);
    EXPECT_EQ(read.length, code.size()) << std::hex << number;
    EXPECT_EQ(static_cast<uint32_t>(read.code), static_cast<uint32_t>(expected)) << std::hex << number;
    char out[2];
    EXPECT_EQ(text936::EncodeCp936(expected, out), code.size()) << std::hex << number;
    EXPECT_EQ(std::string(out, code.size()), code) << std::hex << number;
    ++checked;
  };
  check("\x80", 0x80);
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) check(std::string{static_cast<char>(lead), static_cast<char>(trail)}, lead << 8 | trail);
  EXPECT_EQ(checked, 1 + 126 * 190);
  // Windows' table reads 0xFF as U+F8F5, but its converter refuses the byte
  // when asked to refuse what is not text: so does this one.
  EXPECT_EQ(text936::DecodeCp936("\xFF", 0).length, 0u);
}

}  // namespace
