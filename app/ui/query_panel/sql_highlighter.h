#pragma once

#include <QSyntaxHighlighter>

namespace quillmar::ui {

// SQL colouring of a text document: key words in bold blue (any letter
// case), quoted literals in dark red, numbers in teal, "--" comments in
// green.
class SqlHighlighter : public QSyntaxHighlighter {
 public:
  explicit SqlHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;
};

}  // namespace quillmar::ui
