// A small XML DOM for install descriptions.
//
// Load() takes the raw bytes of a document, finds the encoding in its
// declaration (or its byte-order mark) and keeps every name, attribute value and
// text as code page 936 bytes. Whitespace-only text is dropped; comments and
// processing instructions are not kept; adjacent text and CDATA sections form
// one text node. A DOCTYPE that declares entities is refused: no entity is ever
// expanded. Nesting deeper than kMaxDepth levels is an error.
//
// The program reads a document through five look-ups only: FindChild,
// ChildCount/Child, Text, Attribute and Name.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

class Node {
 public:
  enum class Kind { Element, Text };

  Kind GetKind() const { return kind_; }
  bool IsElement() const { return kind_ == Kind::Element; }

  // Element: the tag name. Text node: "#text".
  const std::string& Name() const { return name_; }

  // The first child element whose name, or whose name without its namespace
  // prefix, equals `name` exactly (case-sensitive); nullptr when none does.
  const Node* FindChild(std::string_view name) const;

  // All children (elements and text), in document order.
  size_t ChildCount() const { return children_.size(); }
  const Node& Child(size_t index) const { return *children_.at(index); }

  // An element's text: that of its single text child; empty without children.
  // Throws NodeError when the node is not an element or has other children.
  // A text node's own text is Value().
  std::string Text() const;
  const std::string& Value() const { return value_; }

  // The value of the named attribute; std::nullopt when it is missing.
  // Throws NodeError on a text node.
  std::optional<std::string> Attribute(std::string_view name) const;

 private:
  friend class Parser;
  Kind kind_ = Kind::Element;
  std::string name_;
  std::string value_;  // text nodes
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::unique_ptr<Node>> children_;
};

class Document {
 public:
  static constexpr int kMaxDepth = 256;

  // Replaces the document with the one in `bytes`. Throws ParseError (the
  // document is then empty).
  void Load(std::string_view bytes);

  // The root element; nullptr before a successful Load.
  const Node* DocumentElement() const { return root_.get(); }

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace xml
