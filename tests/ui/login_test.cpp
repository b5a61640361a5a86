/*
 * Drives the login dialog by its named controls and checks its defaults, the rules for switching
 * the server type, the ini file it saves and the values it hands on. Each test prepares the files
 * of its own program folder first and creates the dialog afterwards, since the dialog takes up the
 * stored login and the data sources when it is built. LoginTest works on a dialog alone;
 * LoginOkTest starts the program as well and follows the login from the OK button through the data
 * module's metadata into the connection library.
 */
#include "ui/frm_login.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <sys/stat.h>

#include "cipher/cipher_error.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "ini/ini_file.h"
#include "pq7/pq7_runtime.h"
#include "qt_test_support.h"
#include "test_program.h"
#include "ui/computer_name.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

using quillmar::ini::IniFile;
using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;
namespace ui = quillmar::ui;

// Written to the settings file for the dialog and also passed straight to the cipher functions, so
// a test can work out the stored password independently.
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";

class LoginTest : public ::testing::Test {
 protected:
  // Removes the environment variable so that the key comes from the settings file, and points both
  // ODBC variables into the folder so that the data sources of the machine running the test do not
  // appear in the list.
  void SetUp() override {
    ::unsetenv("QUILLMAR_CIPHER_KEY");
    folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey + "\n");
    // The data sources of this test only: a user odbc.ini of its own and an
    // empty system folder.
    std::filesystem::create_directories(folder.path() / "odbcsys");
    folder.write("odbcsys/odbc.ini", "");
    folder.write("odbcsys/odbcinst.ini", "");
    ::setenv("ODBCSYSINI", (folder.path() / "odbcsys").c_str(), 1);
    // Without any section the source list stays empty; a test that needs sources calls
    // writeOdbcIni again before it creates the dialog.
    writeOdbcIni("");
  }

  // setenv copies the path, so the temporary that write returns may end with this statement.
  void writeOdbcIni(const std::string& content) {
    ::setenv("ODBCINI", folder.write("odbc.ini", content).c_str(), 1);
  }

  // A login dialog alone, as created at start-up.
  std::unique_ptr<ui::TfrmLogin> createLogin() { return std::make_unique<ui::TfrmLogin>(folder.paths()); }

  // Finds a control by object name and type; both must match. ASSERT_NE cannot be used in a
  // function that returns a value, so a missing control is reported by name and null is returned.
  template <typename T>
  static T* control(const ui::TfrmLogin& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QString serverText(const ui::TfrmLogin& d) { return control<QLineEdit>(d, "edtServerIP")->text(); }
  static void chooseType(const ui::TfrmLogin& d, int index) {
    control<QComboBox>(d, "cbServerType")->setCurrentIndex(index);
  }
  // Asks isHidden because isVisible is false for every control while the dialog itself is not on
  // screen, as in most of these tests.
  static bool shown(const ui::TfrmLogin& d, const char* name) {
    return !control<QWidget>(d, name)->isHidden();
  }

  // gtest builds a new fixture object for each test, so no two tests share this one.
  ProgramFolder folder;
  const QString computer = QString::fromStdString(ui::GetComputerNameString());
};

// No ini file has been written here, so the dialog shows what it offers by itself: type 1 and the
// computer name as server.
TEST_F(LoginTest, FirstStartDefaults) {
  const auto login = createLogin();
  EXPECT_EQ(login->windowTitle(), "SQL Server Login");
  auto* types = control<QComboBox>(*login, "cbServerType");
  std::vector<QString> items;
  for (int i = 0; i < types->count(); ++i) items.push_back(types->itemText(i));
  EXPECT_EQ(items, (std::vector<QString>{"MS SQL2000", "MS SQL2005", "MySQL", "Oracle", "IBM DB2 ",
                                         "Access Database (ODBC DSN)"}));
  EXPECT_EQ(types->currentIndex(), 1);
  // An empty name would make the comparison below pass for an empty server box.
  ASSERT_FALSE(computer.isEmpty());
  EXPECT_EQ(serverText(*login), computer);
  EXPECT_EQ(control<QLineEdit>(*login, "edtUserID")->text(), "");
  auto* password = control<QLineEdit>(*login, "edtPassword");
  EXPECT_EQ(password->text(), "");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // Typing stops at 32 and 16 characters (a limit on typing only, see
  // StoredLoginLongerThanTheTypingLimitsIsUsedWhole).
  login->show();
  // keyClicks sends key events as a person's typing would, so the limits apply: of 40 characters
  // 32 stay, of 20 characters 16 stay.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
  QTest::keyClicks(control<QLineEdit>(*login, "edtUserID"), QString(40, QLatin1Char('u')));
  EXPECT_EQ(control<QLineEdit>(*login, "edtUserID")->text(), QString(32, QLatin1Char('u')));
  QTest::keyClicks(password, QString(20, QLatin1Char('p')));
  EXPECT_EQ(password->text(), QString(16, QLatin1Char('p')));
  control<QLineEdit>(*login, "edtUserID")->clear();
  password->clear();
  login->hide();
  EXPECT_FALSE(shown(*login, "edtOracleSID"));
  EXPECT_FALSE(shown(*login, "lblOracleSID"));
  EXPECT_FALSE(shown(*login, "cbODBC"));
  EXPECT_TRUE(shown(*login, "edtServerIP"));
  EXPECT_TRUE(shown(*login, "btnComputerName"));
  EXPECT_TRUE(control<QPushButton>(*login, "btnOK")->isEnabled());
}

