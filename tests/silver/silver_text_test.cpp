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
  for (const TextCase& c : identifiers) EXPECT_EQ(CSharpIdentifier(c.in), c.out) << c.in;
  const std::vector<TextCase> dotted = {
      {"SilverlightApplication1", "SilverlightApplication1"},
      {"Company.Sales.Pages", "Company.Sales.Pages"},
      {"My.Evil\"} ns", "My.Evil___ns"},
      {"a { class X", "a___class_X"},
  };
  for (const TextCase& c : dotted) EXPECT_EQ(CSharpDottedName(c.in), c.out) << c.in;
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
