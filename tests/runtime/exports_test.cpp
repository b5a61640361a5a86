// The dynamic symbols each native library defines: exactly the named C
// functions, and otherwise only members, virtual tables and type
// information of the exported classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

const char* const kRuntimeFunctions[] = {
    "pq7_init_lib", "pq7_get_connection_param", "pq7_set_connection_param",
    "pq7_connect_sql_server", "pq7_exit_lib", "pq7_write_debug_string", "pq7_execute_sql",
    "pq7_read_blob", "pq7_write_blob",
};

const char* const kMetadataFunctions[] = {
    "CreateMDDatabasesClass", "ExecuteMDDatabasesCall", "FreeMDDatabasesClass",
    "get_mddatabases_record", "get_mddatabases_record_set", "free_mddatabases_record_set",
    "get_mddatabases_metadata", "free_mddatabases_metadata", "set_mddatabases_autocommit",
    "commit_mddatabases", "rollback_mddatabases", "CreateMDTablesClass", "ExecuteMDTablesCall",
    "FreeMDTablesClass", "get_mdtables_record", "get_mdtables_record_set",
    "free_mdtables_record_set", "get_mdtables_metadata", "free_mdtables_metadata",
    "set_mdtables_autocommit", "commit_mdtables", "rollback_mdtables", "CreateMDViewsClass",
    "ExecuteMDViewsCall", "FreeMDViewsClass", "get_mdviews_record", "get_mdviews_record_set",
    "free_mdviews_record_set", "get_mdviews_metadata", "free_mdviews_metadata",
    "set_mdviews_autocommit", "commit_mdviews", "rollback_mdviews", "CreateMDColumnsClass",
    "ExecuteMDColumnsCall", "FreeMDColumnsClass", "get_mdcolumns_record",
    "get_mdcolumns_record_set", "free_mdcolumns_record_set", "get_mdcolumns_metadata",
    "free_mdcolumns_metadata", "set_mdcolumns_autocommit", "commit_mdcolumns", "rollback_mdcolumns",
    "CreateMDPKeysClass", "ExecuteMDPKeysCall", "FreeMDPKeysClass", "get_mdpkeys_record",
    "get_mdpkeys_record_set", "free_mdpkeys_record_set", "get_mdpkeys_metadata",
    "free_mdpkeys_metadata", "set_mdpkeys_autocommit", "commit_mdpkeys", "rollback_mdpkeys",
};

const char* const kServiceFunctions[] = {
    "CreateAccountsClass", "ExecuteAccountsCall", "FreeAccountsClass", "get_accounts_record",
    "get_accounts_record_set", "create_accounts_record", "update_accounts_record",
    "delete_accounts_records", "free_accounts_record_set", "get_accounts_metadata",
    "free_accounts_metadata", "set_accounts_autocommit", "commit_accounts", "rollback_accounts",
    "CreateSessionClass", "ExecuteSessionCall", "FreeSessionClass", "get_session_record",
    "get_session_record_set", "create_session_record", "update_session_record",
    "delete_session_records", "free_session_record_set", "get_session_metadata",
    "free_session_metadata", "set_session_autocommit", "commit_session", "rollback_session",
    "CreateProjectClass", "ExecuteProjectCall", "FreeProjectClass", "get_project_record",
    "get_project_record_set", "create_project_record", "update_project_record",
    "delete_project_records", "free_project_record_set", "get_project_metadata",
    "free_project_metadata", "set_project_autocommit", "commit_project", "rollback_project",
    "CreateUserProjectClass", "ExecuteUserProjectCall", "FreeUserProjectClass",
    "get_userproject_record", "get_userproject_record_set", "free_userproject_record_set",
    "get_userproject_metadata", "free_userproject_metadata", "set_userproject_autocommit",
    "commit_userproject", "rollback_userproject",
};

struct LibraryExports {
  const char* name;
  const char* path;
  std::set<std::string> functions;
  std::string classes;  // alternatives of a regular expression
};

std::set<std::string> functionSet(std::initializer_list<std::pair<const char* const*, std::size_t>> lists) {
  std::set<std::string> names;
  for (const auto& [list, count] : lists)
    for (std::size_t i = 0; i < count; ++i) names.insert(list[i]);
  return names;
}

// Lines "<type> <name>" of nm for the library's defined dynamic symbols.
std::vector<std::pair<char, std::string>> definedSymbols(const std::string& path, bool demangle) {
  const std::string command =
      std::string("nm -D --defined-only ") + (demangle ? "-C " : "") + "'" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  EXPECT_TRUE(pipe);
  std::vector<std::pair<char, std::string>> symbols;
  char line[4096];
  while (pipe && std::fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // "<address> <type> <name>"
    const std::size_t first = text.find(' ');
    if (first == std::string::npos || first + 3 > text.size()) continue;
    symbols.emplace_back(text[first + 1], text.substr(first + 3));
  }
  return symbols;
}

class ExportsTest : public ::testing::TestWithParam<LibraryExports> {};

TEST_P(ExportsTest, CFunctionsAreExactlyTheNamedOnes) {
  const LibraryExports& library = GetParam();
  std::set<std::string> cNames;
  for (const auto& [type, name] : definedSymbols(library.path, false))
    if (name.rfind("_Z", 0) != 0) cNames.insert(name);
  EXPECT_EQ(cNames, library.functions);
}

TEST_P(ExportsTest, CppSymbolsBelongToTheExportedClasses) {
  const LibraryExports& library = GetParam();
  const std::regex member("^(typeinfo for |typeinfo name for |vtable for )?(" + library.classes +
                          ")(::.*)?$");
  std::set<std::string> stray;
  std::set<std::string> vtables;
  for (const auto& [type, name] : definedSymbols(library.path, true)) {
    if (library.functions.count(name)) continue;
    if (!std::regex_match(name, member)) stray.insert(name);
    if (name.rfind("vtable for ", 0) == 0) vtables.insert(name.substr(11));
  }
  EXPECT_EQ(stray, std::set<std::string>{});
  EXPECT_TRUE(vtables.count("CPq7TableBase"));
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, ExportsTest,
    ::testing::Values(
        LibraryExports{"Pq7Metadata", QUILLMAR_METADATA_LIBRARY,
                       functionSet({{kRuntimeFunctions, std::size(kRuntimeFunctions)},
                                    {kMetadataFunctions, std::size(kMetadataFunctions)}}),
                       "CPq7TableBase|CPq7UDBase|CPq7SQL|CPq7Blobs|CMDDatabases|CMDTables|"
                       "CMDViews|CMDColumns|CMDPKeys"},
        LibraryExports{"KestrinLib20", QUILLMAR_SERVICE_LIBRARY,
                       functionSet({{kRuntimeFunctions, std::size(kRuntimeFunctions)},
                                    {kServiceFunctions, std::size(kServiceFunctions)}}),
                       "CPq7TableBase|CPq7UDBase|CPq7SQL|CPq7Blobs|CAccounts|CSession|CProject|"
                       "CUserProject"}),
    [](const ::testing::TestParamInfo<LibraryExports>& info) { return std::string(info.param.name); });

}  // namespace
