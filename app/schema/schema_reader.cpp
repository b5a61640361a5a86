#include "schema/schema_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "files/text_lines.h"
#include "ini/settings.h"
#include "lonsket/lonsket.h"
#include "schema/grid_file.h"
#include "schema/md_queries.h"
#include "schema/quoted_text.h"
#include "schema/metadata_document.h"
#include "schema/structure_folder.h"
#include "schema/structure_names.h"
#include "text/ascii.h"

namespace quillmar::schema {
namespace {

const std::string kDbNameMarker = "{{__DB_NAME__}}";
const std::string kTableNameMarker = "{{__TABLE_NAME__}}";

// A field of one row of a columns script: name, type and length, with the
// fixed lengths of the two types whose reported length does not fit them.
Field_record fieldOfColumn(std::string_view name, std::string_view type, std::int32_t length) {
  Field_record field;
  field.FieldName = name;
  field.FieldType = type;
  field.FieldLength = length;
  if (field.FieldType == "uniqueidentifier") field.FieldLength = 64;
  if (field.FieldType == "timestamp") field.FieldLength = 8;
  return field;
}

Field_record fieldOfColumn(const TMDColumns_Record& row) {
  return fieldOfColumn(row.COLUMN_NAME, row.DATA_TYPE, row.CHARACTER_MAXIMUM_LENGTH);
}

// The model of one table-and-view listing: the tables' names, then the
// views', each row with an empty name skipped (its place stays empty at the
// end of the listing's part).
void fillTablesAndViews(TMDTables& tables, TMDViews& views, int& tableCount, int& viewCount,
                        ArrayOfTables& model) {
  tableCount = std::max(tables.RecordCount(), 0);
  viewCount = std::max(views.RecordCount(), 0);
  model.assign(static_cast<std::size_t>(tableCount + viewCount), TableView_record{});
  std::size_t next = 0;
  for (std::int32_t i = 0; i < tableCount; ++i) {
    const TMDTables_Record* row = tables.GetRow(i);
    if (!row || row->TABLE_NAME.empty()) continue;
    TableView_record& object = model[next++];
    object.ObjName = row->TABLE_NAME;
    object.ObjType = 'T';
    object.ReadOnly = false;
  }
  for (std::int32_t i = 0; i < viewCount; ++i) {
    const TMDViews_Record* row = views.GetRow(i);
    if (!row || row->TABLE_NAME.empty()) continue;
    TableView_record& object = model[next++];
    object.ObjName = row->TABLE_NAME;
    object.ObjType = 'V';
    object.ReadOnly = true;
  }
}

// Runs one piece of work on a thread of its own, joined by Wait or the
// destructor; when no thread can be started, the work runs at once on the
// calling thread. The work must not throw.
class SideWork {
 public:
  template <class Work>
  explicit SideWork(Work work) {
    try {
      m_thread = std::thread(work);
    } catch (const std::system_error&) {
      work();
    }
  }
  ~SideWork() { Wait(); }
  SideWork(const SideWork&) = delete;
  SideWork& operator=(const SideWork&) = delete;

  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

// Overwrites a copy of a password, in a way the compiler keeps.
void wipe(std::string& text) {
  volatile char* bytes = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
}

// The name for the log: control characters and bytes outside ASCII as
// \xNN, so that the line stays one line and shows what the name holds.
std::string printableName(const std::string& name) {
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      text += "\\x";
      text += ascii::kUpperHexDigits[byte >> 4];
      text += ascii::kUpperHexDigits[byte & 0x0F];
    } else {
      text += c;
    }
  }
  return text;
}

// False, with the reason logged, for a name that cannot go into a script.
bool usableName(const char* what, const std::string& name) {
  const std::string reason = NameRefusal(name);
  if (reason.empty()) return true;
  MetadataConnection::LogMessage(std::string("The ") + what + " name \"" + printableName(name) +
                                 "\" is not read: " + reason + ".");
  return false;
}

// A text from outside (a server's error text) as one line of a message:
// each run of line breaks, tabs and other control characters becomes one
// blank, and the outer blanks go.
std::string oneLine(std::string_view text) {
  std::string line;
  bool gap = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F) {
      gap = true;
      continue;
    }
    if (gap && !line.empty()) line += ' ';
    gap = false;
    line += c;
  }
  return line;
}

// Whether a query's answer is a failure: -1 with the library's error text
// (a connection, login or server error), or no library object at all. The
// library answers a result without rows with -1 and no text.
template <typename Query>
bool queryFailed(const Query& query, std::int32_t answer) {
  return answer < 0 && (query.Handle() == 0 || !query.GetErrorText().empty());
}

