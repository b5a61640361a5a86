// The debug log and the library block of the runtime, without a server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pq7/pq7_runtime.h"
#include "pq7/pq7_ud_base.h"
#include "pq7/record_layout.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, so line ends compare exactly. A file that cannot be
// opened gives an empty string rather than an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log settings live in the library and outlast a test, so each test sets them through
// configure and TearDown clears them. The folder name carries the process id, which keeps test
// processes running side by side out of each other's logs.
class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("h_runtime_log_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    m_log = m_dir / "Pq7Metadata.dbg";
    // A leftover log would be appended to and would defeat the checks that a file exists or not.
    fs::remove(m_log);
  }
  void TearDown() override {
    // The zero block, with mask 0, comes before the folder is removed, so a later test in this
    // process does not log to a path of this one.
    pq7_lib_init_t zero{};
    pq7_init_lib(&zero);
    fs::remove_all(m_dir);
  }
  // The assertion in here ends only this helper; the calling test goes on after a failed setup,
  // with the failure recorded.
  void configure(int32_t mask, const std::string& file) {
    pq7_lib_init_t init{};
    std::snprintf(init.log_file, sizeof init.log_file, "%s", file.c_str());
    init.log_mask = mask;
    ASSERT_EQ(pq7_init_lib(&init), 0);
  }
  fs::path m_dir;
  fs::path m_log;
};

// The time at the start of a line is asctime's 24-character form; the rest of
// the line is compared whole with the time put in.
std::string expectedLine(const std::string& line, const std::string& rest) {
  // The opening bracket, 24 characters of time and at least one more make 26.
  EXPECT_GE(line.size(), 26u);
  const std::string time = line.substr(1, 24);
  std::tm parsed{};
  // strptime returns the first character it did not use, or null when the text does not fit, so a
  // zero there means the whole time was read. %e also takes a day padded with a space.
  const char* end = strptime(time.c_str(), "%a %b %e %H:%M:%S %Y", &parsed);
  EXPECT_TRUE(end && *end == '\0') << "not an asctime text: " << time;
  // The time is taken from the line itself, so the comparison does not depend on the clock; only
  // its form is checked above.
  return "[" + time + "  :" + rest;
}

// Mask and flags are matched bit by bit: 3 and 2 share bit 2 and give <W>, while 3 and 4 share
// none and answer -2. Mask 0 is a case of its own: nothing is written, yet the answer is 0.
TEST_F(DebugLogTest, MaskAndFlagsChooseMarkerOrAnswer) {
  struct Case {
    int32_t mask;
    int32_t flags;
    int32_t answer;
    const char* rest;  // after the time and its padding; null: nothing written
  };
  // The place is padded to 22 characters, so the 20 of CAccounts::GetRecord are followed by two
  // spaces. The space before the line end separates the message from the empty third text.
  const Case cases[] = {
      {4, 4, 0, "CAccounts::GetRecord  ]<E> Not Connected \n"},
      {4, 6, 0, "CAccounts::GetRecord  ]<E> Not Connected \n"},
      {4, 2, -2, nullptr},
      {3, 1, 0, "CAccounts::GetRecord  ] Not Connected \n"},
      {3, 2, 0, "CAccounts::GetRecord  ]<W> Not Connected \n"},
      {3, 4, -2, nullptr},
      {0, 4, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + " flags " + std::to_string(c.flags));
    // Lines append, so without this a case would see the line of the case before it.
    fs::remove(m_log);
    configure(c.mask, m_log.string());
    EXPECT_EQ(pq7_write_debug_string("CAccounts::GetRecord", "Not Connected", "", c.flags), c.answer);
    if (!c.rest) {
      // A suppressed line must not even create the file.
      EXPECT_FALSE(fs::exists(m_log));
      continue;
    }
    const std::string line = readFile(m_log);
    EXPECT_EQ(line, expectedLine(line, c.rest));
  }
}

// The width of 22 is a minimum: a place of 26 characters is neither cut nor padded.
TEST_F(DebugLogTest, LongPlaceIsWrittenWholeAndLinesAppend) {
  configure(4, m_log.string());
  const std::string place = "CPq7TableBase::GetMetaData";  // 26 characters
  ASSERT_EQ(pq7_write_debug_string(place.c_str(), "Error =", "relation does not exist", 4), 0);
  ASSERT_EQ(pq7_write_debug_string("CPq7TableBase::Connect", "Error =", "refused", 4), 0);
  const std::string text = readFile(m_log);
  // The split falls just after the first line end, so the first part keeps the newline its
  // expected text ends with.
  const std::size_t split = text.find('\n') + 1;
  const std::string first = text.substr(0, split);
  const std::string second = text.substr(split);
  EXPECT_EQ(first, expectedLine(first, place + "]<E> Error = relation does not exist\n"));
  EXPECT_EQ(second, expectedLine(second, "CPq7TableBase::Connect]<E> Error = refused\n"));
}

