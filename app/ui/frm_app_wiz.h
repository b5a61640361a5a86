// The new-service wizard: a page control without tabs, reached through Back
// and Next. Page 0 chooses the database, page 1 the tables, views and
// user-defined structures with their class and module names, page 2 the
// service parameters and page 3 the submission.
//
// The wizard reads no schema itself: the shared data module lists databases
// and objects, the name fixer tells which databases need fixing, and the
// generator of the chosen database holds the data model whose naming and
// selection operations the pages call. Rows of the object lists are linked to
// the model by ObjID, the row's caption.
//
// The class is built in two files: frm_app_wiz.cpp (the window, pages 0 and
// 1, navigation) and frm_app_wiz_submit.cpp (pages 2 and 3 and the
// submission).
#pragma once

#include <QChar>
#include <QDialog>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"
#include "codegen/web_service_code_gen.h"
#include "program_paths.h"
#include "schema/metadata_document.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTextEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmar::ui {

class TfrmAppWiz : public QDialog {
 public:
  // Page indices of the page control.
  enum Page { kPageDatabase = 0, kPageObjects = 1, kPageService = 2, kPageSubmit = 3 };

  // The login, structure editor, replace, service logon and project options
  // dialogs, the data module and the message module come from the context.
  explicit TfrmAppWiz(const ProgramPaths& paths, QWidget* parent = nullptr,
                      AppContext& context = AppContext::detached());
  ~TfrmAppWiz() override;

  // --- state shared by all pages ------------------------------------------
  // The generator of the chosen database; null before the first choice and
  // after a failed one.
  codegen::TWebServiceCodeGen* CodeGen() const noexcept { return m_codeGen.get(); }
  // The caption of the chosen database entry.
  const std::string& DatabaseName() const noexcept { return m_databaseName; }
  // Names with illegal characters counted by the last WriteMetadataXml.
  int IllegalNameCount() const noexcept { return m_illegalNameCount; }
  const ProgramPaths& paths() const noexcept { return m_paths; }
  int currentPage() const;

  // --- events ---------------------------------------------------------------
  void FormCreate();
  // Each time the wizard opens: page 0, an empty database list, the database
  // login, then the database list.
  void FormShow();
  // Shows the database login and lists the databases, until they are listed
  // or the user cancels: a failed listing says why and offers the login
  // again (Retry) or to close the wizard (Cancel). False when cancelled.
  bool LoginAndLoadDatabases();
  // Fills the database list for the login; answers why no database could be
  // listed (the server's error, no data source selected), empty when the
  // listing worked (also when it found none). Throws when the data source of
  // the Access type cannot be opened.
  std::string LoadDatabases();
  void lvDatabasesSelectItem();
  void lvDatabasesDblClick();
  void btnNextClick();
  void btnBackClick();
  void lvTablesClick();
  void ReadOnly1Click();
  void ReadWrite1Click();
  // The user toggled the check box of a row of the table list.
  void lvTablesCheckboxClick(QTreeWidgetItem* item);
  void chkAdvancedClick();
  void btnEditUDDSClick();
  void AllTablesandViews1Click();
  void None1Click();
  void mnuNoUDSClick();
  void CapitalizeandRemove1Click();
  void UppercaseAll1Click();
  void LowercaseAll1Click();
  void CapitalizeFirstLetter1Click();
  void CapitalizeAfter1Click();
  void Remove1Click();
  void RemoveString1Click();
  void ReplaceString1Click();
  void ResetNames1Click();

  // --- operations
  // ------------------------------------------------------------- Rows of both
  // lists (or of the user-defined list only) anew from the generator's model;
  // the check states shown before are kept.
  void FillObjectLists(bool userDefinedOnly);
  void CheckAllObjects(bool checked, bool userDefinedOnly);
  // Rows checked in either list.
  int CountCheckedObjects() const;
  // Copies the check states of one list into the generator.
  void SyncSelection(QTreeWidget* list);
  // Writes the metadata document of the current state to path, making its
  // folder when missing; the count of illegal names is left in
  // IllegalNameCount().
  void WriteMetadataXml(const std::filesystem::path& path);
  // The name check of page 0: the document written to the projects folder;
  // true when it holds no illegal name (the document stays), false when it
  // does (the document is removed).
  bool BuildCheckXml();
  // The folder of the wizard's documents, "vntlProjects" in the program's
  // folder, and the check document of the chosen database in it.
  std::filesystem::path ProjectsFolder() const;
  std::filesystem::path CheckXmlPath() const;
  static int CountIllegalChars(std::string_view name);

