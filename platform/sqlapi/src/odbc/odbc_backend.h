// Pieces of the ODBC backend that are visible to its tests: the building of
// the connection string handed to SQLDriverConnect.
#pragma once

#include <string>
#include <string_view>

#include "sqlapi/sqlapi.h"

namespace quillmar::sqlapi {

// One attribute value of an ODBC connection string. A value that holds ";",
// "{" or "}", or starts or ends with a blank, is enclosed in braces with every
// "}" doubled, so that it stays one value (a password cannot add attributes).
std::string odbcAttributeValue(std::string_view value);

// The connection string for SQLDriverConnect.
//  SA_ODBC_Client: dbString is a data-source name ("DSN=<name>"), or a whole
//    connection string when it holds "=" (used as given);
//  SA_SQLServer_Client, SA_Sybase_Client: dbString is "[host[:port]@]database",
//    reached through the FreeTDS driver (TDS 7.4 and 5.0, texts in UTF-8); no
//    host means "localhost", no port the driver's default.
// A non-empty user and password are added as UID and PWD.
std::string odbcConnectionString(SAClient_t flavour, const std::string& dbString, const std::string& user,
                                 const std::string& password);

}  // namespace quillmar::sqlapi
