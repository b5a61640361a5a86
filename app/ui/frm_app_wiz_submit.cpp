// The wizard's service and submit pages (pages 2 and 3) and the submission.
// The window, its navigation and pages 0 and 1 are in frm_app_wiz.cpp.
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "form_layout.h"
#include "frm_app_wiz.h"
#include "frm_proj_options.h"
#include "frm_vantrel_login.h"
#include "gui.h"
#include "open_or_explain.h"
#include "rich_text_box.h"
#include "service/project_submission.h"
#include "typed_text_rules.h"
#include "wait_cursor.h"
#include "web_app_data_module.h"
#include "codegen/wizard_names.h"
#include "window_owner.h"

namespace quillmar::ui {
namespace {

// The file is looked for in the program's own folder, which loadSubmitHelp puts in front of the
// name.
constexpr const char* kSubmitPage = "vntl_Submit.rtf";

// Characters a name box refuses when typed (service name, code version,
// code namespace), and those the URL box refuses (it takes colon and slash).
constexpr char16_t kRefusedInNames[] = u"\t \"'*/:<>?\\|";
constexpr char16_t kRefusedInUrls[] = u"\t \"'*<>?\\|";

// The service port: whole numbers from 32 to 32767, brought into the range
// when the box is left; an empty box counts as 80. Arrows step by 1, the
// page keys by 100.
class ServicePortBox : public QSpinBox {
 public:
  // It lies inside the 32 to 32767 range, so the value fixup puts into an empty box passes
  // validate.
  static constexpr int kEmptyPort = 80;

  // The range has to come before the value: a fresh QSpinBox ends at 99 and would cut 8080 down to
  // that.
  ServicePortBox() {
    setRange(32, 32767);
    setSingleStep(1);
    setValue(8080);
  }

  // The port as the document takes it: the box's text, "80" when empty.
  QString portText() const {
    // The text is read, not value(), because value() has no way to say that the box is empty.
    const QString text = cleanText();
    return text.isEmpty() ? QString::number(kEmptyPort) : text;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // QSpinBox itself moves by ten steps on the page keys, so they are taken here first. stepBy
    // counts in single steps of 1, so 8080 becomes 8180, and the range still holds: 32700 goes up
    // to 32767, not to 32800.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
      stepBy(event->key() == Qt::Key_PageUp ? 100 : -100);
      event->accept();
      return;
    }
    QSpinBox::keyPressEvent(event);
  }
  // Digits only; a number out of the range can be typed and is brought into
  // it when the box is left (fixup).
  QValidator::State validate(QString& input, int& /*position*/) const override {
    // Intermediate lets the user delete the last digit before typing a new number; Invalid would
    // refuse that keystroke.
    if (input.isEmpty()) return QValidator::Intermediate;
    // Nine digits give at most 999999999, which still fits the int a QSpinBox works with.
    if (input.size() > kMaxDigits) return QValidator::Invalid;
    for (const QChar c : input) {
      // Signs, blanks and group separators are refused as well, so the text can go into the
      // document as it stands.
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QValidator::Invalid;
    }
    const qlonglong number = input.toLongLong();
    // Both sides of the range count as unfinished: 5 may become 5000, and 40000 may lose a digit.
    // Refusing them would make many ports impossible to type.
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  }
  void fixup(QString& input) const override {
    if (input.isEmpty()) {
      input = QString::number(kEmptyPort);
      return;
    }
    bool isNumber = false;
    const qlonglong number = input.toLongLong(&isNumber);
    // A number below the range becomes 32 and one above it 32767, so 5 turns into 32 and 40000
    // into 32767. Text that is no number is left as it is.
    if (isNumber) input = QString::number(std::clamp<qlonglong>(number, minimum(), maximum()));
  }

 private:
  static constexpr int kMaxDigits = 9;
};

// The view ends at the array's terminating zero, so just the listed characters match. Control
// characters other than the tab, such as backspace, are not refused.
bool refusedInName(QChar c) { return QStringView(kRefusedInNames).contains(c); }
bool refusedInUrl(QChar c) { return QStringView(kRefusedInUrls).contains(c); }

// The box is made without a parent and gets one when the page's grid takes it. The refusal test is
// a plain function, so the same one serves the box and the static KeyPress method.
QLineEdit* serviceBox(const char* name, const QString& text, bool (*refused)(QChar), int limit) {
  auto* box = named(new QLineEdit(text), name);
  new TypedTextRules(box, refused, limit);
  return box;
}

// Without a GUI nothing is shown and the answer is mrNone, so the submission takes the same course
// with its messages left out.
int showMessage(TGUI* gui, QWidget* owner, std::string_view text, TMsgDlgType kind) {
  if (gui == nullptr) return mrNone;
  return gui->ShowMessageDialog(text, kind, mbOK, 0, owner);
}

}  // namespace

