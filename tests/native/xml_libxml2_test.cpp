// The verdict each row of the shared XML table names for libxml2, checked
// against libxml2 itself on the same bytes.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <string>

#include "tests/native/xml_cases.h"

namespace {

using xmlcases::Standard;

// xmlReadMemory returns null for a document that is not well-formed, since XML_PARSE_RECOVER is
// not among the options. XML_PARSE_NONET keeps the parse off the network, and the other two
// options keep libxml2's messages for the refused rows out of the test output.
Standard Libxml2Verdict(const std::string& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "case.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // xmlFreeDoc accepts null, so a refused document needs no branch of its own.
  xmlFreeDoc(doc);
  return doc ? Standard::Accepts : Standard::Refuses;
}

// Verdicts are compared as words so that a failed check prints "accepts" or "refuses".
const char* Named(Standard s) { return s == Standard::Accepts ? "accepts" : "refuses"; }

class Libxml2Refused : public testing::TestWithParam<xmlcases::ErrorCase> {};

TEST_P(Libxml2Refused, VerdictIsTheOneTheRowNames) {
  EXPECT_STREQ(Named(Libxml2Verdict(GetParam().bytes)), Named(GetParam().libxml2));
}

// The row's label becomes part of the test's name, so labels must be unique.
INSTANTIATE_TEST_SUITE_P(Table, Libxml2Refused, testing::ValuesIn(xmlcases::RefusedDocuments()),
                         [](const testing::TestParamInfo<xmlcases::ErrorCase>& info) { return info.param.label; });

class Libxml2Loaded : public testing::TestWithParam<xmlcases::LoadCase> {};

TEST_P(Libxml2Loaded, VerdictIsTheOneTheRowNames) {
  EXPECT_STREQ(Named(Libxml2Verdict(GetParam().bytes)), Named(GetParam().libxml2));
}

INSTANTIATE_TEST_SUITE_P(Table, Libxml2Loaded, testing::ValuesIn(xmlcases::LoadedDocuments()),
                         [](const testing::TestParamInfo<xmlcases::LoadCase>& info) { return info.param.label; });

}  // namespace
