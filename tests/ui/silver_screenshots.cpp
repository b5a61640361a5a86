// The Silverlight tool's part of the screenshot program: the tool window in
// each layout and on its two code tabs, and its three dialogs, with the
// tables of the sample database. The window works in a temporary program
// folder of its own (the templates copied from the program's "Data/Silver/",
// the program's project documents, or, when there is none, the sample
// database's document written by the metadata document writer), so that
// nothing of the program folder changes.
#include "silver_screenshots.h"
#include "screenshot_files.h"
#include "screenshot_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "ini/program_files.h"
#include "schema/metadata_document.h"
#include "silver/layout_dm.h"
#include "ui/frm_brenvale.h"
#include "ui/frm_code_params.h"
#include "ui/frm_relations.h"
#include "ui/frm_table_params.h"
#include "ui/layout_frames.h"
#include "test_program.h"

namespace quillmar::screenshots {
namespace {

namespace fs = std::filesystem;
namespace schema = quillmar::schema;
namespace ui = quillmar::ui;

// The tables and views of the sample database (data/Sample/quillmar_sample.sql).
schema::ArrayOfTables sampleModel() {
  // The screenshots below look up Customers, Orders, Employees, CustomerID and EmployeeID as
  // literal text, so renaming one of them here means changing it there too.
  return {
      object("Customers", 'T',
             {field("CustomerID", "varchar", 5, true), field("CompanyName", "varchar", 40),
              field("ContactName", "varchar", 30), field("City", "varchar", 15),
              field("Country", "varchar", 15)}),
      object("Employees", 'T',
             {field("EmployeeID", "integer", 4, true), field("LastName", "varchar", 20),
              field("FirstName", "varchar", 10), field("BirthDate", "datetime", 8),
              field("Salary", "double", 8), field("Active", "boolean", 1)}),
      object("Products", 'T',
             {field("ProductID", "integer", 4, true), field("ProductName", "varchar", 40),
              field("UnitPrice", "decimal", 10), field("UnitsInStock", "smallint", 2),
              field("Discontinued", "boolean", 1)}),
      object("Orders", 'T',
             {field("OrderID", "integer", 4, true), field("CustomerID", "varchar", 5),
              field("EmployeeID", "integer", 4), field("OrderDate", "datetime", 8),
              field("Freight", "double", 8)}),
      object("CustomerCities", 'V',
             {field("CustomerID", "varchar", 5), field("CompanyName", "varchar", 40),
              field("City", "varchar", 15)}),
  };
}

// A program folder of its own: the templates, and the program's documents
// or the sample database's.
fs::path makeProgramFolder() {
  // mkdtemp overwrites the six X's in place with a unique suffix and creates the directory, so the
  // pattern must end in them and be a writable string.
  std::string pattern = (fs::temp_directory_path() / "quillmar-silver-XXXXXX").string();
  // An empty path tells the caller that there is no folder to work in or to remove.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path folder = pattern;
  const fs::path program = ini::programFolder();
  std::error_code error;
  // The recursive copy creates Silver itself but not its parent, so Data has to exist first.
  fs::create_directories(folder / "Data", error);
  fs::copy(program / "Data" / "Silver", folder / "Data" / "Silver", fs::copy_options::recursive, error);
  fs::create_directories(folder / "vntlProjects", error);
  bool anyDocument = false;
  // The iterator is advanced by hand because a range-based for would throw on a read error. If
  // vntlProjects can't be opened, the constructor sets error and the loop body never runs, which
  // leads to the sample document below.
  for (fs::directory_iterator entry(program / "vntlProjects", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_regular_file() && entry->path().extension() == ".xml") {
      // A separate error code keeps one failed copy from ending the loop through its !error
      // condition.
      std::error_code copyError;
      fs::copy_file(entry->path(), folder / "vntlProjects" / entry->path().filename(), copyError);
      anyDocument = anyDocument || !copyError;
    }
  }
  // Reached when no .xml file was copied, whether none was found or every copy failed. The
  // extension test is case-sensitive, so a file ending in .XML doesn't count.
  if (!anyDocument) {
    schema::MetadataDocumentValues values;
    values.DatabaseName = "QuillmarSample";
    values.ServerType = 5;
    values.ServiceName = "SampleService";
    values.ServicePort = "8080";
    int illegalNames = 0;
    schema::WriteMetadataXml(folder / "vntlProjects" / "QuillmarSample.xml", values, sampleModel(),
                             illegalNames);
  }
  return folder;
}

// Answers the next modal dialog with answer, once it is shown.
void answerNextDialog(std::function<void(QWidget&)> answer) {
  // The zero timer fires only when an event loop next runs, which is the dialog's own loop once it
  // is open. The answer must therefore be queued before the call that opens the dialog, since that
  // call doesn't return until the dialog closes.
  QTimer::singleShot(0, [answer = std::move(answer)] {
    if (QWidget* dialog = QApplication::activeModalWidget()) answer(*dialog);
  });
}

}  // namespace

// Returns false when the temporary folder can't be made or when at least one image fails to save;
// a failed image doesn't stop the later ones.
bool saveSilverlightScreenshots(const QDir& out) {
  const fs::path folder = makeProgramFolder();
  if (folder.empty()) return false;
  bool ok = true;
  {
    // The inner block destroys the windows before their folder is removed. Destruction runs in
    // reverse order: options goes before the window it was given, and layout, which both use, goes
    // last.
    silver::TLayoutDM layout;
    ui::TfrmBrenvale window(folder, layout);
    ui::TfrmCodeParams options(folder, layout, &window);

    // Configures the table of the link, choosing the fields in rows.
    const auto configure = [&](const char* link, const char* table, std::vector<int> rows, bool grab) {
      // The answer runs while linkActivated is still being emitted below, so the references to ok
      // and out remain valid.
      answerNextDialog([&ok, &out, table, rows, grab](QWidget& modal) {
        auto* dialog = dynamic_cast<ui::TfrmTableParams*>(&modal);
        if (dialog == nullptr) return;
        dialog->SelectTable(table);
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("VeskGrid"));
        // Rows count from 0, so {0, 1, 3, 4} leaves the third row unticked. The table is selected
        // first because the row numbers refer to its fields.
        for (int row : rows) grid->item(row, ui::TfrmTableParams::kSelectColumn)->setCheckState(Qt::Checked);
        // saveShown stands to the left of && so that it still runs when ok is already false.
        if (grab) ok = saveShown(*dialog, out, QStringLiteral("silver_table_params.png")) && ok;
        dialog->btnOKClick();
      });
      if (auto* label = window.Frame()->findChild<QLabel*>(QString::fromLatin1(link))) {
        // Emitting the label's signal stands in for a user clicking its link.
        emit label->linkActivated(QStringLiteral("configure"));
      }
    };
    window.show();
    letDraw();
    configure("Config1", "Customers", {0, 1, 3, 4}, true);
    configure("Config2", "Orders", {0, 1, 3, 4}, false);
    configure("Config3", "Employees", {1, 2, 3}, false);
    // The relations dialog comes after the three tables are configured, and its answer is queued
    // before btnRelClick opens it.
    answerNextDialog([&ok, &out](QWidget& modal) {
      auto* dialog = dynamic_cast<ui::TfrmRelations*>(&modal);
      if (dialog == nullptr) return;
      auto* related = dialog->findChild<QComboBox*>(QStringLiteral("cbTable2"));
      // findText gives -1 for a missing name, and setting that index clears the choice.
      related->setCurrentIndex(related->findText(QStringLiteral("CustomerID")));
      auto* key = dialog->findChild<QComboBox*>(QStringLiteral("cbTable2b"));
      key->setCurrentIndex(key->findText(QStringLiteral("EmployeeID")));
      ok = saveShown(*dialog, out, QStringLiteral("silver_relations.png")) && ok;
      dialog->btnOKClick();
    });
    window.btnRelClick();

    ok = saveShown(window, out, QStringLiteral("silver_three_tables.png")) && ok;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    pages->setCurrentIndex(1);
    ok = saveShown(window, out, QStringLiteral("silver_xaml.png")) && ok;
    pages->setCurrentIndex(2);
    ok = saveShown(window, out, QStringLiteral("silver_csharp.png")) && ok;
    // Back to the first tab, so that the layout pictures show it and not the code.
    pages->setCurrentIndex(0);
    const std::pair<const char*, const char*> layouts[] = {{"btn2H", "silver_master_details.png"},
                                                           {"btn2V", "silver_master_details_v.png"},
                                                           {"btn1T", "silver_single_table.png"}};
    for (const auto& [button, image] : layouts) {
      // click() runs the connected slots before it returns, so the picture is taken after the
      // layout has switched.
      window.findChild<QToolButton*>(QString::fromLatin1(button))->click();
      ok = saveShown(window, out, QString::fromLatin1(image)) && ok;
    }
    ok = saveShown(options, out, QStringLiteral("silver_code_options.png")) && ok;
  }
  std::error_code ignored;
  // A folder that can't be removed doesn't change the result, which depends on the images alone.
  fs::remove_all(folder, ignored);
  return ok;
}

}  // namespace quillmar::screenshots
