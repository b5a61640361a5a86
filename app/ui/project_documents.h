#pragma once

// The project list of the tools (the snippet tool and the Silverlight tool):
// the metadata documents of a project folder, offered by name.

#include <filesystem>

class QComboBox;

namespace quillmar::ui {

// Adds the documents of folder to list: plain files named "*.xml" (letter
// case of the extension ignored) with a name before the extension, skipping
// folders, pipes and other non-files and every name holding "{". Each entry
// shows the file name without its extension and carries the file's own name
// (UTF-8 bytes) as its data, so that the document is opened under the name
// it has. Entries are ordered by name without regard to ASCII letter case,
// names equal but for case by their bytes. Pending window messages run before
// each directory entry is examined. A missing folder adds nothing.
void ListProjectDocuments(const std::filesystem::path& folder, QComboBox& list);

// Lists the documents of folder in list anew, as ListProjectDocuments does,
// so that documents written or removed since the last listing show. The
// document chosen before stays chosen when it is still listed (true);
// otherwise the first entry, if any, is chosen (false). The list's own
// signals of a user's choice (activated) are not sent.
bool RelistProjectDocuments(const std::filesystem::path& folder, QComboBox& list);

}  // namespace quillmar::ui
