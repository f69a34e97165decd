// Conversions through glibc's iconv, for the Linux build.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingBackend.h"

namespace text936::backend {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw EncodingError(std::string("no converter from ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`. On a character the target lacks, `onUnmappable` is
  // given the input position and returns how many input bytes to skip after
  // writing `replacement`; 0 makes it an error.
  template <typename SkipFn>
  std::string Run(std::string_view in, const char* replacement, SkipFn onUnmappable) {
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t written = 0;
    while (true) {
      char* outPtr = out.data() + written;
      size_t outLeft = out.size() - written;
      size_t r = iconv(cd_, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
      written = out.size() - outLeft;
      if (r != static_cast<size_t>(-1)) {
        if (inLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (errno == EILSEQ) {
        size_t skip = onUnmappable(static_cast<size_t>(inPtr - in.data()));
        if (skip == 0 || skip > inLeft) throw EncodingError("malformed text");
        inPtr += skip;
        inLeft -= skip;
        out.resize(std::max(out.size(), written + 8));
        out.replace(written, strlen(replacement), replacement);
        written += strlen(replacement);
      } else {
        throw EncodingError("malformed text");
      }
    }
    out.resize(written);
    return out;
  }

 private:
  iconv_t cd_;
};

const char* IconvName(EncodingFamily family) {
  switch (family) {
    case EncodingFamily::Cp936: return "CP936";
    case EncodingFamily::Gb18030: return "GB18030";
    case EncodingFamily::Utf8: return "UTF-8";
    case EncodingFamily::Latin1: return "ISO-8859-1";
    case EncodingFamily::Ascii: return "ASCII";
    case EncodingFamily::Cp1252: return "CP1252";
    default: throw EncodingError("unsupported encoding");
  }
}

std::string_view AsBytes(std::u16string_view s) {
  return {reinterpret_cast<const char*>(s.data()), s.size() * 2};
}

}  // namespace

std::u16string DecodeToUtf16(std::string_view bytes, EncodingFamily family) {
  Converter c("UTF-16LE", IconvName(family));
  std::string raw = c.Run(bytes, "", [](size_t) { return size_t{0}; });
  std::u16string out(raw.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  return out;
}

std::string EncodeCp936(std::u16string_view text) {
  std::u16string le;
  le.reserve(text.size());
  for (char16_t ch : text) le.push_back(ch);  // host order is little-endian on every supported machine
  Converter c("CP936", "UTF-16LE");
  std::string_view in = AsBytes(le);
  return c.Run(in, "?", [&](size_t at) -> size_t {
    char16_t ch = le[at / 2];
    return ch >= 0xD800 && ch <= 0xDBFF && at + 4 <= in.size() ? 4 : 2;
  });
}

std::string EncodeUtf8(std::u16string_view text) {
  Converter c("UTF-8", "UTF-16LE");
  std::u16string copy(text);
  return c.Run(AsBytes(copy), "\xEF\xBF\xBD", [](size_t) { return size_t{2}; });
}

}  // namespace text936::backend