// Each step starts from the text the previous one left, so the order of the table matters. Types 0
// and 2 empty the box only if it holds the computer name, type 1 fills it only if it is empty, and
// types 3 and 4 leave it as it is.
TEST_F(LoginTest, TypeSwitchingRules) {
  const auto login = createLogin();
  struct Step {
    int type;  // -1: type a server name instead
    QString typed;
    QString expected;
  };
  // The new dialog stands at type 1 with the computer name, so the first step is a real change;
  // choosing the current index again would send no change signal.
  const std::vector<Step> steps = {
      {0, {}, ""},        // SQL2000 empties the computer name
      {1, {}, computer},  // SQL2005 refills an empty box
      {2, {}, ""},        // MySQL empties the computer name too
      {3, {}, ""},        // Oracle leaves the box alone
      {1, {}, computer},   {-1, "dbserver", "dbserver"},
      {0, {}, "dbserver"},  // another name is left alone by both
      {1, {}, "dbserver"}, {4, {}, "dbserver"},
  };
  for (const Step& step : steps) {
    if (step.type < 0) {
      control<QLineEdit>(*login, "edtServerIP")->setText(step.typed);
    } else {
      chooseType(*login, step.type);
    }
    EXPECT_EQ(serverText(*login), step.expected) << "type " << step.type;
  }
  // The computer-name button puts the name back.
  control<QToolButton>(*login, "btnComputerName")->click();
  EXPECT_EQ(serverText(*login), computer);
}

// Of five sections three are listed, in file order. ServerSource names a server and NoDatabase has
// no database, so both are left out, while AccessFile is taken by its DBQ entry although the test
// creates no such file.
TEST_F(LoginTest, OracleAndOdbcControlsWithTheDataSourcesOfOdbcIni) {
  folder.write("sample.db", "");
  folder.write("other.sqlite", "");
  writeOdbcIni("[SampleFile]\nDriver=SQLite3\nDatabase=" + (folder.path() / "sample.db").string() +
               "\n\n[ServerSource]\nDriver=PostgreSQL\nServername=127.0.0."
               "1\nDatabase=quillmar_test\n\n"
               "[AccessFile]\nDriver=MDBTools\nDBQ=/data/orders.mdb\n\n"
               "[NoDatabase]\nDriver=SQLite3\n\n"
               "[OtherFile]\nDriver=SQLite3\nDatabase=" +
               (folder.path() / "other.sqlite").string() + "\n");
  const auto login = createLogin();
  auto* sources = control<QComboBox>(*login, "cbODBC");
  // Read before any type is chosen: the list is filled when the dialog is created, not when its
  // box appears.
  std::vector<QString> names;
  for (int i = 0; i < sources->count(); ++i) names.push_back(sources->itemText(i));
  EXPECT_EQ(names, (std::vector<QString>{"SampleFile", "AccessFile", "OtherFile"}));
  EXPECT_EQ(sources->currentText(), "OtherFile");  // the last one found
  EXPECT_FALSE(sources->itemIcon(0).isNull());

  chooseType(*login, 3);
  EXPECT_TRUE(shown(*login, "lblOracleSID"));
  EXPECT_TRUE(shown(*login, "edtOracleSID"));
  EXPECT_EQ(control<QLineEdit>(*login, "edtOracleSID")->text(), "XE");
  EXPECT_TRUE(shown(*login, "edtServerIP"));
  EXPECT_FALSE(shown(*login, "cbODBC"));

  // Type 5 replaces the server row with the source list. OK stays on because the list has entries;
  // the next test covers the empty list.
  chooseType(*login, 5);
  EXPECT_FALSE(shown(*login, "edtOracleSID"));
  EXPECT_FALSE(shown(*login, "lblServerIP"));
  EXPECT_FALSE(shown(*login, "edtServerIP"));
  EXPECT_FALSE(shown(*login, "btnComputerName"));
  EXPECT_TRUE(shown(*login, "lblODBC"));
  EXPECT_TRUE(shown(*login, "cbODBC"));
  EXPECT_TRUE(control<QPushButton>(*login, "btnOK")->isEnabled());

  // Going straight from type 5 to type 4 must bring the server box back without the Oracle row.
  chooseType(*login, 4);
  EXPECT_FALSE(shown(*login, "cbODBC"));
  EXPECT_FALSE(shown(*login, "edtOracleSID"));
  EXPECT_TRUE(shown(*login, "edtServerIP"));
}

