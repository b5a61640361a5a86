// The log line of the data module's zip item-failure event.
#pragma once

#include <string>
#include <string_view>

namespace quillmar::schema {

// "Error processing " followed by the item's file name. The name comes from
// the archive: its control characters (U+0000 to U+001F and DEL) are written
// as "\xHH" and a backslash as "\\", so that a name can neither end the line
// early, forge further lines nor send terminal commands.
std::string UnzipItemFailureText(std::string_view fileName);

// Writes UnzipItemFailureText(fileName) to the log (MetadataConnection::LogMessage).
void LogUnzipItemFailure(std::string_view fileName);

}  // namespace quillmar::schema
