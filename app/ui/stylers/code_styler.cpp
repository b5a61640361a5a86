#include "stylers/code_styler.h"

#include <QFont>

namespace quillmar::ui {

namespace {

const char* const kCSharpWords[] = {
    "abstract",  "as",      "base",      "bool",     "break",     "byte",     "case",    "catch",
    "char",      "checked", "class",     "const",    "continue",  "decimal",  "default", "delegate",
    "do",        "double",  "else",      "enum",     "event",     "explicit", "extern",  "false",
    "finally",   "fixed",   "float",     "for",      "foreach",   "goto",     "if",      "implicit",
    "in",        "int",     "interface", "internal", "is",        "lock",     "long",    "namespace",
    "new",       "null",    "object",    "operator", "out",       "override", "params",  "private",
    "protected", "public",  "readonly",  "ref",      "return",    "sbyte",    "sealed",  "short",
    "sizeof",    "static",  "string",    "struct",   "switch",    "this",     "throw",   "true",
    "try",       "typeof",  "uint",      "ulong",    "unchecked", "unsafe",   "ushort",  "using",
    "virtual",   "void",    "volatile",  "while",    "var",       "unsigned", "signed",  "typedef",
    "include",   "define",  "ifdef",     "ifndef",   "endif",     "pragma",   nullptr};

const char* const kPascalWords[] = {
    "and",         "array",      "as",        "begin",   "case",      "class",   "const",
    "constructor", "destructor", "div",       "do",      "downto",    "else",    "end",
    "except",      "exit",       "finally",   "for",     "function",  "if",      "implementation",
    "in",          "inherited",  "interface", "is",      "mod",       "nil",     "not",
    "object",      "of",         "or",        "private", "procedure", "program", "property",
    "protected",   "public",     "published", "raise",   "record",    "repeat",  "string",
    "then",        "to",         "try",       "type",    "unit",      "until",   "uses",
    "var",         "while",      "with",      "xor",     "true",      "false",   nullptr};

const char* const kVisualBasicWords[] = {
    "AddressOf", "And",    "As",      "Boolean", "ByRef",     "ByVal",     "Call",   "Case",    "Catch",
    "Class",     "Const",  "Dim",     "Do",      "Double",    "Each",      "Else",   "ElseIf",  "End",
    "Exit",      "False",  "Finally", "For",     "Function",  "Get",       "If",     "Imports", "In",
    "Integer",   "Is",     "Loop",    "Me",      "Module",    "New",       "Next",   "Not",     "Nothing",
    "Object",    "Of",     "Or",      "Private", "Property",  "Protected", "Public", "Return",  "Select",
    "Set",       "Shared", "Single",  "String",  "Structure", "Sub",       "Then",   "To",      "True",
    "Try",       "Until",  "Wend",    "While",   "With",      nullptr};

const char* const kJavaScriptWords[] = {
    "abstract", "boolean",      "break",     "byte",      "case",     "catch", "char",       "class",
    "const",    "continue",     "default",   "do",        "double",   "else",  "extends",    "false",
    "final",    "finally",      "float",     "for",       "function", "if",    "implements", "import",
    "in",       "instanceof",   "int",       "interface", "let",      "long",  "new",        "null",
    "package",  "private",      "protected", "public",    "return",   "short", "static",     "super",
    "switch",   "synchronized", "this",      "throw",     "throws",   "true",  "try",        "typeof",
    "var",      "void",         "while",     nullptr};

const char* const kSqlWords[] = {
    "add",    "all",   "alter",    "and",   "as",     "asc",   "between", "by",     "case",    "create",
    "delete", "desc",  "distinct", "drop",  "else",   "end",   "exists",  "from",   "full",    "group",
    "having", "in",    "index",    "inner", "insert", "into",  "is",      "join",   "key",     "left",
    "like",   "limit", "not",      "null",  "on",     "or",    "order",   "outer",  "primary", "right",
    "select", "set",   "table",    "then",  "top",    "union", "update",  "values", "view",    "when",
    "where",  "count", "sum",      "avg",   "min",    "max",   nullptr};

QString wordAlternatives(const char* const* words) {
  QStringList list;
  for (const char* const* word = words; *word != nullptr; ++word) list << QRegularExpression::escape(*word);
  return list.join('|');
}

bool startsAt(const QString& text, int at, const QString& mark) {
  return QStringView(text).mid(at).startsWith(mark);
}

}  // namespace

QTextCharFormat CodeStyler::keywordFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(0, 0, 160));
  format.setFontWeight(QFont::Bold);
  return format;
}

QTextCharFormat CodeStyler::commentFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(0, 128, 0));
  format.setFontItalic(true);
  return format;
}

QTextCharFormat CodeStyler::stringFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(163, 21, 21));
  return format;
}

QTextCharFormat CodeStyler::numberFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(128, 0, 128));
  return format;
}

QTextCharFormat CodeStyler::tagFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(128, 0, 0));
  return format;
}

