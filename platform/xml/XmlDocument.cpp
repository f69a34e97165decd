#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingNames.h"
#include "platform/text/Text936.h"

namespace xml {

struct Node::Attr {
  static constexpr uint32_t kLast = 0x80000000u;
  const char* name;
  uint32_t nameLength;   // kLast marks the element's last attribute
  uint32_t valueOffset;  // from `name`: the value follows its name in the buffer
  uint32_t valueLength;
};

namespace {

std::string Where(int line, int column, const std::string& reason) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

// Byte classes. Every byte that ends a run of text or of an attribute value is
// below 0x40, so it can never be a trail byte: those runs are scanned byte by
// byte. Only "]" (0x5D) and the letters of names need whole-character steps.
enum : uint8_t {
  kSpace = 1,
  kNameStart = 2,  // ASCII only; a lead byte starts a name too
  kNameChar = 4,
  kLead = 8,
  kTextStop = 16,   // "<", "&", CR, "]"
  kValueStop = 32,  // quotes, "<", "&", TAB, LF, CR
  kControl = 64,    // a control character XML 1.0 does not allow
};

struct ByteClasses {
  uint8_t of[256] = {};
  ByteClasses() {
    for (int c = 0; c < 0x20; ++c) of[c] |= kControl;
    for (int c : {'\t', '\n', '\r'}) of[c] = 0;
    for (int c : {' ', '\t', '\n', '\r'}) of[c] |= kSpace;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kNameStart | kNameChar;
    for (int c = 'a'; c <= 'z'; ++c) of[c] |= kNameStart | kNameChar;
    for (int c : {'_', ':'}) of[c] |= kNameStart | kNameChar;
    for (int c = '0'; c <= '9'; ++c) of[c] |= kNameChar;
    for (int c : {'-', '.'}) of[c] |= kNameChar;
    for (int c = 0x81; c <= 0xFE; ++c) of[c] |= kLead;
    for (int c : {'<', '&', '\r', ']'}) of[c] |= kTextStop;
    for (int c : {'"', '\'', '<', '&', '\t', '\n', '\r'}) of[c] |= kValueStop;
  }
};
const ByteClasses kClasses;

inline uint8_t ClassOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }
inline bool IsSpace(char c) { return ClassOf(c) & kSpace; }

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

bool HasPrefixBytes(std::string_view s, const char* bytes, size_t n) {
  return s.size() >= n && std::memcmp(s.data(), bytes, n) == 0;
}

// The name without its namespace prefix ("PrdInfo" of "v:PrdInfo"). A colon is
// never a trail byte in code page 936, so the byte search is safe.
std::string_view LocalName(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

ParseError ErrorAt(std::string_view s, size_t at, const std::string& reason) {
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at && i < s.size(); ++i)
    if (s[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return ParseError(line, static_cast<int>(at - lineStart) + 1, reason);
}

}  // namespace

// The markup-level reading both the declaration and the document parse share.
// Scans over code page 936 text step over whole characters, since a trail byte
// may equal "]" or a letter.
class Scanner {
 public:
  Scanner(char* text, size_t size) : s_(text), n_(size) {}

  // The declaration, when the text starts with one.
  Declaration SkipDeclaration() {
    Declaration d;
    if (!StartsWith("<?xml") || n_ - pos_ < 6 || !IsSpace(s_[pos_ + 5])) return d;
    pos_ += 5;
    bool sawVersion = false;
    for (;;) {
      bool spaced = SkipSpace();
      if (StartsWith("?>")) {
        pos_ += 2;
        break;
      }
      if (!spaced) Fail("expected a blank in the XML declaration");
      size_t at = pos_;
      std::string_view name = ParseName();
      SkipSpace();
      Expect("=", "\"=\" in the XML declaration");
      SkipSpace();
      size_t valueAt = pos_ + 1;
      std::string_view value = ParseQuoted();
      if (name == "version") {
        sawVersion = true;
      } else if (name == "encoding") {
        d.encoding = std::string(value);
        d.encodingAt = valueAt;
      } else if (name != "standalone") {
        FailAt(at, "unknown item \"" + std::string(name) + "\" in the XML declaration");
      }
    }
    if (!sawVersion) Fail("the XML declaration has no version");
    d.end = pos_;
    return d;
  }

 protected:
  bool AtEnd() const { return pos_ >= n_; }
  std::string_view View(size_t at, size_t length) const { return {s_ + at, length}; }

  bool StartsWith(std::string_view token) const {
    return n_ - pos_ >= token.size() && std::memcmp(s_ + pos_, token.data(), token.size()) == 0;
  }

  [[noreturn]] void Fail(const std::string& reason) const { FailAt(pos_, reason); }
  [[noreturn]] void FailAt(size_t at, const std::string& reason) const { throw ErrorAt(View(0, n_), at, reason); }

  void Expect(std::string_view token, const char* what) {
    if (!StartsWith(token)) Fail(std::string("expected ") + what);
    pos_ += token.size();
  }

  bool SkipSpace() {
    size_t start = pos_;
    while (pos_ < n_ && IsSpace(s_[pos_])) ++pos_;
    return pos_ != start;
  }

  size_t CharLength(size_t i) const { return (ClassOf(s_[i]) & kLead) && i + 1 < n_ ? 2 : 1; }

  // Moves past the next `terminator`, stepping over whole characters; returns
  // the text before it. A missing terminator is reported at `constructStart`.
  std::string_view SkipPast(std::string_view terminator, const char* construct, size_t constructStart) {
    size_t start = pos_;
    while (pos_ < n_) {
      if (s_[pos_] == terminator[0] && StartsWith(terminator)) {
        std::string_view body = View(start, pos_ - start);
        pos_ += terminator.size();
        return body;
      }
      pos_ += CharLength(pos_);
    }
    FailAt(constructStart, std::string("unterminated ") + construct);
  }

  std::string_view ParseName() {
    size_t start = pos_;
    if (AtEnd() || !(ClassOf(s_[pos_]) & (kNameStart | kLead))) Fail("expected a name");
    while (pos_ < n_) {
      uint8_t c = ClassOf(s_[pos_]);
      if (c & kLead) {
        if (CharLength(pos_) != 2) Fail("a name ends inside a character");
        pos_ += 2;
      } else if (c & kNameChar) {
        ++pos_;
      } else {
        break;
      }
    }
    return View(start, pos_ - start);
  }

  std::string_view ParseQuoted() {
    if (AtEnd() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted value");
    size_t at = pos_;
    char quote = s_[pos_++];
    return SkipPast(std::string_view(&quote, 1), "quoted value", at);
  }

  char* s_;
  size_t n_;
  size_t pos_ = 0;
};

// Reads a document in two passes over its code page 936 text. The first checks
// everything and counts: the nodes, the attributes and each element's
// children. With those counts the arena is allocated once, at its exact size,
// and the second pass fills it, every element's children side by side so that
// a child is found by its index. Text and attribute values with references or
// line ends are rewritten in place; what they become is never longer than what
// they were.
class Builder : Scanner {
 public:
  explicit Builder(std::string& text) : Scanner(text.data(), text.size()) {}

  const Node* Build(std::unique_ptr<unsigned char[]>& arena) {
    if (n_ > Document::kMaxSize)
      throw ParseError(1, 1, "the document is larger than " + std::to_string(Document::kMaxSize >> 20) + " MiB");
    CheckCharacters();
    Pass();
    duplicates_ = {};

    const size_t bytes = nodeCount_ * sizeof(Node) + attrCount_ * sizeof(Node::Attr);
    arena.reset(new unsigned char[bytes]);
    nodes_ = reinterpret_cast<Node*>(arena.get());
    attrs_ = reinterpret_cast<Node::Attr*>(arena.get() + nodeCount_ * sizeof(Node));
    std::uninitialized_default_construct_n(nodes_, nodeCount_);
    std::uninitialized_default_construct_n(attrs_, attrCount_);
    build_ = true;
    pos_ = 0;
    Pass();
    return nodes_;
  }

 private:
  struct Open {
    uint32_t nameAt, nameLength;
    size_t countIndex;  // first pass: where its child count is kept
    Node* node;         // second pass
    uint32_t nextChild;
  };

  // Any character XML does not allow, wherever it stands: a NUL would cut a
  // name or a path short at the first call that takes it as C text.
  void CheckCharacters() const {
    for (size_t i = 0; i < n_; ++i)
      if (ClassOf(s_[i]) & kControl) {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(s_[i])));
        FailAt(i, std::string("the character ") + code + " is not allowed in XML");
      }
  }

  void Pass() {
    SkipDeclaration();
    SkipMisc();
    if (StartsWith("<!DOCTYPE")) {
      SkipDoctype();
      SkipMisc();
    }
    if (AtEnd() || s_[pos_] != '<') Fail("the document has no root element");
    ParseElementTree();
    SkipMisc();
    if (!AtEnd()) Fail("content after the root element");
  }

  // Comments, processing instructions and blanks between the top-level items.
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWith("<?")) {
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
    std::string_view target = ParseName();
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
    while (pos_ < n_) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        inSubset = true;
      } else if (c == ']') {
        inSubset = false;
      } else if (inSubset && StartsWith("<!ENTITY")) {
        Fail("the document type declares an entity; entities are not supported");
      } else if (inSubset && StartsWith("<!--")) {
        SkipComment();
        continue;
      } else if (c == '>' && !inSubset) {
        ++pos_;
        return;
      }
      pos_ += CharLength(pos_);
    }
    FailAt(at, "unterminated document type declaration");
  }

  // The character a reference at pos_ ("&...;") stands for.
  uint32_t ReadReference() {
    size_t at = pos_++;
    size_t limit = std::min(n_ - pos_, size_t{11});
    const void* semicolon = std::memchr(s_ + pos_, ';', limit);
    if (!semicolon) FailAt(at, "unterminated reference");
    std::string_view ref = View(pos_, static_cast<const char*>(semicolon) - (s_ + pos_));
    pos_ += ref.size() + 1;
    if (ref == "lt") return '<';
    if (ref == "gt") return '>';
    if (ref == "amp") return '&';
    if (ref == "apos") return '\'';
    if (ref == "quot") return '"';
    if (ref.empty() || ref[0] != '#') FailAt(at, "undefined entity \"" + std::string(ref) + "\"");
    std::string_view digits = ref.substr(1);
    uint32_t base = 10;
    if (!digits.empty() && digits[0] == 'x') {
      base = 16;
      digits.remove_prefix(1);
    }
    if (digits.empty()) FailAt(at, "empty character reference");
    uint32_t code = 0;
    for (char c : digits) {
      int d = text936::HexDigit(c);
      if (d < 0 || static_cast<uint32_t>(d) >= base) FailAt(at, "malformed character reference");
      code = code * base + static_cast<uint32_t>(d);
      if (code > 0x10FFFF) FailAt(at, "character reference out of range");
    }
    if (!IsXmlChar(code)) FailAt(at, "character reference to a character XML does not allow");
    return code;
  }

  // Second pass: writes the code page 936 form of `code` at `w`.
  size_t PutCharacter(size_t w, uint32_t code) {
    if (code < 0x80) {
      s_[w] = static_cast<char>(code);
      return w + 1;
    }
    std::string bytes = text936::Utf8ToCp936(EncodeUtf8(code));
    std::memcpy(s_ + w, bytes.data(), bytes.size());
    return w + bytes.size();
  }

  void Move(size_t& w, size_t from, size_t length) {
    if (build_ && w != from) std::memmove(s_ + w, s_ + from, length);
    w += length;
  }

  // Attribute values: references replaced, blanks of other kinds made spaces.
  // Returns where the value starts and its length once rewritten.
  std::pair<size_t, size_t> ParseAttributeValue() {
    if (AtEnd() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted attribute value");
    const char quote = s_[pos_++];
    const size_t start = pos_;
    size_t w = start;
    for (;;) {
      if (AtEnd()) Fail("unterminated attribute value");
      char c = s_[pos_];
      if (c == quote) {
        ++pos_;
        return {start, w - start};
      }
      if (c == '<') Fail("\"<\" in an attribute value");
      if (c == '&') {
        uint32_t code = ReadReference();
        w = build_ ? PutCharacter(w, code) : w + 1;
        continue;
      }
      if (c == '\t' || c == '\n' || c == '\r') {
        if (c == '\r' && pos_ + 1 < n_ && s_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        if (build_) s_[w] = ' ';
        ++w;
        continue;
      }
      // The character here is ordinary (the other quote is one too): the
      // run takes it whatever its class, so that the scan always moves on.
      size_t run = pos_++;
      while (pos_ < n_ && !(ClassOf(s_[pos_]) & kValueStop)) ++pos_;
      Move(w, run, pos_ - run);
    }
  }

  // The records a document may hold are bounded by its size, so that a load
  // never takes more than a fixed multiple of the document's own bytes.
  void CountRecord(size_t nodes, size_t attrs) {
    nodeCount_ += nodes;
    attrCount_ += attrs;
    if (nodeCount_ * sizeof(Node) + attrCount_ * sizeof(Node::Attr) > 6 * n_ + (1u << 20))
      Fail("the document holds more elements, texts and attributes than its size allows");
  }

  // First pass: an attribute name given twice on one element. Sorting keeps
  // the check near-linear however many attributes an element has.
  void CheckDuplicates() {
    const size_t count = duplicates_.size();
    size_t first = SIZE_MAX;
    auto name = [&](const std::pair<uint32_t, uint32_t>& a) { return View(a.first, a.second); };
    if (count <= 8) {
      for (size_t j = 1; j < count && first == SIZE_MAX; ++j)
        for (size_t i = 0; i < j; ++i)
          if (name(duplicates_[i]) == name(duplicates_[j])) {
            first = duplicates_[j].first;
            break;
          }
    } else {
      std::sort(duplicates_.begin(), duplicates_.end(), [&](const auto& a, const auto& b) {
        std::string_view x = name(a), y = name(b);
        return x != y ? x < y : a.first < b.first;
      });
      for (size_t i = 1; i < count; ++i)
        if (name(duplicates_[i - 1]) == name(duplicates_[i])) first = std::min<size_t>(first, duplicates_[i].first);
    }
    if (first != SIZE_MAX) {
      pos_ = first;
      std::string_view twice = ParseName();
      FailAt(first, "attribute \"" + std::string(twice) + "\" given twice");
    }
  }

  // A start tag at pos_. Returns true when the element is empty ("/>").
  bool OpenElement() {
    const size_t tagAt = pos_++;
    std::string_view name = ParseName();
    const size_t nameAt = tagAt + 1;
    size_t attrs = 0;
    Node::Attr* firstAttr = build_ ? attrs_ + attrIndex_ : nullptr;
    duplicates_.clear();
    bool empty;
    for (;;) {
      bool spaced = SkipSpace();
      if (StartsWith("/>")) {
        pos_ += 2;
        empty = true;
        break;
      }
      if (StartsWith(">")) {
        ++pos_;
        empty = false;
        break;
      }
      if (AtEnd()) Fail("unterminated start tag of \"" + std::string(name) + "\"");
      if (!spaced) Fail("expected a blank before an attribute");
      const size_t at = pos_;
      std::string_view attrName = ParseName();
      SkipSpace();
      Expect("=", "\"=\" after an attribute name");
      SkipSpace();
      auto [valueAt, valueLength] = ParseAttributeValue();
      ++attrs;
      if (build_) {
        Node::Attr& a = attrs_[attrIndex_++];
        a.name = s_ + at;
        a.nameLength = static_cast<uint32_t>(attrName.size());
        a.valueOffset = static_cast<uint32_t>(valueAt - at);
        a.valueLength = static_cast<uint32_t>(valueLength);
      } else {
        duplicates_.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(attrName.size()));
      }
    }
    if (!build_) {
      CheckDuplicates();
      CountRecord(open_.empty() ? 1 : 0, attrs);
      if (!open_.empty()) CountChild();
      if (!empty) {
        childCounts_.push_back(0);
        open_.push_back(Open{static_cast<uint32_t>(nameAt), static_cast<uint32_t>(name.size()),
                             childCounts_.size() - 1, nullptr, 0});
      }
      return empty;
    }
    if (attrs) attrs_[attrIndex_ - 1].nameLength |= Node::Attr::kLast;
    Node* node = NextSlot();
    node->text_ = s_ + nameAt;
    node->length_ = static_cast<uint32_t>(name.size());
    node->attributes_ =
        attrs ? static_cast<uint32_t>(reinterpret_cast<unsigned char*>(firstAttr) - reinterpret_cast<unsigned char*>(node))
              : 0;
    node->childCount_ = empty ? 0 : childCounts_[countIndex_++];
    const size_t index = static_cast<size_t>(node - nodes_);
    node->firstChild_ = static_cast<uint32_t>(nextFree_ - index);
    nextFree_ += node->childCount_;
    if (!empty)
      open_.push_back(Open{static_cast<uint32_t>(nameAt), static_cast<uint32_t>(name.size()), 0, node,
                           static_cast<uint32_t>(index + node->firstChild_)});
    return empty;
  }

  // First pass: one more child of the innermost open element.
  void CountChild() {
    CountRecord(1, 0);
    ++childCounts_[open_.back().countIndex];
  }

  // Second pass: the slot of the next node, the root's or the next child's.
  Node* NextSlot() {
    if (open_.empty()) {
      nextFree_ = 1;
      return nodes_;
    }
    return nodes_ + open_.back().nextChild++;
  }

  void AddText(size_t start, size_t w) {
    if (!build_) {
      CountChild();
      return;
    }
    Node* node = NextSlot();
    node->text_ = s_ + start;
    node->length_ = static_cast<uint32_t>(w - start) | Node::kTextFlag;
    node->childCount_ = 0;
    node->firstChild_ = 0;
    node->attributes_ = 0;
  }

  bool AllSpace(size_t at, size_t length) const {
    for (size_t i = at; i < at + length; ++i)
      if (!IsSpace(s_[i])) return false;
    return true;
  }

  // The root element and everything in it, without recursion: the open
  // elements are kept on `open_`. Text pieces between the tags (runs,
  // references, CDATA sections) are gathered into one text node at `text`.
  void ParseElementTree() {
    if (OpenElement()) return;
    bool pending = false, blank = true;
    size_t text = 0, w = 0;
    auto startText = [&](size_t at) {
      if (!pending) {
        pending = true;
        blank = true;
        text = w = at;
      }
    };
    auto flushText = [&] {
      if (pending && !blank) AddText(text, w);
      pending = false;
    };
    while (!open_.empty()) {
      if (AtEnd()) {
        const Open& top = open_.back();
        Fail("element \"" + std::string(View(top.nameAt, top.nameLength)) + "\" is not closed");
      }
      const char c = s_[pos_];
      if (c == '&') {
        startText(pos_);
        uint32_t code = ReadReference();
        blank = blank && code < 0x80 && IsSpace(static_cast<char>(code));
        w = build_ ? PutCharacter(w, code) : w + 1;
      } else if (c == '\r') {
        startText(pos_);
        if (build_) s_[w] = '\n';
        ++w;
        ++pos_;
        if (pos_ < n_ && s_[pos_] == '\n') ++pos_;
      } else if (c != '<') {
        startText(pos_);
        const size_t run = pos_;
        while (pos_ < n_) {
          uint8_t k = ClassOf(s_[pos_]);
          if (k & kTextStop) {
            if (s_[pos_] != ']') break;
            if (StartsWith("]]>")) Fail("\"]]>\" in text");
            ++pos_;
          } else {
            pos_ += (k & kLead) ? CharLength(pos_) : 1;
          }
        }
        blank = blank && AllSpace(run, pos_ - run);
        Move(w, run, pos_ - run);
      } else if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWith("<![CDATA[")) {
        const size_t at = pos_;
        pos_ += 9;
        startText(pos_);
        std::string_view body = SkipPast("]]>", "CDATA section", at);
        const size_t bodyAt = static_cast<size_t>(body.data() - s_);
        blank = blank && AllSpace(bodyAt, body.size());
        Move(w, bodyAt, body.size());
      } else if (StartsWith("<?")) {
        SkipProcessingInstruction();
      } else if (StartsWith("</")) {
        flushText();
        const size_t at = pos_;
        pos_ += 2;
        std::string_view name = ParseName();
        SkipSpace();
        Expect(">", "\">\" to end the end tag");
        const Open& top = open_.back();
        std::string_view expected = View(top.nameAt, top.nameLength);
        if (!build_ && name != expected)
          FailAt(at, "end tag \"" + std::string(name) + "\" does not match \"" + std::string(expected) + "\"");
        open_.pop_back();
      } else if (StartsWith("<!")) {
        Fail("unexpected markup declaration in content");
      } else {
        flushText();
        if (open_.size() >= static_cast<size_t>(Document::kMaxDepth))
          Fail("elements nested deeper than " + std::to_string(Document::kMaxDepth) + " levels");
        OpenElement();
      }
    }
  }

  bool build_ = false;
  std::vector<Open> open_;
  // First pass.
  size_t nodeCount_ = 0;
  size_t attrCount_ = 0;
  std::deque<uint32_t> childCounts_;  // in blocks: no doubling of a large array
  std::vector<std::pair<uint32_t, uint32_t>> duplicates_;
  // Second pass.
  Node* nodes_ = nullptr;
  Node::Attr* attrs_ = nullptr;
  size_t attrIndex_ = 0;
  size_t countIndex_ = 0;
  size_t nextFree_ = 0;
};

