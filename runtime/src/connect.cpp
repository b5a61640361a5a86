// Connecting the runtime's client connections.
#include "runtime_internal.h"

namespace quillmar::runtime {

// Opens client connections from a parameter record and turns client exceptions into stored state
// and a return code. connectObject calls connectWith, which lets exceptions through, inside its
// own try block and records the outcome through the references in ObjectConnection, so the owning
// object's members change directly. endStatement closes a command's result and swallows whatever
// that throws.
void connectWith(SAConnection& connection, const pq7_connection_t& parameters) {
  const auto field = [](const char* text, std::size_t width) {
    const std::string_view bounded = boundedText(text, width);
    return SAString(bounded.data(), bounded.size());
  };
  connection.Connect(field(parameters.db_string, sizeof parameters.db_string),
                     field(parameters.user_id, sizeof parameters.user_id),
                     field(parameters.password, sizeof parameters.password),
                     static_cast<SAClient_t>(parameters.client));
}

void endStatement(SACommand& command) noexcept {
  try {
    command.Close();
  } catch (...) {
    // Nothing is left to read from a result that cannot even be closed.
  }
}

int32_t connectObject(const ObjectConnection& object, const ConnectOptions& options) {
  object.errorCode = 0;
  try {
    // A throw from this Disconnect also lands in the catch below and counts as a failed connect.
    if (object.connection.isConnected()) object.connection.Disconnect();
    connectWith(object.connection, object.parameters);
    object.command.setConnection(&object.connection);
    if (options.commandText) object.command.setCommandText(SAString(options.commandText));
    object.connection.setAutoCommit(options.autoCommit);
    // Reached only when every step above succeeded. errorText is not cleared here, so errorCode
    // tells whether the last connect failed.
    object.connected = 1;
    return 0;
  } catch (const SAException& error) {
    if (options.logPlace) logError(options.logPlace, "Error =", error.ErrText().c_str());
    object.connected = 0;
    storeText(object.errorText, error);
    object.errorCode = error.ErrNativeCode() != 0 ? error.ErrNativeCode() : -1;
    return -1;
  }
}

}  // namespace quillmar::runtime
