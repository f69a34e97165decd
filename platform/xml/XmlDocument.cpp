#include "platform/xml/XmlDocument.h"

#include <cstring>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingNames.h"
#include "platform/text/Text936.h"

namespace xml {

namespace {

std::string Where(int line, int column, const std::string& reason) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsAsciiNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool IsAsciiNameChar(unsigned char c) {
  return IsAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string EncodeUtf8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool HasPrefixBytes(std::string_view s, const char* bytes, size_t n) { return s.size() >= n && std::memcmp(s.data(), bytes, n) == 0; }

// The pseudo-attributes of an XML declaration at the start of `text`, read with
// ASCII rules only, which every encoding a declaration may name shares for them.
struct Declaration {
  size_t end = 0;  // 0 when there is no declaration
  std::string encoding;
};

}  // namespace

ParseError::ParseError(int line, int column, const std::string& reason)
    : std::runtime_error(Where(line, column, reason)), line(line), column(column) {}

namespace {

// The name without its namespace prefix ("PrdInfo" of "v:PrdInfo"). A colon is
// never a trail byte in code page 936, so the byte search is safe.
std::string_view LocalName(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

const Node* Node::FindChild(std::string_view name) const {
  for (const auto& child : children_)
    if (child->IsElement() && (child->name_ == name || LocalName(child->name_) == name)) return child.get();
  return nullptr;
}

std::string Node::Text() const {
  if (!IsElement()) throw NodeError("\"" + name_ + "\" is not an element");
  if (children_.empty()) return {};
  if (children_.size() > 1 || children_[0]->IsElement())
    throw NodeError("element \"" + name_ + "\" holds more than one text");
  return children_[0]->value_;
}

std::optional<std::string> Node::Attribute(std::string_view name) const {
  if (!IsElement()) throw NodeError("a text node has no attributes");
  for (const auto& [key, value] : attributes_)
    if (key == name) return value;
  return std::nullopt;
}

// Parses code page 936 text. Every scan steps over whole characters, since a
// trail byte may equal "]", "?" or a letter.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::unique_ptr<Node> Parse() {
    SkipDeclaration();
    SkipMisc();
    if (pos_ < s_.size() && StartsWith(Rest(), "<!DOCTYPE")) {
      SkipDoctype();
      SkipMisc();
    }
    if (pos_ >= s_.size() || s_[pos_] != '<') Fail("the document has no root element");
    auto root = ParseElementTree();
    SkipMisc();
    if (pos_ < s_.size()) Fail("content after the root element");
    return root;
  }

  static Declaration ReadDeclaration(std::string_view text) {
    Parser p(text);
    Declaration d;
    d.encoding = p.SkipDeclaration();
    d.end = p.pos_;
    return d;
  }

 private:
  std::string_view Rest() const { return s_.substr(pos_); }

  [[noreturn]] void Fail(const std::string& reason) const { FailAt(pos_, reason); }

  [[noreturn]] void FailAt(size_t at, const std::string& reason) const {
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < s_.size(); ++i)
      if (s_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    throw ParseError(line, static_cast<int>(at - lineStart) + 1, reason);
  }

  void Expect(std::string_view token, const char* what) {
    if (!StartsWith(Rest(), token)) Fail(std::string("expected ") + what);
    pos_ += token.size();
  }

  bool SkipSpace() {
    size_t start = pos_;
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    return pos_ != start;
  }

  // Moves past the next `terminator`, stepping over whole characters; returns
  // the text before it. A missing terminator is reported at `constructStart`.
  std::string_view SkipPast(std::string_view terminator, const char* construct, size_t constructStart) {
    size_t start = pos_;
    while (pos_ < s_.size()) {
      if (StartsWith(Rest(), terminator)) {
        std::string_view body = s_.substr(start, pos_ - start);
        pos_ += terminator.size();
        return body;
      }
      pos_ += text936::CharLength(s_, pos_);
    }
    FailAt(constructStart, std::string("unterminated ") + construct);
  }