bool TfrmAppWiz::edtServiceNameKeyPress(QChar typed) { return refusedInName(typed); }

bool TfrmAppWiz::edtServiceURLKeyPress(QChar typed) { return refusedInUrl(typed); }

// The page must arrive with a QVBoxLayout already set, because the cast near the end is unchecked.
void TfrmAppWiz::setupServicePage(QWidget* page) {
  auto* group = named(new QGroupBox(QStringLiteral("Service")), "grpService");
  m_edtServiceName = serviceBox("edtServiceName", QStringLiteral("WebAppService"), refusedInName, 32);
  m_edtServiceURL = serviceBox("edtServiceURL", QStringLiteral("http://localhost"), refusedInUrl, 128);
  // The member is declared as a plain QSpinBox, but ServicePortText casts it back to
  // ServicePortBox; another kind of box here would break that cast.
  m_edtServicePort = named(new ServicePortBox, "edtServicePort");
  m_edtVersion = serviceBox("edtVersion", QStringLiteral("1.0"), refusedInName, 8);
  m_edtCodeNamespace = serviceBox("edtCodeNamespace", QStringLiteral("ns1"), refusedInName, 0);

  auto* grid = new QGridLayout(group);
  // Gives back the label so that a caller can change the row afterwards, as the namespace row
  // does.
  const auto addRow = [grid](int row, const char* labelName, const QString& caption, QWidget* box) {
    auto* label = named(new QLabel(caption), labelName);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return label;
  };
  addRow(0, "lblServiceName", QStringLiteral("Service Name"), m_edtServiceName);
  addRow(1, "lblServiceURL", QStringLiteral("Default Service URL"), m_edtServiceURL);
  addRow(2, "lblServicePort", QStringLiteral("Service Port"), m_edtServicePort);
  addRow(3, "lblVersion", QStringLiteral("Code Version"), m_edtVersion);
  QLabel* namespaceLabel =
      addRow(4, "lblCodeNamespace", QStringLiteral("Code namespace"), m_edtCodeNamespace);
  // The namespace stays at its initial value: box and label are hidden.
  namespaceLabel->hide();
  // The hidden box still counts: addServiceValues reads its text, so the document gets ns1 as its
  // namespace.
  m_edtCodeNamespace->hide();
  grid->setColumnStretch(1, 1);

  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addWidget(group);
  // The stretch takes the spare height and keeps the group at the top of the page.
  layout->addStretch(1);
}