// Why a query failed: the server's (or the library's) text.
template <typename Query>
std::string failureText(const Query& query) {
  const std::string text = oneLine(query.GetErrorText());
  return text.empty() ? std::string("the metadata library could not make its query object") : text;
}

// The message of a listing that failed: which list of which database, and
// why. The names are shown as names (control characters as "?").
std::string readFailure(const std::string& what, const std::string& database, const std::string& reason) {
  return what + " of the database \"" + ShownName(database) + "\" could not be read: " + reason;
}

// The message of an object's read that failed: what of which object of
// which database, and why.
std::string columnsFailure(const char* what, const std::string& table, const std::string& database,
                           const std::string& reason) {
  return std::string(what) + " of \"" + ShownName(table) + "\" in the database \"" + ShownName(database) +
         "\" could not be read: " + reason;
}

}  // namespace

std::string UdsTypeToSqlType(const std::string& structureType) {
  if (structureType == "String") return "varchar";
  if (structureType == "Integer") return "int";
  if (structureType == "Float") return "float";
  if (structureType == "DateTime" || structureType == "DatetTime") return "datetime";
  if (structureType == "Boolean") return "bit";
  return {};
}

std::string AdoFieldTypeToSqlType(AdoFieldType type) {
  switch (type) {
    case AdoFieldType::String:
    case AdoFieldType::Memo:
    case AdoFieldType::WideString:
      return "varchar";
    case AdoFieldType::SmallInt:
    case AdoFieldType::Integer:
    case AdoFieldType::LargeInt:
      return "int";
    case AdoFieldType::Boolean:
      return "bit";
    case AdoFieldType::Float:
    case AdoFieldType::Currency:
    case AdoFieldType::BCD:
      return "float";
    case AdoFieldType::Date:
    case AdoFieldType::Time:
    case AdoFieldType::DateTime:
      return "datetime";
    case AdoFieldType::AutoInc:
      return "uniqueidentifier";
    case AdoFieldType::FixedChar:
      return "char";
    default:
      return "unknown";
  }
}

std::string SqlStringContent(const std::string& value, int clientCode) {
  std::string content;
  content.reserve(value.size() + 2);
  for (char c : value) {
    if (c == '\'') content += '\'';
    else if (c == '\\' && clientCode == MetadataConnection::kClientMySql) content += '\\';
    content += c;
  }
  return content;
}

std::string NameRefusal(const std::string& name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t size = name.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    if (lead == 0) return "it holds a NUL character";
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Length of the sequence and the range of its second byte (which rules
    // out overlong forms, UTF-16 surrogates and code points past U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return "it is not valid UTF-8";
    }
    if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return "it is not valid UTF-8";
    for (std::size_t k = 2; k < length; ++k)
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return "it is not valid UTF-8";
    i += length;
  }
  return {};
}

std::string ReplaceMarker(std::string text, const std::string& marker, const std::string& value) {
  if (marker.empty()) return text;
  std::size_t position = 0;
  while ((position = text.find(marker, position)) != std::string::npos) {
    text.replace(position, marker.size(), value);
    position += value.size();
  }
  return text;
}

std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  const auto isSpace = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && isSpace(text[i])) ++i;
  while (i < n) {
    std::string item;
    if (text[i] == '"') {
      item = ReadQuotedEntry(text, i);
    } else {
      while (i<n&& static_cast<unsigned char>(text[i])> ' ' && text[i] != ',') item += text[i++];
    }
    // Entries keep no leading or trailing blanks.
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    items.push_back(std::move(item));
    while (i < n && isSpace(text[i])) ++i;
    if (i < n && text[i] == ',') {
      if (i + 1 == n) items.emplace_back();
      do {
        ++i;
      } while (i < n && isSpace(text[i]));
    } else if (i < n && text[i] == '\0') {
      break;
    }
  }
  return items;
}

SchemaReader::SchemaReader(MetadataConnection& connection) : ADOTable(ADOConn), m_connection(connection) {
  setUdsFiles();
}

void SchemaReader::setUdsFiles() {
  UdsFolder = m_connection.programFolder() / "Data" / "UDS";
  UdsListFile = UdsFolder / "UDS.dat";
}

