// Conversions through glibc's iconv, for the Linux build.
#include <errno.h>
#include <iconv.h>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingBackend.h"
#include "platform/text/Text936.h"

namespace text936::backend {
namespace {

class Converter {
 public:
  explicit Converter(const char* from) : cd_(iconv_open("UTF-16LE", from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw EncodingError(std::string("no converter from ") + from);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; false when some of it is not a character of the
  // source encoding or has no Unicode form.
  bool Run(std::string_view in, std::u16string& out) {
    out.assign(in.size() * 2 + 2, u'\0');  // every source byte gives at most two units
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * 2;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
      return false;
    // Host order is little-endian on every supported machine.
    out.resize(out.size() - outLeft / 2);
    return true;
  }

 private:
  iconv_t cd_;
};

const char* IconvName(EncodingFamily family) {
  switch (family) {
    case EncodingFamily::Gb18030: return "GB18030";
    case EncodingFamily::Latin1: return "ISO-8859-1";
    case EncodingFamily::Ascii: return "ASCII";
    case EncodingFamily::Cp1252: return "CP1252";
    default: throw EncodingError("unsupported encoding");
  }
}

// Windows' reading of the codes GBK itself leaves without a character: the
// user-defined areas AAA1..AFFE, F8A1..FEFE and A140..A7A0 are private-use
// blocks of their own; every other open code takes the next private-use
// character from U+E766, in code order.
class WindowsPrivateUse {
 public:
  char16_t Of(std::string_view code) {
    const unsigned lead = static_cast<unsigned char>(code[0]), trail = static_cast<unsigned char>(code[1]);
    if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) return Block(0xE000, (lead - 0xAA) * 94 + trail - 0xA1);
    if (lead >= 0xF8 && trail >= 0xA1) return Block(0xE234, (lead - 0xF8) * 94 + trail - 0xA1);
    if (lead >= 0xA1 && lead <= 0xA7 && trail <= 0xA0)
      return Block(0xE4C6, (lead - 0xA1) * 96 + trail - 0x40 - (trail > 0x7F ? 1 : 0));
    return nextOpen_++;
  }

 private:
  static char16_t Block(unsigned first, unsigned index) { return static_cast<char16_t>(first + index); }
  char16_t nextOpen_ = 0xE766;
};

}  // namespace

std::u16string DecodeToUtf16(std::string_view bytes, EncodingFamily family) {
  Converter converter(IconvName(family));
  std::u16string out;
  if (!converter.Run(bytes, out)) throw EncodingError("malformed text");
  return out;
}

std::u16string DecodeCp936Codes(std::string_view codes) {
  Converter converter("CP936");
  WindowsPrivateUse privateUse;
  std::u16string out, one;
  for (size_t i = 0; i < codes.size();) {
    const std::string_view code = codes.substr(i, CharLength(codes, i));
    out += converter.Run(code, one) && one.size() == 1 ? one[0] : privateUse.Of(code);
    i += code.size();
  }
  return out;
}

}  // namespace text936::backend