TEST_F(LoginTest, WithoutDataSourcesOkIsOffForTheAccessTypeOnly) {
  const auto login = createLogin();
  EXPECT_EQ(control<QComboBox>(*login, "cbODBC")->count(), 0);
  EXPECT_TRUE(control<QPushButton>(*login, "btnOK")->isEnabled());
  chooseType(*login, 5);
  EXPECT_FALSE(control<QPushButton>(*login, "btnOK")->isEnabled());
  // Leaving type 5 must switch OK on again, since the empty source list matters to that type
  // alone.
  chooseType(*login, 2);
  EXPECT_TRUE(control<QPushButton>(*login, "btnOK")->isEnabled());
}

// Saves with one dialog and reads back with a second one, so the values can only have come through
// the ini file. Each case overwrites the login of the case before.
TEST_F(LoginTest, PasswordRoundTripThroughTheIniFile) {
  struct Case {
    QString typed;
    QString readBack;
  };
  const std::vector<Case> cases = {
      {"secret", "secret"},
      {"  padded  ", "padded"},                  // the decryption trims
      {"exactly16chars!!", "exactly16chars!!"},  // 16 characters whole
      {"in ner", "in ner"},
  };
  for (const Case& c : cases) {
    {
      const auto login = createLogin();
      chooseType(*login, 2);
      control<QLineEdit>(*login, "edtServerIP")->setText("db.example");
      control<QLineEdit>(*login, "edtUserID")->setText("sa");
      control<QLineEdit>(*login, "edtPassword")->setText(c.typed);
      login->SaveUserData();
    }
    IniFile ini(folder.paths().iniFile);
    EXPECT_EQ(ini.ReadString("LOGIN", "DatabaseType", ""), "2");
    EXPECT_EQ(ini.ReadString("LOGIN", "SERVER_IP", ""), "db.example");
    EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), "sa");
    const std::string stored = ini.ReadString("LOGIN", "Password", "");
    // The text is encrypted as typed, blanks included; only reading it back turns "  padded  "
    // into "padded". Comparing for equality works because the same text and key give the same
    // result each time.
    EXPECT_EQ(stored, quillmar::cipher::Escape(quillmar::cipher::EncryptString(c.typed.toStdString(), kKey)));
    // Searches for the trimmed text, so that a password stored readable but without its outer
    // blanks would be noticed too.
    EXPECT_EQ(stored.find(c.typed.trimmed().toStdString()), std::string::npos);

    const auto again = createLogin();
    EXPECT_EQ(control<QComboBox>(*again, "cbServerType")->currentIndex(), 2);
    EXPECT_EQ(serverText(*again), "db.example");
    EXPECT_EQ(control<QLineEdit>(*again, "edtUserID")->text(), "sa");
    EXPECT_EQ(control<QLineEdit>(*again, "edtPassword")->text(), c.readBack);
  }
}

