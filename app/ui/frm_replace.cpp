/*
 * Asks for a text to find and its replacement and leaves the replacing to the caller, who reads
 * FindText and ReplaceText once the dialog is accepted. Cancel closes it without restoring the
 * earlier texts.
 */
#include "frm_replace.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "form_layout.h"

namespace quillmar::ui {

TfrmReplace::TfrmReplace(QWidget* parent)
    : QDialog(parent),
      m_edtFind(named(new QLineEdit, "edtFind")),
      m_edtReplace(named(new QLineEdit, "edtReplace")),
      m_btnOK(named(new QPushButton(QStringLiteral("OK")), "btnOK")),
      m_btnCancel(named(new QPushButton(QStringLiteral("Cancel")), "btnCancel")) {
  setObjectName(QStringLiteral("frmReplace"));
  setWindowTitle(QStringLiteral("Replace"));
  // Fixed dialog border: no resizing, no minimize or maximize buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout;
  auto* findLabel = named(new QLabel(QStringLiteral("Find")), "lblFind");
  auto* replaceLabel = named(new QLabel(QStringLiteral("Replace with")), "lblReplace");
  findLabel->setBuddy(m_edtFind);
  replaceLabel->setBuddy(m_edtReplace);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(m_edtFind, 0, 1);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(m_edtReplace, 1, 1);
  m_edtFind->setMinimumWidth(220);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(okCancelRow(m_btnOK, m_btnCancel));
  // The layout holds the dialog at its size hint, so it cannot be resized whatever the window
  // flags allow.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  m_btnOK->setDefault(true);
  connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected to changes alone, the check does not run at creation. A caller must therefore be
  // ready for an empty find text when OK is pressed straight away.
  connect(m_edtFind, &QLineEdit::textChanged, this, [this] { edtFindChange(); });
}

// The text is returned as typed, with leading and trailing spaces.
QString TfrmReplace::FindText() const { return m_edtFind->text(); }

QString TfrmReplace::ReplaceText() const { return m_edtReplace->text(); }

// The text is not trimmed, so a single space counts as something to find.
void TfrmReplace::edtFindChange() { m_btnOK->setEnabled(!m_edtFind->text().isEmpty()); }

}  // namespace quillmar::ui
