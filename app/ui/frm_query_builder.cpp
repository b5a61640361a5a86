/*
 * Builds a one-table SELECT in a query panel and puts the text into a memo and on the clipboard.
 * Showing the dialog loads the document named by SetProjectFile, so the path has to be set before
 * that. LoadProject fills the table list, database name and server type, and cbTablesSelect then
 * rebuilds the schema model, which asks for its contents through the request handlers wired in the
 * constructor. Those handlers answer from the loaded document and the current table choice. A
 * click on either button makes the panel build the text, and QPanelBuildSQL can adjust a
 * condition's SQL.
 */
#include "frm_query_builder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "codegen/code_names.h"
#include "pellmor_dm.h"
#include "stylers/code_styler.h"
#include "query_panel/tk_query_panel.h"
#include "querypanel/date_range_rewrite.h"
#include "querypanel/value_list.h"
#include "wait_cursor.h"
#include "window_owner.h"

namespace quillmar::ui {

using querypanel::TDBFieldInfo;
using querypanel::TDBFieldList;
using querypanel::TKDBInfo;

// The context is held by reference and has to outlive the dialog. The callbacks given to m_info
// and m_panel capture this and read the members when they are called, so a project loaded later
// needs no new wiring.
TfrmQueryBuilder::TfrmQueryBuilder(QWidget* parent, AppContext& context)
    : QDialog(parent), m_context(context) {
  setObjectName(QStringLiteral("frmQueryBuilder"));
  setWindowTitle(QStringLiteral("Simple Query Builder"));
  resize(935, 560);

  auto* label = new QLabel(QStringLiteral("Table"), this);
  m_cbTables = new QComboBox(this);
  m_cbTables->setObjectName(QStringLiteral("cbTables"));
  m_cbTables->setMinimumWidth(220);
  label->setBuddy(m_cbTables);
  m_btnBuild = new QPushButton(QStringLiteral("&Build SQL"), this);
  m_btnBuild->setObjectName(QStringLiteral("btnBuildSql"));
  m_btnCopy = new QPushButton(QStringLiteral("&Copy to Clipboard"), this);
  m_btnCopy->setObjectName(QStringLiteral("btnCopySql"));
  // Both buttons run the same handler: building also copies, and copying builds the query anew,
  // which replaces whatever was typed into the memo. Auto-default is off so that Enter elsewhere
  // in the dialog does not press one of them.
  for (QPushButton* button : {m_btnBuild, m_btnCopy}) {
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { btnSqlClick(); });
  }
  // The activated signal comes from a user's choice, not from setCurrentIndex, so code that sets
  // the table has to call cbTablesSelect itself, as LoadProject does.
  connect(m_cbTables, &QComboBox::activated, this, [this](int) { cbTablesSelect(); });

  // The schema source answers from the document; the schema model takes
  // nothing else.
  m_info.OnDBNamesRequest = [this](TKDBInfo& sender, std::vector<std::string>& names) {
    KDBInfo1DBNamesRequest(sender, names);
  };
  m_info.OnTablesRequest = [this](TKDBInfo& sender, std::vector<std::string>& tables) {
    KDBInfo1TablesRequest(sender, tables);
  };
  m_info.OnFieldsRequest = [this](TKDBInfo& sender, const std::string& table, TDBFieldList& fields) {
    KDBInfo1FieldsRequest(sender, table, fields);
  };
  m_info.OnLinksRequest = [this](TKDBInfo& sender, querypanel::TDBLinks& links) {
    KDBInfo1LinksRequest(sender, links);
  };
  m_info.OnGetSQLValues = [this](TKDBInfo& sender, const std::string& sql, std::vector<std::string>& values,
                                 std::vector<std::string>& captions) {
    KDBInfo1GetSQLValues(sender, sql, values, captions);
  };
  m_structure.Operators = querypanel::SqlBuilderOperators();
  m_structure.ValueFormats = querypanel::TValueFormats{};
  m_structure.AutoAddFields = false;