  std::string ParseName() {
    size_t start = pos_;
    auto c = static_cast<unsigned char>(pos_ < s_.size() ? s_[pos_] : 0);
    if (!IsAsciiNameStart(c) && !text936::IsLeadByte(c)) Fail("expected a name");
    while (pos_ < s_.size()) {
      c = static_cast<unsigned char>(s_[pos_]);
      if (text936::IsLeadByte(c)) {
        if (text936::CharLength(s_, pos_) != 2) Fail("a name ends inside a character");
        pos_ += 2;
      } else if (IsAsciiNameChar(c)) {
        ++pos_;
      } else {
        break;
      }
    }
    return std::string(s_.substr(start, pos_ - start));
  }

  // The XML declaration, when the text starts with one; returns its encoding
  // pseudo-attribute (empty when it has none).
  std::string SkipDeclaration() {
    if (!StartsWith(Rest(), "<?xml") || Rest().size() < 6 || !IsSpace(s_[pos_ + 5])) return {};
    pos_ += 5;
    std::string encoding;
    bool sawVersion = false;
    for (;;) {
      bool spaced = SkipSpace();
      if (StartsWith(Rest(), "?>")) {
        pos_ += 2;
        break;
      }
      if (!spaced) Fail("expected a blank in the XML declaration");
      size_t at = pos_;
      std::string name = ParseName();
      SkipSpace();
      Expect("=", "\"=\" in the XML declaration");
      SkipSpace();
      std::string value = ParseQuoted();
      if (name == "version") {
        sawVersion = true;
      } else if (name == "encoding") {
        encoding = value;
      } else if (name != "standalone") {
        FailAt(at, "unknown item \"" + name + "\" in the XML declaration");
      }
    }
    if (!sawVersion) Fail("the XML declaration has no version");
    return encoding;
  }

  std::string ParseQuoted() {
    if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted value");
    size_t at = pos_;
    char quote = s_[pos_++];
    std::string_view body = SkipPast(std::string_view(&quote, 1), "quoted value", at);
    return std::string(body);
  }

  // Comments, processing instructions and blanks between the top-level items.
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (StartsWith(Rest(), "<!--")) {
        SkipComment();
      } else if (StartsWith(Rest(), "<?")) {
        SkipProcessingInstruction();
      } else {
        return;
      }
    }
  }

  void SkipComment() {
    size_t at = pos_;
    pos_ += 4;
    SkipPast("-->", "comment", at);
  }

  void SkipProcessingInstruction() {
    size_t at = pos_;
    pos_ += 2;
    std::string target = ParseName();
    if (text936::AsciiUpper(target) == "XML") FailAt(at, "an XML declaration that is not at the start");
    SkipPast("?>", "processing instruction", at);
  }

