// Documents whose reading XML 1.0 decides, shared by the DOM's tests on Linux
// and on Windows. Each row also names the verdict of libxml2, a conforming
// parser, on the same bytes; the native libxml2 test holds every row to it.
// Where the verdicts differ, the row says why.
#pragma once

#include <string>
#include <vector>

namespace xmlcases {

enum class Standard { Refuses, Accepts };

struct ErrorCase {
  const char* label;
  std::string bytes;
  int line;
  int column;  // 0: any
  const char* reason;  // a part of the error text
  Standard libxml2 = Standard::Refuses;
};

struct LoadCase {
  const char* label;
  std::string bytes;
  std::string rootText;  // code page 936
  Standard libxml2 = Standard::Accepts;
};

inline std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

inline std::string Utf16Bytes(const std::u16string& s, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// <a>中</a> in UTF-16 behind its byte-order mark, declaring `encoding` (none when empty).
inline std::string Utf16Declaring(const std::u16string& encoding, bool bigEndian) {
  const std::u16string named = encoding.empty() ? u"" : u" encoding=\"" + encoding + u"\"";
  return Utf16Bytes(u"<?xml version=\"1.0\"" + named + u"?><a>\u4E2D</a>", bigEndian);
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kGbkDeclaration = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

// Standard XML tools read this as product {HIDDEN}. Had "?" stood in for the
// two characters code page 936 lacks before the markup was read, the first
// PrdInfo would sit inside an attribute value and the uninstaller would read
// {SHOWN}.
const std::string kHiddenOrShown =
    kUtf8Declaration +
    "<Install><\xC5\x9Dx a=\"1\"/><PrdInfo><PrdNm>Hidden</PrdNm><PrdCode>{HIDDEN}</PrdCode></PrdInfo>"
    "<y a=\"\xC5\x9D>\"/><PrdInfo><PrdNm>Shown</PrdNm><PrdCode>{SHOWN}</PrdCode></PrdInfo></Install>";

inline std::vector<ErrorCase> RefusedDocuments() {
  return {
    ErrorCase{"Empty", "", 1, 1, "no root element"},
    ErrorCase{"MismatchedEnd", "<a>\n  <b></c>\n</a>", 2, 6, "does not match"},
    ErrorCase{"Unclosed", "<a>\n<b/>", 2, 5, "not closed"},
    ErrorCase{"AttributeTwice", "<a x='1' x='2'/>", 1, 10, "given twice"},
    ErrorCase{"UnquotedAttribute", "<a x=1/>", 1, 6, "quoted"},
    ErrorCase{"LessThanInAttribute", "<a x='<'/>", 1, 7, "\"<\""},
    ErrorCase{"UndefinedEntity", "<a>\n&nbsp;</a>", 2, 1, "undefined entity"},
    ErrorCase{"ForbiddenCharacterReference", "<a>&#0;</a>", 1, 4, "does not allow"},
    ErrorCase{"HugeCharacterReference", "<a>&#x110000;</a>", 1, 4, "out of range"},
    // No entity is ever expanded: a document that declares one is refused.
    ErrorCase{"EntityDeclaration", "<!DOCTYPE a [\n <!ENTITY x \"y\">\n]>\n<a>&x;</a>", 2, 2, "entity", Standard::Accepts},
    ErrorCase{"ParameterEntityDeclaration", "<!DOCTYPE a [<!ENTITY % p 'y'>]><a/>", 1, 14, "entity", Standard::Accepts},
    ErrorCase{"ContentAfterRoot", "<a/>\n<b/>", 2, 1, "after the root"},
    ErrorCase{"TextBeforeRoot", "x<a/>", 1, 1, "no root element"},
    ErrorCase{"LateDeclaration", "<a><?xml version='1.0'?></a>", 1, 4, "declaration"},
    ErrorCase{"UnterminatedComment", "<a><!-- x</a>", 1, 4, "unterminated comment"},
    ErrorCase{"UnterminatedCdata", "<a>\n<![CDATA[x</a>", 2, 1, "unterminated CDATA"},
    ErrorCase{"CdataEndInText", "<a>]]></a>", 1, 4, "]]>"},
    ErrorCase{"UnknownEncoding", "<?xml version='1.0' encoding='EBCDIC-XYZ'?><a/>", 1, 1, "unsupported encoding"},
    ErrorCase{"Utf16WithoutBom", "<?xml version='1.0' encoding='UTF-16'?><a/>", 1, 1, "byte-order mark"},
    ErrorCase{"MalformedGbk", "<?xml version='1.0' encoding='GB2312'?>\n<a>ok\xD6</a>", 2, 6, "GB2312"},
    ErrorCase{"FFInGbk", "<?xml version='1.0' encoding='GBK'?>\n<a>ok\xFF</a>", 2, 6, "GB2312"},
    ErrorCase{"NoVersion", "<?xml encoding='GBK'?><a/>", 1, 7, "start with its version"},
    ErrorCase{"TooDeep", Repeat("<e>", 257), 1, 769, "deeper than 256"},
        // A NUL would cut a name or a path short at the first call that takes it as C text.
    ErrorCase{"NulInText", std::string("<a>\n Quarterly report.docx\0</a>", 29), 2, 23, "U+0000"},
    ErrorCase{"NulInAttribute", std::string("<a>\n<Rec NewName='x\0.docx'/></a>", 30), 2, 16, "U+0000"},
    ErrorCase{"NulInName", std::string("<a>\n<R\0ec/></a>", 13), 2, 3, "U+0000"},
    ErrorCase{"NulInComment", std::string("<a><!--\0--></a>", 14), 1, 8, "U+0000"},
    ErrorCase{"Utf16Nul", Utf16Bytes(u"<a>\n x" + std::u16string(1, u'\0') + u"</a>", false), 2, 3, "U+0000"},
    ErrorCase{"ControlCharacter", "<a>\x01</a>", 1, 4, "U+0001"},
    ErrorCase{"EscapeInAttribute", "<a x='\x1B[2J'/>", 1, 7, "U+001B"},
    ErrorCase{"DuplicateAmongManyAttributes",
              "<a" + [] {
                std::string attrs;
                for (int i = 0; i < 1000; ++i) attrs += " n" + std::to_string(i) + "=''";
                return attrs;
              }() + " n500='' n7=''/>",
              1, 7894, "\"n500\" given twice"},
    // Memory bounded by the document's size, a limit of this DOM's own.
    ErrorCase{"TooManyRecordsForTheSize", "<a>" + Repeat("x<b c=''/>", 300000) + "</a>", 1, 0, "its size allows",
              Standard::Accepts},
    // A value, name or reference code page 936 cannot hold is an error, never "?".
    ErrorCase{"HiddenOrShown", kHiddenOrShown, 1, 49, "U+015D has no GB2312/GBK form", Standard::Accepts},
    ErrorCase{"Latin1ValueWithoutGbkForm", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b=\"x\xFF\"/>", 2, 8,
              "U+00FF has no GB2312/GBK form", Standard::Accepts},
    ErrorCase{"ReferenceWithoutGbkForm", "<a>\n  &#x15D;</a>", 2, 3, "U+015D has no GB2312/GBK form", Standard::Accepts},
    ErrorCase{"Utf16NameWithoutGbkForm", Utf16Bytes(u"<a>\n<b\u0E01/></a>", false), 2, 3, "U+0E01", Standard::Accepts},
    // Names take NameStartChar and NameChar only, in every encoding.
    ErrorCase{"NameWithMultiplicationSign", "<a\xC3\x97" "b/>", 1, 3, "U+00D7 cannot stand in a name"},
    ErrorCase{"NameWithIdeographicSpace", "<a\xE3\x80\x80" "b/>", 1, 3, "U+3000 cannot stand in a name"},
    ErrorCase{"NameOfCircledDigitOne", "<\xE2\x91\xA0/>", 1, 2, "U+2460 cannot stand in a name"},
    ErrorCase{"NameWithEmDash", "<a\xE2\x80\x94" "b/>", 1, 3, "U+2014 cannot stand in a name"},
    ErrorCase{"GbkNameWithMultiplicationSign", kGbkDeclaration + "\n<a\xA1\xC1" "b/>", 2, 3, "U+00D7"},
    ErrorCase{"GbkNameOfUserDefinedCharacter", kGbkDeclaration + "\n<\xAA\xA1/>", 2, 2, "U+E000"},
    // The declaration: version 1.x, then encoding, then standalone yes/no, each once.
    ErrorCase{"EncodingTwice", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"GBK\"?><a/>", 1, 38, "given twice"},
    ErrorCase{"StandaloneMaybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", 1, 33, "\"yes\" or \"no\""},
    ErrorCase{"VersionTwo", "<?xml version=\"2.0\"?><a/>", 1, 16, "1.x"},
    ErrorCase{"DeclarationOutOfOrder", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", 1, 38,
              "out of order"},
    ErrorCase{"DeclarationWithoutVersionFirst", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", 1, 7,
              "start with its version"},
    // Comments hold no "--".
    ErrorCase{"CommentWithDoubleHyphen", "<a><!-- a -- b --></a>", 1, 11, "\"--\" in a comment"},
    ErrorCase{"CommentEndingInThreeHyphens", "<a><!-- a ---></a>", 1, 11, "\"--\" in a comment"},
    // DOCTYPE: a name, and nothing in the internal subset but declarations.
    ErrorCase{"DoctypeWithoutName", "<!DOCTYPE>\n<a/>", 1, 10, "blank after <!DOCTYPE"},
    ErrorCase{"DoctypeNameMissingAfterBlank", "<!DOCTYPE [ ]>\n<a/>", 1, 11, "expected a name"},
    ErrorCase{"JunkInInternalSubset", "<!DOCTYPE a [junk]>\n<a/>", 1, 14, "internal subset"},
    ErrorCase{"LowerCaseEntityDeclaration", "<!DOCTYPE a [<!entity x \"y\">]>\n<a/>", 1, 14, "internal subset"},
    ErrorCase{"ParameterEntityReference", "<!DOCTYPE a [%p;]>\n<a/>", 1, 14, "parameter entity"},
    // Another parser would give <a> the attribute b="x": refused like entities.
    ErrorCase{"AttributeListDeclaration", "<!DOCTYPE a [<!ATTLIST a b CDATA \"x\">]>\n<a/>", 1, 14, "attribute list",
              Standard::Accepts},
    // A processing instruction's target ends in a blank or "?>".
    ErrorCase{"TargetFollowedByQuote", "<a><?target\"x\"?></a>", 1, 12, "after the target"},
    // U+FFFE and U+FFFF are no characters of XML.
    ErrorCase{"NoncharacterFFFEInText", "<a>x\xEF\xBF\xBE</a>", 1, 5, "U+FFFE"},
    ErrorCase{"NoncharacterFFFFInAttribute", "<a b=\"\xEF\xBF\xBF\"/>", 1, 7, "U+FFFF"},
    ErrorCase{"Utf16NoncharacterFFFE", Utf16Bytes(u"<a>\uFFFE</a>", true), 1, 4, "U+FFFE"},
    ErrorCase{"OverlongUtf8", "<a>\xC0\xBC</a>", 1, 4, "malformed UTF-8"},
    ErrorCase{"Utf8Surrogate", "<a>\xED\xA0\x80</a>", 1, 4, "malformed UTF-8"},
    // A byte-order mark the declaration contradicts. Going by the mark, this
    // reads as r{"中", a}; libxml2 goes by the declaration and reads
    // r{"涓璢]><a/><?x ", b}.
    ErrorCase{"Utf8MarkDeclaresGbk",
              kUtf8Mark + kGbkDeclaration + "<r><![CDATA[\xE4\xB8\xAD]]><a/><?x ]]><b/><?y ?></r>", 1, 1,
              "the byte-order mark says UTF-8 but the declaration says \"GBK\"", Standard::Accepts},
    ErrorCase{"Utf8MarkDeclaresUtf16", kUtf8Mark + "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 1, 1,
              "says UTF-8 but the declaration says \"UTF-16\""},
    // libxml2 refuses the next three only because, reading on by the
    // declaration, it finds the UTF-16 bytes that follow malformed.
    ErrorCase{"Utf16LeMarkDeclaresGb2312", Utf16Declaring(u"GB2312", false), 1, 1,
              "says UTF-16LE but the declaration says \"GB2312\""},
    ErrorCase{"Utf16BeMarkDeclaresGb2312", Utf16Declaring(u"GB2312", true), 1, 1,
              "says UTF-16BE but the declaration says \"GB2312\""},
    ErrorCase{"Utf16LeMarkDeclaresUtf16Be", Utf16Declaring(u"UTF-16BE", false), 1, 1,
              "says UTF-16LE but the declaration says \"UTF-16BE\""},
    // libxml2 keeps reading by the mark where the declaration names UTF-8.
    ErrorCase{"Utf16BeMarkDeclaresUtf8", Utf16Declaring(u"UTF-8", true), 1, 1,
              "says UTF-16BE but the declaration says \"UTF-8\"", Standard::Accepts},
  };
}

// Documents a conforming parser loads, with the text of their root element.
inline std::vector<LoadCase> LoadedDocuments() {
  return {
    LoadCase{"CharacterReferencesWithLeadingZeros", "<a>&#x0000000000041;&#0000066;</a>", "AB"},
    // Code page 936 as Windows reads it: 0x80 is the euro sign, AAA1 the
    // first character of the user-defined area (U+E000).
    LoadCase{"EuroInGbk", kGbkDeclaration + "<a>\x80</a>", "\x80"},
    LoadCase{"EuroInGb2312", "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\x80</a>", "\x80",
             Standard::Refuses},  // libxml2 takes GB2312 for EUC-CN, which has no 0x80
    LoadCase{"UserDefinedAreaInGbk", kGbkDeclaration + "<a>\xAA\xA1\xFE\xFE</a>", "\xAA\xA1\xFE\xFE",
             Standard::Refuses},  // glibc's GBK leaves these codes without a character
    LoadCase{"EuroAndPrivateUseInUtf8", "<a>\xE2\x82\xAC\xEE\x80\x80</a>", "\x80\xAA\xA1"},
    LoadCase{"FullDeclaration", "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"no\" ?><a>t</a>", "t"},
    LoadCase{"ChineseNameAndHyphenatedComment",
             "<\xE5\xAE\x89-\xC2\xB7><!-- a - b -->t</\xE5\xAE\x89-\xC2\xB7>", "t"},
    LoadCase{"DoctypeWithDeclarations",
             "<!DOCTYPE a SYSTEM \"a.dtd\" [\n <!ELEMENT a (#PCDATA)>\n <!NOTATION n SYSTEM \"n\">\n <!-- c -->\n "
             "<?pi x?>\n]>\n<a>t</a>",
             "t"},
    LoadCase{"InstructionWithoutData", "<a><?pi?>t</a>", "t"},
    // A byte-order mark and a declaration that agree, or one that names no
    // encoding. 中 is D6D0 in code page 936.
    LoadCase{"Utf8MarkDeclaresUtf8", kUtf8Mark + "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE4\xB8\xAD</a>",
             "\xD6\xD0"},
    LoadCase{"Utf8MarkDeclaresNoEncoding", kUtf8Mark + "<?xml version=\"1.0\"?><a>\xE4\xB8\xAD</a>", "\xD6\xD0"},
    LoadCase{"Utf16LeMarkDeclaresUtf16Le", Utf16Declaring(u"UTF-16LE", false), "\xD6\xD0"},
    LoadCase{"Utf16BeMarkDeclaresUtf16Be", Utf16Declaring(u"UTF-16BE", true), "\xD6\xD0"},
    LoadCase{"Utf16BeMarkDeclaresNoEncoding", Utf16Declaring(u"", true), "\xD6\xD0"},
  };
}

}  // namespace xmlcases