  m_panel = new TKQueryPanel(this);
  m_panel->SQLOptions.SelectDistinct = true;
  m_panel->SetActiveRowColor(QColor(0xC0, 0xDC, 0xC0));  // money green
  // The server type is read at each call, so names are quoted for the project loaded last, not for
  // the -1 that holds at construction.
  m_panel->QuoteName = [this](std::string_view name) { return codegen::SqlColumnName(name, m_serverType); };
  m_panel->OnBuildSQL = [this](const querypanel::TCondition& condition, std::string& sql) {
    QPanelBuildSQL(condition, sql);
  };
  m_panel->SetStructure(&m_structure, &m_info);

  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("SQLMemo"));
  m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  new CodeStyler(StylerLanguage::Sql, m_memo->document());

  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(m_cbTables);
  top->addWidget(m_btnBuild);
  top->addWidget(m_btnCopy);
  top->addStretch(1);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  splitter->addWidget(m_panel);
  splitter->addWidget(m_memo);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);
}

TfrmQueryBuilder::~TfrmQueryBuilder() = default;

void TfrmQueryBuilder::SetProjectFile(const QString& path) { m_projectFile = path; }

void TfrmQueryBuilder::LoadProject() {
  m_cbTables->clear();
  const std::filesystem::path path = m_projectFile.toStdString();
  m_dataModel.clear();
  tollery::TPellmorDM::LoadDataModel(path, m_dataModel);
  // The database name, and the server type whose quoting names go into SQL
  // in, from one reading of the document.
  const std::vector<std::string> texts =
      tollery::TPellmorDM::ReadNodeTexts(path, {"DatabaseName", "ServerType"});
  // The texts are taken by position: index 0 belongs to "DatabaseName" and index 1 to
  // "ServerType", in the order they were requested.
  m_databaseName = texts[0];
  const QString serverType = QString::fromStdString(texts[1]);
  bool isNumber = false;
  const int type = serverType.trimmed().toInt(&isNumber);
  // A failed toInt also returns 0, so the flag is needed to tell a real type 0 from an empty or
  // unreadable text, which becomes -1. For example " 2 " gives 2 and "abc" gives -1.
  m_serverType = isNumber ? type : -1;
  for (const schema::TableView_record& object : m_dataModel) {
    // An object needs at least three fields to be offered, and the "sys" prefix is compared with
    // letter case. Objects left out here stay in m_dataModel, so a position in the list is not an
    // index in the model: if object 0 is skipped, entry 0 is object 1.
    if (object.Fields.size() > 2 && !object.ObjName.starts_with("sys")) {
      m_cbTables->addItem(QString::fromStdString(object.ObjName));
    }
  }
  m_cbTables->setCurrentIndex(m_cbTables->count() > 0 ? 0 : -1);
  cbTablesSelect();
}

int TfrmQueryBuilder::FindTable(const std::string& name) const {
  for (std::size_t i = 0; i < m_dataModel.size(); ++i) {
    if (m_dataModel[i].ObjName == name) return static_cast<int>(i);
  }
  return -1;
}

// The combo has to hold the new choice before this runs, because KDBInfo1TablesRequest reads it
// when the schema asks for its tables. The empty definition then drops the query made for the
// previous table, with ClearQuery as the fallback when loading it returns false.
void TfrmQueryBuilder::cbTablesSelect() {
  m_structure.Rebuild(m_info);
  if (!m_panel->LoadQueryDefinition(querypanel::TQueryDefinition{})) m_panel->ClearQuery();
  m_panel->Refresh();
}

void TfrmQueryBuilder::btnSqlClick() {
  try {
    // BuildSQL runs before the memo and the clipboard are touched, so when it throws both keep
    // their earlier text. The memo gets its lines joined by "\n", while the copied text ends each
    // line, the last one too, with "\r\n": two lines "A" and "B" are copied as "A\r\nB\r\n".
    const std::vector<std::string> lines = m_panel->BuildSQL();
    QStringList shown;
    QString copied;
    for (const std::string& line : lines) {
      shown << QString::fromStdString(line);
      copied += QString::fromStdString(line) + QStringLiteral("\r\n");
    }
    m_memo->setPlainText(shown.join(QLatin1Char('\n')));
    QApplication::clipboard()->setText(copied);
  } catch (const std::exception&) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kBuildErrorCaption),
                    QString::fromLatin1(kBuildErrorMessage), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("msgBuildError"));
    execHandingBack(box, this);
  }
}

void TfrmQueryBuilder::KDBInfo1DBNamesRequest(TKDBInfo&, std::vector<std::string>& dbNames) {
  dbNames.clear();
  dbNames.push_back(m_databaseName);
}

