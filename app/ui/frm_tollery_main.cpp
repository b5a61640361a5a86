/*
 * Builds the snippet window and turns the choices made in it into a code sample shown in an
 * editor. Choosing a project loads its data model and fills the table list. Picking a table or
 * another application, language or operation updates the state and ends in btnGenCodeClick, which
 * copies the choices, has the snippet generator produce a file and loads that file into the
 * editor. The members button takes a similar path with its own generator call. The generator lets
 * window events run while it works, so both paths share two flags that keep generations from
 * nesting.
 */
#include "frm_tollery_main.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>
#include <QValidator>
#include <stdexcept>

#include "frm_query_builder.h"
#include "gui.h"
#include "project_documents.h"
#include "stylers/code_styler.h"
#include "tollery/pellmor_dm.h"
#include "wait_cursor.h"
#include "window_owner.h"

namespace quillmar::ui {

namespace {

constexpr int kMaxVarNameLength = 32;

// The variable name: the refused characters never enter it, typed or pasted.
class VarNameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Cleans the text instead of rejecting it, so the answer can be Acceptable in every case.
  // Running from the end keeps the indexes still to be visited valid after a removal. The cursor
  // moves back only for characters removed before it: "a$b*" with the cursor at 4 loses "*"
  // (cursor 3), then "$" (cursor 2), leaving "ab" with the cursor at its end.
  State validate(QString& input, int& position) const override {
    for (qsizetype i = input.size() - 1; i >= 0; --i) {
      if (TfrmTolleryMain::edtVarKeyPress(input[i])) {
        input.remove(i, 1);
        if (position > i) --position;
      }
    }
    return Acceptable;
  }
};

// The button is created without a parent; adding it to the layout hands it to the group box the
// layout sits on. Radio buttons exclude each other among siblings, so each group box forms its own
// choice.
QRadioButton* addRadio(QVBoxLayout* layout, const QString& name, const QString& caption, bool checked) {
  auto* button = new QRadioButton(caption);
  button->setObjectName(name);
  button->setChecked(checked);
  layout->addWidget(button);
  return button;
}

// The argument is the language button's tag, counted from 1. Tags 4 and 6 (VB.NET and Real Basic)
// share one colouring, Java gets the JavaScript one, and C / CPP (1) falls to the default together
// with C# (3).
StylerLanguage stylerOf(int language) {
  switch (language) {
    case 2:
      return StylerLanguage::Pascal;
    case 4:
    case 6:
      return StylerLanguage::VisualBasic;
    case 5:
      return StylerLanguage::JavaScript;
    default:
      return StylerLanguage::CSharp;
  }
}

}  // namespace

TfrmTolleryMain::TfrmTolleryMain(const std::filesystem::path& programFolder, QWidget* parent,
                                 AppContext& context)
    : QDialog(parent), m_snippets(programFolder), m_context(context) {
  setObjectName(QStringLiteral("frmTolleryMain"));
  setWindowTitle(QStringLiteral("Tollery"));
  // Lets the window handle events during a generation. A handler can therefore run while
  // btnGenCodeClick or btnMembersClick is still on the stack, which is why these two check
  // m_generating first.
  m_snippets.ProcessMessages = [] { QCoreApplication::processEvents(); };
  buildControls();
  // Needs the controls made by buildControls, since InitOptions checks buttons and fills the
  // lists. It may already produce the first sample.
  FormCreate();
}

// Defined here because the header only declares CodeStyler, and the unique_ptr holding it needs
// the complete type to delete it.
TfrmTolleryMain::~TfrmTolleryMain() = default;

