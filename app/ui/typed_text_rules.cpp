#include "typed_text_rules.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace quillmar::ui {

TypedTextRules::TypedTextRules(QLineEdit* box, bool (*refused)(QChar), int limit)
    : QObject(box), m_box(box), m_refused(refused), m_limit(limit) {
  box->installEventFilter(this);
}

bool TypedTextRules::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_box && event->type() == QEvent::Drop && m_limit > 0) {
    // Dropped text is held to the limit as pasted text is.
    const auto* drop = static_cast<QDropEvent*>(event);
    const qsizetype kept = m_box->text().size() - m_box->selectedText().size();
    const QString dropped = drop->mimeData() != nullptr ? drop->mimeData()->text() : QString();
    return kept + dropped.size() > m_limit;
  }
  if (watched == m_box && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const qsizetype kept = m_box->text().size() - m_box->selectedText().size();
    if (key->matches(QKeySequence::Paste)) {
      const QString pasted = QGuiApplication::clipboard()->text();
      return m_limit > 0 && kept + pasted.size() > m_limit;
    }
    // Tab is not text a line box takes: it is left to move the focus on.
    const QString typed = key->text();
    if (typed.size() == 1 && typed.front().isPrint()) {
      if (m_refused != nullptr && m_refused(typed.front())) return true;
      if (m_limit > 0 && kept >= m_limit) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void limitTyping(QLineEdit& box, int limit) { new TypedTextRules(&box, nullptr, limit); }

}  // namespace quillmar::ui
