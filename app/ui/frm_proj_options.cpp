/*
 * Offers two code types as radio buttons above a read-only help text. Each button carries its code
 * type as a property, and a click copies that number into m_codeType, so the choice is recorded at
 * the click and not at OK. The help page is loaded once, when the dialog is created.
 */
#include "frm_proj_options.h"

#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

#include "form_layout.h"
#include "gui.h"
#include "rich_text_box.h"

namespace quillmar::ui {
namespace {

// The code type travels in the dynamic property "tag", where cbFreeClick finds it; both places
// must use the same property name.
QRadioButton* codeTypeButton(const char* name, const QString& caption, int codeType) {
  auto* button = named(new QRadioButton(caption), name);
  button->setProperty("tag", codeType);
  return button;
}

}  // namespace

TfrmProjOptions::TfrmProjOptions(const std::filesystem::path& programFolder, QWidget* parent)
    : QDialog(parent), m_programFolder(programFolder), m_memoOptions(named(new QTextEdit, "memoOptions")) {
  setObjectName(QStringLiteral("frmProjOptions"));
  setWindowTitle(QStringLiteral("Project Options"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* free = codeTypeButton("cbFree", QStringLiteral("Free ( Provides Read Only access to your database)"),
                              kCodeTypeFree);
  auto* professional = codeTypeButton(
      "cbProfessional", QStringLiteral("Professional (Provides Read/Write access + source code)"),
      kCodeTypeProfessional);
  // setChecked emits toggled but not clicked, so this preselection does not run cbFreeClick. The
  // buttons exclude each other because the layout below gives them the same parent.
  free->setChecked(true);
  for (QRadioButton* button : {free, professional}) {
    connect(button, &QRadioButton::clicked, this, [this, button] { cbFreeClick(button); });
  }

  m_memoOptions->setReadOnly(true);

  auto* ok = named(new QPushButton(QStringLiteral("OK")), "btnOK");
  ok->setDefault(true);
  ok->setAutoDefault(true);
  auto* cancel = named(new QPushButton(QStringLiteral("Cancel")), "btnCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(free);
  layout->addWidget(professional);
  layout->addWidget(m_memoOptions, 1);
  layout->addLayout(okCancelRow(ok, cancel));
  setFixedSize(520, 380);

  FormCreate();
}

void TfrmProjOptions::FormCreate() {
  // A page that cannot be read is explained and the dialog goes on without
  // its help text; any other failure is reported as any failure of a
  // creation handler is.
  try {
    LoadHelpPageOrExplain(*m_memoOptions, m_programFolder / kProjectOptionsPage,
                          "the help page of the project options");
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void TfrmProjOptions::cbFreeClick(QRadioButton* sender) {
  if (sender == nullptr) return;
  // A button without the property would give 0, as toInt does for an invalid QVariant.
  m_codeType = sender->property("tag").toInt();
}

}  // namespace quillmar::ui