bool SchemaReader::reconnect(const std::string& database, std::string& failure) {
  failure.clear();
  if (!usableName("database", database)) {
    failure = "the database name cannot be put into a query: " + NameRefusal(database);
    return false;
  }
  // Copies: ConnectMetadata replaces the stored login it would read from.
  std::string userId = m_connection.DbUserID();
  std::string password = m_connection.DbPassword();
  const int client = m_connection.ClientCode();
  const int is2005 = m_connection.Is2005();
  const std::string host = m_connection.DbHost();
  try {
    m_connection.ConnectMetadata(userId, password, client, is2005, host,
                                 MetadataConnection::DatabaseConnectText(client, host, database));
  } catch (const MetadataConnectTextError& error) {
    wipe(password);
    MetadataConnection::LogMessage(error.what());
    failure = oneLine(error.what());
    return false;
  } catch (...) {
    wipe(password);
    throw;
  }
  wipe(password);
  return true;
}

void SchemaReader::GetDatabases(DatabasesArray& databases) {
  databases.clear();
  TMDDatabases query;
  if (query.Run(m_connection.DatabasesScript()) < 0) {
    m_lastFailure = query.GetErrorText();
    if (m_lastFailure.empty()) m_lastFailure = "The list of databases could not be read.";
  }
  for (std::int32_t i = 0; i < query.RecordCount(); ++i) {
    if (const TMDDatabases_Record* row = query.GetRow(i)) databases.push_back(row->DATABASE_NAME);
  }
}

std::string SchemaReader::GetDb2Path() const { return ini::Settings(m_connection.programFolder()).db2Path(); }

void SchemaReader::GetDb2Databases(DatabasesArray& databases) {
  const std::string path = GetDb2Path() + "DB2/SQLDBDIR/SQLDBDIR";
  const char* answer = pq7_get_db2_databases(path.c_str());
  const std::string text = answer ? std::string(answer) : std::string();
  databases = SplitCommaText(text);
}

void SchemaReader::GetTablesAndViews(const std::string& database, ArrayOfTables& model) {
  std::string failure;
  if (!reconnect(database, failure)) {
    listNothing(database, failure, model);
    return;
  }
  listTablesAndViews(database, model);
}

void SchemaReader::listNothing(const std::string& database, const std::string& failure,
                               ArrayOfTables& model) {
  // Answered as lists without rows; the failure is kept.
  m_listingFailure = readFailure("The tables and views", database, failure);
  LastTableCount = 0;
  LastViewCount = 0;
  model.clear();
  AppendUdsObjects(model);
}

void SchemaReader::listTablesAndViews(const std::string& database, ArrayOfTables& model) {
  const std::string databaseValue = SqlStringContent(database, m_connection.ClientCode());
  m_listingFailure.clear();
  {
    TMDTables tables;
    TMDViews views;
    const std::int32_t tablesAnswer =
        tables.Run(ReplaceMarker(m_connection.TablesScript(), kDbNameMarker, databaseValue));
    const std::int32_t viewsAnswer =
        views.Run(ReplaceMarker(m_connection.ViewsScript(), kDbNameMarker, databaseValue));
    if (queryFailed(tables, tablesAnswer)) {
      m_listingFailure = readFailure("The list of tables", database, failureText(tables));
    } else if (queryFailed(views, viewsAnswer)) {
      m_listingFailure = readFailure("The list of views", database, failureText(views));
    }
    fillTablesAndViews(tables, views, LastTableCount, LastViewCount, model);
  }
  AppendUdsObjects(model);
}

