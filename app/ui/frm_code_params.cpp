/*
 * Keeps the code options in step between the edits, the ini file and the layout module. Creation
 * runs one way, from the initial texts through the remembered settings to the page. Pressing OK
 * runs the other way: it checks the names, writes every setting and only then updates the page.
 * The layout module is held by reference, so it must outlive the dialog. The edits themselves hold
 * the pending values, as the class keeps no separate copy.
 */
#include "frm_code_params.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "form_layout.h"
#include "gui.h"
#include "silver/layout_dm.h"
#include "silver/silver_text.h"
#include "silver/vesk_grid_ini.h"
#include "typed_text_rules.h"

namespace quillmar::ui {
namespace {

// Index i joins the parts of one table: its ini key, its edit name, its minimum and its index in
// SetPageSize. Index 0 thus means Size1, edtSize1 and a minimum of 40.
constexpr const char* kSizeKeys[3] = {"Size1", "Size2", "Size3"};
constexpr const char* kSizeEditNames[3] = {"edtSize1", "edtSize2", "edtSize3"};

// A page-size box that takes no typing: the spin buttons, the arrow keys and
// the mouse wheel step by 1, the page keys by 10.
QSpinBox* pageSizeBox(const char* name, int minimum, int maximum) {
  auto* box = named(new QSpinBox, name);
  box->setRange(minimum, maximum);
  box->setValue(minimum);
  box->setSingleStep(1);
  // QAbstractSpinBox keeps its line edit accessor protected, so the inner edit is looked up as a
  // child. Making only that edit read-only leaves stepping at work.
  if (auto* text = box->findChild<QLineEdit*>()) text->setReadOnly(true);
  return box;
}

QLineEdit* textEdit(const char* name, const char* initialText) {
  auto* edit = named(new QLineEdit, name);
  // Binds typing only: a remembered longer name is shown and used whole.
  limitTyping(*edit, TfrmCodeParams::kMaxTextLength);
  edit->setText(QString::fromLatin1(initialText));
  return edit;
}

}  // namespace

TfrmCodeParams::TfrmCodeParams(const std::filesystem::path& programFolder, silver::TLayoutDM& layout,
                               QWidget* parent)
    : QDialog(parent), IniFile(silver::VeskGridIniPath(programFolder)), m_layout(layout) {
  setObjectName(QStringLiteral("frmCodeParams"));
  setWindowTitle(QStringLiteral("Code Options"));

  m_namespace = textEdit("edtNamespace", kDefaultNamespace);
  m_serviceName = textEdit("edtServiceName", kDefaultServiceName);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Namespace"), m_namespace);
  form->addRow(QStringLiteral("Service Name"), m_serviceName);
  for (int i = 0; i < 3; ++i) {
    m_sizes[i] = pageSizeBox(kSizeEditNames[i], kMinPageSizes[i], kMaxPageSize);
    form->addRow(QStringLiteral("Page Size Table %1").arg(i + 1), m_sizes[i]);
  }
  m_namespace->setMinimumWidth(240);

  auto* ok = named(new QPushButton(QStringLiteral("&OK")), "btnOK");
  auto* cancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->addLayout(form);
  layoutBox->addStretch(1);
  layoutBox->addLayout(okCancelRow(ok, cancel));
  // The size hint is taken once the layout holds every row and button; asked for earlier, it would
  // not count them.
  setFixedSize(sizeHint());

  // Must come after the edits exist with their initial texts, since FormCreate reads those texts
  // as its fallbacks.
  FormCreate();
}

void TfrmCodeParams::FormCreate() {
  const auto read = [this](const char* key, const QString& current) {
    return QString::fromStdString(
        silver::ReadSetting(IniFile, silver::kCodeOptionsSection, key, current.toStdString()));
  };
  // A remembered name the code cannot take (empty) leaves the initial text.
  if (const QString name = read("NameSpace", m_namespace->text());
      silver::NamespaceProblem(name.toStdString()).empty()) {
    m_namespace->setText(name);
  }
  if (const QString name = read("ServiceName", m_serviceName->text());
      silver::ServiceNameProblem(name.toStdString()).empty()) {
    m_serviceName->setText(name);
  }
  for (int i = 0; i < 3; ++i) {
    // A remembered size that is not a whole number leaves the initial value.
    int size = 0;
    if (silver::ParseWholeNumber(read(kSizeKeys[i], m_sizes[i]->text()).trimmed().toStdString(), size)) {
      // setValue clamps to the range of the box: for table 1, a remembered 10 becomes 40 and 250
      // becomes 100.
      m_sizes[i]->setValue(size);
    }
  }
  // Runs whether or not anything was remembered, so the page has its options before the dialog is
  // first shown.
  ApplyToLayout();
}

void TfrmCodeParams::ApplyToLayout() {
  m_layout.SetNamespace(m_namespace->text().toStdString());
  m_layout.SetServiceName(m_serviceName->text().toStdString());
  for (int i = 0; i < 3; ++i) m_layout.SetPageSize(i, m_sizes[i]->value());
}

void TfrmCodeParams::btnOKClick() {
  // A name the generated code cannot take is refused before anything is
  // written; the dialog stays open with the user's text.
  if (const std::string problem =
          silver::CodeOptionsProblem(m_namespace->text().toStdString(), m_serviceName->text().toStdString());
      !problem.empty()) {
    TGUI(this).ShowMessageDialog(problem, mtWarning, mbOK);
    return;
  }
  // A failed write leaves through the catch, which skips ApplyToLayout and accept, so the page
  // keeps the values it had.
  try {
    silver::WriteSetting(IniFile, silver::kCodeOptionsSection, "NameSpace",
                         m_namespace->text().toStdString());
    silver::WriteSetting(IniFile, silver::kCodeOptionsSection, "ServiceName",
                         m_serviceName->text().toStdString());
    for (int i = 0; i < 3; ++i) {
      silver::WriteSetting(IniFile, silver::kCodeOptionsSection, kSizeKeys[i],
                           m_sizes[i]->text().toStdString());
    }
  } catch (const std::exception& failure) {
    ShowException(failure.what());
    return;
  }
  ApplyToLayout();
  accept();
}

}  // namespace quillmar::ui