// When decryption fails the dialog falls back to the raw ini value, from before unescaping: the
// box shows "plain%41text", not "plainAtext".
TEST_F(LoginTest, StoredPasswordThatDoesNotDecryptIsShownAsStored) {
  folder.write("vordex.ini",
               "[LOGIN]\nDatabaseType=0\nSERVER_IP=host1\nUserID="
               "u\nPassword=plain%41text\n");
  const auto login = createLogin();
  EXPECT_EQ(control<QLineEdit>(*login, "edtPassword")->text(), "plain%41text");
  EXPECT_EQ(control<QComboBox>(*login, "cbServerType")->currentIndex(), 0);
  EXPECT_EQ(serverText(*login), "host1");
}

// Lines that are no key and value pair are skipped, and section and key names match in any case:
// [login] and userid are found. The UserID under [other] must not replace the one read from the
// login section.
TEST_F(LoginTest, GarbageLinesAndBadTypes) {
  struct Case {
    std::string databaseType;
    int index;
  };
  // Text that is no number, or nothing at all, gives the default index 1. A number outside 0 to 5
  // selects no type, which the combo box reports as -1.
  const std::vector<Case> cases = {{"abc", 1}, {"9", -1}, {"-1", -1}, {"6", -1}, {"5", 5}, {"", 1}};
  for (const Case& c : cases) {
    folder.write("vordex.ini", "junk before\n[login]\nnot a key\n= no name\nDatabaseType=" + c.databaseType +
                                   "\nuserid=me\n[other]\nUserID=wrong\n");
    const auto login = createLogin();
    EXPECT_EQ(control<QComboBox>(*login, "cbServerType")->currentIndex(), c.index) << c.databaseType;
    EXPECT_EQ(control<QLineEdit>(*login, "edtUserID")->text(), "me");
    // The file has no SERVER_IP, so the computer name is offered even when no type is selected;
    // types 0 and 2 would empty the box.
    EXPECT_EQ(serverText(*login), c.index == 0 || c.index == 2 ? QString() : computer);
  }
}

// Replaces the settings file from SetUp with one that has no key. Saving must then throw rather
// than store the password in readable form.
TEST_F(LoginTest, WithoutCipherKeyThePasswordIsNeverStored) {
  folder.write("Quillmar.settings", "[Settings]\n");
  const auto login = createLogin();
  control<QLineEdit>(*login, "edtUserID")->setText("sa");
  control<QLineEdit>(*login, "edtPassword")->setText("secret");
  EXPECT_THROW(login->SaveUserData(), quillmar::cipher::CipherError);
  IniFile ini(folder.paths().iniFile);
  // The other three values are written before the error, so a failed save still remembers the
  // type, server and user.
  EXPECT_EQ(ini.ReadSection("LOGIN"), (std::vector<std::string>{"DatabaseType", "SERVER_IP", "UserID"}));
}

// Ann's password must not stay behind next to bob's name when bob's own cannot be encrypted, or
// the next start would offer the two together.
TEST_F(LoginTest, StalePasswordIsRemovedWhenTheNewOneCannotBeStored) {
  {
    const auto login = createLogin();
    control<QLineEdit>(*login, "edtUserID")->setText("ann");
    control<QLineEdit>(*login, "edtPassword")->setText("anns secret");
    login->SaveUserData();
  }
  // Makes sure there is a stored password to remove; otherwise the later checks would prove
  // nothing.
  ASSERT_TRUE(IniFile(folder.paths().iniFile).ValueExists("LOGIN", "Password"));
  // The key is gone by the time the next login is saved.
  folder.write("Quillmar.settings", "[Settings]\n");
  {
    const auto login = createLogin();
    control<QLineEdit>(*login, "edtUserID")->setText("bob");
    control<QLineEdit>(*login, "edtPassword")->setText("bobs secret");
    // Caught by hand instead of with EXPECT_THROW because the message is compared as well. It has
    // to name the settings file and say what became of the old password.
    try {
      login->SaveUserData();
      FAIL() << "no error";
    } catch (const quillmar::cipher::CipherError& e) {
      EXPECT_EQ(std::string(e.what()),
                "No cipher key is configured: set the environment variable "
                "QUILLMAR_CIPHER_KEY or the key "
                "CipherKey "
                "in section [Settings] of \"" +
                    (folder.path() / "Quillmar.settings").string() +
                    "\". The password was not stored; the one stored before "
                    "was removed.");
    }
  }
  IniFile ini(folder.paths().iniFile);
  EXPECT_EQ(ini.ReadSection("LOGIN"), (std::vector<std::string>{"DatabaseType", "SERVER_IP", "UserID"}));
  EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), "bob");
  // The next start offers no password at all, not ann's.
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey + "\n");
  // With the key back in place a leftover password would decrypt and be shown, so an empty box
  // proves that it is gone.
  const auto again = createLogin();
  EXPECT_EQ(control<QLineEdit>(*again, "edtPassword")->text(), "");
}

