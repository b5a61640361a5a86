/*
 * Turns parsed RTF into the contents of a text box and reports pages that cannot be read.
 * LoadHelpPageOrExplain calls LoadRtfFile, which reads the whole file, has it parsed and passes
 * the result to showRtfDocument. Open and read failures travel up as HelpPageError and become a
 * message; other exceptions pass through.
 */
#include "rich_text_box.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QFile>
#include <system_error>

#include "open_or_explain.h"

namespace quillmar::ui {
namespace {

QTextCharFormat charFormatOf(const rtf::CharFormat& format) {
  QTextCharFormat result;
  result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  result.setFontItalic(format.italic);
  result.setFontUnderline(format.underline);
  // Run sizes count half points: 25 gives 12.5 pt, which integer division would cut to 12.
  result.setFontPointSize(format.fontSize / 2.0);
  return result;
}

}  // namespace

void showRtfDocument(QTextEdit& box, const rtf::Document& document) {
  box.clear();
  QTextCursor cursor(box.document());
  bool first = true;
  for (const rtf::Paragraph& paragraph : document.paragraphs) {
    // A cleared document already has one empty block, which takes the first paragraph; inserting a
    // block there too would leave a blank line on top.
    if (!first) cursor.insertBlock();
    first = false;
    for (const rtf::Run& run : paragraph.runs) {
      QString text = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
      // A line break inside a paragraph.
      text.replace(QLatin1Char('\n'), QChar::LineSeparator);
      cursor.insertText(text, charFormatOf(run.format));
    }
  }
  box.moveCursor(QTextCursor::Start);
}

void LoadRtfFile(QTextEdit& box, const std::filesystem::path& file) {
  box.clear();
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly)) {
    const std::string reason = in.errorString().toStdString();
    throw HelpPageError("Cannot open file \"" + file.string() + "\". " + reason, file, reason);
  }
  const QByteArray content = in.readAll();
  // readAll does not throw and may return part of the data, so the error state has to be asked
  // for.
  if (in.error() != QFileDevice::NoError) {
    const std::string reason = in.errorString().toStdString();
    throw HelpPageError("Cannot read file \"" + file.string() + "\". " + reason, file, reason);
  }
  showRtfDocument(
      box, rtf::ReadRtf(std::string_view(content.constData(), static_cast<std::size_t>(content.size()))));
}

void LoadHelpPageOrExplain(QTextEdit& box, const std::filesystem::path& file, std::string_view what,
                           TGUI* gui) {
  try {
    LoadRtfFile(box, file);
  } catch (const HelpPageError& failure) {
    // With an error code, exists does not throw inside this handler; if the check itself fails,
    // the page is reported as missing.
    std::error_code error;
    ExplainNotOpened(std::filesystem::exists(failure.file(), error)
                         ? UnreadableFileMessage(what, failure.file(), failure.reason())
                         : MissingFileMessage(what, failure.file()),
                     gui);
  }
}

}  // namespace quillmar::ui