  // --- service parameters and submission (frm_app_wiz_submit.cpp) ------------
  // Typed-character rules of the service boxes: true when the typed
  // character is dropped. The name rule serves the service name, code
  // version and code namespace boxes, the URL rule the URL box.
  static bool edtServiceNameKeyPress(QChar typed);
  static bool edtServiceURLKeyPress(QChar typed);
  // Review: writes the document of the current state to the check document's
  // path and has the system's viewer open it.
  void btnShowXmlClick();
  // Runs SubmitProject under the hourglass cursor.
  void btnSubmitClick();
  // Logon, document, project options, upload and project record; closes the
  // wizard when the project was submitted.
  void SubmitProject();
  // Logs on when there is no session and writes the submission's document;
  // its path, or none when there is still no session.
  std::optional<std::filesystem::path> BuildSubmitXml();
  // Adds the project record of the submission at the service. On a failed
  // call to the service, what failed is kept for the message.
  bool AddProjectRecord();
  // The service port as the document takes it ("80" for an empty box).
  QString ServicePortText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildWindow();
  void buildDatabasePage(QWidget* page);
  void buildObjectsPage(QWidget* page);
  void showPage(int index);
  // Applies a naming operation of the generator and refills both lists.
  template <class Operation>
  void rename(Operation operation);
  // FillObjectLists without first taking the lists' check states into the
  // generator: for a new generator, whose rows are not on show yet.
  void fillObjectRows(bool userDefinedOnly);
  void setRowReadOnly(bool readOnly);
  // The picture of a table or view row, made once per style: a refill of a
  // thousand rows would otherwise decode the style's images every time.
  const QIcon& objectIcon(bool readOnly);
  QTreeWidgetItem* selectedTableRow() const;
  // The values of the document's SQLServer section from the login and
  // those of its WebService section from the service page.
  schema::MetadataDocumentValues documentValues() const;

  // Defined with the service and submit pages (frm_app_wiz_submit.cpp).
  void setupServicePage(QWidget* page);
  void setupSubmitPage(QWidget* page);
  // A database was chosen: the service name follows it.
  void serviceDatabaseChosen();
  // The wizard opens: the submit page's help text is loaded.
  void loadSubmitHelp();
  // The WebService values of the document, from the service page.
  void addServiceValues(schema::MetadataDocumentValues& values) const;

  ProgramPaths m_paths;
  AppContext& m_context;
  std::unique_ptr<codegen::TWebServiceCodeGen> m_codeGen;
  std::string m_databaseName;
  int m_illegalNameCount = 0;
  bool m_showing = false;
  // What failed in the last AddProjectRecord's call to the service; empty
  // when the call went through.
  std::string m_recordFailure;
  QIcon m_objectIcons[2];  // read-write, read-only

  QStackedWidget* m_pageControl = nullptr;
  QWidget* m_pages[4] = {};
  QLabel* m_headings[4] = {};
  QPushButton* m_btnBack = nullptr;
  QPushButton* m_btnNext = nullptr;

  QListWidget* m_lvDatabases = nullptr;

  QTreeWidget* m_lvTables = nullptr;
  QGroupBox* m_grpUDDS = nullptr;
  QTreeWidget* m_lvUDDS = nullptr;
  QPushButton* m_btnEditUDDS = nullptr;
  QCheckBox* m_chkAdvanced = nullptr;
  QToolButton* m_btnReadOnly = nullptr;
  QToolButton* m_btnSelect = nullptr;
  QToolButton* m_btnNaming = nullptr;

  QLineEdit* m_edtServiceName = nullptr;
  QLineEdit* m_edtServiceURL = nullptr;
  QSpinBox* m_edtServicePort = nullptr;
  QLineEdit* m_edtVersion = nullptr;
  QLineEdit* m_edtCodeNamespace = nullptr;
  QTextEdit* m_memoSubmit = nullptr;
};

}  // namespace quillmar::ui