// Under a mask of 022 an ordinary new file would get at most 0644, so 0600 can only come from the
// program. The mask belongs to the whole process and is put back for the tests that follow.
TEST_F(LoginTest, IniFileWithThePasswordIsCreatedForItsOwnerOnly) {
  const mode_t previous = ::umask(022);
  {
    const auto login = createLogin();
    control<QLineEdit>(*login, "edtPassword")->setText("secret");
    login->SaveUserData();
  }
  ::umask(previous);
  EXPECT_EQ(std::filesystem::status(folder.paths().iniFile).permissions(), std::filesystem::perms(0600));
}

// The box shows one asterisk for each character, the blank included, so "pa ss" gives five; text()
// still returns the real password.
TEST_F(LoginTest, PasswordIsMaskedWithAsterisks) {
  const auto login = createLogin();
  auto* password = control<QLineEdit>(*login, "edtPassword");
  password->setText(QStringLiteral("pa ss"));
  EXPECT_EQ(password->displayText(), "*****");
  EXPECT_EQ(password->text(), "pa ss");
}

TEST_F(LoginTest, DialogFollowsTheShownControlsAndKeepsItsFieldsInPlace) {
  const auto login = createLogin();
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
  // Qt posts layout changes as events, so sizes and positions are current only after these have
  // been delivered. Measuring right after chooseType could still give the old layout.
  const auto settle = [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  };
  // Maps to the dialog's own coordinates, because x() alone would be relative to whichever parent
  // holds the control.
  const auto fieldLeft = [&](const char* name) {
    return control<QWidget>(*login, name)->mapTo(login.get(), QPoint()).x();
  };
  chooseType(*login, 1);
  settle();
  const QSize plain = login->size();
  const int userLeft = fieldLeft("edtUserID");
  const int typeLeft = fieldLeft("cbServerType");

  chooseType(*login, 3);  // the Oracle row appears
  settle();
  EXPECT_GT(login->height(), plain.height());
  EXPECT_EQ(fieldLeft("edtOracleSID"), userLeft);
  chooseType(*login, 1);
  settle();
  // The height must shrink back exactly, or the dialog would grow with each visit to the Oracle
  // type.
  EXPECT_EQ(login->size(), plain);

  chooseType(*login, 5);  // the server label, the widest one, goes
  settle();
  // The column of fields must not slide left when the widest label is hidden; the source list
  // takes the same column.
  EXPECT_EQ(fieldLeft("edtUserID"), userLeft);
  EXPECT_EQ(fieldLeft("cbServerType"), typeLeft);
  EXPECT_EQ(fieldLeft("cbODBC"), userLeft);
  chooseType(*login, 1);
  settle();
  EXPECT_EQ(login->size(), plain);
  EXPECT_EQ(fieldLeft("edtUserID"), userLeft);
  login->hide();
}

// OK with the whole program started: the login reaches the data module's
// connection set-up and the metadata library.
class LoginOkTest : public LoginTest {
 protected:
  // Runs the base set-up first, then writes the scripts, and starts the program last so that it
  // finds the settings and scripts in place. Each script's text names its kind and folder, which
  // lets a test tell which file was read. MSSQL gets no folder, for the case of missing scripts.
  void SetUp() override {
    LoginTest::SetUp();
    for (const char* type : {"MSSQL2005", "MySQL"}) {
      std::filesystem::create_directories(folder.path() / "Metadata" / type);
      for (const char* script : {"Databases", "Tables", "Views", "PK", "Columns"}) {
        folder.write(std::string("Metadata/") + type + "/" + script + ".sql",
                     std::string(script) + " of " + type);
      }
    }
    m_startup = quillmar::testing::TestStartup::started(folder.paths());
  }
  // Drops the started program before the fixture, and with it the program folder, is destroyed.
  void TearDown() override { m_startup.reset(); }

