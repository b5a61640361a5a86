// Read-only rich-text boxes that show the program's ".rtf" help pages.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "rtf/rtf_reader.h"

class QTextEdit;

namespace quillmar::ui {

// A help page that cannot be read; the text names the file and the reason.
class HelpPageError : public std::runtime_error {
 public:
  explicit HelpPageError(const std::string& message) : std::runtime_error(message) {}
};

// Replaces the box's text by the document's paragraphs and formats.
void showRtfDocument(QTextEdit& box, const rtf::Document& document);

// Empties the box, then reads the file and shows it. Throws HelpPageError
// ("Cannot open file "<path>". <reason>") when the file cannot be read; the
// box then stays empty.
void LoadRtfFile(QTextEdit& box, const std::filesystem::path& file);

}  // namespace quillmar::ui
