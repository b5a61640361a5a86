#include "form_state.h"

#include <QWidget>

#include "gui.h"

namespace quillmar::ui {

std::optional<Placement> readPlacement(const ini::IniFile& ini, const std::string& section) {
  if (!ini.ReadBool(section, "Saved", false)) return std::nullopt;
  const int left = ini.ReadInteger(section, "Left", 0);
  const int top = ini.ReadInteger(section, "Top", 0);
  const int right = ini.ReadInteger(section, "Right", left);
  const int bottom = ini.ReadInteger(section, "Bottom", top);
  if (right <= left || bottom <= top) return std::nullopt;
  return Placement{ini.ReadBool(section, "Maximized", false), QRect(left, top, right - left, bottom - top)};
}

void writePlacement(ini::IniFile& ini, const std::string& section, const Placement& placement) {
  ini.WriteBool(section, "Maximized", placement.maximized);
  ini.WriteInteger(section, "Left", placement.normal.left());
  ini.WriteInteger(section, "Top", placement.normal.top());
  ini.WriteInteger(section, "Right", placement.normal.left() + placement.normal.width());
  ini.WriteInteger(section, "Bottom", placement.normal.top() + placement.normal.height());
  ini.WriteBool(section, "Saved", true);
}

FormState::FormState(std::filesystem::path iniFile, std::string section)
    : m_ini(std::move(iniFile)), m_section(std::move(section)) {}

void FormState::restore(QWidget& window) const {
  const auto placement = readPlacement(m_ini, m_section);
  if (!placement) return;
  window.setGeometry(placement->normal);
  if (placement->maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void FormState::save(const QWidget& window) {
  try {
    writePlacement(m_ini, m_section, Placement{window.isMaximized(), window.normalGeometry()});
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

}  // namespace quillmar::ui