  // Asks the library for the parameters it currently holds, so a test sees what really reached it
  // and not what the dialog believes it passed on. The structure is zeroed first, so a field the
  // library leaves alone does not hold garbage.
  static pq7_connection_t libraryConnection() {
    pq7_connection_t connection{};
    pq7_get_connection_param(&connection);
    return connection;
  }

 private:
  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
};

TEST_F(LoginOkTest, OkHandsTheLoginToConnectMetadata) {
  struct Case {
    int type;
    int client;
    int is2005;
    std::string scriptFolder;  // under the program folder; empty: none
    bool reportsMissingScripts;
  };
  // Types 0 and 1 share client code 3 and differ only in the 2005 flag. Type 5 has no script
  // folder, so nothing is reported missing for it.
  const std::vector<Case> cases = {
      {1, 3, 1, "Metadata/MSSQL2005/", false},
      {2, 9, 0, "Metadata/MySQL/", false},
      {0, 3, 0, "Metadata/MSSQL/", true},  // no scripts for SQL Server 2000 in this folder
      {5, 1, 0, "", false},
  };
  // The program's own dialog is used for every case, so its state carries over from one case to
  // the next.
  ui::TfrmLogin& login = *quillmar::testing::program().login();
  for (const Case& c : cases) {
    // The type comes first, because choosing it can change the server box and switches OK off for
    // type 5 here.
    chooseType(login, c.type);
    control<QLineEdit>(login, "edtServerIP")->setText("db.example");
    control<QLineEdit>(login, "edtUserID")->setText("sa");
    control<QLineEdit>(login, "edtPassword")->setText("pw");
    control<QLineEdit>(login, "edtOracleSID")->setText("ORCL");
    // Clears the Accepted left by the previous case; otherwise the check after the click would
    // pass even if OK did nothing.
    login.setResult(QDialog::Rejected);
    ModalWatcher watcher;
    // This folder has no ODBC data source, which keeps OK off for the Access
    // type; the hand-over itself is the same for every type.
    control<QPushButton>(login, "btnOK")->setEnabled(true);
    control<QPushButton>(login, "btnOK")->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.ClientCode(), c.client);
    EXPECT_EQ(login.Is2005(), c.is2005);
    EXPECT_EQ(login.ServerText(), "db.example");
    EXPECT_EQ(login.LoginName(), "sa");
    EXPECT_EQ(login.Password(), "pw");
    EXPECT_EQ(login.OracleSID(), "ORCL");

    const auto& metadata = quillmar::testing::program().dataModule()->metadata();
    EXPECT_EQ(metadata.ClientCode(), c.client);
    EXPECT_EQ(metadata.Is2005(), c.is2005);
    EXPECT_EQ(metadata.DbUserID(), "sa");
    EXPECT_EQ(metadata.DbPassword(), "pw");
    EXPECT_EQ(metadata.DbHost(), "db.example");
    EXPECT_EQ(metadata.ScriptFolder(),
              c.scriptFolder.empty() ? "" : (folder.path() / c.scriptFolder).string());
    if (c.type == 1) {
      // The file holds the line without an ending; the loaded script has CR LF added.
      EXPECT_EQ(metadata.TablesScript(), "Tables of MSSQL2005\r\n");
    }

    const pq7_connection_t connection = libraryConnection();
    // The library gets the server text followed by "@". For client 1 the string is empty, although
    // the server box was filled.
    EXPECT_EQ(std::string(connection.db_string), c.client == 1 ? "" : "db.example@");
    EXPECT_EQ(std::string(connection.user_id), "sa");
    EXPECT_EQ(std::string(connection.password), "pw");
    EXPECT_EQ(connection.client, c.client);

    // All the MSSQL scripts are absent, yet only the first, Databases.sql, is reported, in a
    // single box. The login is accepted all the same.
    if (c.reportsMissingScripts) {
      ASSERT_EQ(watcher.seen().size(), 1u);
      EXPECT_EQ(watcher.seen()[0].text.toStdString(),
                "Cannot open file \"" + (folder.path() / "Metadata/MSSQL/Databases.sql").string() + "\"");
    } else {
      EXPECT_TRUE(watcher.seen().empty());
    }
  }
}

