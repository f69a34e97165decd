/*
 * Loads XML held in memory through xml::Document and checks the tree that results: decoding,
 * lookups, text, limits and the errors of refused input. Most tests go through Parse, which lets a
 * ParseError pass to the caller, and then walk from DocumentElement through Node pointers that
 * belong to the document. Names and text are expected in code page 936 whatever encoding the bytes
 * came in. The tables of xml_cases.h supply the documents for Loads and ParseErrors; the other
 * tests write their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/XmlDocument.h"
#include "tests/native/xml_cases.h"

namespace {

// 安装文件夹 and 中文 in code page 936, UTF-8 and UTF-16.
const std::string kFolderGb = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";
const std::string kChineseGb = "\xD6\xD0\xCE\xC4";
const std::string kFolderUtf8 = "\xE5\xAE\x89\xE8\xA3\x85\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9";
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::u16string kFolder16 = u"\u5B89\u88C5\u6587\u4EF6\u5939";
const std::u16string kChinese16 = u"\u4E2D\u6587";

using xmlcases::ErrorCase;
using xmlcases::Repeat;
using xmlcases::Utf16Bytes;

// The nodes belong to the returned document, so a caller that goes on to use a node pointer keeps
// the document in a variable first. A refusal leaves here as the exception Load throws, which is
// what the EXPECT_THROW checks rely on.
xml::Document Parse(const std::string& bytes) {
  xml::Document d;
  d.Load(bytes);
  return d;
}

struct EncodingCase {
  const char* label;
  // A std::string and not a C string: the UTF-16 documents contain zero bytes, and the length must
  // survive them.
  std::string bytes;
};

class Encodings : public testing::TestWithParam<EncodingCase> {};

// The lookup itself uses the code page 936 bytes, so a name left in UTF-8 or UTF-16 already fails
// at FindChild. The ASSERTs stop the test before a null node is used.
TEST_P(Encodings, NamesValuesAndTextArriveAsCodePage936) {
  xml::Document d = Parse(GetParam().bytes);
  const xml::Node* root = d.DocumentElement();
  ASSERT_NE(root, nullptr);
  const xml::Node* folder = root->FindChild(kFolderGb);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Name(), kFolderGb);
  EXPECT_EQ(folder->Attribute("Tag"), kChineseGb);
  EXPECT_EQ(folder->Text(), kChineseGb);
}

// Only the declared name varies; the body is the same code page 936 bytes each time. GB2312, gbk
// and CP936 must therefore all lead to the same decoding, in upper or lower case.
std::string Gb(const char* encoding) {
  return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n<Install>\r\n  <" + kFolderGb +
         " Tag=\"" + kChineseGb + "\">" + kChineseGb + "</" + kFolderGb + ">\r\n</Install>\r\n";
}

std::string Utf8Body() {
  return "<Install><" + kFolderUtf8 + " Tag='" + kChineseUtf8 + "'>" + kChineseUtf8 + "</" + kFolderUtf8 +
         "></Install>";
}

// The declaration says UTF-16 without a byte order. The second argument of Utf16Bytes chooses the
// order, so one text serves both UTF-16 rows.
std::u16string Utf16Doc() {
  return u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Install><" + kFolder16 + u" Tag=\"" + kChinese16 + u"\">" +
         kChinese16 + u"</" + kFolder16 + u"></Install>";
}

// The last row mixes hexadecimal and decimal references to the same two characters: 20013 is
// 0x4E2D and 25991 is 0x6587. Both forms must come out as the code page 936 bytes of kChineseGb.
INSTANTIATE_TEST_SUITE_P(
    Declared, Encodings,
    testing::Values(EncodingCase{"GB2312", Gb("GB2312")}, EncodingCase{"gbk", Gb("gbk")},
                    EncodingCase{"CP936", Gb("CP936")},
                    EncodingCase{"Utf8", "<?xml version='1.0' encoding='UTF-8'?>" + Utf8Body()},
                    EncodingCase{"NoDeclarationMeansUtf8", Utf8Body()},
                    EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + Utf8Body()},
                    EncodingCase{"Utf16LeBom", Utf16Bytes(Utf16Doc(), false)},
                    EncodingCase{"Utf16BeBom", Utf16Bytes(Utf16Doc(), true)},
                    EncodingCase{"CharacterReferences", "<?xml version='1.0' encoding='GB2312'?><Install><" + kFolderGb + " Tag='&#x4E2D;&#25991;'>&#20013;&#x6587;</" +
                                                            kFolderGb + "></Install>"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.label; });

// The third element is also called "a", but n='1' comes first and wins. The root does hold a text
// node, yet no name finds it, not even "#text".
TEST(XmlLookups, FindChildIsFirstMatchAndCaseSensitive) {
  xml::Document d = Parse("<r><a n='1'/><A n='2'/><a n='3'/>text</r>");
  const xml::Node* root = d.DocumentElement();
  ASSERT_NE(root->FindChild("a"), nullptr);
  EXPECT_EQ(root->FindChild("a")->Attribute("n"), "1");
  EXPECT_EQ(root->FindChild("A")->Attribute("n"), "2");
  EXPECT_EQ(root->FindChild("b"), nullptr);
  EXPECT_EQ(root->FindChild("#text"), nullptr);
}

// The prefixed v:b stands before the plain b, so looking for "b" gives n='1'. A full "v:c" finds
// the same node as "c"; the prefix alone finds nothing.
TEST(XmlLookups, FindChildMatchesTheLocalNameOfAPrefixedElement) {
  xml::Document d = Parse("<r xmlns:v='urn:v'><v:b n='1'/><b n='2'/><v:c n='3'/></r>");
  const xml::Node* root = d.DocumentElement();
  ASSERT_NE(root->FindChild("b"), nullptr);
  EXPECT_EQ(root->FindChild("b")->Attribute("n"), "1");
  ASSERT_NE(root->FindChild("c"), nullptr);
  EXPECT_EQ(root->FindChild("c"), root->FindChild("v:c"));
  EXPECT_EQ(root->FindChild("v"), nullptr);
  EXPECT_EQ(root->FindChild("C"), nullptr);
}

// The line breaks and blanks around the first two elements make no nodes, while "x" does. That
// leaves four children: Rec, Item, "x", Rec. Index 4 is one past the end and throws.
TEST(XmlLookups, ChildrenComeInDocumentOrderWithTheirText) {
  xml::Document d = Parse("<List>\n  <Rec i='0'/>\n  <Item i='1'/>x<Rec i='2'/></List>");
  const xml::Node* list = d.DocumentElement();
  ASSERT_EQ(list->ChildCount(), 4u);
  EXPECT_EQ(list->Child(0).Attribute("i"), "0");
  EXPECT_EQ(list->Child(1).Name(), "Item");
  EXPECT_FALSE(list->Child(2).IsElement());
  EXPECT_EQ(list->Child(2).Value(), "x");
  EXPECT_EQ(list->Child(3).Attribute("i"), "2");
  EXPECT_THROW(list->Child(4), std::out_of_range);
}

// Text joins neighbouring pieces across a comment: "a", the CDATA "<b>" and "&amp;d" give
// "a<b>&d". An element without content gives an empty string. One with a child element throws,
// even if it also has text, and so does a text node asked for its own Text.
TEST(XmlLookups, ElementText) {
  xml::Document d = Parse(
      "<r><empty/><pair></pair><plain> a b </plain><mixed>a<b/></mixed><two><x/><y/></two>"
      "<joined>a<![CDATA[<b>]]><!-- c -->&amp;d</joined></r>");
  const xml::Node* r = d.DocumentElement();
  EXPECT_EQ(r->FindChild("empty")->Text(), "");
  EXPECT_EQ(r->FindChild("pair")->Text(), "");
  EXPECT_EQ(r->FindChild("plain")->Text(), " a b ");
  EXPECT_EQ(r->FindChild("joined")->Text(), "a<b>&d");
  EXPECT_THROW(r->FindChild("mixed")->Text(), xml::NodeError);
  EXPECT_THROW(r->FindChild("two")->Text(), xml::NodeError);
  EXPECT_THROW(r->FindChild("plain")->Child(0).Text(), xml::NodeError);
}

TEST(XmlLookups, Attributes) {
  xml::Document d = Parse("<r a=\"1\" b='' c='x&quot;y&apos;&lt;&gt;' d='line\none\ttab' e=\"&#10;\"/>");
  const xml::Node* r = d.DocumentElement();
  EXPECT_EQ(r->Attribute("a"), "1");
  EXPECT_EQ(r->Attribute("b"), "");
  EXPECT_EQ(r->Attribute("c"), "x\"y'<>");
  // A line break or tab written directly in a value becomes a blank, as XML's attribute
  // normalisation demands. One written as a character reference stays, which is why "e" is still a
  // line feed.
  EXPECT_EQ(r->Attribute("d"), "line one tab");
  EXPECT_EQ(r->Attribute("e"), "\n");
  // A missing attribute gives nullopt, which a caller can tell from the empty string of b=''.
  EXPECT_EQ(r->Attribute("A"), std::nullopt);
  EXPECT_EQ(r->Attribute("z"), std::nullopt);
  // The other quote is an ordinary character of a value.
  xml::Document quotes = Parse("<r a=\"it's\" b='say \"hi\"' c=\"'\" d='\"'/>");
  r = quotes.DocumentElement();
  EXPECT_EQ(r->Attribute("a"), "it's");
  EXPECT_EQ(r->Attribute("b"), "say \"hi\"");
  EXPECT_EQ(r->Attribute("c"), "'");
  EXPECT_EQ(r->Attribute("d"), "\"");
}

TEST(XmlLookups, TextNodesHaveNoAttributes) {
  xml::Document d = Parse("<r>x</r>");
  EXPECT_THROW(d.DocumentElement()->Child(0).Attribute("a"), xml::NodeError);
}

// The CDATA section holds only blanks and is dropped like the indentation around it, so the count
// is 0 and not 1.
TEST(XmlStructure, IndentationCommentsAndInstructionsLeaveNoChildren) {
  xml::Document d = Parse(
      "<?xml version=\"1.0\"?>\n<!-- head -->\n<?style x?>\n<!DOCTYPE Install>\n<Install>\n\t<!-- c -->\n\t<?pi "
      "data?>\n  <![CDATA[  ]]>\n</Install>\n<!-- tail -->\n");
  EXPECT_EQ(d.DocumentElement()->Name(), "Install");
  EXPECT_EQ(d.DocumentElement()->ChildCount(), 0u);
}

TEST(XmlStructure, LineEndsInTextAreNormalised) {
  xml::Document d = Parse("<r>a\r\nb\rc</r>");
  EXPECT_EQ(d.DocumentElement()->Text(), "a\nb\nc");
}

// A trail byte can be "]" (0x5D) or a letter: scans must step over whole characters.
TEST(XmlStructure, TrailBytesAreNotMarkup) {
  std::string nameWithLetterTrail = "\x81\x41";  // lead byte then "A"
  xml::Document d = Parse("<?xml version='1.0' encoding='GBK'?><r><" + nameWithLetterTrail +
                          "><![CDATA[\x81\x5D]>x]]></" + nameWithLetterTrail + "></r>");
  // Inside the CDATA the bytes 5D 5D 3E stand together, but the first 5D is the trail byte of the
  // character 81 5D. A scan by single bytes would take them for the closing "]]>" and cut the text
  // short; the real end comes after the "x".
  const xml::Node* child = d.DocumentElement()->FindChild(nameWithLetterTrail);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Text(), "\x81\x5D]>x");
}

TEST(XmlStructure, NestingUpToTheLimitLoads) {
  std::string open = Repeat("<e>", xml::Document::kMaxDepth), close = Repeat("</e>", xml::Document::kMaxDepth);
  xml::Document d = Parse(open + close);
  const xml::Node* node = d.DocumentElement();
  // The root counts as level 1, and each step down to an only child adds one. The innermost
  // element has no children and ends the loop, so depth must equal kMaxDepth; one more element
  // around the same document is refused.
  int depth = 1;
  while (node->ChildCount() == 1) {
    node = &node->Child(0);
    ++depth;
  }
  EXPECT_EQ(depth, xml::Document::kMaxDepth);
  EXPECT_THROW(Parse("<x>" + open + close + "</x>"), xml::ParseError);
}

// None of the elements is closed, so the document is malformed apart from its depth. The test is
// that a ParseError arrives instead of a crash.
TEST(XmlStructure, DeepNestingFailsWithoutExhaustingTheStack) {
  EXPECT_THROW(Parse(Repeat("<e>", 1000000)), xml::ParseError);
}

TEST(XmlStructure, AFailedLoadLeavesNoDocument) {
  xml::Document d;
  d.Load("<ok/>");
  ASSERT_NE(d.DocumentElement(), nullptr);
  // The document already holds a tree here. A failed Load must not leave that one behind, nor a
  // half-built new one.
  EXPECT_THROW(d.Load("<broken>"), xml::ParseError);
  EXPECT_EQ(d.DocumentElement(), nullptr);
}

// Hostile documents that must load, in time linear in their size and in memory
// bounded by it (bench_load reports both).
TEST(XmlAttacks, TwoHundredThousandAttributesOnOneElement) {
  // Comparing each attribute with all those before it would take about 20 thousand million
  // comparisons here, so the check for duplicates has to scale better than that.
  std::string doc = "<Install";
  for (int i = 0; i < 200000; ++i) doc += " a" + std::to_string(i) + "='" + std::to_string(i * 7) + "'";
  xml::Document d = Parse(doc + "/>");
  const xml::Node* root = d.DocumentElement();
  EXPECT_EQ(root->Attribute("a0"), "0");
  EXPECT_EQ(root->Attribute("a199999"), std::to_string(199999 * 7));
  EXPECT_EQ(root->Attribute("a200000"), std::nullopt);
  // doc still ends inside the open tag, because the "/>" above went into a temporary. The repeated
  // a123456 must be noticed among all the others.
  EXPECT_THROW(Parse(doc + " a123456=''/>"), xml::ParseError);
}

TEST(XmlAttacks, SixteenMillionEmptyElements) {
  constexpr size_t kCount = 16000000;
  std::string doc;
  doc.reserve(kCount * 4 + 32);
  doc += "<?xml version='1.0' encoding='GB2312'?><Install>";
  for (size_t i = 0; i < kCount; ++i) doc += "<a/>";
  doc += "<PrdInfo/></Install>";
  xml::Document d;
  d.Load(std::move(doc));
  const xml::Node* root = d.DocumentElement();
  // The "a" elements take indices 0 to kCount - 1, and PrdInfo follows at kCount.
  ASSERT_EQ(root->ChildCount(), kCount + 1);
  EXPECT_EQ(root->Child(kCount - 1).Name(), "a");
  EXPECT_EQ(root->Child(kCount).Name(), "PrdInfo");
  // Addresses are compared: both ways of access must give the same node, not an equal copy.
  EXPECT_EQ(root->FindChild("PrdInfo"), &root->Child(kCount));
}

// Nodes point into the document's own buffer: moving the document keeps them
// valid, also for a text short enough to be kept inside a string.
TEST(XmlStructure, AMovedDocumentKeepsItsText) {
  xml::Document d = Parse("<a x='1'>t</a>");
  xml::Document moved = std::move(d);
  EXPECT_EQ(moved.DocumentElement()->Attribute("x"), "1");
  EXPECT_EQ(moved.DocumentElement()->Text(), "t");
}

class ParseErrors : public testing::TestWithParam<ErrorCase> {};

// Each message must begin with "line L, column C: " and contain the row's reason somewhere. rfind
// with position 0 can match only at the start, so it serves as a test for a prefix.
TEST_P(ParseErrors, CarryLineAndColumn) {
  const ErrorCase& c = GetParam();
  try {
    Parse(c.bytes);
    FAIL() << "loaded";
  } catch (const xml::ParseError& e) {
    std::string text = e.what();
    EXPECT_EQ(e.line, c.line) << text;
    // Column 0 in a row means that no exact column is promised; the line is still checked.
    if (c.column == 0) {
      // Somewhere on the line, wherever the limit is crossed.
      EXPECT_EQ(text.rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << text;
    } else {
      EXPECT_EQ(e.column, c.column) << text;
      EXPECT_EQ(text.rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0), 0u)
          << text;
    }
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

class Loads : public testing::TestWithParam<xmlcases::LoadCase> {};

// A refusal escapes Parse as an exception and fails the test. Text throws on child elements, so a
// row's root may hold character data only.
TEST_P(Loads, WhatAConformingParserLoads) {
  const xmlcases::LoadCase& c = GetParam();
  xml::Document d = Parse(c.bytes);
  EXPECT_EQ(d.DocumentElement()->Text(), c.rootText);
}

INSTANTIATE_TEST_SUITE_P(Table, Loads, testing::ValuesIn(xmlcases::LoadedDocuments()),
                         [](const testing::TestParamInfo<xmlcases::LoadCase>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(Table, ParseErrors, testing::ValuesIn(xmlcases::RefusedDocuments()),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.label; });

}  // namespace