// The schema is limited to the chosen table, so the panel cannot offer fields of another one.
// Without a choice it has no table at all.
void TfrmQueryBuilder::KDBInfo1TablesRequest(TKDBInfo&, std::vector<std::string>& tableList) {
  tableList.clear();
  if (m_cbTables->currentIndex() >= 0) tableList.push_back(m_cbTables->currentText().toStdString());
}

void TfrmQueryBuilder::KDBInfo1FieldsRequest(TKDBInfo&, const std::string& tableName,
                                             TDBFieldList& fieldList) {
  fieldList.clear();
  const int index = FindTable(tableName);
  if (index < 0) return;
  const schema::TableView_record& object = m_dataModel[static_cast<std::size_t>(index)];
  // Every lookup reads the type file anew; a table repeats few type names,
  // so each is looked up once.
  std::unordered_map<std::string, int> categories;
  fieldList.reserve(object.Fields.size());
  for (const schema::Field_record& field : object.Fields) {
    // The 0 is a placeholder: added is true just for the first field of a type, and the real
    // category then replaces it through the iterator. Fields typed int, int and datetime cause two
    // lookups.
    auto [known, added] = categories.try_emplace(field.FieldType, 0);
    if (added) known->second = TypeCategory(field.FieldType);
    fieldList.push_back(TDBFieldInfo{field.FieldName, field.FieldLength, known->second});
  }
}

// A query covers a single table, so there is nothing to join.
void TfrmQueryBuilder::KDBInfo1LinksRequest(TKDBInfo&, querypanel::TDBLinks& links) { links.clear(); }

void TfrmQueryBuilder::KDBInfo1GetSQLValues(TKDBInfo&, const std::string& sql,
                                            std::vector<std::string>& values,
                                            std::vector<std::string>& captions) {
  // The cursor object is named so that it lives until the function returns; an unnamed temporary
  // would be gone before the query starts.
  const WaitCursor hourglass;
  querypanel::ReadValueList(m_databaseName, sql, values, captions);
}

std::optional<std::string> TfrmQueryBuilder::NextDayText(const std::string& dateText,
                                                         const std::string& dateFormat) {
  // The format is the panel's own, whatever the user's regional settings:
  // read and written without the locale's names or digits.
  const QLocale c = QLocale::c();
  const QString format = QString::fromStdString(dateFormat);
  // The whole text has to match the format and be a real calendar day, so the 30th of February
  // gives nothing. Adding a day carries over month and year ends: with "M/d/yyyy", 1/31 becomes
  // 2/1 of the same year.
  const QDate date = c.toDate(QString::fromStdString(dateText), format);
  if (!date.isValid()) return std::nullopt;
  return c.toString(date.addDays(1), format).toStdString();
}

// The panel's SQL for the condition comes in through sqlExpr and the result goes out the same way.
// The early returns leave it unchanged.
void TfrmQueryBuilder::QPanelBuildSQL(const querypanel::TCondition& condition, std::string& sqlExpr) {
  if (m_cbTables->currentIndex() < 0) return;
  // The schema model, rebuilt on every table change, holds the chosen
  // table's fields as the fields request answered them (type categories
  // included), so they are not read from the type file again per condition.
  // A table the document lacks was answered with no fields.
  const std::string tableName = m_cbTables->currentText().toStdString();
  const querypanel::TDBTable* table = m_structure.FindTable(tableName);
  if (table == nullptr) return;
  // The date part is read in the date format the panel asks the user for.
  const std::string dateFormat = m_structure.ValueFormats.DateFormat;
  // The callback supplies the day after the condition's date, the end of the one-day range. It
  // refers to the local dateFormat, so it must not be kept beyond this call.
  sqlExpr = querypanel::RewriteDateEquality(
      sqlExpr, condition, tableName, table->Fields, m_panel->QuoteName,
      [&dateFormat](const std::string& dateText) { return NextDayText(dateText, dateFormat); });
}

int TfrmQueryBuilder::TypeCategory(const std::string& typeName) const {
  const TPellmorDM* const reader = m_context.pellmor();
  return reader != nullptr ? reader->TypeCategory(typeName) : 1;
}

void TfrmQueryBuilder::showEvent(QShowEvent* event) {
  // A spontaneous show event comes from the window system, for instance when a minimized window is
  // restored. Loading the project then would throw away the query being edited, so that is done
  // just for shows made by the program.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TfrmQueryBuilder::FormShow() {
  // Placed centred over its owner by whoever shows it (execOwnedBy).
  LoadProject();
}

}  // namespace quillmar::ui
