// Pq7Metadata and KestrinLib20 loaded into one process each keep their own
// library block, even when both are loaded with global symbol binding.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pq7/pq7_runtime.h"

namespace {

namespace fs = std::filesystem;

using InitLib = int32_t (*)(const pq7_lib_init_t*);
using GetConnection = int32_t (*)(pq7_connection_t*);
using WriteDebug = int32_t (*)(const char*, const char*, const char*, int32_t);
using CreateClass = pq7_handle_t (*)(const char*, const pq7_connection_t*, const char*);
using FreeClass = int32_t (*)(pq7_handle_t);

// Holds one dlopen handle without owning it: there is no destructor, and the test closes the
// handles itself.
struct Library {
  void* handle = nullptr;
  template <class F>
  F symbol(const char* name) {
    // The lookup goes through this library's own handle, so the same name, such as pq7_init_lib,
    // can be fetched from each library separately.
    void* address = dlsym(handle, name);
    EXPECT_NE(address, nullptr) << name << ": " << dlerror();
    return reinterpret_cast<F>(address);
  }
};

// A missing file reads as empty text, so a search in it fails instead of throwing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The two blocks differ only in database text and log file, which makes it visible whose settings
// a call used.
pq7_lib_init_t blockFor(const char* dbString, const fs::path& log) {
  pq7_lib_init_t init{};
  std::snprintf(init.connection.db_string, sizeof init.connection.db_string, "%s", dbString);
  init.connection.client = PQ7_CLIENT_POSTGRESQL;
  std::snprintf(init.log_file, sizeof init.log_file, "%s", log.c_str());
  init.log_mask = 4;
  return init;
}

TEST(TwoLibrariesTest, EachLibraryUsesItsOwnBlock) {
  // This library is loaded first with global binding, so its names are open to the second one.
  // That is the case in which the second could end up using the first one's block.
  Library metadata{dlopen(QUILLMAR_METADATA_LIBRARY, RTLD_NOW | RTLD_GLOBAL)};
  ASSERT_NE(metadata.handle, nullptr) << dlerror();
  Library service{dlopen(QUILLMAR_SERVICE_LIBRARY, RTLD_NOW | RTLD_GLOBAL)};
  ASSERT_NE(service.handle, nullptr) << dlerror();

  const fs::path dir = fs::temp_directory_path() / ("h_rt_two_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path metadataLog = dir / "metadata.dbg";
  const fs::path serviceLog = dir / "service.dbg";

  const pq7_lib_init_t metadataBlock = blockFor("127.0.0.1:1@metadata_side", metadataLog);
  const pq7_lib_init_t serviceBlock = blockFor("127.0.0.1:1@service_side", serviceLog);
  // Both blocks are set before either is read. With a shared block the second call would overwrite
  // the first, and both reads would give service_side.
  ASSERT_EQ(metadata.symbol<InitLib>("pq7_init_lib")(&metadataBlock), 0);
  ASSERT_EQ(service.symbol<InitLib>("pq7_init_lib")(&serviceBlock), 0);

  pq7_connection_t fromMetadata{};
  pq7_connection_t fromService{};
  metadata.symbol<GetConnection>("pq7_get_connection_param")(&fromMetadata);
  service.symbol<GetConnection>("pq7_get_connection_param")(&fromService);
  EXPECT_STREQ(fromMetadata.db_string, "127.0.0.1:1@metadata_side");
  EXPECT_STREQ(fromService.db_string, "127.0.0.1:1@service_side");

  // Objects take the default connection and log through their own library:
  // the failed connect of each lands in its own library's log file only.
  const pq7_handle_t accounts = service.symbol<CreateClass>("CreateAccountsClass")(nullptr, nullptr, nullptr);
  ASSERT_NE(accounts, 0);
  EXPECT_TRUE(fs::exists(serviceLog));
  // This check has to come before the metadata object is created, because that object's own failed
  // connect creates the file.
  EXPECT_FALSE(fs::exists(metadataLog));
  EXPECT_NE(readFile(serviceLog).find("CPq7TableBase::Connect]<E> Error ="), std::string::npos);
  EXPECT_EQ(service.symbol<FreeClass>("FreeAccountsClass")(accounts), 0);

  const pq7_handle_t tables =
      metadata.symbol<CreateClass>("CreateMDTablesClass")("MDTables", nullptr, nullptr);
  ASSERT_NE(tables, 0);
  EXPECT_TRUE(fs::exists(metadataLog));
  EXPECT_EQ(metadata.symbol<FreeClass>("FreeMDTablesClass")(tables), 0);

  // The log switched off in one library does not switch off the other's.
  pq7_lib_init_t silent{};
  metadata.symbol<InitLib>("pq7_init_lib")(&silent);
  // With the old file gone, its return can only come from the write below.
  fs::remove(serviceLog);
  const std::string metadataBefore = readFile(metadataLog);
  EXPECT_EQ(service.symbol<WriteDebug>("pq7_write_debug_string")("p", "e", "d", 4), 0);
  EXPECT_TRUE(fs::exists(serviceLog));
  // A mask of 0 also answers 0, so only the unchanged file content shows that nothing was written.
  EXPECT_EQ(metadata.symbol<WriteDebug>("pq7_write_debug_string")("p", "e", "d", 4), 0);
  EXPECT_EQ(readFile(metadataLog), metadataBefore);

  // Logging is switched off before the folder goes, and the libraries are closed last, since the
  // function pointers are valid only while they are loaded.
  service.symbol<InitLib>("pq7_init_lib")(&silent);
  fs::remove_all(dir);
  dlclose(service.handle);
  dlclose(metadata.handle);
}

}  // namespace
