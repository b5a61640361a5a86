// Rules for what a line box takes from the keyboard: refused characters and a
// length limit that bind typing and pasting only. Text the program places in
// the box (a stored value, a default) is left whole, however long, where
// QLineEdit::setMaxLength would cut it.
#pragma once

#include <QChar>
#include <QObject>

class QEvent;
class QLineEdit;

namespace quillmar::ui {

class TypedTextRules : public QObject {
 public:
  // Installs itself on the box and is owned by it. refused: true for a
  // character that is dropped when typed (none is when null); limit: the
  // most characters typing and pasting may bring the text to (0: no limit).
  TypedTextRules(QLineEdit* box, bool (*refused)(QChar), int limit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_box;
  bool (*m_refused)(QChar);
  int m_limit;
};

// A typing and pasting limit on the box, as TypedTextRules with no refused
// character.
void limitTyping(QLineEdit& box, int limit);

}  // namespace quillmar::ui