// The initial checks are set before the radio handlers are connected, so building the window
// starts no generation. Widgets made without a parent are adopted once their layouts are joined to
// the dialog's outer layout.
void TfrmTolleryMain::buildControls() {
  setMinimumSize(980, 700);
  resize(980, 700);

  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
  QAction* reload = file->addAction(QStringLiteral("&Reload"));
  reload->setObjectName(QStringLiteral("Reload1"));
  connect(reload, &QAction::triggered, this, [this] { Reload1Click(); });
  file->addSeparator();
  QAction* exitAction = file->addAction(QStringLiteral("E&xit"));
  exitAction->setObjectName(QStringLiteral("Exit1"));
  exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(exitAction, &QAction::triggered, this, [this] { Exit1Click(); });

  // Group bar on the left.
  m_groupBar = new QToolBox;
  m_groupBar->setObjectName(QStringLiteral("gbMain"));
  m_groupBar->setFixedWidth(240);

  auto* sqlPage = new QWidget;
  sqlPage->setObjectName(QStringLiteral("grpSqlBuilder"));
  auto* sqlLayout = new QVBoxLayout(sqlPage);
  m_sqlButton = new QPushButton(QStringLiteral("Simple SQL Builder"));
  m_sqlButton->setObjectName(QStringLiteral("btnSql"));
  connect(m_sqlButton, &QPushButton::clicked, this, [this] { btnSqlClick(); });
  sqlLayout->addWidget(m_sqlButton);
  sqlLayout->addStretch();

  auto* codePage = new QWidget;
  codePage->setObjectName(QStringLiteral("grpCodeGenerator"));
  auto* codeLayout = new QVBoxLayout(codePage);
  codeLayout->addWidget(new QLabel(QStringLiteral("Project")));
  m_projects = new QComboBox;
  m_projects->setObjectName(QStringLiteral("cbProjects"));
  codeLayout->addWidget(m_projects);
  codeLayout->addWidget(new QLabel(QStringLiteral("Table")));
  m_tables = new QComboBox;
  m_tables->setObjectName(QStringLiteral("cbTables"));
  codeLayout->addWidget(m_tables);
  // The activated signal comes from a user's pick only, not from clear, addItem or
  // setCurrentIndex. Code that changes the project list therefore calls cbProjectsChange itself,
  // and refilling the tables does not start a generation for each step.
  connect(m_projects, &QComboBox::activated, this, [this] { cbProjectsChange(); });
  connect(m_tables, &QComboBox::activated, this, [this] { cbTablesChange(); });

  const auto radioGroup = [&](const QString& name, const QString& caption) {
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    codeLayout->addWidget(box);
    return new QVBoxLayout(box);
  };
  QVBoxLayout* application = radioGroup(QStringLiteral("rgApplication"), QStringLiteral("Application"));
  m_applicationButtons = {
      addRadio(application, QStringLiteral("rbWebService"), QStringLiteral("&Web Service"), true),
      addRadio(application, QStringLiteral("rbDesktop"), QStringLiteral("&Desktop or Client/Server"), false)};
  QVBoxLayout* language = radioGroup(QStringLiteral("rgLanguage"), QStringLiteral("Language"));
  // The position in this list defines the tag: index 0 is tag 1, index 2 (C#) is tag 3. stylerOf,
  // ExtensionOf and InitOptions rely on these numbers, so a new button belongs at the end or all
  // of them must follow.
  m_languageButtons = {
      addRadio(language, QStringLiteral("rbC"), QStringLiteral("&C / CPP"), false),
      addRadio(language, QStringLiteral("rbDelphi"), QStringLiteral("&Delphi"), false),
      addRadio(language, QStringLiteral("rbCSharp"), QStringLiteral("C#"), true),
      addRadio(language, QStringLiteral("rbVBNet"), QStringLiteral("&VB.NET"), false),
      addRadio(language, QStringLiteral("rbJava"), QStringLiteral("&Java"), false),
      addRadio(language, QStringLiteral("rbRealBasic"), QStringLiteral("&Real Basic"), false)};
  QVBoxLayout* operation = radioGroup(QStringLiteral("rgCode"), QStringLiteral("Code"));
  m_operationButtons = {
      addRadio(operation, QStringLiteral("rbGetRec"), QStringLiteral("Get Record &Set"), true),
      addRadio(operation, QStringLiteral("rbDelRec"), QStringLiteral("&Delete Records"), false),
      addRadio(operation, QStringLiteral("rbInsertRec"), QStringLiteral("&Insert Record"), false),
      addRadio(operation, QStringLiteral("rbUpdateRec"), QStringLiteral("&Update Record"), false)};
  codeLayout->addStretch();
  // A button runs its handler when it becomes selected, by a click or from
  // code, as the platform's radio buttons do.
  const auto wire = [this](const std::vector<QRadioButton*>& buttons, void (TfrmTolleryMain::*handler)(int)) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const int tag = int(i) + 1;
      // A switch toggles two buttons, the old one off and the new one on; only the second counts.
      // Going from C# to Delphi ignores C#'s signal and calls rbCClick(2) once.
      connect(buttons[i], &QRadioButton::toggled, this, [this, handler, tag](bool checked) {
        if (checked) (this->*handler)(tag);
      });
    }
  };
  wire(m_applicationButtons, &TfrmTolleryMain::rbWebServiceClick);
  wire(m_languageButtons, &TfrmTolleryMain::rbCClick);
  wire(m_operationButtons, &TfrmTolleryMain::rbGetRecClick);

  auto* membersPage = new QWidget;
  membersPage->setObjectName(QStringLiteral("grpStructures"));
  auto* membersLayout = new QVBoxLayout(membersPage);
  membersLayout->addWidget(new QLabel(QStringLiteral("Var Name")));
  m_varName = new QLineEdit(QStringLiteral("rec"));
  m_varName->setObjectName(QStringLiteral("edtVar"));
  m_varName->setMaxLength(kMaxVarNameLength);
  m_varName->setValidator(new VarNameValidator(m_varName));
  // Connected after the initial text is set, because the handler uses m_membersButton, which is
  // created only below.
  connect(m_varName, &QLineEdit::textChanged, this, [this] { edtVarChange(); });
  membersLayout->addWidget(m_varName);
  m_membersButton = new QPushButton(QStringLiteral("Generate Members Code"));
  m_membersButton->setObjectName(QStringLiteral("btnMembers"));
  connect(m_membersButton, &QPushButton::clicked, this, [this] { btnMembersClick(); });
  membersLayout->addWidget(m_membersButton);
  m_comments = new QCheckBox(QStringLiteral("Comments"));
  m_comments->setObjectName(QStringLiteral("chkComments"));
  membersLayout->addWidget(m_comments);
  membersLayout->addStretch();

  m_groupBar->addItem(sqlPage, QStringLiteral("SQL Builder"));
  m_groupBar->addItem(codePage, QStringLiteral("Code Generator"));
  m_groupBar->addItem(membersPage, QStringLiteral("Structures && Records"));
  m_groupBar->setCurrentWidget(codePage);

  // The code editor on the right, under its toolbar.
  auto* toolBar = new QToolBar;
  toolBar->setObjectName(QStringLiteral("tbEditor"));
  QAction* copy = toolBar->addAction(QStringLiteral("Copy to Clipboard"));
  copy->setObjectName(QStringLiteral("btnCopy"));
  connect(copy, &QAction::triggered, this, [this] { btnCopyClick(); });
  m_editor = new QPlainTextEdit;
  m_editor->setObjectName(QStringLiteral("memCode"));
  m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab stops are measured in pixels, here four blanks of the fixed font: with a blank 8 pixels
  // wide, 32. The font has to be set before its metrics are taken.
  m_editor->setTabStopDistance(4 * m_editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_editor->setReadOnly(false);
  // C# is already checked when the handlers are wired, so InitOptions triggers no rbCClick at
  // creation; the first styler has to be made here, once the editor exists.
  setStyler(Language);

  auto* right = new QVBoxLayout;
  right->addWidget(toolBar);
  right->addWidget(m_editor, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(m_groupBar);
  body->addLayout(right, 1);

  m_statusBar = new QStatusBar;
  m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
  auto* outer = new QVBoxLayout(this);
  outer->setMenuBar(menuBar);
  outer->addLayout(body, 1);
  outer->addWidget(m_statusBar);
}

// Answers the index stored with the entry, not its place in the list, as the two differ when
// objects were left out of the list.
int TfrmTolleryMain::ObjectIndex() const {
  if (m_tables->currentIndex() < 0) return -1;
  return m_tables->currentData().toInt();
}

void TfrmTolleryMain::FormCreate() { InitOptions(); }

void TfrmTolleryMain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored; these must not relist the projects.
  if (!event->spontaneous()) FormShow();
}

