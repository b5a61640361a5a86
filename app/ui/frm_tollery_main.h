#pragma once

// The snippet tool window ("Tollery"): the user picks a project (a metadata
// document of the project folder), a table, the kind of application, the
// language and the operation; the window fills the matching code template
// for that table and shows the sample in a colouring code editor, from which
// it is copied. One long-lived instance, created at start-up and shown
// modally; it keeps its choices between showings ("Reload" starts over).
//
// The generation itself lives in tollery/snippet_generation.h; this window
// holds the choices, fills its lists and shows the files it is handed.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"
#include "schema/data_model.h"
#include "tollery/snippet_generation.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBox;

namespace quillmar::ui {

class CodeStyler;

class TfrmTolleryMain : public QDialog {
 public:
  // The tool for the program living in programFolder (project folder
  // "vntlProjects", templates and samples under "Data/CodeTemplates").
  // The SQL builder comes from the context.
  explicit TfrmTolleryMain(const std::filesystem::path& programFolder, QWidget* parent = nullptr,
                           AppContext& context = AppContext::detached());
  ~TfrmTolleryMain() override;

  // The window's state.
  std::filesystem::path ProjectFile;  // the chosen document; empty until a project is chosen
  schema::ArrayOfTables DataModel;    // its objects as the tools read them
  int AppKind = 1;
  std::string AppPrefix = "TWS_";
  int Language = 3;
  std::string Extension = ".CS";
  std::string Operation = "GetRecords";
  int ObjectIndex() const;  // model index of the chosen table; -1 for none

  // The generator of the last generation (none before the first one).
  codegen::TWebServiceCodeGen* Generator() const { return m_snippets.Generator.get(); }
  // The clock of the member lines (tests pin it).
  void setClock(tollery::LocalClock clock) { m_snippets.Clock = std::move(clock); }

  // Event handlers.
  void FormCreate();
  // Each time the window opens: the project list is read anew.
  void FormShow();
  void Reload1Click();
  void Exit1Click();
  void cbProjectsChange();
  void cbTablesChange();
  void rbWebServiceClick(int tag);
  void rbCClick(int tag);
  void rbGetRecClick(int tag);
  // The generation. Template filling lets window messages run; a
  // generation asked for meanwhile runs after the current one.
  void btnGenCodeClick();
  void btnMembersClick();
  void edtVarChange();
  // True when the typed character is refused (tab, blank, " $ ' * / : < > ?
  // \ |).
  static bool edtVarKeyPress(QChar key);
  void btnCopyClick();
  void btnSqlClick();

  // Adds the project names of folder to list (ListProjectDocuments: plain
  // files "*.xml" in any letter case, names holding "{" skipped, sorted
  // without regard to letter case). Each entry keeps its file's own name.
  static void ListProjects(const std::filesystem::path& folder, QComboBox* list);
  void InitOptions();

  // The styler the editor uses now.
  CodeStyler* Styler() const { return m_styler.get(); }

  // Controls, found by the names below as well.
  QToolBox* gbMain() const { return m_groupBar; }
  QComboBox* cbProjects() const { return m_projects; }
  QComboBox* cbTables() const { return m_tables; }
  QRadioButton* applicationButton(int tag) const { return m_applicationButtons.at(std::size_t(tag - 1)); }
  QRadioButton* languageButton(int tag) const { return m_languageButtons.at(std::size_t(tag - 1)); }
  QRadioButton* operationButton(int tag) const { return m_operationButtons.at(std::size_t(tag - 1)); }
  QLineEdit* edtVar() const { return m_varName; }
  QPushButton* btnMembers() const { return m_membersButton; }
  QCheckBox* chkComments() const { return m_comments; }
  QPlainTextEdit* memCode() const { return m_editor; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void setStyler(int language);
  tollery::SnippetChoice currentChoice() const;
  // Shows the file in the editor; failures take the default report.
  void loadIntoEditor(const std::filesystem::path& path);

  // Holds the program folder as well.
  tollery::SnippetGenerator m_snippets;
  AppContext& m_context;
  std::unique_ptr<CodeStyler> m_styler;
  bool m_generating = false;
  bool m_generateAgain = false;

  QToolBox* m_groupBar = nullptr;
  QComboBox* m_projects = nullptr;
  QComboBox* m_tables = nullptr;
  std::vector<QRadioButton*> m_applicationButtons;
  std::vector<QRadioButton*> m_languageButtons;
  std::vector<QRadioButton*> m_operationButtons;
  QLineEdit* m_varName = nullptr;
  QPushButton* m_membersButton = nullptr;
  QPushButton* m_sqlButton = nullptr;
  QCheckBox* m_comments = nullptr;
  QPlainTextEdit* m_editor = nullptr;
  QStatusBar* m_statusBar = nullptr;
};

}  // namespace quillmar::ui
