#include "form_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "gui.h"

namespace quillmar::ui {

std::optional<Placement> readPlacement(const ini::IniFile& ini, const std::string& section) {
  if (!ini.ReadBool(section, "Saved", false)) return std::nullopt;
  // Coordinates are kept within the sizes a widget can have, so that no
  // value of the file makes the rectangle's arithmetic overflow.
  const auto coordinate = [&](const char* key, int defaultValue) {
    return std::clamp(ini.ReadInteger(section, key, defaultValue), -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  };
  const int left = coordinate("Left", 0);
  const int top = coordinate("Top", 0);
  const int right = coordinate("Right", left);
  const int bottom = coordinate("Bottom", top);
  if (right <= left || bottom <= top) return std::nullopt;
  return Placement{
      ini.ReadBool(section, "Maximized", false),
      QRect(left, top, std::min(right - left, QWIDGETSIZE_MAX), std::min(bottom - top, QWIDGETSIZE_MAX))};
}

void writePlacement(ini::IniFile& ini, const std::string& section, const Placement& placement) {
  ini.WriteBool(section, "Maximized", placement.maximized);
  ini.WriteInteger(section, "Left", placement.normal.left());
  ini.WriteInteger(section, "Top", placement.normal.top());
  ini.WriteInteger(section, "Right", placement.normal.left() + placement.normal.width());
  ini.WriteInteger(section, "Bottom", placement.normal.top() + placement.normal.height());
  ini.WriteBool(section, "Saved", true);
}

QRect fitIntoScreen(const QRect& stored, const QRect& available) {
  if (available.isEmpty()) return stored;
  const int width = std::min(stored.width(), available.width());
  const int height = std::min(stored.height(), available.height());
  const int left = std::clamp(stored.left(), available.left(), available.left() + available.width() - width);
  const int top = std::clamp(stored.top(), available.top(), available.top() + available.height() - height);
  return QRect(left, top, width, height);
}

QRect availableScreenFor(const QRect& stored) {
  const QScreen* screen = QGuiApplication::screenAt(stored.center());
  if (screen == nullptr) {
    // Off every screen: the screen that holds most of it, else the primary one.
    qint64 bestArea = 0;
    for (const QScreen* candidate : QGuiApplication::screens()) {
      const QRect common = candidate->availableGeometry().intersected(stored);
      const qint64 area = qint64(common.width()) * common.height();
      if (!common.isEmpty() && area > bestArea) {
        bestArea = area;
        screen = candidate;
      }
    }
  }
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

FormState::FormState(std::filesystem::path iniFile, std::string section)
    : m_ini(std::move(iniFile)), m_section(std::move(section)) {}

void FormState::restore(QWidget& window) const {
  const auto placement = readPlacement(m_ini, m_section);
  if (!placement) return;
  // The file may hold a placement for a screen that is gone or larger, or
  // values typed by hand: the window is fitted into the screen it would be on.
  // The window's frame (title bar and borders) is fitted in with it.
  const QRect client = window.geometry();
  const QRect frame = window.frameGeometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect stored = placement->normal.marginsAdded(margins);
  window.setGeometry(fitIntoScreen(stored, availableScreenFor(stored)).marginsRemoved(margins));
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
