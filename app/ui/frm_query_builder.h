#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "querypanel/db_structure.h"
#include "querypanel/query_definition.h"
#include "schema/data_model.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace quillmar::ui {

class TKQueryPanel;

// The SQL builder of the snippet tool ("Simple Query Builder"): a SELECT
// over one table of a metadata document, put together in the query panel
// and copied to the clipboard. One long-lived instance, created at start-up
// and shown modally by the snippet tool, which hands it the document path on
// every project change. The panel's schema comes only from the request
// handlers below, which answer from the document; value lists are read on
// the ODBC data source named by the document's database name.
class TfrmQueryBuilder : public QDialog {
 public:
  // The type categories come from the context's document reader.
  explicit TfrmQueryBuilder(QWidget* parent = nullptr, AppContext& context = AppContext::detached());
  ~TfrmQueryBuilder() override;

  static inline const char* const kBuildErrorMessage =
      "Error building query string. Please check the query conditions and values and try again.";
  static inline const char* const kBuildErrorCaption = "SQL Builder";
  static inline const char* const kFieldCountMessage = "Field count must be >= 2";

  // Stores the path of the metadata document; loads nothing.
  void SetProjectFile(const QString& path);
  const QString& ProjectFile() const { return m_projectFile; }

  // Reloads tables, database name and schema from the document and starts
  // an empty query on the first table (also on every showing).
  void LoadProject();

  // The index in DataModel of the first object named exactly name; -1 when
  // none is.
  int FindTable(const std::string& name) const;

  // Handlers.
  void cbTablesSelect();
  void btnSqlClick();
  void KDBInfo1DBNamesRequest(querypanel::TKDBInfo& sender, std::vector<std::string>& dbNames);
  void KDBInfo1TablesRequest(querypanel::TKDBInfo& sender, std::vector<std::string>& tableList);
  void KDBInfo1FieldsRequest(querypanel::TKDBInfo& sender, const std::string& tableName,
                             querypanel::TDBFieldList& fieldList);
  void KDBInfo1LinksRequest(querypanel::TKDBInfo& sender, querypanel::TDBLinks& links);
  // Runs sql on the data source DatabaseName: the first column of each row
  // goes to values, the second to captions. Any failure (no such source, a
  // bad query, fewer than two columns) ends the lists silently.
  void KDBInfo1GetSQLValues(querypanel::TKDBInfo& sender, const std::string& sql, std::vector<std::string>& values,
                            std::vector<std::string>& captions);
  // Rewrites an equality on a date-and-time field of the chosen table into
  // a one-day range (conditions on other fields stay as they are); throws
  // when its date cannot be read.
  void QPanelBuildSQL(const querypanel::TCondition& condition, std::string& sqlExpr);

  const schema::ArrayOfTables& DataModel() const { return m_dataModel; }
  const std::string& DatabaseName() const { return m_databaseName; }
  TKQueryPanel* QPanel() const { return m_panel; }
  querypanel::TKDBStructure& KDBStructure1() { return m_structure; }

  // The day after a date written in dateFormat (a Qt date format such as
  // the panel's "M/d/yyyy"), in the same format, whatever the locale;
  // nothing when the text is no date in that format.
  static std::optional<std::string> NextDayText(const std::string& dateText, const std::string& dateFormat);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  // The type category of a document's type name (1 without the data module).
  int TypeCategory(const std::string& typeName) const;

  AppContext& m_context;
  QString m_projectFile;
  schema::ArrayOfTables m_dataModel;
  std::string m_databaseName;
  int m_serverType = -1;
  querypanel::TKDBInfo m_info;
  querypanel::TKDBStructure m_structure;
  QComboBox* m_cbTables = nullptr;
  QPushButton* m_btnBuild = nullptr;
  QPushButton* m_btnCopy = nullptr;
  TKQueryPanel* m_panel = nullptr;
  QPlainTextEdit* m_memo = nullptr;
};

}  // namespace quillmar::ui
