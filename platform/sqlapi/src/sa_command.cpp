// SACommand: command text with ":1"/":name" parameters, executed through
// the connection's backend, and the fields of its current row.
#include <string>

#include "backend.h"
#include "param_markers.h"
#include "text/ascii.h"

namespace {

constexpr int kClientLayerErrorCode = -1;

}  // namespace

using quillmar::sqlapi::ValueAccess;

SACommand::SACommand() = default;

// Attaching needs no open connection, and neither does setting the text, because parsing uses only
// the text itself. An empty text is skipped, so the command starts with no parameters.
SACommand::SACommand(SAConnection* connection, const SAString& commandText) {
  setConnection(connection);
  if (!commandText.IsEmpty()) setCommandText(commandText);
}

SACommand::~SACommand() {
  // The statement goes before the command detaches, while the connection that created it is still
  // in place. If the connection was destroyed first, it has already set m_connection to null and
  // the detach is skipped.
  m_statement.reset();
  if (m_connection) m_connection->detach(this);
}

// Passing the current connection again changes nothing, so an open result survives. Otherwise the
// statement made by the old backend is dropped before the switch, while the text, the parameters
// and their values are kept for the new one.
void SACommand::setConnection(SAConnection* connection) {
  if (connection == m_connection) return;
  connectionGone();
  if (m_connection) m_connection->detach(this);
  m_connection = connection;
  if (m_connection) m_connection->attach(this);
}

// SAConnection::Disconnect calls this while the backend still exists, since a statement must not
// outlive the backend that created it. The command stays attached and can execute again after a
// new Connect.
void SACommand::connectionGone() {
  m_statement.reset();
  m_resultSet = false;
  m_fields.clear();
}

void SACommand::requireConnection() const {
  // Two states are told apart here: a command with no connection object, and one whose connection
  // has no backend because Connect has not succeeded or Disconnect was called.
  if (!m_connection) throw SAException(SAString("The command has no connection"), kClientLayerErrorCode);
  if (!m_connection->m_backend) throw SAException(SAString("Not connected"), kClientLayerErrorCode);
}

void SACommand::setCommandText(const SAString& text) {
  // The open result belongs to the old text, so it is closed first. The statement object itself is
  // kept for the next Execute.
  Close();
  m_text = text;
  auto parse = quillmar::sqlapi::parseParameterMarkers(text.str());
  m_textPieces = std::move(parse.pieces);
  m_markerOrder = std::move(parse.occurrences);
  m_nativeText.clear();
  // No native text is built yet; -1 makes the next Execute build it for the backend's marker
  // style.
  m_nativeStyle = -1;
  // Parameters are rebuilt from the new text, so assigned values are lost and references obtained
  // earlier from Param or ParamByIndex become invalid.
  m_params.clear();
  m_params.resize(parse.names.size());
  for (std::size_t i = 0; i < parse.names.size(); ++i)
    ValueAccess::setParamName(m_params[i], SAString(std::move(parse.names[i])));
}

void SACommand::Execute() {
  requireConnection();
  // Values are checked before the statement is touched, so a missing one leaves the previous
  // result open.
  for (const SAParam& param : m_params) {
    if (!param.isAssigned())
      throw SAException(SAString("The parameter :") + param.Name() + " has been given no value", -1);
  }
  quillmar::sqlapi::ConnectionBackend& backend = *m_connection->m_backend;
  if (m_statement) m_statement->close();
  else m_statement = backend.createStatement();
  m_resultSet = false;
  m_fields.clear();

  const auto style = backend.markerStyle();
  // The native text is cached per marker style and rebuilt only after a new text or a move to a
  // backend with another style.
  if (m_nativeStyle != static_cast<int>(style)) {
    m_nativeText = quillmar::sqlapi::nativeCommandText(m_textPieces, m_markerOrder, style);
    m_nativeStyle = static_cast<int>(style);
  }
  m_values.clear();
  // With Dollar markers each parameter is sent once, in m_params order. Other styles need one
  // value per marker, so an order of 0, 1, 0 sends the first parameter twice.
  if (style == quillmar::sqlapi::MarkerStyle::Dollar) {
    for (const SAParam& param : m_params) m_values.push_back(&param);
  } else {
    for (int index : m_markerOrder) m_values.push_back(&m_params[static_cast<std::size_t>(index)]);
  }
  try {
    m_resultSet = m_statement->execute(m_nativeText, m_values, m_fields);
  } catch (...) {
    // The backend may have filled some fields before failing. m_resultSet is still false from
    // above, so FetchNext returns false afterwards.
    m_fields.clear();
    throw;
  }
  if (!m_resultSet) m_fields.clear();
}

// Each row is written into the same m_fields, so a field's content lasts only until the next
// fetch. After the last row or a failure, further calls return false without asking the backend.
bool SACommand::FetchNext() {
  if (!m_resultSet || !m_statement) return false;
  bool row = false;
  try {
    row = m_statement->fetchNext(m_fields);
  } catch (...) {
    m_resultSet = false;
    throw;
  }
  if (!row) m_resultSet = false;
  return row;
}

// Returns -1 before the first Execute and after the connection has gone, when there is no
// statement to ask.
long SACommand::RowsAffected() { return m_statement ? m_statement->rowsAffected() : -1; }

void SACommand::Close() {
  if (m_statement) m_statement->close();
  m_resultSet = false;
  m_fields.clear();
}

int SACommand::FieldCount() const { return static_cast<int>(m_fields.size()); }

void SACommand::throwNoFieldAt(int position) const {
  throw SAException(
      SAString("Field position " + std::to_string(position) + " is out of range (the result has " +
               std::to_string(m_fields.size()) + " fields)"),
      kClientLayerErrorCode);
}

// Names are compared without regard to ASCII case, and with duplicate column names the first one
// wins.
SAField& SACommand::Field(const SAString& name) {
  for (SAField& field : m_fields)
    if (quillmar::ascii::equalsIgnoringCase(field.Name().str(), name.str())) return field;
  throw SAException(SAString("Field \"" + name.str() + "\" is not in the result"), kClientLayerErrorCode);
}

// The number is looked up as a name: Param(2) finds ":2", wherever it stands in the text.
// ParamByIndex is the one that goes by position, counted from zero.
SAParam& SACommand::Param(int number) { return Param(SAString(std::to_string(number))); }

SAParam& SACommand::Param(const SAString& name) {
  for (SAParam& param : m_params)
    if (quillmar::ascii::equalsIgnoringCase(param.Name().str(), name.str())) return param;
  throw SAException(SAString("Parameter \":" + name.str() + "\" is not in the command text"),
                    kClientLayerErrorCode);
}

SAParam& SACommand::ParamByIndex(int index) {
  if (index < 0 || index >= static_cast<int>(m_params.size()))
    throw SAException(SAString("Parameter index " + std::to_string(index) + " is out of range"),
                      kClientLayerErrorCode);
  return m_params[static_cast<std::size_t>(index)];
}