CodeStyler::CodeStyler(StylerLanguage language, QTextDocument* document)
    : QSyntaxHighlighter(document), m_language(language) {
  const QString number = QStringLiteral("\\b[0-9]+(\\.[0-9]+)?\\b");
  switch (language) {
    case StylerLanguage::CSharp:
    case StylerLanguage::JavaScript:
      addKeywords(language == StylerLanguage::CSharp ? kCSharpWords : kJavaScriptWords, Qt::CaseSensitive);
      m_rules.push_back({QRegularExpression(number), numberFormat()});
      m_lineComments = {QStringLiteral("//")};
      m_blockComments = {{QStringLiteral("/*"), QStringLiteral("*/")}};
      m_quotes = QStringLiteral("\"'");
      break;
    case StylerLanguage::Pascal:
      addKeywords(kPascalWords, Qt::CaseInsensitive);
      m_rules.push_back({QRegularExpression(number), numberFormat()});
      m_lineComments = {QStringLiteral("//")};
      m_blockComments = {{QStringLiteral("{"), QStringLiteral("}")},
                         {QStringLiteral("(*"), QStringLiteral("*)")}};
      m_quotes = QStringLiteral("'");
      m_escape = QuoteEscape::Doubled;
      break;
    case StylerLanguage::VisualBasic:
      addKeywords(kVisualBasicWords, Qt::CaseInsensitive);
      m_rules.push_back({QRegularExpression(number), numberFormat()});
      // REALbasic also knows "//" comments.
      m_lineComments = {QStringLiteral("'"), QStringLiteral("//")};
      m_rules.push_back(
          {QRegularExpression(QStringLiteral("^\\s*REM\\b.*$"), QRegularExpression::CaseInsensitiveOption),
           commentFormat()});
      m_quotes = QStringLiteral("\"");
      m_escape = QuoteEscape::Doubled;
      break;
    case StylerLanguage::Sql:
      addKeywords(kSqlWords, Qt::CaseInsensitive);
      m_rules.push_back({QRegularExpression(number), numberFormat()});
      m_lineComments = {QStringLiteral("--")};
      m_blockComments = {{QStringLiteral("/*"), QStringLiteral("*/")}};
      m_quotes = QStringLiteral("'");
      m_escape = QuoteEscape::Doubled;
      break;
    case StylerLanguage::HtmlXml:
      m_rules.push_back(
          {QRegularExpression(QStringLiteral("</?[A-Za-z_:][-A-Za-z0-9_:.]*|/?>|<\\?[A-Za-z]+|\\?>")),
           tagFormat()});
      m_rules.push_back(
          {QRegularExpression(QStringLiteral("\\b[A-Za-z_:][-A-Za-z0-9_:.]*(?=\\s*=\\s*[\"'])")),
           keywordFormat()});
      // Attribute values only: text between tags may hold apostrophes.
      m_rules.push_back({QRegularExpression(QStringLiteral("=\\s*\\K(\"[^\"]*\"|'[^']*')")), stringFormat()});
      m_blockComments = {{QStringLiteral("<!--"), QStringLiteral("-->")}};
      break;
  }
}

void CodeStyler::addKeywords(const char* const* words, Qt::CaseSensitivity sensitivity) {
  const auto options = sensitivity == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                          : QRegularExpression::NoPatternOption;
  m_rules.push_back(
      {QRegularExpression("\\b(" + wordAlternatives(words) + ")\\b", options), keywordFormat()});
}

int CodeStyler::stringEnd(const QString& text, int start) const {
  const QChar quote = text[start];
  const int size = int(text.size());
  for (int i = start + 1; i < size; ++i) {
    if (m_escape == QuoteEscape::Backslash && text[i] == QLatin1Char('\\')) {
      ++i;
    } else if (text[i] == quote) {
      if (m_escape == QuoteEscape::Doubled && i + 1 < size && text[i + 1] == quote) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return size;
}

void CodeStyler::highlightBlock(const QString& text) {
  for (const Rule& rule : m_rules) {
    auto matches = rule.pattern.globalMatch(text);
    while (matches.hasNext()) {
      const auto match = matches.next();
      if (match.capturedLength() > 0)
        setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
    }
  }

  // Strings and comments, left to right. An open block comment is carried to
  // the next block in the block state: its kind plus one, 0 for none.
  const int size = int(text.size());
  int open = previousBlockState() > 0 ? previousBlockState() - 1 : -1;
  if (open >= int(m_blockComments.size())) open = -1;
  setCurrentBlockState(0);
  int i = 0;
  if (open >= 0) {
    const QString& closing = m_blockComments[std::size_t(open)].close;
    const int close = int(text.indexOf(closing));
    if (close < 0) {
      setFormat(0, size, commentFormat());
      setCurrentBlockState(open + 1);
      return;
    }
    i = close + int(closing.size());
    setFormat(0, i, commentFormat());
  }
  while (i < size) {
    bool matched = false;
    for (std::size_t kind = 0; kind < m_blockComments.size() && !matched; ++kind) {
      const BlockComment& comment = m_blockComments[kind];
      if (!startsAt(text, i, comment.open)) continue;
      matched = true;
      const int close = int(text.indexOf(comment.close, i + int(comment.open.size())));
      if (close < 0) {
        setFormat(i, size - i, commentFormat());
        setCurrentBlockState(int(kind) + 1);
        return;
      }
      const int end = close + int(comment.close.size());
      setFormat(i, end - i, commentFormat());
      i = end;
    }
    if (matched) continue;
    for (const QString& mark : m_lineComments) {
      if (startsAt(text, i, mark)) {
        setFormat(i, size - i, commentFormat());
        return;
      }
    }
    if (m_quotes.contains(text[i])) {
      const int end = stringEnd(text, i);
      setFormat(i, end - i, stringFormat());
      i = end;
      continue;
    }
    ++i;
  }
}

}  // namespace quillmar::ui
