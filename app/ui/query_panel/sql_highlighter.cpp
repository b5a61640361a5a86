/*
 * Colours SQL text one block at a time by running four patterns over it and setting a format on
 * what they match. The passes overlap on purpose: a later setFormat replaces an earlier one. No
 * state passes between blocks, so a literal or comment is not carried over to the next line.
 */
#include "sql_highlighter.h"

#include <QRegularExpression>
#include <QTextCharFormat>

namespace quillmar::ui {
namespace {

QTextCharFormat colour(const QColor& color, bool bold = false) {
  QTextCharFormat format;
  format.setForeground(color);
  if (bold) format.setFontWeight(QFont::Bold);
  return format;
}

}  // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SqlHighlighter::highlightBlock(const QString& text) {
  static const QRegularExpression kKeyWords(
      QStringLiteral("\\b(SELECT|DISTINCT|FROM|WHERE|AND|OR|NOT|IN|IS|NULL|LIKE|BETWEEN|ORDER|BY|AS)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kNumbers(QStringLiteral("\\b[0-9]+(\\.[0-9]+)?\\b"));
  // The closing quote is optional, so an unfinished 'abc is coloured to the end of the block while
  // it is being typed; a doubled quote stays inside the literal.
  static const QRegularExpression kLiterals(QStringLiteral("'([^']|'')*'?"));
  static const QRegularExpression kComment(QStringLiteral("--.*$"));
  const auto paint = [&](const QRegularExpression& pattern, const QTextCharFormat& format) {
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), format);
    }
  };
  // Literals come after key words and numbers so that the AND and 5 in 'this and 5' turn red.
  paint(kKeyWords, colour(Qt::darkBlue, true));
  paint(kNumbers, colour(Qt::darkCyan));
  paint(kLiterals, colour(Qt::darkRed));
  paint(kComment, colour(Qt::darkGreen));
}

}  // namespace quillmar::ui