// A null place still takes its 22 columns. Of the two spaces after the marker, one follows the
// marker and one separates the two empty texts.
TEST_F(DebugLogTest, NullTextsAreWrittenEmpty) {
  configure(4, m_log.string());
  ASSERT_EQ(pq7_write_debug_string(nullptr, nullptr, nullptr, 4), 0);
  const std::string line = readFile(m_log);
  EXPECT_EQ(line, expectedLine(line, std::string(22, ' ') + "]<E>  \n"));
}

TEST_F(DebugLogTest, EmptyFileNameAnswersMinus3AndCreatesNothing) {
  configure(4, "");
  EXPECT_EQ(pq7_write_debug_string("p", "e", "d", 4), -3);
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(DebugLogTest, UnopenableFileAnswersMinus4) {
  // The parent folder does not exist, and logging does not create it.
  configure(4, (m_dir / "missing" / "x.dbg").string());
  EXPECT_EQ(pq7_write_debug_string("p", "e", "d", 4), -4);
  configure(4, m_dir.string());  // a directory cannot be opened for appending
  EXPECT_EQ(pq7_write_debug_string("p", "e", "d", 4), -4);
}

TEST(LibraryBlockTest, SetConnectionKeepsLogSettingsAndGetGivesTheSameBytes) {
  pq7_lib_init_t init{};
  // Filling each byte first means that parts of the old connection left behind by
  // pq7_set_connection_param would show in the comparison below.
  std::memset(&init, 0x5a, sizeof init);
  std::snprintf(init.log_file, sizeof init.log_file, "%s", "first.dbg");
  init.log_mask = 4;
  ASSERT_EQ(pq7_init_lib(&init), 0);

  pq7_connection_t connection;
  // Neighbouring bytes differ and the values repeat only after 256 bytes, so a shifted or
  // shortened copy is noticed. The pattern also covers padding, so the block has to be copied as
  // raw bytes, not field by field.
  for (std::size_t i = 0; i < sizeof connection; ++i)
    reinterpret_cast<unsigned char*>(&connection)[i] = static_cast<unsigned char>(i * 7);
  ASSERT_EQ(pq7_set_connection_param(&connection), 0);
  pq7_connection_t back;
  std::memset(&back, 0, sizeof back);
  ASSERT_EQ(pq7_get_connection_param(&back), 0);
  EXPECT_EQ(std::memcmp(&back, &connection, sizeof back), 0);

  // The log settings stay: a line goes to the file named by pq7_init_lib.
  const fs::path log = fs::temp_directory_path() / ("h_runtime_block_" + std::to_string(getpid()));
  std::snprintf(init.log_file, sizeof init.log_file, "%s", log.c_str());
  ASSERT_EQ(pq7_init_lib(&init), 0);
  // Setting the connection after the log file checks that this call leaves the name and mask of
  // the same block alone.
  ASSERT_EQ(pq7_set_connection_param(&connection), 0);
  EXPECT_EQ(pq7_write_debug_string("p", "e", "d", 4), 0);
  EXPECT_TRUE(fs::exists(log));
  fs::remove(log);

  EXPECT_EQ(pq7_init_lib(nullptr), -1);
  EXPECT_EQ(pq7_exit_lib(), 0);
  // This test has no fixture to reset the library, so it clears the log settings itself.
  pq7_lib_init_t zero{};
  pq7_init_lib(&zero);
}

TEST(ConnectTest, ClosedPortFailsWithTextCutToTheBuffer) {
  pq7_connection_t connection{};
  // Port 1 on the local machine is expected to refuse at once, so the error path runs without a
  // server.
  std::snprintf(connection.db_string, sizeof connection.db_string, "127.0.0.1:1@postgres");
  connection.client = PQ7_CLIENT_POSTGRESQL;

  char full[512];
  std::memset(full, 'Z', sizeof full);
  EXPECT_EQ(pq7_connect_sql_server(&connection, full, sizeof full), -1);
  const std::string text(full);
  // The text must be longer than five characters, or the short buffer below would not show a cut.
  EXPECT_GT(text.size(), 5u);

  char shortBuffer[8];
  std::memset(shortBuffer, 'Z', sizeof shortBuffer);
  // Length 6 leaves room for five characters and the terminator at index 5; index 6 must keep its
  // fill.
  EXPECT_EQ(pq7_connect_sql_server(&connection, shortBuffer, 6), -1);
  EXPECT_EQ(std::string(shortBuffer), text.substr(0, 5));
  EXPECT_EQ(shortBuffer[6], 'Z');  // nothing written past the given length

  char untouched[4] = {'a', 'b', 'c', '\0'};
  // With length 0 not even a terminator is written.
  EXPECT_EQ(pq7_connect_sql_server(&connection, untouched, 0), -1);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(pq7_connect_sql_server(&connection, nullptr, 100), -1);
  EXPECT_EQ(pq7_connect_sql_server(nullptr, full, sizeof full), -1);
}

TEST(ConnectTest, ClientCodeZeroIsRefused) {
  pq7_connection_t connection{};
  char err[256] = {};
  EXPECT_EQ(pq7_connect_sql_server(&connection, err, sizeof err), -1);
  EXPECT_STRNE(err, "");
}

// The statements built from a record description.
TEST(RecordLayoutTest, InsertAndUpdateStatementsLeaveIdentityOut) {
  struct Row {
    int32_t i_UID;
    char sz_UserID[33];
    char sz_Password[65];
    pq7_date_t d_DateCreated;
    int32_t i_Status;
    char sz_EMail[33];
    bool b_Confirmed;
    char sz_GUID[41];
  };
  constexpr quillmar::runtime::ColumnSpec columns[] = {
      PQ7_IDENTITY_COLUMN(Row, i_UID, "UID", Long),    PQ7_COLUMN(Row, sz_UserID, "UserID", Text),
      PQ7_COLUMN(Row, sz_Password, "Password", Text),  PQ7_COLUMN(Row, d_DateCreated, "DateCreated", Date),
      PQ7_COLUMN(Row, i_Status, "Status", Long),       PQ7_COLUMN(Row, sz_EMail, "EMail", Text),
      PQ7_COLUMN(Row, b_Confirmed, "Confirmed", Bool), PQ7_COLUMN(Row, sz_GUID, "GUID", Text)};
  const quillmar::runtime::RecordLayout layout{"Accounts", sizeof(Row), columns};
  // Placeholders count the written columns, not their positions in the record: UserID is the
  // second column but gets :1, because UID is skipped.
  EXPECT_EQ(quillmar::runtime::insertStatement(layout),
            "INSERT INTO Accounts(UserID, Password, DateCreated, Status, EMail, Confirmed, GUID) "
            "values(:1, :2, :3, :4, :5, :6, :7)");
  // The text has no WHERE clause and ends in a space.
  EXPECT_EQ(quillmar::runtime::updateStatement(layout),
            "UPDATE Accounts SET UserID=:1, Password=:2, DateCreated=:3, Status=:4, EMail=:5, "
            "Confirmed=:6, GUID=:7 ");
  EXPECT_EQ(columns[1].width, 33u);
  // 4 bytes of i_UID, 33 and 65 of text make 102, which alignment of the date raises to 104.
  EXPECT_EQ(columns[3].offset, 104u);
}

// Gives the base class a concrete form and sets its error fields directly, so GetError can be
// tested without a connection.
class TestUDClass : public CPq7UDBase {
 public:
  int32_t Execute(void*) override { return 0; }
  int32_t Release(void*) override { return 0; }
  void setError(const char* text) {
    std::snprintf(m_ErrorText, sizeof m_ErrorText, "%s", text);
    m_ErrorCode = 7;
  }
};

TEST(UDBaseTest, GetErrorCutsAndCopiesCarryTheError) {
  TestUDClass object;
  char buffer[16];
  std::memset(buffer, 'Z', sizeof buffer);
  object.GetError(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  object.setError("connection refused by server");
  TestUDClass copy(object);
  // Length 11 holds ten characters and the terminator, which cuts the text right after its first
  // word.
  copy.GetError(buffer, 11);
  EXPECT_STREQ(buffer, "connection");
  TestUDClass assigned;
  // Assignment is checked apart from the copy constructor, since either could lose the error on
  // its own.
  assigned = object;
  assigned.GetError(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "connection refu");
  object.GetError(nullptr, 10);  // no buffer: nothing copied
}

}  // namespace
