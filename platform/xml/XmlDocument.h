// A small XML DOM for install descriptions.
//
// Load() takes the raw bytes of a document, finds the encoding in its
// declaration (or its byte-order mark) and keeps every name, attribute value and
// text as code page 936 bytes. Whitespace-only text is dropped; comments and
// processing instructions are not kept; adjacent text and CDATA sections form
// one text node. A DOCTYPE that declares entities is refused: no entity is ever
// expanded. Nesting deeper than kMaxDepth levels is an error, and so is any
// character XML 1.0 does not allow (NUL and the other control characters).
//
// The description is outside input, so a load costs time linear in the
// document and memory bounded by its size: the document keeps one buffer of
// its decoded text, and every node and attribute is a fixed-size record in one
// arena that points into that buffer. No node allocates anything of its own.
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

namespace xml {

// A document that cannot be loaded. what() reads "line L, column C: reason";
// columns count bytes of the line, from 1.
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
// which every encoding a declaration may name shares for it.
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

  Kind GetKind() const { return (length_ & kTextFlag) ? Kind::Text : Kind::Element; }
  bool IsElement() const { return GetKind() == Kind::Element; }

  // Element: the tag name. Text node: "#text".
  std::string Name() const;

  // The first child element whose name, or whose name without its namespace
  // prefix, equals `name` exactly (case-sensitive); nullptr when none does.
  const Node* FindChild(std::string_view name) const;

  // All children (elements and text), in document order. Child throws
  // std::out_of_range past the last one.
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
  static constexpr uint32_t kTextFlag = 0x80000000u;

  std::string_view Bytes() const { return {text_, length_ & ~kTextFlag}; }
  const Attr* Attributes() const;

  // Name (element) or value (text) in the document's buffer.
  const char* text_;
  uint32_t length_;
  uint32_t childCount_;
  // Children lie side by side `firstChild_` nodes after this one; the
  // attributes `attributes_` bytes after it, the last one marked.
  uint32_t firstChild_;
  uint32_t attributes_;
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
  std::unique_ptr<unsigned char[]> arena_;
  const Node* root_ = nullptr;
};

}  // namespace xml
