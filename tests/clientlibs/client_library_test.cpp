// The client libraries, loaded on first use through the functions of their
// own names (platform/clientlibs): every library loads, calls reach the
// real library with their arguments and results intact, and what cannot be
// found is reported with the library's name.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <string>

#include "clientlibs/client_library.h"

namespace quillmar::clientlibs {
namespace {

TEST(ClientLibraryTest, EveryLibraryLoadsUnderItsFileName) {
  for (const auto library : {ClientLibrary::PostgreSql, ClientLibrary::MariaDb, ClientLibrary::Odbc,
                             ClientLibrary::OdbcInstaller, ClientLibrary::Curl, ClientLibrary::Crypto}) {
    EXPECT_NO_THROW(load(library)) << fileOf(library);
    EXPECT_NE(std::string(descriptionOf(library)), "");
  }
  EXPECT_STREQ(fileOf(ClientLibrary::PostgreSql), "libpq.so.5");
  EXPECT_STREQ(fileOf(ClientLibrary::Curl), "libcurl.so.4");
}

TEST(ClientLibraryTest, CallsReachTheLibrariesWithTheirArgumentsAndResults) {
  // Versions as each library reports them.
  EXPECT_GE(PQlibVersion(), 100000);
  EXPECT_GE(mysql_get_client_version(), 30000UL);
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  ASSERT_NE(curl, nullptr);
  // The major version of the headers built against.
  EXPECT_EQ(curl->version_num >> 16, static_cast<unsigned>(LIBCURL_VERSION_NUM >> 16));

  // A pointer handed out by one call and taken back by the next.
  PQconninfoOption* options = PQconndefaults();
  ASSERT_NE(options, nullptr);
  bool hasHost = false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
    hasHost = hasHost || std::strcmp(option->keyword, "host") == 0;
  PQconninfoFree(options);
  EXPECT_TRUE(hasHost);

  SQLHENV environment = SQL_NULL_HENV;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment), SQL_SUCCESS);
  EXPECT_TRUE(SQL_SUCCEEDED(
      SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)));
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, environment), SQL_SUCCESS);

  UWORD mode = 0;
  EXPECT_TRUE(SQLGetConfigMode(&mode));
}

TEST(ClientLibraryTest, CurlOptionsOfEveryKindPassThroughTheVariableArguments) {
  CURL* handle = curl_easy_init();
  ASSERT_NE(handle, nullptr);
  // An object pointer, a long, a curl_off_t and a function pointer.
  EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/nothing"), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1024)), CURLE_OK);
  const curl_write_callback discard = [](char*, size_t size, size_t count, void*) { return size * count; };
  EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard), CURLE_OK);
  // An unknown option number is refused by libcurl itself.
  EXPECT_NE(curl_easy_setopt(handle, static_cast<CURLoption>(9999), 0L), CURLE_OK);
  char* url = nullptr;
  ASSERT_EQ(curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
  ASSERT_NE(url, nullptr);
  EXPECT_STREQ(url, "http://127.0.0.1:1/nothing");
  curl_easy_cleanup(handle);
}

TEST(ClientLibraryTest, AFunctionTheLibraryLacksIsReportedWithTheLibrarysName) {
  try {
    functionAddress(ClientLibrary::MariaDb, "no_such_function");
    FAIL() << "no failure";
  } catch (const LibraryUnavailable& failure) {
    const std::string text = failure.what();
    EXPECT_NE(text.find("libmariadb.so.3"), std::string::npos) << text;
    EXPECT_NE(text.find("no_such_function"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quillmar::clientlibs
