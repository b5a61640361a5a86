// Keeps a window's placement in a section of an ini file: restored when the
// window is shown, saved when it closes. Keys: "Maximized", "Left", "Top",
// "Right", "Bottom" (the normal, non-maximized rectangle) and "Saved" (true
// once a placement was stored).
#pragma once

#include <QRect>
#include <filesystem>
#include <optional>
#include <string>

#include "ini/ini_file.h"

class QWidget;

namespace quillmar::ui {

struct Placement {
  bool maximized = false;
  QRect normal;  // left, top, width, height of the normal rectangle
};

// The stored placement, or nothing when none was saved ("Saved" not true) or
// the stored rectangle is empty.
std::optional<Placement> readPlacement(const ini::IniFile& ini, const std::string& section);

// Writes the six keys. Throws ini::IniFileError when the file cannot be
// written.
void writePlacement(ini::IniFile& ini, const std::string& section, const Placement& placement);

// The stored rectangle fitted into a screen's available area: no larger than
// the area, and moved (as little as needed) so that it lies wholly inside.
// An empty area leaves the rectangle as it is.
QRect fitIntoScreen(const QRect& stored, const QRect& available);

// The available area of the screen that holds the rectangle's centre, else of
// the screen it overlaps most, else of the primary screen (empty without any).
QRect availableScreenFor(const QRect& stored);

class FormState {
 public:
  FormState(std::filesystem::path iniFile, std::string section);

  // Gives the window its stored placement, when one was saved, fitted with
  // its frame into the available area of its screen.
  void restore(QWidget& window) const;
  // Stores the window's placement; a failure to write is reported with its
  // text and the program goes on.
  void save(const QWidget& window);

 private:
  ini::IniFile m_ini;
  std::string m_section;
};

}  // namespace quillmar::ui