namespace {

// The document as code page 936 text, converted in `bytes` when needed.
void DecodeDocument(std::string& bytes) {
  static const char kUtf8Bom[] = "\xEF\xBB\xBF";
  auto convert = [&](std::string_view from, std::string_view encoding) {
    try {
      bytes = text936::ToCp936(from, encoding);
    } catch (const text936::EncodingError& e) {
      throw ParseError(1, 1, e.what());
    }
  };
  if (HasPrefixBytes(bytes, "\xFF\xFE", 2) || HasPrefixBytes(bytes, "\xFE\xFF", 2)) return convert(bytes, "UTF-16");
  const bool utf8Bom = HasPrefixBytes(bytes, kUtf8Bom, 3);
  std::string_view body = std::string_view(bytes).substr(utf8Bom ? 3 : 0);
  std::string encoding = ReadDeclaration(body).encoding;
  if (encoding.empty() || utf8Bom) encoding = "UTF-8";
  text936::EncodingFamily family = text936::ClassifyEncoding(encoding);
  if (family == text936::EncodingFamily::Unknown) throw ParseError(1, 1, "unsupported encoding \"" + encoding + "\"");
  if (family == text936::EncodingFamily::Utf16 || family == text936::EncodingFamily::Utf16Le ||
      family == text936::EncodingFamily::Utf16Be)
    throw ParseError(1, 1, "a UTF-16 document without a byte-order mark");
  if (family == text936::EncodingFamily::Cp936) {
    size_t bad = text936::FindMalformedCp936(bytes);
    if (bad != std::string_view::npos) throw ErrorAt(bytes, bad, "malformed GB2312/GBK text");
    return;
  }
  // ASCII reads the same in every encoding a declaration may name here.
  if (std::all_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    bytes.erase(0, bytes.size() - body.size());
    return;
  }
  convert(body, encoding);
}

}  // namespace

