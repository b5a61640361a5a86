// Opening a document, a folder or an address with the desktop's own program
// (help file, web and mail addresses, a project download, the review
// document), and saying so when that cannot be done: a missing file, an
// address that is not set, or a desktop with no program for it. The message
// says what could not be opened and shows the path or address, and its Copy
// button puts that path or address on the clipboard.
#pragma once

#include <QUrl>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::ui {

class TGUI;

// Where an address comes from: a key of section [Settings] of the settings
// file. Named in the message when the address is not set.
struct AddressSetting {
  std::string key;
  std::filesystem::path settingsFile;
};

// What the message says and what its Copy button copies.
struct NotOpenedMessage {
  std::string text;
  std::string copyText;
};

// The messages, one per reason. what names the target for the user ("the
// User's Guide"); the texts separate their lines with a carriage return.
NotOpenedMessage MissingFileMessage(std::string_view what, const std::filesystem::path& file);
NotOpenedMessage UnreadableFileMessage(std::string_view what, const std::filesystem::path& file,
                                       std::string_view reason);
NotOpenedMessage NoProgramForFileMessage(std::string_view what, const std::filesystem::path& file);
NotOpenedMessage AddressNotSetMessage(std::string_view what, const AddressSetting& setting);
NotOpenedMessage NoProgramForAddressMessage(std::string_view what, std::string_view address);

// Shows the message as an error with OK and Copy through the message module
// gui; Copy puts its copy text on the clipboard. Without a message module
// (a window made alone, or a creation handler at start-up that runs before
// the module exists) the message is shown over the active window.
void ExplainNotOpened(const NotOpenedMessage& message, TGUI* gui = nullptr);

// Asks the desktop to open the file; true when it did. A file that does not
// exist, or that no program opens, is explained instead (through gui, as
// ExplainNotOpened).
bool OpenFileOrExplain(std::string_view what, const std::filesystem::path& file, TGUI* gui = nullptr);

// Asks the desktop to open the address; true when it did. An empty address
// (its setting is not set) or one that no program opens is explained
// instead (through gui, as ExplainNotOpened).
bool OpenAddressOrExplain(std::string_view what, std::string_view address, const AddressSetting& setting,
                          TGUI* gui = nullptr);

// Asks the desktop to open the address; true when it did, otherwise the
// address is explained as one no program opens.
bool OpenUrlOrExplain(std::string_view what, const QUrl& address, TGUI* gui = nullptr);

}  // namespace quillmar::ui