// Like the service page, this one needs a QVBoxLayout on the page beforehand. The text box gets
// the stretch, so the buttons stay at the bottom.
void TfrmAppWiz::setupSubmitPage(QWidget* page) {
  m_memoSubmit = named(new QTextEdit, "memoSubmit");
  m_memoSubmit->setReadOnly(true);
  auto* review = named(new QPushButton(QStringLiteral("Review Database Metadata XML")), "btnShowXml");
  review->setToolTip(QStringLiteral(
      "Click here to view the Xml database metadata that will be encrypted and submitted to the server"));
  auto* submit = named(new QPushButton(QStringLiteral("Submit Database Metadata XML")), "btnSubmit");
  submit->setToolTip(
      QStringLiteral("Click here to submit the encrypted Xml database metadata to the Dunmere server"));
  connect(review, &QPushButton::clicked, this, [this] { btnShowXmlClick(); });
  connect(submit, &QPushButton::clicked, this, [this] { btnSubmitClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(review);
  buttons->addWidget(submit);
  buttons->addStretch(1);
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addWidget(m_memoSubmit, 1);
  layout->addLayout(buttons);
}

void TfrmAppWiz::serviceDatabaseChosen() {
  // A database named Orders gives OrdersService. Whatever stood in the box is replaced, also a
  // name the user typed for the database chosen before.
  m_edtServiceName->setText(QString::fromStdString(m_databaseName) + QStringLiteral("Service"));
}

void TfrmAppWiz::loadSubmitHelp() {
  LoadHelpPageOrExplain(*m_memoSubmit, m_paths.folder / kSubmitPage, "the help page of the Submit page",
                        m_context.gui());
}

void TfrmAppWiz::addServiceValues(schema::MetadataDocumentValues& values) const {
  values.ServiceName = m_edtServiceName->text().toStdString();
  values.DefaultServiceURL = m_edtServiceURL->text().toStdString();
  // The port goes through ServicePortText so that an empty box reaches the document as 80.
  values.ServicePort = ServicePortText().toStdString();
  values.ServiceNamespace = m_edtCodeNamespace->text().toStdString();
  values.CodeVersion = m_edtVersion->text().toStdString();
}

QString TfrmAppWiz::ServicePortText() const {
  return static_cast<const ServicePortBox*>(m_edtServicePort)->portText();
}

// Writes to the same path as the name check of page 0, so a document left there is replaced.
// Exceptions end here because they must not leave a slot and enter Qt's event loop.
void TfrmAppWiz::btnShowXmlClick() {
  try {
    if (m_codeGen == nullptr) return;
    const std::filesystem::path path = CheckXmlPath();
    WriteMetadataXml(path);
    OpenFileOrExplain("the metadata document", path, m_context.gui());
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

// SubmitProject reports a failed upload or record by itself and returns normally; what arrives
// here are exceptions, for instance from writing the document.
void TfrmAppWiz::btnSubmitClick() {
  try {
    WaitCursor hourglass;
    SubmitProject();
  } catch (const std::exception& failure) {
    // The cursor is back to normal by now.
    ShowException(failure.what());
  }
}

std::optional<std::filesystem::path> TfrmAppWiz::BuildSubmitXml() {
  if (m_context.dataModule() == nullptr) return std::nullopt;
  // The result of the logon dialog is not looked at. The session is asked for again afterwards, so
  // a cancelled and a failed logon both end without a document.
  if (m_context.dataModule()->SessionID().empty() && m_context.vantrelLogin() != nullptr)
    execOwnedBy(*m_context.vantrelLogin(), this);
  if (m_context.dataModule()->SessionID().empty()) return std::nullopt;
  // The document is named after the database and this submission's session.
  const std::filesystem::path path =
      codegen::ProjectDocumentPath(ProjectsFolder(), m_databaseName + m_context.dataModule()->SessionID());
  WriteMetadataXml(path);
  return path;
}

bool TfrmAppWiz::AddProjectRecord() {
  if (m_context.dataModule() == nullptr || m_context.projOptions() == nullptr) return false;
  service::SubmittedProject project;
  project.databaseName = m_databaseName;
  project.serviceName = m_edtServiceName->text().toStdString();
  project.codeVersion = m_edtVersion->text().toStdString();
  project.codeType = m_context.projOptions()->CodeType();
  // Cleared before the call, so that a reason left by an earlier attempt cannot appear in the
  // message for this one.
  m_recordFailure.clear();
  try {
    return service::InsertProject(m_context.dataModule()->session(), m_context.dataModule()->CipherKey(),
                                  project, m_context.dataModule()->ServiceOptions(), &m_recordFailure);
  } catch (const std::exception&) {
    return false;  // no cipher key
  }
}

// The steps depend on each other: the session names the document, the document is uploaded, and
// the record follows. An early return leaves the wizard open, so the user can submit again.
void TfrmAppWiz::SubmitProject() {
  if (m_context.dataModule() == nullptr) return;
  // Every submission starts with a fresh logon.
  m_context.dataModule()->SetSID("");
  const auto path = BuildSubmitXml();
  if (!path) return;
  // The options have to be accepted before the record is made, because AddProjectRecord reads the
  // code type from this dialog.
  if (m_context.projOptions() == nullptr || execOwnedBy(*m_context.projOptions(), this) != QDialog::Accepted)
    return;

  WaitCursor hourglass;
  // With an error code the check does not throw; a path that cannot be examined counts as missing
  // and ends the submission quietly.
  std::error_code error;
  if (!std::filesystem::exists(*path, error)) return;
  // The upload comes before the record, so a failed upload leaves no record without its file.
  if (!m_context.dataModule()->UploadZip(m_context.dataModule()->GetUploadUrl(), *path)) {
    showMessage(m_context.gui(), this, "Error uploading project file.", mtError);
    return;
  }

  // The insertion waits for the service under the hourglass; the messages
  // after it show the normal cursor.
  const bool added = AddProjectRecord();
  // Declared after the hourglass and therefore destroyed before it, so the two cursors are undone
  // in reverse order.
  ArrowCursor normal;
  if (!added) {
    showMessage(m_context.gui(), this,
                m_recordFailure.empty() ? "Error adding project record to database."
                                        : "Error adding project record to database.\r" + m_recordFailure,
                mtError);
    return;
  }
  showMessage(m_context.gui(), this,
              "Project was uploaded successfully. \r"
              "Please update the projects list within the next few hours to download the completed project.",
              mtInformation);
  // Reached after a successful upload and record alone, so an Accepted result means that the
  // project was submitted.
  accept();
}

}  // namespace quillmar::ui