  // A DOCTYPE is passed over as long as it declares no entity; its internal
  // subset is never interpreted, so nothing in it can take effect.
  void SkipDoctype() {
    size_t at = pos_;
    pos_ += 9;
    char quote = 0;
    bool inSubset = false;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        inSubset = true;
      } else if (c == ']') {
        inSubset = false;
      } else if (inSubset && StartsWith(Rest(), "<!ENTITY")) {
        Fail("the document type declares an entity; entities are not supported");
      } else if (inSubset && StartsWith(Rest(), "<!--")) {
        SkipComment();
        continue;
      } else if (c == '>' && !inSubset) {
        ++pos_;
        return;
      }
      pos_ += text936::CharLength(s_, pos_);
    }
    FailAt(at, "unterminated document type declaration");
  }

  // Appends the character or entity reference at pos_ ("&...;").
  void AppendReference(std::string& out) {
    size_t at = pos_;
    ++pos_;
    size_t semicolon = s_.find(';', pos_);
    if (semicolon == std::string_view::npos || semicolon - pos_ > 10) FailAt(at, "unterminated reference");
    std::string_view ref = s_.substr(pos_, semicolon - pos_);
    pos_ = semicolon + 1;
    if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "amp") out += '&';
    else if (ref == "apos") out += '\'';
    else if (ref == "quot") out += '"';
    else if (StartsWith(ref, "#")) out += CharacterReference(ref.substr(1), at);
    else FailAt(at, "undefined entity \"" + std::string(ref) + "\"");
  }

  std::string CharacterReference(std::string_view digits, size_t at) const {
    int base = 10;
    if (StartsWith(digits, "x")) {
      base = 16;
      digits.remove_prefix(1);
    }
    if (digits.empty()) FailAt(at, "empty character reference");
    uint32_t code = 0;
    for (char c : digits) {
      int d = c >= '0' && c <= '9' ? c - '0'
              : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                   : -1;
      if (d < 0) FailAt(at, "malformed character reference");
      code = code * base + d;
      if (code > 0x10FFFF) FailAt(at, "character reference out of range");
    }
    if (!IsXmlChar(code)) FailAt(at, "character reference to a character XML does not allow");
    return text936::Utf8ToCp936(EncodeUtf8(code));
  }

  // Attribute values: references replaced, blanks of other kinds made spaces.
  std::string ParseAttributeValue() {
    if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted attribute value");
    char quote = s_[pos_++];
    std::string value;
    for (;;) {
      if (pos_ >= s_.size()) Fail("unterminated attribute value");
      char c = s_[pos_];
      if (c == quote) {
        ++pos_;
        return value;
      }
      if (c == '<') Fail("\"<\" in an attribute value");
      if (c == '&') {
        AppendReference(value);
        continue;
      }
      if (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
      if (c == '\t' || c == '\n' || c == '\r') {
        value += ' ';
        ++pos_;
        continue;
      }
      size_t start = pos_;
      while (pos_ < s_.size() && s_[pos_] != quote && s_[pos_] != '<' && s_[pos_] != '&' && s_[pos_] != '\t' &&
             s_[pos_] != '\n' && s_[pos_] != '\r')
        pos_ += text936::CharLength(s_, pos_);
      value.append(s_.substr(start, pos_ - start));
    }
  }

  std::unique_ptr<Node> OpenElement(bool& empty) {
    ++pos_;  // "<"
    auto node = std::make_unique<Node>();
    node->name_ = ParseName();
    for (;;) {
      bool spaced = SkipSpace();
      if (StartsWith(Rest(), "/>")) {
        pos_ += 2;
        empty = true;
        return node;
      }
      if (StartsWith(Rest(), ">")) {
        ++pos_;
        empty = false;
        return node;
      }
      if (pos_ >= s_.size()) Fail("unterminated start tag of \"" + node->name_ + "\"");
      if (!spaced) Fail("expected a blank before an attribute");
      size_t at = pos_;
      std::string name = ParseName();
      for (const auto& attribute : node->attributes_)
        if (attribute.first == name) FailAt(at, "attribute \"" + name + "\" given twice");
      SkipSpace();
      Expect("=", "\"=\" after an attribute name");
      SkipSpace();
      if (node->attributes_.empty()) node->attributes_.reserve(4);  // records carry three or four
      node->attributes_.emplace_back(std::move(name), ParseAttributeValue());
    }
  }

  static void FlushText(Node& parent, std::string& text) {
    bool blank = true;
    for (char c : text) blank = blank && IsSpace(c);
    if (!blank) {
      auto node = std::make_unique<Node>();
      node->kind_ = Node::Kind::Text;
      node->name_ = "#text";
      node->value_ = std::move(text);
      parent.children_.push_back(std::move(node));
    }
    text.clear();
  }

  // The root element and everything in it, without recursion: the open
  // elements are kept on `open`.
  std::unique_ptr<Node> ParseElementTree() {
    bool empty = false;
    auto root = OpenElement(empty);
    if (empty) return root;
    std::vector<Node*> open{root.get()};
    std::string text;
    while (!open.empty()) {
      if (pos_ >= s_.size()) Fail("element \"" + open.back()->name_ + "\" is not closed");
      char c = s_[pos_];
      if (c == '&') {
        AppendReference(text);
      } else if (c != '<') {
        if (c == '\r') {
          text += '\n';
          ++pos_;
          if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
          continue;
        }
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != '<' && s_[pos_] != '&' && s_[pos_] != '\r') {
          if (s_[pos_] == ']' && StartsWith(Rest(), "]]>")) Fail("\"]]>\" in text");
          pos_ += text936::CharLength(s_, pos_);
        }
        text.append(s_.substr(start, pos_ - start));
      } else if (StartsWith(Rest(), "<!--")) {
        SkipComment();
      } else if (StartsWith(Rest(), "<![CDATA[")) {
        size_t at = pos_;
        pos_ += 9;
        text.append(SkipPast("]]>", "CDATA section", at));
      } else if (StartsWith(Rest(), "<?")) {
        SkipProcessingInstruction();
      } else if (StartsWith(Rest(), "</")) {
        FlushText(*open.back(), text);
        size_t at = pos_;
        pos_ += 2;
        std::string name = ParseName();
        SkipSpace();
        Expect(">", "\">\" to end the end tag");
        if (name != open.back()->name_)
          FailAt(at, "end tag \"" + name + "\" does not match \"" + open.back()->name_ + "\"");
        open.pop_back();
      } else if (StartsWith(Rest(), "<!")) {
        Fail("unexpected markup declaration in content");
      } else {
        FlushText(*open.back(), text);
        if (open.size() >= static_cast<size_t>(Document::kMaxDepth))
          Fail("elements nested deeper than " + std::to_string(Document::kMaxDepth) + " levels");
        auto child = OpenElement(empty);
        Node* raw = child.get();
        open.back()->children_.push_back(std::move(child));
        if (!empty) open.push_back(raw);
      }
    }
    return root;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

namespace {

// Line and column of the first byte that breaks code page 936 rules.
ParseError MalformedCp936(std::string_view s) {
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
    if (c < 0x80) continue;
    bool bad = c == 0x80 || c == 0xFF || i + 1 == s.size();
    if (!bad) {
      unsigned char trail = static_cast<unsigned char>(s[i + 1]);
      bad = trail < 0x40 || trail == 0x7F || trail == 0xFF;
    }
    if (bad) return ParseError(line, static_cast<int>(i - lineStart) + 1, "malformed GB2312/GBK text");
    ++i;
  }
  return ParseError(1, 1, "malformed GB2312/GBK text");
}

// The document as code page 936 text.
std::string DecodeDocument(std::string_view bytes) {
  static const char kUtf8Bom[] = "\xEF\xBB\xBF";
  if (HasPrefixBytes(bytes, "\xFF\xFE", 2) || HasPrefixBytes(bytes, "\xFE\xFF", 2)) {
    try {
      return text936::ToCp936(bytes, "UTF-16");
    } catch (const text936::EncodingError& e) {
      throw ParseError(1, 1, e.what());
    }
  }
  bool utf8Bom = HasPrefixBytes(bytes, kUtf8Bom, 3);
  if (utf8Bom) bytes.remove_prefix(3);
  std::string encoding = Parser::ReadDeclaration(bytes).encoding;
  if (encoding.empty() || utf8Bom) encoding = "UTF-8";
  text936::EncodingFamily family = text936::ClassifyEncoding(encoding);
  if (family == text936::EncodingFamily::Unknown) throw ParseError(1, 1, "unsupported encoding \"" + encoding + "\"");
  if (family == text936::EncodingFamily::Utf16 || family == text936::EncodingFamily::Utf16Le ||
      family == text936::EncodingFamily::Utf16Be)
    throw ParseError(1, 1, "a UTF-16 document without a byte-order mark");
  if (family == text936::EncodingFamily::Cp936) {
    if (!text936::IsWellFormedCp936(bytes)) throw MalformedCp936(bytes);
    return std::string(bytes);
  }
  try {
    return text936::ToCp936(bytes, encoding);
  } catch (const text936::EncodingError& e) {
    throw ParseError(1, 1, e.what());
  }
}

}  // namespace

void Document::Load(std::string_view bytes) {
  root_.reset();
  std::string text = DecodeDocument(bytes);
  root_ = Parser(text).Parse();
}

}  // namespace xml