bool SchemaReader::GetTablesViewsAndColumnsMD(const std::string& database, ArrayOfTables& model,
                                              DatabaseColumns& columns) {
  columns.m_fields.clear();
  std::string failure;
  const bool connected = reconnect(database, failure);
  if (!connected || m_connection.DatabaseColumnsScript().empty()) {
    // Nothing to overlap: the two reads one after the other, as they are.
    if (connected) {
      listTablesAndViews(database, model);
    } else {
      listNothing(database, failure, model);
    }
    return GetDatabaseColumnsMD(database, columns);
  }

  const std::string databaseValue = SqlStringContent(database, m_connection.ClientCode());
  const std::string tablesScript = ReplaceMarker(m_connection.TablesScript(), kDbNameMarker, databaseValue);
  const std::string viewsScript = ReplaceMarker(m_connection.ViewsScript(), kDbNameMarker, databaseValue);
  const std::string columnsScript =
      ReplaceMarker(m_connection.DatabaseColumnsScript(), kDbNameMarker, databaseValue);

  // Each list query object connects (with the library's default connection,
  // which nothing changes until they are joined) and runs on a thread of its
  // own while this one runs the columns query; each connection is closed
  // when its object is destroyed, here. The library calls answer failures as
  // counts and texts (and log them), so nothing is thrown on those threads.
  std::optional<TMDTables> tables;
  std::optional<TMDViews> views;
  std::int32_t tablesAnswer = -1;
  std::int32_t viewsAnswer = -1;
  bool columnsRead = false;
  {
    SideWork tablesWork([&tables, &tablesAnswer, &tablesScript]() noexcept {
      tables.emplace();
      tablesAnswer = tables->Run(tablesScript);
    });
    SideWork viewsWork([&views, &viewsAnswer, &viewsScript]() noexcept {
      views.emplace();
      viewsAnswer = views->Run(viewsScript);
    });
    TMDColumns query;
    query.Run(columnsScript, TMDColumns::kFirstRow, std::numeric_limits<std::int32_t>::max());
    columnsRead = collectDatabaseColumns(query, columns);
  }
  m_listingFailure.clear();
  if (queryFailed(*tables, tablesAnswer)) {
    m_listingFailure = readFailure("The list of tables", database, failureText(*tables));
  } else if (queryFailed(*views, viewsAnswer)) {
    m_listingFailure = readFailure("The list of views", database, failureText(*views));
  }
  fillTablesAndViews(*tables, *views, LastTableCount, LastViewCount, model);
  tables.reset();
  views.reset();
  AppendUdsObjects(model);
  return columnsRead;
}

void SchemaReader::AppendUdsObjects(ArrayOfTables& model) {
  setUdsFiles();
  std::error_code error;
  if (!std::filesystem::exists(UdsListFile, error)) return;
  std::vector<std::string> names;
  if (files::ReadTextLines(UdsListFile, names) != 0)
    throw GridFileError("Cannot open file " + UdsListFile.string());
  UdsNames = std::move(names);
  const std::size_t base = static_cast<std::size_t>(LastTableCount + LastViewCount);
  model.resize(base + UdsNames.size());
  for (std::size_t k = 0; k < UdsNames.size(); ++k) {
    if (UdsNames[k].empty()) continue;
    model[base + k].ObjName = UdsNames[k];
    model[base + k].ObjType = 'U';
  }
}

void SchemaReader::GetTableFields(const std::string& database, const std::string& name, bool isStructure,
                                  ArrayOfFields& fields, const DatabaseColumns* columns) {
  if (isStructure) {
    LoadUdsFields(name, fields);
  } else if (const ArrayOfFields* known = columns ? columns->Find(name) : nullptr) {
    fields = *known;
  } else {
    GetColumnsMD(database, name, fields);
  }
}

void SchemaReader::GetTableFieldsAdo(const std::string& database, const std::string& name, bool isStructure,
                                     ArrayOfFields& fields) {
  if (isStructure) {
    LoadUdsFields(name, fields);
  } else {
    GetColumnsAdo(database, name, fields);
  }
}

void SchemaReader::GetColumnsMD(const std::string& database, const std::string& table,
                                ArrayOfFields& fields) {
  fields.clear();
  // A columns list that could not be read is no empty one: the object would
  // go on without its fields.
  const auto failed = [&table, &database](const char* what, const std::string& reason) {
    return SchemaReadError(columnsFailure(what, table, database, reason));
  };
  // A name that cannot go into the script (one the library's rows cut in the
  // middle of a character) names no object, as a name cut elsewhere: no
  // columns, with the reason logged.
  if (!usableName("table", table)) return;
  std::string notConnected;
  if (!reconnect(database, notConnected)) throw failed("The columns", notConnected);
  const int client = m_connection.ClientCode();
  std::string script =
      ReplaceMarker(m_connection.ColumnsScript(), kDbNameMarker, SqlStringContent(database, client));
  script = ReplaceMarker(std::move(script), kTableNameMarker, SqlStringContent(table, client));

  const auto literal = [client](const std::string& text) {
    return "'" + SqlStringContent(text, client) + "'";
  };
  std::string identityQuery;
  if (client == MetadataConnection::kClientSqlServer) {
    // The object is named with both parts delimited, so that table names
    // holding dots, blanks or brackets resolve to the table itself.
    identityQuery =
        "select COLUMN_NAME from INFORMATION_SCHEMA.COLUMNS where "
        "COLUMNPROPERTY(object_id(quotename(TABLE_SCHEMA) + '.' + quotename(TABLE_NAME)), COLUMN_NAME, " +
        literal("IsIdentity") + ") = 1 and TABLE_NAME = " + literal(table);
  } else if (client == MetadataConnection::kClientMySql) {
    // Limited to the connected database: a table of the same name in another
    // database must not lend its auto-increment column.
    identityQuery = "select column_name from INFORMATION_SCHEMA.COLUMNS where table_name=" + literal(table) +
                    " and extra=" + literal("auto_increment") + " and table_schema=database()";
  }

  TMDColumns columns;
  if (queryFailed(columns, columns.Run(script))) throw failed("The columns", failureText(columns));
  std::string identityColumn;
  // The second query object (and its connection) only where there is an
  // identity query to run.
  std::optional<TMDColumns> identity;
  if (!identityQuery.empty()) {
    identity.emplace();
    if (queryFailed(*identity, identity->Run(identityQuery)))
      throw failed("The identity column", failureText(*identity));
    if (identity->RecordCount() > 0) {
      if (const TMDColumns_Record* row = identity->GetRow(0)) identityColumn = row->COLUMN_NAME;
    }
  }
  for (std::int32_t i = 0; i < columns.RecordCount(); ++i) {
    const TMDColumns_Record* row = columns.GetRow(i);
    if (!row) continue;
    Field_record field = fieldOfColumn(*row);
    field.FieldIdentity = !identityColumn.empty() && field.FieldName == identityColumn;
    fields.push_back(std::move(field));
  }
}