void TfrmTolleryMain::FormShow() {
  // Documents the wizard wrote since the list was read show at once. The
  // chosen project stays chosen, with its tables and sample; when it is
  // gone, the first project is chosen as by Reload.
  if (RelistProjectDocuments(m_snippets.ProgramFolder() / tollery::kProjectFolder, *m_projects)) return;
  // Reached when the earlier choice could not be kept. An empty list has index -1 and loads
  // nothing.
  if (m_projects->currentIndex() >= 0) cbProjectsChange();
}

void TfrmTolleryMain::Reload1Click() { InitOptions(); }

void TfrmTolleryMain::Exit1Click() { reject(); }

void TfrmTolleryMain::ListProjects(const std::filesystem::path& folder, QComboBox* list) {
  ListProjectDocuments(folder, *list);
}

// Setting a button that is already checked sends no signal, so the state members are also assigned
// directly. The application comes before the language because its handler drops any language above
// 2 to C: with Desktop and C# chosen, the first setChecked moves the language to 1 and the second
// brings back 3. Handlers that do run may generate for the project still chosen; cbProjectsChange
// then generates for the first one in the new list.
void TfrmTolleryMain::InitOptions() {
  AppKind = 1;
  applicationButton(1)->setChecked(true);
  AppPrefix = "TWS_";
  languageButton(3)->setChecked(true);
  Language = 3;
  Extension = ".CS";
  operationButton(1)->setChecked(true);
  Operation = "GetRecords";
  m_projects->clear();
  ListProjects(m_snippets.ProgramFolder() / tollery::kProjectFolder, m_projects);
  if (m_projects->count() > 0) {
    m_projects->setCurrentIndex(0);
    cbProjectsChange();
  }
}

