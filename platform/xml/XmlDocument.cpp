#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingNames.h"
#include "platform/text/Text936.h"

namespace xml {

// An attribute's value follows its name in the buffer: the load moves it there.
struct Node::Attr {
  const char* name;
  uint32_t nameLength;
  uint32_t valueLength;
};

// Children and attributes of an element, as one list of items: the children
// first, then the attributes.
struct Node::Links {
  const char* name;
  const void* items;
  uint32_t attributeCount;
};

namespace {

// A list of at most kRun items lies side by side; a longer one in runs of
// kRun items behind a directory of their addresses, so that no list needs one
// large block and an item is still found in constant time.
constexpr size_t kRun = 1024;
constexpr size_t kItemSize = sizeof(const char*) + 2 * sizeof(uint32_t);
constexpr size_t kMaxBlock = 16u << 20;
constexpr size_t kMinBlock = 64u << 10;

size_t DirectoryBytes(size_t count) { return count <= kRun ? 0 : (count + kRun - 1) / kRun * sizeof(void*); }

unsigned char* ItemAt(const void* items, size_t count, size_t index) {
  if (count <= kRun) return static_cast<unsigned char*>(const_cast<void*>(items)) + index * kItemSize;
  return static_cast<unsigned char* const*>(items)[index / kRun] + index % kRun * kItemSize;
}

std::string Where(int line, int column, const std::string& reason) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

// Byte classes of ASCII. Every byte that ends a run of text or of an attribute
// value is below 0x40, so it can never be a code page 936 trail byte: those
// runs are scanned byte by byte. Only "]" (0x5D) and the letters of names need
// whole-character steps.
enum : uint8_t {
  kSpace = 1,
  kNameStart = 2,
  kNameChar = 4,
  kLead = 8,        // code page 936 lead byte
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

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// NameStartChar and NameChar of XML 1.0 (fifth edition), beyond ASCII.
bool IsNameStartChar(char32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The name without its namespace prefix ("PrdInfo" of "v:PrdInfo"). A colon is
// never a trail byte in code page 936, so the byte search is safe.
std::string_view LocalName(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

// The markup-level reading both the declaration and the document parse share,
// over code page 936 or UTF-8 text. Scans over code page 936 text step over
// whole characters, since a trail byte may equal "]" or a letter; in UTF-8 no
// byte of a longer character is ASCII.
class Scanner {
 public:
  Scanner(char* text, size_t size, bool cp936) : s_(text), n_(size), cp936_(cp936) {}

  // The declaration, when the text starts with one.
  Declaration SkipDeclaration() {
    Declaration d;
    if (!StartsWith("<?xml") || n_ - pos_ < 6 || !IsSpace(s_[pos_ + 5])) return d;
    pos_ += 5;
    static const char* const kItems[] = {"version", "encoding", "standalone"};
    int last = -1;
    for (;;) {
      bool spaced = SkipSpace();
      if (StartsWith("?>")) {
        pos_ += 2;
        break;
      }
      if (!spaced) Fail("expected a blank in the XML declaration");
      size_t at = pos_;
      std::string_view name = ParseName();
      auto item = std::find(std::begin(kItems), std::end(kItems), name) - std::begin(kItems);
      if (item == 3) FailAt(at, "unknown item \"" + std::string(name) + "\" in the XML declaration");
      if (last < 0 && item != 0) FailAt(at, "the XML declaration must start with its version");
      if (item == last) FailAt(at, "\"" + std::string(name) + "\" given twice in the XML declaration");
      if (item < last) FailAt(at, "\"" + std::string(name) + "\" out of order in the XML declaration");
      last = static_cast<int>(item);
      SkipSpace();
      Expect("=", "\"=\" in the XML declaration");
      SkipSpace();
      size_t valueAt = pos_ + 1;
      std::string_view value = ParseQuoted();
      if (item == 0 && !IsVersion(value)) FailAt(valueAt, "the version of XML must be 1.x");
      if (item == 1 && !IsEncodingName(value)) FailAt(valueAt, "a malformed encoding name");
      if (item == 2 && value != "yes" && value != "no") FailAt(valueAt, "standalone must be \"yes\" or \"no\"");
      if (item == 1) {
        d.encoding = std::string(value);
        d.encodingAt = valueAt;
      }
    }
    if (last < 0) Fail("the XML declaration has no version");
    d.end = pos_;
    return d;
  }

 protected:
  static bool IsVersion(std::string_view v) {
    return v.size() > 2 && v.substr(0, 2) == "1." &&
           std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  static bool IsEncodingName(std::string_view v) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !v.empty() && letter(v[0]) && std::all_of(v.begin(), v.end(), [&](char c) {
      return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
  }

  bool AtEnd() const { return pos_ >= n_; }
  std::string_view View(size_t at, size_t length) const { return {s_ + at, length}; }

  bool StartsWith(std::string_view token) const {
    return n_ - pos_ >= token.size() && std::memcmp(s_ + pos_, token.data(), token.size()) == 0;
  }

  text936::Character Decode(size_t at) const {
    return cp936_ ? text936::DecodeCp936(View(0, n_), at) : text936::DecodeUtf8(View(0, n_), at);
  }

  [[noreturn]] void Fail(const std::string& reason) const { FailAt(pos_, reason); }

  [[noreturn]] void FailAt(size_t at, const std::string& reason) const {
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < n_; ++i)
      if (s_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    int column = 1;
    for (size_t i = lineStart; i < at && i < n_; i += std::max<size_t>(Decode(i).length, 1)) ++column;
    throw ParseError(line, column, reason);
  }

  void Expect(std::string_view token, const char* what) {
    if (!StartsWith(token)) Fail(std::string("expected ") + what);
    pos_ += token.size();
  }

  bool SkipSpace() {
    size_t start = pos_;
    while (pos_ < n_ && IsSpace(s_[pos_])) ++pos_;
    return pos_ != start;
  }

  size_t CharLength(size_t i) const { return cp936_ && (ClassOf(s_[i]) & kLead) && i + 1 < n_ ? 2 : 1; }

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

  // A name ends at the first ASCII character that cannot stand in it; no
  // other character may follow a name, so one beyond ASCII is an error.
  std::string_view ParseName() {
    size_t start = pos_;
    while (pos_ < n_) {
      const bool first = pos_ == start;
      if (static_cast<unsigned char>(s_[pos_]) < 0x80) {
        if (!(ClassOf(s_[pos_]) & (first ? kNameStart : kNameChar))) break;
        ++pos_;
        continue;
      }
      text936::Character c = Decode(pos_);
      if (c.length == 0 || !(first ? IsNameStartChar(c.code) : IsNameChar(c.code)))
        Fail("the character " + text936::CodePointName(c.code) + " cannot stand in a name");
      pos_ += c.length;
    }
    if (pos_ == start) Fail("expected a name");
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
  bool cp936_;
  size_t pos_ = 0;
};

// Reads a document in two passes over its text. The first checks everything
// and counts: the nodes, each element's children and attributes, and so the
// bytes of the tree. The second fills the tree, every element's children and
// attributes in one list, so that a child is found by its index. Names, text
// and attribute values are rewritten in place as code page 936, with their
// references replaced; what they become is never longer than what they were.
class Builder : Scanner {
 public:
  Builder(std::string& text, bool cp936) : Scanner(text.data(), text.size(), cp936) {}

  const Node* Build(std::vector<std::unique_ptr<unsigned char[]>>& blocks) {
    static_assert(sizeof(Node) == kItemSize && sizeof(Node::Attr) == kItemSize, "children and attributes share a list");
    if (n_ > Document::kMaxSize)
      throw ParseError(1, 1, "the document is larger than " + std::to_string(Document::kMaxSize >> 20) + " MiB");
    CheckCharacters();
    Pass();
    duplicates_ = {};

    blocks_ = &blocks;
    blockLimit_ = std::min(kMaxBlock, std::max(kMinBlock, n_));
    build_ = true;
    pos_ = 0;
    auto* root = static_cast<Node*>(Take(sizeof(Node)));
    nodes_ = root;
    Pass();
    return root;
  }

 private:
  struct Open {
    uint32_t nameAt, nameLength;
    size_t entry;          // first pass: its counts in `counts_`
    const void* items;     // second pass
    size_t itemCount;
    size_t nextChild;
  };

  struct Counts {
    uint32_t children, attributes;
  };

  // Every character must be one of the encoding and one XML allows, wherever it
  // stands: a NUL would cut a name or a path short at the first call that
  // takes it as C text.
  void CheckCharacters() const {
    for (size_t i = 0; i < n_;) {
      if (static_cast<unsigned char>(s_[i]) < 0x80) {
        if (ClassOf(s_[i]) & kControl)
          FailAt(i, "the character " + text936::CodePointName(static_cast<unsigned char>(s_[i])) +
                        " is not allowed in XML");
        ++i;
        continue;
      }
      text936::Character c = Decode(i);
      if (c.length == 0) FailAt(i, cp936_ ? "malformed GB2312/GBK text" : "malformed UTF-8 text");
      if (!IsXmlChar(c.code)) FailAt(i, "the character " + text936::CodePointName(c.code) + " is not allowed in XML");
      i += c.length;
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

  // A comment holds no "--": the first one must end it.
  void SkipComment() {
    size_t at = pos_;
    pos_ += 4;
    SkipPast("--", "comment", at);
    if (AtEnd() || s_[pos_] != '>') FailAt(pos_ - 2, "\"--\" in a comment");
    ++pos_;
  }

  void SkipProcessingInstruction() {
    size_t at = pos_;
    pos_ += 2;
    std::string_view target = ParseName();
    if (text936::AsciiUpper(target) == "XML") FailAt(at, "an XML declaration that is not at the start");
    if (StartsWith("?>")) {
      pos_ += 2;
      return;
    }
    if (!SkipSpace()) Fail("expected a blank after the target of a processing instruction");
    SkipPast("?>", "processing instruction", at);
  }

  // A DOCTYPE is passed over as long as it declares no entity and no attribute
  // list: either could make another parser read the document differently. Its
  // element and notation declarations have no effect on the reading.
  void SkipDoctype() {
    const size_t at = pos_;
    pos_ += 9;
    if (!SkipSpace()) Fail("expected a blank after <!DOCTYPE");
    ParseName();
    if (SkipSpace() && (StartsWith("SYSTEM") || StartsWith("PUBLIC"))) {
      const bool isPublic = StartsWith("PUBLIC");
      pos_ += 6;
      if (!SkipSpace()) Fail("expected a blank before the identifier");
      ParseQuoted();
      if (isPublic) {
        if (!SkipSpace()) Fail("expected a blank before the system identifier");
        ParseQuoted();
      }
      SkipSpace();
    }
    if (StartsWith("[")) {
      ++pos_;
      SkipInternalSubset(at);
      SkipSpace();
    }
    Expect(">", "\">\" to end the document type declaration");
  }

  void SkipInternalSubset(size_t doctypeAt) {
    for (;;) {
      SkipSpace();
      if (AtEnd()) FailAt(doctypeAt, "unterminated document type declaration");
      if (StartsWith("]")) {
        ++pos_;
        return;
      }
      if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWith("<?")) {
        SkipProcessingInstruction();
      } else if (StartsWith("<!ENTITY")) {
        Fail("the document type declares an entity; entities are not supported");
      } else if (StartsWith("<!ATTLIST")) {
        Fail("the document type declares an attribute list; attribute defaults are not supported");
      } else if (StartsWith("<!ELEMENT")) {
        SkipMarkupDeclaration(9);
      } else if (StartsWith("<!NOTATION")) {
        SkipMarkupDeclaration(10);
      } else if (s_[pos_] == '%') {
        Fail("a parameter entity reference; entities are not supported");
      } else {
        Fail("unexpected text in the document type's internal subset");
      }
    }
  }

  // "<!ELEMENT name ...>" or "<!NOTATION name ...>", its quoted parts skipped.
  void SkipMarkupDeclaration(size_t keywordLength) {
    const size_t at = pos_;
    pos_ += keywordLength;
    if (!SkipSpace()) Fail("expected a blank in a markup declaration");
    ParseName();
    if (!SkipSpace()) Fail("expected a blank in a markup declaration");
    while (!AtEnd() && s_[pos_] != '>') {
      const char c = s_[pos_];
      if (c == '"' || c == '\'') {
        ParseQuoted();
      } else if (c == '<' || c == '[' || c == ']' || c == '%' || c == '&') {
        Fail("unexpected character in a markup declaration");
      } else {
        pos_ += CharLength(pos_);
      }
    }
    if (AtEnd()) FailAt(at, "unterminated markup declaration");
    ++pos_;
  }

  // The character a reference at pos_ ("&...;") stands for.
  char32_t ReadReference() {
    const size_t at = pos_++;
    if (AtEnd() || s_[pos_] != '#') {
      std::string_view name = ParseName();
      if (AtEnd() || s_[pos_] != ';') FailAt(at, "unterminated reference");
      ++pos_;
      if (name == "lt") return '<';
      if (name == "gt") return '>';
      if (name == "amp") return '&';
      if (name == "apos") return '\'';
      if (name == "quot") return '"';
      FailAt(at, "undefined entity \"" + std::string(name) + "\"");
    }
    ++pos_;
    uint32_t base = 10;
    if (!AtEnd() && s_[pos_] == 'x') {
      base = 16;
      ++pos_;
    }
    const size_t digits = pos_;
    char32_t code = 0;
    for (; !AtEnd() && s_[pos_] != ';'; ++pos_) {
      int d = text936::HexDigit(s_[pos_]);
      if (d < 0 || static_cast<uint32_t>(d) >= base) FailAt(at, "malformed character reference");
      code = code * base + static_cast<uint32_t>(d);
      if (code > 0x10FFFF) FailAt(at, "character reference out of range");
    }
    if (AtEnd()) FailAt(at, "unterminated reference");
    if (pos_ == digits) FailAt(at, "empty character reference");
    ++pos_;
    if (!IsXmlChar(code)) FailAt(at, "character reference to a character XML does not allow");
    return code;
  }

  // Puts the code page 936 form of the character `code`, which stands at `at`,
  // at `w` (second pass); returns where the next one goes.
  size_t PutCharacter(size_t w, char32_t code, size_t at) {
    char bytes[2];
    const size_t n = text936::EncodeCp936(code, bytes);
    if (n == 0) FailAt(at, "the character " + text936::CodePointName(code) + " has no GB2312/GBK form");
    if (build_) std::memcpy(s_ + w, bytes, n);
    return w + n;
  }

  // Moves `length` bytes at `from` to `w` as code page 936; returns where the
  // next ones go. A UTF-8 run is converted character by character.
  size_t Put(size_t w, size_t from, size_t length) {
    if (cp936_) {
      if (build_ && w != from) std::memmove(s_ + w, s_ + from, length);
      return w + length;
    }
    for (size_t i = from; i < from + length;) {
      if (static_cast<unsigned char>(s_[i]) < 0x80) {
        if (build_) s_[w] = s_[i];
        ++w, ++i;
        continue;
      }
      text936::Character c = Decode(i);
      w = PutCharacter(w, c.code, i);
      i += c.length;
    }
    return w;
  }

  // An attribute value: references replaced, blanks of other kinds made
  // spaces, written from `w` on. Returns where it ends.
  size_t ParseAttributeValue(size_t w) {
    if (AtEnd() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted attribute value");
    const char quote = s_[pos_++];
    for (;;) {
      if (AtEnd()) Fail("unterminated attribute value");
      char c = s_[pos_];
      if (c == quote) {
        ++pos_;
        return w;
      }
      if (c == '<') Fail("\"<\" in an attribute value");
      if (c == '&') {
        const size_t at = pos_;
        w = PutCharacter(w, ReadReference(), at);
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
      w = Put(w, run, pos_ - run);
    }
  }

  // The tree a document may hold is bounded by its size, so that a load
  // never takes more than a fixed multiple of the document's own bytes.
  void CountBytes(size_t bytes) {
    treeBytes_ += bytes;
    if (treeBytes_ > 6 * n_ + (1u << 20))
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

  // Second pass: `bytes` of the tree, from the current block or a new one.
  // Blocks are at most blockLimit_ and no larger than what is still to come.
  void* Take(size_t bytes) {
    if (bytes > room_) {
      const size_t size = std::max(bytes, std::min(blockLimit_, treeBytes_ - std::min(treeBytes_, taken_)));
      blocks_->emplace_back(new unsigned char[size]);
      next_ = blocks_->back().get();
      room_ = size;
    }
    void* p = next_;
    next_ += bytes;
    room_ -= bytes;
    taken_ += bytes;
    return p;
  }

  // Second pass: the counts of the next element that has an entry. Each is
  // dropped once taken, so that the counts give their room back as the tree
  // grows: where nearly every element holds a child, as in a deep nesting,
  // the two would otherwise both be held in full at the end.
  Counts TakeCounts() {
    const Counts counts = counts_.front();
    counts_.pop_front();
    return counts;
  }

  // Second pass: room for a list of `count` items.
  const void* TakeItems(size_t count) {
    if (count <= kRun) return Take(count * kItemSize);
    const size_t runs = (count + kRun - 1) / kRun;
    auto** directory = static_cast<unsigned char**>(Take(runs * sizeof(void*)));
    for (size_t r = 0; r < runs; ++r)
      directory[r] = static_cast<unsigned char*>(Take(std::min(kRun, count - r * kRun) * kItemSize));
    return directory;
  }

  // Second pass: the slot of the next node, the root's or the next child's.
  Node* NextSlot() {
    if (open_.empty()) return nodes_;
    Open& parent = open_.back();
    return reinterpret_cast<Node*>(ItemAt(parent.items, parent.itemCount, parent.nextChild++));
  }

  // A start tag at pos_. Returns true when the element is empty ("/>").
  bool OpenElement() {
    const size_t tagAt = pos_++;
    const size_t nameAt = tagAt + 1;
    std::string_view name = ParseName();
    const uint32_t nameLength = static_cast<uint32_t>(Put(nameAt, nameAt, name.size()) - nameAt);
    Node* node = nullptr;
    Counts counts{0, 0};
    const void* items = nullptr;
    if (build_) {
      node = NextSlot();
      const size_t afterName = pos_;
      SkipSpace();
      const bool bare = StartsWith("/>");
      pos_ = afterName;
      if (!bare) counts = TakeCounts();
      const size_t itemCount = size_t{counts.children} + counts.attributes;
      node->length_ = nameLength;
      node->childCount_ = counts.children;
      node->text_ = s_ + nameAt;
      if (itemCount) {
        auto* links = static_cast<Node::Links*>(Take(sizeof(Node::Links)));
        items = TakeItems(itemCount);
        *links = Node::Links{s_ + nameAt, items, counts.attributes};
        node->text_ = reinterpret_cast<const char*>(links);
        node->length_ |= Node::kLinked;
      }
    } else {
      duplicates_.clear();
    }
    uint32_t attrs = 0;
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
      const size_t nameEnd = Put(at, at, attrName.size());
      SkipSpace();
      Expect("=", "\"=\" after an attribute name");
      SkipSpace();
      const size_t valueEnd = ParseAttributeValue(nameEnd);
      if (build_) {
        const size_t slot = counts.children + attrs;
        auto* a = reinterpret_cast<Node::Attr*>(ItemAt(items, size_t{counts.children} + counts.attributes, slot));
        *a = Node::Attr{s_ + at, static_cast<uint32_t>(nameEnd - at), static_cast<uint32_t>(valueEnd - nameEnd)};
      } else {
        duplicates_.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(attrName.size()));
      }
      ++attrs;
    }
    if (build_) {
      if (!empty) open_.push_back(Open{static_cast<uint32_t>(nameAt), nameLength, 0, items,
                                       size_t{counts.children} + counts.attributes, 0});
      return empty;
    }
    CheckDuplicates();
    CountBytes(sizeof(Node) + attrs * sizeof(Node::Attr));
    if (!open_.empty()) ++counts_[open_.back().entry].children;
    // The second pass takes an entry for every start tag other than a bare "<name/>".
    if (attrs || !empty) counts_.push_back(Counts{0, attrs});
    if (empty && attrs) CountBytes(sizeof(Node::Links) + DirectoryBytes(attrs));
    if (!empty)
      open_.push_back(Open{static_cast<uint32_t>(nameAt), static_cast<uint32_t>(name.size()), counts_.size() - 1,
                           nullptr, 0, 0});
    return empty;
  }

  // First pass: the element on top is closed; its list is now known.
  void CountList(const Open& element) {
    const Counts& c = counts_[element.entry];
    const size_t items = size_t{c.children} + c.attributes;
    if (items) CountBytes(sizeof(Node::Links) + DirectoryBytes(items));
  }

  void AddText(size_t start, size_t w) {
    if (!build_) {
      CountBytes(sizeof(Node));
      ++counts_[open_.back().entry].children;
      return;
    }
    Node* node = NextSlot();
    node->text_ = s_ + start;
    node->length_ = static_cast<uint32_t>(w - start) | Node::kText;
    node->childCount_ = 0;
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
        const size_t at = pos_;
        char32_t code = ReadReference();
        blank = blank && code < 0x80 && IsSpace(static_cast<char>(code));
        w = PutCharacter(w, code, at);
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
            pos_ += CharLength(pos_);
          }
        }
        blank = blank && AllSpace(run, pos_ - run);
        w = Put(w, run, pos_ - run);
      } else if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWith("<![CDATA[")) {
        const size_t at = pos_;
        pos_ += 9;
        startText(pos_);
        std::string_view body = SkipPast("]]>", "CDATA section", at);
        const size_t bodyAt = static_cast<size_t>(body.data() - s_);
        blank = blank && AllSpace(bodyAt, body.size());
        w = Put(w, bodyAt, body.size());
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
        if (!build_) {
          std::string_view expected = View(top.nameAt, top.nameLength);
          if (name != expected)
            FailAt(at, "end tag \"" + std::string(name) + "\" does not match \"" + std::string(expected) + "\"");
          CountList(top);
        }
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
  // Deques grow and shrink in blocks: no doubling of a large array.
  // Of each element with attributes or content, in document order: filled by
  // the first pass, emptied by the second.
  std::deque<Counts> counts_;
  std::deque<std::pair<uint32_t, uint32_t>> duplicates_;  // first pass
  size_t treeBytes_ = 0;
  // Second pass.
  std::vector<std::unique_ptr<unsigned char[]>>* blocks_ = nullptr;
  size_t blockLimit_ = 0;
  unsigned char* next_ = nullptr;
  size_t room_ = 0;
  size_t taken_ = 0;
  Node* nodes_ = nullptr;
};

ParseError::ParseError(int line, int column, const std::string& reason)
    : std::runtime_error(Where(line, column, reason)), line(line), column(column) {}

Declaration ReadDeclaration(std::string_view text) {
  // The scanner only reads here, and only ASCII counts in a declaration.
  return Scanner(const_cast<char*>(text.data()), text.size(), false).SkipDeclaration();
}

const Node::Links* Node::GetLinks() const {
  return (length_ & kLinked) ? reinterpret_cast<const Links*>(text_) : nullptr;
}

std::string_view Node::Bytes() const {
  const Links* links = GetLinks();
  return {links ? links->name : text_, length_ & kLength};
}

const unsigned char* Node::Item(size_t index) const {
  const Links* links = GetLinks();
  return ItemAt(links->items, childCount_ + size_t{links->attributeCount}, index);
}

std::string Node::Name() const { return IsElement() ? std::string(Bytes()) : std::string("#text"); }

std::string Node::Value() const { return IsElement() ? std::string() : std::string(Bytes()); }

const Node& Node::Child(size_t index) const {
  if (index >= childCount_) throw std::out_of_range("no child " + std::to_string(index));
  return *reinterpret_cast<const Node*>(Item(index));
}

const Node* Node::FindChild(std::string_view name) const {
  for (uint32_t i = 0; i < childCount_; ++i) {
    const Node& child = Child(i);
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
  const Links* links = GetLinks();
  if (!links) return std::nullopt;
  for (uint32_t i = 0; i < links->attributeCount; ++i) {
    const auto* a = reinterpret_cast<const Attr*>(Item(childCount_ + i));
    if (std::string_view(a->name, a->nameLength) == name) return std::string(a->name + a->nameLength, a->valueLength);
  }
  return std::nullopt;
}

namespace {


using text936::EncodingFamily;

struct ByteOrderMark {
  std::string_view bytes;
  const char* encoding;
  EncodingFamily family;
};

constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8", EncodingFamily::Utf8},
    {"\xFF\xFE", "UTF-16LE", EncodingFamily::Utf16Le},
    {"\xFE\xFF", "UTF-16BE", EncodingFamily::Utf16Be},
};

std::string ToUtf8(std::string_view bytes, std::string_view encoding) {
  try {
    return text936::ToUtf8(bytes, encoding);
  } catch (const text936::EncodingError& e) {
    throw ParseError(1, 1, e.what());
  }
}

// XML makes a mark and a declaration that disagree a fatal error: going by
// either one, the document would read differently here than in a parser that
// goes by the other. A plain "UTF-16" leaves the byte order to the mark.
void RefuseContradiction(const ByteOrderMark& mark, const std::string& declared) {
  if (declared.empty()) return;
  const EncodingFamily family = text936::ClassifyEncoding(declared);
  if (family == mark.family || (family == EncodingFamily::Utf16 && mark.family != EncodingFamily::Utf8)) return;
  throw ParseError(1, 1, std::string("the byte-order mark says ") + mark.encoding + " but the declaration says \"" +
                             declared + "\"");
}

// Brings the document to a form that keeps every character: GB2312/GBK and
// UTF-8 stay as they are (a UTF-8 byte-order mark dropped), anything else
// becomes UTF-8. Returns true for code page 936 text. Throws ParseError for an
// encoding it cannot read, and for a byte-order mark the declaration
// contradicts.
bool DecodeDocument(std::string& bytes) {
  for (const ByteOrderMark& mark : kMarks) {
    if (std::string_view(bytes).substr(0, mark.bytes.size()) != mark.bytes) continue;
    if (mark.family == EncodingFamily::Utf8)
      bytes.erase(0, mark.bytes.size());
    else
      bytes = ToUtf8(std::string_view(bytes).substr(mark.bytes.size()), mark.encoding);
    RefuseContradiction(mark, ReadDeclaration(bytes).encoding);
    return false;
  }
  std::string encoding = ReadDeclaration(bytes).encoding;
  if (encoding.empty()) return false;
  switch (text936::ClassifyEncoding(encoding)) {
    case EncodingFamily::Unknown:
      throw ParseError(1, 1, "unsupported encoding \"" + encoding + "\"");
    case EncodingFamily::Utf16:
    case EncodingFamily::Utf16Le:
    case EncodingFamily::Utf16Be:
      throw ParseError(1, 1, "a UTF-16 document without a byte-order mark");
    case EncodingFamily::Cp936:
      return true;
    case EncodingFamily::Utf8:
      return false;
    default:
      // ASCII reads the same in every encoding a declaration may name here.
      if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
      bytes = ToUtf8(bytes, encoding);
      return false;
  }
}

}  // namespace

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::Load(std::string bytes) {
  root_ = nullptr;
  blocks_.clear();
  text_.reset();
  auto text = std::make_unique<std::string>(std::move(bytes));
  const bool cp936 = DecodeDocument(*text);
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  const Node* root = Builder(*text, cp936).Build(blocks);
  text_ = std::move(text);
  blocks_ = std::move(blocks);
  root_ = root;
}

const Node* Document::DocumentElement() const { return root_; }

}  // namespace xml