const ArrayOfFields* DatabaseColumns::Find(const std::string& name) const {
  const auto found = m_fields.find(name);
  return found == m_fields.end() ? nullptr : &found->second;
}

bool SchemaReader::GetDatabaseColumnsMD(const std::string& database, DatabaseColumns& columns) {
  columns.m_fields.clear();
  reconnect(database);
  if (m_connection.DatabaseColumnsScript().empty()) return false;
  const int client = m_connection.ClientCode();
  const std::string script =
      ReplaceMarker(m_connection.DatabaseColumnsScript(), kDbNameMarker, SqlStringContent(database, client));

  TMDColumns query;
  // Every row of the database: the per-object limit of 32766 rows would cut
  // a large database short.
  query.Run(script, TMDColumns::kFirstRow, std::numeric_limits<std::int32_t>::max());
  return collectDatabaseColumns(query, columns);
}

bool SchemaReader::collectDatabaseColumns(const TMDColumns& query, DatabaseColumns& columns) {
  if (query.RecordCount() < 0) return false;

  // The members are read straight from the library's rows, each text trimmed
  // as TMDColumns::GetRow trims it, without converting the members that are
  // not used. The rows come ordered by object name, so the object of the
  // previous row is looked up again only when the name changes.
  const auto text = [](const unsigned char* row, std::size_t offset, std::size_t width) {
    return fieldTextView(reinterpret_cast<const char*>(row) + offset, width);
  };
#define QUILLMAR_MEMBER_TEXT(row, member) \
  text(row, offsetof(mdcolumns_t, member), sizeof(static_cast<mdcolumns_t*>(nullptr)->member))

  // The identity column of each object: the first name its rows carry in
  // OWNER; the fields are marked once all rows are in.
  std::unordered_map<std::string, std::string> identities;
  std::string objectName;
  ArrayOfFields* objectFields = nullptr;
  for (std::int32_t i = 0; i < query.RecordCount(); ++i) {
    const unsigned char* row = query.RowBytes(i);
    if (!row) continue;
    const std::string_view tableName = QUILLMAR_MEMBER_TEXT(row, TABLE_NAME);
    if (!objectFields || tableName != objectName) {
      objectName.assign(tableName);
      objectFields = &columns.m_fields[objectName];
    }
    std::int32_t length = 0;
    std::memcpy(&length, row + offsetof(mdcolumns_t, CHARACTER_MAXIMUM_LENGTH), sizeof length);
    objectFields->push_back(
        fieldOfColumn(QUILLMAR_MEMBER_TEXT(row, COLUMN_NAME), QUILLMAR_MEMBER_TEXT(row, DATA_TYPE), length));
    const std::string_view owner = QUILLMAR_MEMBER_TEXT(row, OWNER);
    if (!owner.empty()) identities.try_emplace(objectName, owner);
  }
#undef QUILLMAR_MEMBER_TEXT
  for (const auto& [name, identityColumn] : identities) {
    for (Field_record& field : columns.m_fields[name])
      field.FieldIdentity = field.FieldName == identityColumn;
  }
  return true;
}