void TfrmTolleryMain::cbProjectsChange() {
  m_tables->clear();
  if (m_projects->currentIndex() >= 0) {
    // The document's own file name, which may differ from the shown name in
    // the letter case of its extension.
    const std::string fileName = m_projects->currentData().toByteArray().toStdString();
    ProjectFile = m_snippets.ProgramFolder() / tollery::kProjectFolder / fileName;
    // While this window is being created the SQL builder does not exist
    // yet (the context answers null then).
    if (TfrmQueryBuilder* builder = m_context.queryBuilder()) {
      builder->SetProjectFile(QString::fromStdString(ProjectFile.string()));
      builder->LoadProject();
    }
    DataModel.clear();
    tollery::TPellmorDM::LoadDataModel(ProjectFile, DataModel);
    for (std::size_t i = 0; i < DataModel.size(); ++i) {
      const std::string& name = DataModel[i].ObjName;
      // The test respects letter case, so "SysLog" stays in the list. Each entry keeps its model
      // index: objects sysLog, Orders, sysJobs, Items give list entries 0 and 1 with the indexes 1
      // and 3.
      if (name.compare(0, 3, "sys") == 0) continue;
      m_tables->addItem(QString::fromStdString(name), int(i));
    }
    if (m_tables->count() > 0) m_tables->setCurrentIndex(0);
  }
  // The one generation of a project change, made after the tables are in place. Without a listed
  // table it is asked for with ObjectIndex -1.
  btnGenCodeClick();
}

void TfrmTolleryMain::cbTablesChange() { btnGenCodeClick(); }

void TfrmTolleryMain::rbWebServiceClick(int tag) {
  AppKind = tag;
  // Changing the application moves C#, VB.NET, Java and Real Basic to C / CPP. Checking that
  // button runs rbCClick, which sets the styler and extension and already generates, still with
  // the old AppPrefix; the call at the end makes the sample with the new one.
  if (Language > 2) {
    languageButton(1)->setChecked(true);
    Language = 1;
  }
  AppPrefix = std::string(tollery::AppPrefixOf(tag));
  btnGenCodeClick();
}

void TfrmTolleryMain::rbCClick(int tag) {
  Language = tag;
  setStyler(tag);
  Extension = std::string(tollery::ExtensionOf(tag));
  btnGenCodeClick();
}

void TfrmTolleryMain::rbGetRecClick(int tag) {
  Operation = std::string(tollery::OperationOf(tag));
  btnGenCodeClick();
}

void TfrmTolleryMain::setStyler(int language) {
  // Destroys the old styler before the next one is built for the same document. Assignment alone
  // would build the new one first, and both would exist for a moment.
  m_styler.reset();
  m_styler = std::make_unique<CodeStyler>(stylerOf(language), m_editor->document());
}

