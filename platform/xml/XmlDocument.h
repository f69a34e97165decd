// A small XML DOM for install descriptions.
//
// Load() takes the raw bytes of a document and finds its encoding in the
// byte-order mark or the declaration; where both name one, they must agree, as
// XML 1.0 requires. The markup is read in a form that keeps every character: a
// GB2312/GBK document as it is, a UTF-8 one as it is, any other first converted
// to UTF-8. Only what is taken out (names, attribute values, text) becomes code
// page 936, and a character code page 936 lacks is an error there: nothing ever
// stands in for it.
//
// A document is loaded only when it is well-formed XML 1.0, as a conforming
// parser rules. On top of that it refuses what could make another parser read
// it differently: a DOCTYPE that declares entities or attribute lists. Nesting
// deeper than kMaxDepth levels is an error too. Whitespace-only text is
// dropped; comments and processing instructions are not kept; adjacent text and
// CDATA sections form one text node.
//
// The description is outside input, so a load costs time linear in the
// document and memory bounded by its size: the document keeps one buffer of
// its text, and the tree is fixed-size records that point into that buffer,
// held in blocks of at most 16 MiB (and never more than the document's own
// size), so that a 32-bit process always finds room for them.
//
// The program reads a document through five look-ups only: FindChild,
// ChildCount/Child, Text, Attribute and Name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

// A document that cannot be loaded. what() reads "line L, column C: reason";
// columns count the characters of the line, from 1.
struct ParseError : std::runtime_error {
  ParseError(int line, int column, const std::string& reason);
  int line;
  int column;
};

// A look-up the document cannot answer: a node that is not an element where an
// element is needed, or an element whose text is asked for but that holds
// anything other than a single text node.
struct NodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The XML declaration at the start of a document, read with ASCII rules only,
// which every encoding a declaration may name shares for it: version 1.x, then
// an encoding name, then standalone "yes" or "no", each at most once.
struct Declaration {
  size_t end = 0;             // 0 when there is none
  size_t encodingAt = 0;      // where the encoding's name stands
  std::string encoding;       // empty when the declaration names none
};

// Reads the declaration at the start of `text`. Throws ParseError when one is
// there but malformed.
Declaration ReadDeclaration(std::string_view text);

class Node {
 public:
  enum class Kind { Element, Text };

  Kind GetKind() const { return (length_ & kText) ? Kind::Text : Kind::Element; }
  bool IsElement() const { return GetKind() == Kind::Element; }

  // Element: the tag name. Text node: "#text".
  std::string Name() const;

  // The first child element whose name, or whose name without its namespace
  // prefix, equals `name` exactly (case-sensitive); nullptr when none does.
  const Node* FindChild(std::string_view name) const;

  // All children (elements and text), in document order, each found in
  // constant time. Child throws std::out_of_range past the last one.
  size_t ChildCount() const { return childCount_; }
  const Node& Child(size_t index) const;

  // An element's text: that of its single text child; empty without children.
  // Throws NodeError when the node is not an element or has other children.
  // A text node's own text is Value().
  std::string Text() const;
  std::string Value() const;

  // The value of the named attribute; std::nullopt when it is missing.
  // Throws NodeError on a text node.
  std::optional<std::string> Attribute(std::string_view name) const;

 private:
  friend class Builder;
  struct Attr;
  struct Links;
  static constexpr uint32_t kText = 0x80000000u;
  static constexpr uint32_t kLinked = 0x40000000u;  // text_ is the element's Links
  static constexpr uint32_t kLength = 0x3FFFFFFFu;

  const Links* GetLinks() const;
  std::string_view Bytes() const;  // name (element) or value (text)
  const unsigned char* Item(size_t index) const;

  // A text node's value or an element's name, in the document's buffer; for an
  // element with children or attributes, the record that holds them and the
  // name. Leaves, by far the most nodes, stay this small.
  const char* text_;
  uint32_t length_;
  uint32_t childCount_;
};

class Document {
 public:
  static constexpr int kMaxDepth = 256;
  // Larger documents are refused before anything is built.
  static constexpr size_t kMaxSize = 256u << 20;

  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // Replaces the document with the one in `bytes`. Throws ParseError (the
  // document is then empty). The document is parsed in the given buffer: a
  // code page 936 document moved in costs no copy.
  void Load(std::string bytes);

  // The root element; nullptr before a successful Load.
  const Node* DocumentElement() const;

 private:
  // Held through a pointer: a short string keeps its bytes inside itself, and
  // the nodes point into them, so moving the document must not move them.
  std::unique_ptr<std::string> text_;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;  // the tree
  const Node* root_ = nullptr;
};

}  // namespace xml
