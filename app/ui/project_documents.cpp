/*
 * Fills a combo box with the project documents of a folder. Each entry shows the name without its
 * extension and carries the full file name as data, which is how relisting finds the earlier
 * choice again.
 */
#include "project_documents.h"

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder_files.h"
#include "text/ascii.h"

namespace quillmar::ui {

namespace {

// A file name ending with ".xml" in any letter case, with a name before it.
bool isDocumentName(std::string_view name) {
  // The length check rejects a bare ".xml" and keeps the subtraction from going below zero.
  return name.size() > 4 && ascii::equalsIgnoringCase(name.substr(name.size() - 4), ".xml");
}

}  // namespace

void ListProjectDocuments(const std::filesystem::path& folder, QComboBox& list) {
  const std::vector<std::string> names = files::ListPlainFiles(
      folder,
      [](std::string_view name) { return isDocumentName(name) && name.find('{') == std::string_view::npos; },
      [] { QCoreApplication::processEvents(); });
  for (const std::string& name : names) {
    list.addItem(QString::fromStdString(name.substr(0, name.size() - 4)),
                 QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  }
}

bool RelistProjectDocuments(const std::filesystem::path& folder, QComboBox& list) {
  // Read before clear(), which drops the entries and their data.
  const QVariant chosen = list.currentIndex() >= 0 ? list.currentData() : QVariant();
  list.clear();
  ListProjectDocuments(folder, list);
  const int kept = chosen.isValid() ? list.findData(chosen) : -1;
  // Falls back to the first entry, or to none in an empty list; the result tells whether the old
  // choice survived.
  list.setCurrentIndex(kept >= 0 ? kept : (list.count() > 0 ? 0 : -1));
  return kept >= 0;
}

}  // namespace quillmar::ui