// The boxes' limits (login name 32, password 16 characters) bind typing
// only: a stored login of any length is shown, used and stored back whole.
TEST_F(LoginOkTest, StoredLoginLongerThanTheTypingLimitsIsUsedWhole) {
  struct Case {
    std::string userId;
    std::string password;
    // What typing "xy" at the end of each box leaves.
    std::string typedUserId;
    std::string typedPassword;
  };
  // 24 letters and the 16 characters of "@example.invalid" make 40, which is 8 past the typing
  // limit.
  const std::string user40 = std::string(24, 'u') + "@example.invalid";
  // Both keys are dropped when a box is at or past its limit. One short of it, "x" still fits and
  // "y" is dropped: 31 becomes 32 and 15 becomes 16.
  const std::vector<Case> cases = {
      {user40, "pass-word-of-20-char", user40, "pass-word-of-20-char"},  // past both limits
      {std::string(32, 'a'), "sixteen-chars-pw", std::string(32, 'a'), "sixteen-chars-pw"},       // at them
      {std::string(31, 'b'), "fifteen-chars-p", std::string(31, 'b') + "x", "fifteen-chars-px"},  // one short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userId + " / " + c.password);
    // Stores the password in the same encrypted and escaped form that SaveUserData writes, so the
    // dialog can decrypt it.
    folder.write("vordex.ini",
                 "[LOGIN]\nDatabaseType=2\nSERVER_IP=db.example\nUserID=" + c.userId + "\nPassword=" +
                     quillmar::cipher::Escape(quillmar::cipher::EncryptString(c.password, kKey)) + "\n");
    // A new dialog is needed because the program's own was built before this ini file was written.
    // Unlike createLogin it is given the program, so that OK reaches the data module.
    const auto login = std::make_unique<ui::TfrmLogin>(folder.paths(), nullptr, quillmar::testing::program());
    login->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
    auto* userId = control<QLineEdit>(*login, "edtUserID");
    auto* password = control<QLineEdit>(*login, "edtPassword");
    EXPECT_EQ(userId->text().toStdString(), c.userId);
    EXPECT_EQ(password->text().toStdString(), c.password);
    QTest::keyClicks(userId, "xy");
    QTest::keyClicks(password, "xy");
    EXPECT_EQ(userId->text().toStdString(), c.typedUserId);
    EXPECT_EQ(password->text().toStdString(), c.typedPassword);

    ModalWatcher watcher;
    control<QPushButton>(*login, "btnOK")->click();
    EXPECT_EQ(login->LoginName(), c.typedUserId);
    EXPECT_EQ(login->Password(), c.typedPassword);
    EXPECT_EQ(quillmar::testing::program().dataModule()->metadata().DbUserID(), c.typedUserId);
    EXPECT_EQ(quillmar::testing::program().dataModule()->metadata().DbPassword(), c.typedPassword);
    EXPECT_EQ(std::string(libraryConnection().user_id), c.typedUserId);
    EXPECT_EQ(std::string(libraryConnection().password), c.typedPassword);
    // Type 2 is MySQL, whose scripts SetUp wrote, so no missing file may be reported.
    EXPECT_TRUE(watcher.seen().empty());

    login->SaveUserData();
    const IniFile ini(folder.paths().iniFile);
    EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), c.typedUserId);
    // Decrypts the stored value, which shows that saving did not cut the password to the 16
    // characters of the typing limit.
    EXPECT_EQ(quillmar::cipher::DecryptString(
                  quillmar::cipher::Unescape(ini.ReadString("LOGIN", "Password", "")), kKey),
              c.typedPassword);
    login->hide();
  }
}

// With no type selected OK passes on the client code of the last login: 0 before there was one,
// then 9 after MySQL was chosen and confirmed.
TEST_F(LoginOkTest, NoTypeSelectedPassesThePreviousClientCode) {
  ui::TfrmLogin& login = *quillmar::testing::program().login();
  chooseType(login, -1);
  ModalWatcher watcher;
  control<QPushButton>(login, "btnOK")->click();
  EXPECT_EQ(login.ClientCode(), 0);  // none before
  EXPECT_EQ(quillmar::testing::program().dataModule()->metadata().ClientCode(), 0);
  chooseType(login, 2);
  control<QPushButton>(login, "btnOK")->click();
  chooseType(login, -1);
  control<QPushButton>(login, "btnOK")->click();
  EXPECT_EQ(login.ClientCode(), 9);
  EXPECT_EQ(login.Is2005(), 0);
  // The kept code must reach the library as well, not only the dialog.
  EXPECT_EQ(libraryConnection().client, 9);
}

}  // namespace
