// Read-only rich-text boxes that show the program's ".rtf" help pages.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rtf/rtf_reader.h"

class QTextEdit;

namespace quillmar::ui {

class TGUI;

// A help page that cannot be read; the text names the file and the reason.
class HelpPageError : public std::runtime_error {
 public:
  HelpPageError(const std::string& message, std::filesystem::path file, std::string reason)
      : std::runtime_error(message), m_file(std::move(file)), m_reason(std::move(reason)) {}
  const std::filesystem::path& file() const noexcept { return m_file; }
  // The system's reason ("No such file or directory").
  const std::string& reason() const noexcept { return m_reason; }

 private:
  std::filesystem::path m_file;
  std::string m_reason;
};

// Replaces the box's text by the document's paragraphs and formats.
void showRtfDocument(QTextEdit& box, const rtf::Document& document);

// Empties the box, then reads the file and shows it. Throws HelpPageError
// ("Cannot open file "<path>". <reason>") when the file cannot be read; the
// box then stays empty.
void LoadRtfFile(QTextEdit& box, const std::filesystem::path& file);

// LoadRtfFile; a page that cannot be read is explained in a message that
// names it (what), shows its path and offers to copy it (through gui, as
// ExplainNotOpened), and the box stays empty.
void LoadHelpPageOrExplain(QTextEdit& box, const std::filesystem::path& file, std::string_view what,
                           TGUI* gui = nullptr);

}  // namespace quillmar::ui
