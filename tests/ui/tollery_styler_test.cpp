/*
 * Checks how CodeStyler colours short samples of code in several languages. Each test gives
 * expectParts a sample and a list of probes, which are pieces of its text with the part they
 * should belong to. expectParts colours the sample in a document of its own, and partAt finds each
 * probe and turns the format at its first character back into a Part. The rest of a probe's text
 * only serves to find the place.
 */
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "ui/stylers/code_styler.h"

namespace quillmar::ui {
namespace {

enum class Part { Plain, Keyword, Comment, String, Number, Tag };

// Plain has no format of its own and gets an empty one; partAt answers Plain when none of the five
// others matches.
QTextCharFormat formatOf(Part part) {
  switch (part) {
    case Part::Keyword:
      return CodeStyler::keywordFormat();
    case Part::Comment:
      return CodeStyler::commentFormat();
    case Part::String:
      return CodeStyler::stringFormat();
    case Part::Number:
      return CodeStyler::numberFormat();
    case Part::Tag:
      return CodeStyler::tagFormat();
    default:
      return {};
  }
}

// The part of the document text at the first occurrence of probe (after
// from), as the styler coloured it.
Part partAt(QTextDocument& document, const QString& probe, int from = 0) {
  const int at = int(document.toPlainText().indexOf(probe, from));
  EXPECT_GE(at, 0) << probe.toStdString();
  const QTextBlock block = document.findBlock(at);
  // Format ranges count from the start of their block, not of the document. In the C# sample
  // "first" is at 74 and its block starts at 71, which gives 3.
  const int inBlock = at - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    // A range covers start up to, but not including, start + length.
    if (inBlock < range.start || inBlock >= range.start + range.length) continue;
    for (Part part : {Part::Keyword, Part::Comment, Part::String, Part::Number, Part::Tag})
      if (range.format == formatOf(part)) return part;
  }
  return Part::Plain;
}

struct Probe {
  const char* text;
  Part part;
  // Where the search begins, for a probe whose text might also occur earlier.
  int from = 0;
};

void expectParts(StylerLanguage language, const char* code, std::initializer_list<Probe> probes) {
  QTextDocument document;
  document.setPlainText(QString::fromUtf8(code));
  CodeStyler styler(language, &document);
  // Colours the text at once, since partAt reads the formats straight away and no event loop runs
  // in between.
  styler.rehighlight();
  for (const Probe& probe : probes)
    EXPECT_EQ(partAt(document, QString::fromUtf8(probe.text), probe.from), probe.part)
        << int(language) << ": " << probe.text;
}

TEST(CodeStylers, CSharp) {
  expectParts(StylerLanguage::CSharp,
              "public class Orders { int count = 42; string s = \"a // not\"; } // note\n"
              "/* first\nstill comment */ return;\n",
              {{"public", Part::Keyword},
               {"Orders", Part::Plain},
               {"42", Part::Number},
               {"a // not", Part::String},
               {"// note", Part::Comment},
               {"first", Part::Comment},
               {"still", Part::Comment},
               {"return", Part::Keyword}});
}

// Keywords count in either case, a doubled quote stays inside its string, and both comment forms
// are covered, one of them running over a line end.
TEST(CodeStylers, PascalBlockCommentsAndCase) {
  expectParts(StylerLanguage::Pascal, "BEGIN x := 'it''s'; { a\ncomment } (* old *) end;\n",
              {{"BEGIN", Part::Keyword},
               {"x :=", Part::Plain},
               {"'it''s'", Part::String},
               {"{ a", Part::Comment},
               {"comment", Part::Comment},
               {"old", Part::Comment},
               {"end", Part::Keyword}});
}

// An apostrophe starts a comment only outside a string, and // starts one in this language as
// well.
TEST(CodeStylers, VisualBasicApostropheOutsideStrings) {
  expectParts(StylerLanguage::VisualBasic,
              "Dim s As String = \"it's\" ' comment\nrec.szname ' member\n// rb note\n",
              {{"Dim", Part::Keyword},
               {"it's", Part::String},
               {"' comment", Part::Comment},
               {"rec.szname", Part::Plain},
               {"' member", Part::Comment},
               {"// rb note", Part::Comment}});
}

TEST(CodeStylers, JavaScript) {
  expectParts(
      StylerLanguage::JavaScript, "function f() { return 'x'; } // done\n",
      {{"function", Part::Keyword}, {"f()", Part::Plain}, {"'x'", Part::String}, {"// done", Part::Comment}});
}

// The search for "1" starts at 60, in the second line, and finds it at 78.
TEST(CodeStylers, Sql) {
  expectParts(StylerLanguage::Sql,
              "select name from Orders where note = 'it''s -- no' -- real\n/* a\nb */ ORDER BY 1\n",
              {{"select", Part::Keyword},
               {"name", Part::Plain},
               {"Orders", Part::Plain},
               {"'it''s -- no'", Part::String},
               {"-- real", Part::Comment},
               {"b */", Part::Comment},
               {"ORDER", Part::Keyword},
               {"1", Part::Number, 60}});
}

// Attribute names share the keyword format, and the tag format includes the opening bracket.
TEST(CodeStylers, HtmlXml) {
  expectParts(StylerLanguage::HtmlXml, "<Grid x:Name=\"LayoutRoot\">text<!-- a\nnote --></Grid>\n",
              {{"<Grid", Part::Tag},
               {"x:Name", Part::Keyword},
               {"\"LayoutRoot\"", Part::String},
               {"text", Part::Plain},
               {"note", Part::Comment},
               {"</Grid", Part::Tag}});
}

}  // namespace
}  // namespace quillmar::ui
