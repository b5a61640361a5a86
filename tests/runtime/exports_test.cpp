// The dynamic symbols each native library defines: exactly the named C
// functions, and otherwise only members, virtual tables and type
// information of the exported classes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

const char* const kRuntimeFunctions[] = {
    "pq7_init_lib",   "pq7_get_connection_param", "pq7_set_connection_param", "pq7_connect_sql_server",
    "pq7_exit_lib",   "pq7_write_debug_string",   "pq7_execute_sql",          "pq7_read_blob",
    "pq7_write_blob",
};

// The plain functions of one generated class, by the naming rule: the class
// name as written in Create<Name>Class, Execute<Name>Call and Free<Name>Class,
// in lower case in the others; classes that write add create, update and
// delete functions.
std::set<std::string> classFunctions(const std::string& name, bool writes) {
  std::string stem;
  for (const char c : name) stem += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::set<std::string> names = {
      "Create" + name + "Class",
      "Execute" + name + "Call",
      "Free" + name + "Class",
      "get_" + stem + "_record",
      "get_" + stem + "_record_set",
      "free_" + stem + "_record_set",
      "get_" + stem + "_metadata",
      "free_" + stem + "_metadata",
      "set_" + stem + "_autocommit",
      "commit_" + stem,
      "rollback_" + stem,
  };
  if (writes) {
    names.insert({"create_" + stem + "_record", "update_" + stem + "_record", "delete_" + stem + "_records"});
  }
  return names;
}

struct LibraryExports {
  const char* name;
  const char* path;
  std::set<std::string> functions;
  std::string classes;  // alternatives of a regular expression
};

// The exports of a library: the runtime's functions, those of its classes
// (name and whether it writes), and the runtime's and its classes' symbols.
LibraryExports libraryExports(const char* name, const char* path,
                              std::initializer_list<std::pair<const char*, bool>> classes) {
  LibraryExports library{name,
                         path,
                         {std::begin(kRuntimeFunctions), std::end(kRuntimeFunctions)},
                         "CPq7TableBase|CPq7UDBase|CPq7SQL|CPq7Blobs"};
  for (const auto& [className, writes] : classes) {
    library.functions.merge(classFunctions(className, writes));
    library.classes += std::string("|C") + className;
  }
  return library;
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
        libraryExports("Pq7Metadata", QUILLMAR_METADATA_LIBRARY,
                       {{"MDDatabases", false},
                        {"MDTables", false},
                        {"MDViews", false},
                        {"MDColumns", false},
                        {"MDPKeys", false}}),
        libraryExports("KestrinLib20", QUILLMAR_SERVICE_LIBRARY,
                       {{"Accounts", true}, {"Session", true}, {"Project", true}, {"UserProject", false}})),
    [](const ::testing::TestParamInfo<LibraryExports>& info) { return std::string(info.param.name); });

}  // namespace