ParseError::ParseError(int line, int column, const std::string& reason)
    : std::runtime_error(Where(line, column, reason)), line(line), column(column) {}

Declaration ReadDeclaration(std::string_view text) {
  // The scanner only reads here.
  return Scanner(const_cast<char*>(text.data()), text.size()).SkipDeclaration();
}

std::string Node::Name() const { return IsElement() ? std::string(Bytes()) : std::string("#text"); }

std::string Node::Value() const { return IsElement() ? std::string() : std::string(Bytes()); }

const Node::Attr* Node::Attributes() const {
  if (attributes_ == 0) return nullptr;
  return reinterpret_cast<const Attr*>(reinterpret_cast<const unsigned char*>(this) + attributes_);
}

const Node& Node::Child(size_t index) const {
  if (index >= childCount_) throw std::out_of_range("no child " + std::to_string(index));
  return this[firstChild_ + index];
}

const Node* Node::FindChild(std::string_view name) const {
  const Node* children = this + firstChild_;
  for (uint32_t i = 0; i < childCount_; ++i) {
    const Node& child = children[i];
    if (child.IsElement() && (child.Bytes() == name || LocalName(child.Bytes()) == name)) return &child;
  }
  return nullptr;
}

std::string Node::Text() const {
  if (!IsElement()) throw NodeError("\"#text\" is not an element");
  if (childCount_ == 0) return {};
  if (childCount_ > 1 || Child(0).IsElement())
    throw NodeError("element \"" + Name() + "\" holds more than one text");
  return Child(0).Value();
}

std::optional<std::string> Node::Attribute(std::string_view name) const {
  if (!IsElement()) throw NodeError("a text node has no attributes");
  for (const Attr* a = Attributes(); a; a = (a->nameLength & Attr::kLast) ? nullptr : a + 1) {
    if (std::string_view(a->name, a->nameLength & ~Attr::kLast) == name)
      return std::string(a->name + a->valueOffset, a->valueLength);
  }
  return std::nullopt;
}

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::Load(std::string bytes) {
  root_ = nullptr;
  arena_.reset();
  text_.reset();
  auto text = std::make_unique<std::string>(std::move(bytes));
  DecodeDocument(*text);
  std::unique_ptr<unsigned char[]> arena;
  const Node* root = Builder(*text).Build(arena);
  text_ = std::move(text);
  arena_ = std::move(arena);
  root_ = root;
}

const Node* Document::DocumentElement() const { return root_; }

}  // namespace xml
