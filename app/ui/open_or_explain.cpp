/*
 * Hands files and addresses to the desktop and turns each failure into a message with a Copy
 * button. The Open functions check what they can first (a missing file, an empty address), then
 * ask the desktop, and return false after explaining. The message builders only compose text, so
 * wording and display stay apart; ExplainNotOpened does the showing and copying.
 */
#include "open_or_explain.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <system_error>

#include "gui.h"

namespace quillmar::ui {
namespace {

// An address comes from a settings file: a long one is shown cut (Copy
// still takes it whole).
constexpr std::size_t kShownAddressLength = 1000;

// Cuts by bytes: an address of 1200 bytes is shown as its first 1000 and three dots, while one of
// exactly 1000 stays whole.
std::string shown(std::string_view address) {
  if (address.size() <= kShownAddressLength) return std::string(address);
  return std::string(address.substr(0, kShownAddressLength)) + "...";
}

std::string firstLine(std::string_view what) { return "Could not open " + std::string(what) + ".\r"; }

// The first carriage return ends the path's line, the second leaves a blank line before the hint.
constexpr std::string_view kCopyPath = "\r\rCopy puts the path on the clipboard.";
constexpr std::string_view kCopyAddress = "\r\rCopy puts the address on the clipboard.";

// Opens the address; text is how the message shows it.
bool openAddress(std::string_view what, const QUrl& address, std::string_view text, TGUI* gui) {
  // An invalid address never reaches the desktop and gets the same message as one that no program
  // opens.
  if (address.isValid() && QDesktopServices::openUrl(address)) return true;
  ExplainNotOpened(NoProgramForAddressMessage(what, text), gui);
  return false;
}

}  // namespace

NotOpenedMessage MissingFileMessage(std::string_view what, const std::filesystem::path& file) {
  return {firstLine(what) + "There is no file at:\r" + file.string() + std::string(kCopyPath), file.string()};
}

NotOpenedMessage UnreadableFileMessage(std::string_view what, const std::filesystem::path& file,
                                       std::string_view reason) {
  return {firstLine(what) + "It cannot be read (" + std::string(reason) + "):\r" + file.string() +
              std::string(kCopyPath),
          file.string()};
}

NotOpenedMessage NoProgramForFileMessage(std::string_view what, const std::filesystem::path& file) {
  return {firstLine(what) + "No program on this computer is set to open the file:\r" + file.string() +
              std::string(kCopyPath),
          file.string()};
}

// Copies the settings file's path, since there is no address to copy and that file is where the
// user must add the key.
NotOpenedMessage AddressNotSetMessage(std::string_view what, const AddressSetting& setting) {
  const std::string file = setting.settingsFile.string();
  return {firstLine(what) + "No address is set for it: add the key " + setting.key +
              " to section [Settings] of the settings file:\r" + file +
              "\r\rCopy puts the path of the settings file on the clipboard.",
          file};
}

NotOpenedMessage NoProgramForAddressMessage(std::string_view what, std::string_view address) {
  // The shown text may be cut, but the copy text is the full address.
  return {firstLine(what) + "No program on this computer is set to open the address:\r" + shown(address) +
              std::string(kCopyAddress),
          std::string(address)};
}

void ExplainNotOpened(const NotOpenedMessage& message, TGUI* gui) {
  // Before the message module exists (a creation handler at start-up) the
  // message is shown over the active window.
  TGUI fallback(QApplication::activeWindow());
  // Both choices are existing objects, so the given module is used directly, not copied. Any
  // answer but Copy leaves the clipboard alone.
  if ((gui != nullptr ? *gui : fallback).ShowMessageDialog(message.text, mtError, mbOK | mbCopy) == mrCopy) {
    QApplication::clipboard()->setText(QString::fromStdString(message.copyText));
  }
}

bool OpenFileOrExplain(std::string_view what, const std::filesystem::path& file, TGUI* gui) {
  // With an error code, exists returns false instead of throwing, so a path that cannot be checked
  // is also explained as missing.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    ExplainNotOpened(MissingFileMessage(what, file), gui);
    return false;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())))) return true;
  ExplainNotOpened(NoProgramForFileMessage(what, file), gui);
  return false;
}

bool OpenAddressOrExplain(std::string_view what, std::string_view address, const AddressSetting& setting,
                          TGUI* gui) {
  if (address.empty()) {
    ExplainNotOpened(AddressNotSetMessage(what, setting), gui);
    return false;
  }
  // A string view need not end in a null character, so the length is passed along.
  const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
  return openAddress(what, QUrl(text, QUrl::TolerantMode), address, gui);
}

bool OpenUrlOrExplain(std::string_view what, const QUrl& address, TGUI* gui) {
  return openAddress(what, address, address.toString().toStdString(), gui);
}

}  // namespace quillmar::ui
