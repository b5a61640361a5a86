#include "project_documents.h"

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/ascii.h"

namespace quillmar::ui {

namespace {

// A file name ending with ".xml" in any letter case, with a name before it.
bool isDocumentName(std::string_view name) {
  return name.size() > 4 && ascii::equalsIgnoringCase(name.substr(name.size() - 4), ".xml");
}

}  // namespace

void ListProjectDocuments(const std::filesystem::path& folder, QComboBox& list) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    QCoreApplication::processEvents();
    const std::string name = entry->path().filename().string();
    // Only plain files are documents: a folder, a pipe or a device named
    // like one is skipped (opening a pipe to read it waits for a writer).
    std::error_code kindError;
    if (!entry->is_regular_file(kindError) || !isDocumentName(name)) continue;
    if (name.find('{') != std::string::npos) continue;
    names.push_back(name);
  }
  // The system lists a folder in no particular order; the names give one.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ascii::lowered(a);
    const std::string lb = ascii::lowered(b);
    return la != lb ? la < lb : a < b;
  });
  for (const std::string& name : names) {
    list.addItem(QString::fromStdString(name.substr(0, name.size() - 4)),
                 QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  }
}

bool RelistProjectDocuments(const std::filesystem::path& folder, QComboBox& list) {
  const QVariant chosen = list.currentIndex() >= 0 ? list.currentData() : QVariant();
  list.clear();
  ListProjectDocuments(folder, list);
  const int kept = chosen.isValid() ? list.findData(chosen) : -1;
  list.setCurrentIndex(kept >= 0 ? kept : (list.count() > 0 ? 0 : -1));
  return kept >= 0;
}

}  // namespace quillmar::ui