void SchemaReader::LoadUdsFields(const std::string& name, ArrayOfFields& fields) {
  setUdsFiles();
  // The name comes from the list file: StructureFolder finds only a file of the
  // folder (letter case ignored) and refuses a name that would leave it.
  const std::filesystem::path file = StructureFolder(UdsFolder).GridFile(name);
  Grid grid;
  try {
    grid = LoadGridFile(file);
  } catch (const GridFileError& failure) {
    throw GridFileError(StructureFileFailure(name, failure.what()));
  }
  ArrayOfFields loaded;
  for (std::int32_t row = 1; row < grid.RowCount(); ++row) {
    const std::string& length = grid.Cell(3, row);
    if (grid.Cell(1, row).empty() && grid.Cell(2, row).empty() && length.empty()) continue;
    Field_record field;
    field.FieldName = grid.Cell(1, row);
    field.FieldType = UdsTypeToSqlType(grid.Cell(2, row));
    try {
      field.FieldLength = ParseDecimal(length);
    } catch (const ConversionError& failure) {
      throw ConversionError(StructureFileFailure(name, "member " + std::to_string(row) + " \"" +
                                                           ShownName(field.FieldName) + "\" of " +
                                                           file.string() + ", Length: " + failure.what()));
    }
    loaded.push_back(std::move(field));
  }
  fields = std::move(loaded);
}

std::string SchemaReader::GetAccessConnectionString(const std::string& dataSource) const {
  // A value that holds ";", a brace or outer blanks goes in braces (a
  // closing brace inside doubled), so that it cannot start a new attribute.
  const auto braced = [](const std::string& value) {
    const bool plain = value.find_first_of(";{}") == std::string::npos && !value.empty() &&
                       value.front() != ' ' && value.back() != ' ';
    if (plain) return value;
    std::string text = "{";
    for (char c : value) {
      if (c == '}') text += '}';
      text += c;
    }
    return text + "}";
  };
  std::string key = "DBQ";
  std::string path = OdbcDataSourceValue(dataSource, key);
  if (path.empty()) {
    key = "Database";
    path = OdbcDataSourceValue(dataSource, key);
  }
  std::string text = "DSN=" + braced(dataSource);
  if (!path.empty()) text += ";" + key + "=" + braced(path);
  return text;
}

void SchemaReader::ConnectAccessDsn(const std::string& dataSource, const std::string& /*userId*/,
                                    const std::string& /*password*/, std::string& databaseName) {
  ADOConn.Close();
  // The SQLite driver creates a missing database file, empty, and would
  // answer with no tables at all: a file that has gone is reported instead.
  std::string file = OdbcDataSourceValue(dataSource, "DBQ");
  if (file.empty()) file = OdbcDataSourceValue(dataSource, "Database");
  std::error_code error;
  if (!file.empty() && !std::filesystem::exists(file, error)) {
    throw AdoError("The database file \"" + file + "\" of the data source \"" + dataSource +
                   "\" does not exist");
  }
  ADOConn.ConnectionString = GetAccessConnectionString(dataSource);
  ADOConn.Open();
  databaseName = dataSource;
}

void SchemaReader::GetTablesAdo(ArrayOfTables& model) {
  const std::vector<std::string> names = ADOConn.GetTableNames();
  LastTableCount = static_cast<int>(names.size());
  LastViewCount = 0;
  model.assign(names.size(), TableView_record{});
  std::size_t next = 0;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    model[next].ObjName = name;
    model[next].ObjType = 'T';
    ++next;
  }
  AppendUdsObjects(model);
}

void SchemaReader::GetColumnsAdo(const std::string& /*database*/, const std::string& table,
                                 ArrayOfFields& fields) {
  ADOTable.Close();
  ADOTable.TableName = table;
  ADOTable.Open();
  fields.clear();
  for (const AdoField& column : ADOTable.Fields()) {
    const std::string type = AdoFieldTypeToSqlType(column.type);
    if (type == "unknown") continue;
    Field_record field;
    field.FieldName = column.name;
    field.FieldType = type;
    field.FieldLength = column.type == AdoFieldType::Memo ? 1024 : column.size;
    if (type == "uniqueidentifier") {
      field.FieldLength = 64;
      field.FieldIdentity = true;
    }
    fields.push_back(std::move(field));
  }
}

void SchemaReader::LoadDataModel(const std::filesystem::path& path, ArrayOfTables& model) {
  ReadDataModel(path, model, [](const std::string& text) { MetadataConnection::LogMessage(text); });
}

}  // namespace quillmar::schema
