#include "silver/silver_text.h"

#include <gtest/gtest.h>

namespace quillmar::silver {
namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(SilverTextTest, TemplateLinesEndEveryLineWithCrLf) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\r\nb", "a\r\n\r\nb\r\n"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(TemplateLines(c.in), c.out) << c.in;
}

TEST(SilverTextTest, MarkersAreFilledWithRegardToCaseAndValuesAreNotScannedAgain) {
  const std::vector<MarkerValue> markers = {
      {"{{__A__}}", "{{__B__}}"},  // a value that looks like a later marker
      {"{{__B__}}", "b"},
      {"{{__AB__}}", "ab"},
  };
  const std::vector<TextCase> cases = {
      {"{{__A__}}", "{{__B__}}"},
      {"x{{__B__}}y{{__B__}}", "xbyb"},
      {"{{__a__}} {{__AB__}} {{__C__}}", "{{__a__}} ab {{__C__}}"},
      {"{{__{{__B__}}", "{{__b"},
      {"{{__B__", "{{__B__"},
      {"no markers", "no markers"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FillMarkers(c.in, markers), c.out) << c.in;
}

TEST(SilverTextTest, CSharpStringLiteralsEscapeWhatEndsOrBreaksThem) {
  const std::vector<TextCase> cases = {
      {"plain text, 'quoted' {0:d}", "plain text, 'quoted' {0:d}"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir\\", "C:\\\\dir\\\\"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {std::string("nul\0bel\a", 8), "nul\\u0000bel\\u0007"},
      {"next\xC2\x85line", "next\\u0085line"},
      {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\\u2028para\\u2029"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x80\xA6",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x80\xA6"},
      {"\"); System.Exit(1); //", "\\\"); System.Exit(1); //"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CSharpStringLiteralText(c.in), c.out) << c.in;
}

TEST(SilverTextTest, NamesInCSharpCodeTakeTheIdentifierForm) {
  const std::vector<TextCase> identifiers = {
      {"Customers", "Customers"},
      {"", ""},
      {"Order Details", "Order_Details"},
      {"x\"); Evil(); //", "x____Evil______"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr____e"},
  };
  for (const TextCase& c : identifiers) {
    EXPECT_EQ(CSharpIdentifier(c.in), c.out) << c.in;
    EXPECT_EQ(CSharpNamePart(c.in), c.out) << c.in;
  }
  const std::vector<TextCase> dotted = {
      {"SilverlightApplication1", "SilverlightApplication1"},
      {"Company.Sales.Pages", "Company.Sales.Pages"},
      {"My.Evil\"} ns", "My.Evil___ns"},
      {"a { class X", "a___class_X"},
  };
  for (const TextCase& c : dotted) EXPECT_EQ(CSharpDottedName(c.in), c.out) << c.in;
}

struct CompletedNameCase {
  std::string in;
  std::string csharp;  // a C# identifier of its own
  std::string clr;     // the same name as the runtime knows it
  std::string part;    // inside a longer identifier
};

// A name that stands alone as a C# identifier gets a "_" before a leading
// digit and an "@" when it is a keyword; the runtime's name has no "@"; a
// name part, always behind a prefix, keeps its digits and keywords.
TEST(SilverTextTest, NamesStandingAloneAreCompletedForCSharp) {
  const std::vector<CompletedNameCase> cases = {
      {"1stKey", "_1stKey", "_1stKey", "1stKey"},
      {"2024", "_2024", "_2024", "2024"},
      {"class", "@class", "class", "class"},
      {"default", "@default", "default", "default"},
      {"__arglist", "@__arglist", "__arglist", "__arglist"},
      {"Class", "Class", "Class", "Class"},
      {"var", "var", "var", "var"},
      {"_1", "_1", "_1", "_1"},
      {"9-lives", "_9_lives", "_9_lives", "9_lives"},
      {"in", "@in", "in", "in"},
  };
  for (const CompletedNameCase& c : cases) {
    EXPECT_EQ(CSharpIdentifier(c.in), c.csharp) << c.in;
    EXPECT_EQ(ClrIdentifier(c.in), c.clr) << c.in;
    EXPECT_EQ(CSharpNamePart(c.in), c.part) << c.in;
  }
  const std::vector<CompletedNameCase> dotted = {
      {"2024.Sales", "_2024.Sales", "_2024.Sales", ""},
      {"class.default.x", "@class.@default.x", "class.default.x", ""},
      {"My.1st.namespace", "My._1st.@namespace", "My._1st.namespace", ""},
  };
  for (const CompletedNameCase& c : dotted) {
    EXPECT_EQ(CSharpDottedName(c.in), c.csharp) << c.in;
    EXPECT_EQ(ClrDottedName(c.in), c.clr) << c.in;
  }
}

struct ProblemCase {
  std::string name;
  std::string problem;
};

// The namespace and the service name must name something in the code: an
// empty name, one of blanks only, or an empty part of a dotted namespace is
// refused with the reason.
TEST(SilverTextTest, EmptyNamespacesAndServiceNamesAreRefusedWithTheReason) {
  const std::string emptyNamespace =
      "The namespace is empty: the generated page code declares its classes in a namespace, such as "
      "SilverlightApplication1.";
  const auto emptyPart = [](const std::string& name) {
    return "The namespace \"" + name +
           "\" has an empty part: each part between the dots names a namespace of the generated page code.";
  };
  const std::vector<ProblemCase> namespaces = {
      {"", emptyNamespace},
      {"   ", emptyNamespace},
      {"Shop..Pages", emptyPart("Shop..Pages")},
      {".Shop", emptyPart(".Shop")},
      {"Shop.", emptyPart("Shop.")},
      {"Shop. .Pages", emptyPart("Shop. .Pages")},
      {".", emptyPart(".")},
      {"Shop.Pages", ""},
      {"2024.Sales", ""},
      {"class", ""},
      {"  Padded.Ns  ", ""},
  };
  for (const ProblemCase& c : namespaces) EXPECT_EQ(NamespaceProblem(c.name), c.problem) << c.name;
  const std::string emptyService =
      "The service name is empty: the generated page code reaches the web service through a proxy named "
      "after "
      "it, such as VeskSampleService.";
  const std::vector<ProblemCase> services = {
      {"", emptyService}, {"  ", emptyService}, {"ShopService", ""}, {"1st.Service", ""}, {"class", ""},
  };
  for (const ProblemCase& c : services) EXPECT_EQ(ServiceNameProblem(c.name), c.problem) << c.name;
}

TEST(SilverTextTest, XamlAttributeValuesEscapeMarkupAndMarkupExtensions) {
  const std::vector<TextCase> cases = {
      {"Harnwick", "Harnwick"},
      {"</TextBlock><Evil a=\"1\"/>", "&lt;/TextBlock&gt;&lt;Evil a=&quot;1&quot;/&gt;"},
      {"Tom & Jerry's", "Tom &amp; Jerry&apos;s"},
      {"&amp;", "&amp;amp;"},
      {"{Binding Secret}", "{}{Binding Secret}"},
      {"a {b}", "a {b}"},
      {"one\r\ntwo\tthree", "one&#13;&#10;two&#9;three"},
      {std::string("bell\a\0end", 9),
       "bell\xE2\x90\x87\xE2\x90\x80"
       "end"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(XamlAttributeText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quillmar::silver
