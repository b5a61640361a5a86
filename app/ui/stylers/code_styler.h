// Syntax colouring of the code editors: one QSyntaxHighlighter configured by
// language (C#, Pascal, Visual Basic, JavaScript, SQL, HTML/XML). Keywords
// bold, comments, strings, numbers and tags in colours of their own. Strings
// and comments are found in one pass from left to right, so that a comment
// mark inside a string stays string and a quote inside a comment stays
// comment; block comments ("/* */", Pascal's "{ }" and "(* *)", "<!-- -->")
// may span lines.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

namespace quillmar::ui {

enum class StylerLanguage { CSharp, Pascal, VisualBasic, JavaScript, Sql, HtmlXml };

class CodeStyler : public QSyntaxHighlighter {
 public:
  CodeStyler(StylerLanguage language, QTextDocument* document);

  StylerLanguage language() const noexcept { return m_language; }

  // The formats, so that callers (and tests) can tell the parts apart.
  static QTextCharFormat keywordFormat();
  static QTextCharFormat commentFormat();
  static QTextCharFormat stringFormat();
  static QTextCharFormat numberFormat();
  static QTextCharFormat tagFormat();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };
  struct BlockComment {
    QString open;
    QString close;
  };
  enum class QuoteEscape { Backslash, Doubled };

  void addKeywords(const char* const* words, Qt::CaseSensitivity sensitivity);
  // The end (one past the closing quote, or the line's end) of the string
  // that starts at start.
  int stringEnd(const QString& text, int start) const;

  StylerLanguage m_language;
  std::vector<Rule> m_rules;  // keywords, numbers, tags: applied first
  QStringList m_lineComments;
  std::vector<BlockComment> m_blockComments;
  QString m_quotes;
  QuoteEscape m_escape = QuoteEscape::Backslash;
};

}  // namespace quillmar::ui