// A snapshot of the moment: the table, variable name and comments box are read from the controls,
// the rest from the members. Changing the name or the box starts no generation, so it takes effect
// with the next one.
tollery::SnippetChoice TfrmTolleryMain::currentChoice() const {
  tollery::SnippetChoice choice;
  choice.AppKind = AppKind;
  choice.AppPrefix = AppPrefix;
  choice.Language = Language;
  choice.Extension = Extension;
  choice.Operation = Operation;
  choice.ObjectIndex = ObjectIndex();
  choice.VarName = m_varName->text().toStdString();
  choice.Comments = m_comments->isChecked();
  return choice;
}

void TfrmTolleryMain::btnGenCodeClick() {
  // A request that arrives during a running generation is only noted. Several of them merge into a
  // single further pass, which reads the choices as they stand by then.
  if (m_generating) {
    m_generateAgain = true;
    return;
  }
  // Without a project there is no document to build a generator from.
  if (ProjectFile.empty()) return;
  m_generating = true;
  do {
    m_generateAgain = false;
    // The generation works on its own copies: window messages may change
    // the choices and the model while it runs.
    const tollery::SnippetChoice choice = currentChoice();
    const std::filesystem::path projectFile = ProjectFile;
    const schema::ArrayOfTables model = DataModel;
    try {
      WaitCursor wait;
      const tollery::SampleResult result = m_snippets.GenerateSample(projectFile, model, choice);
      // An empty path means there is no file to show; the editor keeps its present text.
      if (!result.outputPath.empty()) loadIntoEditor(result.outputPath);
    } catch (const std::exception& e) {
      // Drops a request noted before the failure, so the loop does not go straight into another
      // pass after the error.
      m_generateAgain = false;
      ShowException(e.what());
    }
  } while (m_generateAgain);
  m_generating = false;
}

void TfrmTolleryMain::btnMembersClick() {
  // Unlike a sample, a members request made during a generation is dropped, not queued.
  if (m_generating || ProjectFile.empty()) return;
  m_generating = true;
  try {
    WaitCursor wait;
    const schema::ArrayOfTables model = DataModel;
    loadIntoEditor(m_snippets.GenerateMembersCode(ProjectFile, model, currentChoice()));
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
  m_generating = false;
  // A choice changed while the members code was being made left its request in m_generateAgain,
  // even if the call failed. It is served now, and the new sample replaces the members code in the
  // editor.
  if (m_generateAgain) btnGenCodeClick();
}

// A file that cannot be opened is reported and the editor stays as it was. Otherwise the whole
// text is replaced, including anything typed into the editor, and read as UTF-8.
void TfrmTolleryMain::loadIntoEditor(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowException("Cannot open file " + path.string() + ". " + file.errorString().toStdString());
    return;
  }
  // One call for the whole text, however long the sample.
  m_editor->setPlainText(QString::fromUtf8(file.readAll()));
}

void TfrmTolleryMain::edtVarChange() { m_membersButton->setEnabled(!m_varName->text().trimmed().isEmpty()); }

bool TfrmTolleryMain::edtVarKeyPress(QChar key) {
  static constexpr char16_t kRefused[] = u"\t \"$'*/:<>?\\|";
  // The view ends before the array's terminating zero, so a zero character does not count as
  // refused. Everything not in the list passes, including "-" and "."; VarNameValidator applies
  // the same test to each character.
  return std::u16string_view(kRefused).find(key.unicode()) != std::u16string_view::npos;
}

void TfrmTolleryMain::btnCopyClick() {
  // The selection only shows the user what was taken; the copy is the editor's full text with any
  // edits made by hand.
  m_editor->selectAll();
  QApplication::clipboard()->setText(m_editor->toPlainText());
}

void TfrmTolleryMain::btnSqlClick() {
  TfrmQueryBuilder* const builder = m_context.queryBuilder();
  if (builder == nullptr) return;
  // Only the path is handed over here; loading the document into the builder is done by
  // cbProjectsChange when a project is chosen.
  builder->SetProjectFile(QString::fromStdString(ProjectFile.string()));
  execOwnedBy(*builder, this);
}

}  // namespace quillmar::ui
