// A real X server with a window manager for widget tests: Xvfb on a display
// it picks itself, openbox on it, and the QApplication on Qt's xcb platform.
// The stacking order comes from the window manager
// (_NET_CLIENT_LIST_STACKING of the root window, through xprop); pictures of
// the screen are taken with ImageMagick's import.
//
// Without Xvfb, openbox, xprop, import or xdotool the environment says why
// (XDisplayEnvironment::s_unavailable); the tests then skip, or fail under
// QUILLMAR_REQUIRE_DB=1 (CI).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db_env.h"
#include "dialog_script.h"

extern char** environ;

namespace quillmar::testing {

namespace x_display {

// The programs the tests need, by the package that brings them.
inline constexpr std::pair<const char*, const char*> kTools[] = {{"Xvfb", "xvfb"},
                                                                 {"openbox", "openbox"},
                                                                 {"xprop", "x11-utils"},
                                                                 {"import", "imagemagick"},
                                                                 {"xdotool", "xdotool"}};

// How long the window manager may take to settle a window.
inline constexpr int kSettleMilliseconds = 5000;

}  // namespace x_display

// Starts a program with its standard input from /dev/null and its output
// appended to logFile; its process id, or -1.
inline pid_t spawn(const std::vector<std::string>& words, const std::string& logFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Ends a program started by spawn and waits for it.
inline void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // One held still (WindowManagerPaused) ends only once it goes on.
  ::kill(pid, SIGCONT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// A program's output, or nothing when it did not end well within a few
// seconds.
inline std::optional<QString> output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(1000);
    return std::nullopt;
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The client windows the window manager stacks, bottom first.
inline std::vector<WId> stackingOrder() {
  std::vector<WId> windows;
  const auto text = output(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
  if (!text) return windows;
  const qsizetype mark = text->indexOf(QLatin1Char('#'));
  if (mark < 0) return windows;
  static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto match = id.globalMatch(text->mid(mark)); match.hasNext();) {
    bool ok = false;
    const WId window = match.next().captured().toULongLong(&ok, 16);
    if (ok) windows.push_back(window);
  }
  return windows;
}

// The window the window manager names active (_NET_ACTIVE_WINDOW of the
// root window): 0 when it names none, nothing when it cannot be read.
inline std::optional<WId> activeWindow() {
  const auto text = output(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"});
  if (!text) return std::nullopt;
  static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
  const auto match = id.match(*text);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const WId window = match.captured(1).toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return window;
}

// A person's input through the X server (xdotool), which the window manager
// sees as such: a click of the first mouse button amid the widget, or a key
// pressed in whatever window has the keyboard. Answers whether xdotool ran.
inline bool clickOnScreen(const QWidget* widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return output(QStringLiteral("xdotool"),
                {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
      .has_value();
}
inline bool pressKey(const QString& key) {
  return output(QStringLiteral("xdotool"), {"key", key}).has_value();
}

// Xvfb on a display it picks itself, openbox on it, and the QApplication on
// the xcb platform; or the reason why there is none. The servers' logs and
// the pictures go to the given folder, which starts empty.
class XDisplayEnvironment : public ::testing::Environment {
 public:
  static inline std::string s_unavailable;
  static inline std::filesystem::path s_pictures;
  // The window manager's process while it runs.
  static inline pid_t s_windowManager = -1;

  XDisplayEnvironment(std::filesystem::path pictures, const char* programName)
      : m_folder(std::move(pictures)), m_programName(programName) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    s_pictures = m_folder;
    std::error_code ignored;
    fs::remove_all(s_pictures, ignored);
    fs::create_directories(s_pictures);
    std::string missing;
    for (const auto& [program, package] : x_display::kTools) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        missing += std::string(missing.empty() ? "" : ", ") + program + " (package " + package + ")";
    }
    if (!missing.empty()) {
      s_unavailable = "missing " + missing + "; scripts/install-deps.sh installs them";
      return;
    }
    if (!startServer()) return;
    if (!startWindowManager()) return;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static std::string name;
    name = m_programName;
    static char* argv[] = {name.data(), nullptr};
    m_application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void TearDown() override {
    m_application.reset();
    s_windowManager = -1;
    stop(m_windowManager);
    stop(m_server);
  }

 private:
  bool startServer() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      s_unavailable = "no pipe for Xvfb";
      return false;
    }
    // Xvfb writes the number of the display it found free to the pipe.
    m_server = spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1600x1000x24",
                      "-nolisten", "tcp", "-noreset"},
                     (s_pictures / "xvfb.log").string());
    ::close(pipeEnds[1]);
    std::string display;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char buffer[32];
    while (m_server > 0 && display.find('\n') == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
      const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0 || display.size() > 16) break;
      display.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    if (m_server <= 0 || display.empty() || display.find_first_not_of("0123456789") != std::string::npos) {
      s_unavailable = "Xvfb did not start (see " + (s_pictures / "xvfb.log").string() + ")";
      stop(m_server);
      return false;
    }
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
  }

  bool startWindowManager() {
    m_windowManager = spawn({"openbox", "--sm-disable"}, (s_pictures / "openbox.log").string());
    // The window manager is up once it has named its check window.
    QElapsedTimer waited;
    waited.start();
    while (m_windowManager > 0 && waited.elapsed() < 10000) {
      const auto check = output(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (check && check->contains(QLatin1String("window id #"))) {
        s_windowManager = m_windowManager;
        return true;
      }
      ::usleep(50000);
    }
    s_unavailable = "openbox did not start (see " + (s_pictures / "openbox.log").string() + ")";
    return false;
  }

  std::filesystem::path m_folder;
  std::string m_programName;
  std::unique_ptr<QApplication> m_application;
  pid_t m_server = -1;
  pid_t m_windowManager = -1;
};

// Holds the window manager still while it lives, as a machine under load
// does: what the program asks of the X server meanwhile (windows unmapped,
// activation requested) reaches the window manager at once when it goes on.
class WindowManagerPaused {
 public:
  WindowManagerPaused() : m_pid(XDisplayEnvironment::s_windowManager) {
    if (m_pid > 0 && ::kill(m_pid, SIGSTOP) != 0) m_pid = -1;
  }
  ~WindowManagerPaused() {
    if (m_pid > 0) ::kill(m_pid, SIGCONT);
  }
  WindowManagerPaused(const WindowManagerPaused&) = delete;
  WindowManagerPaused& operator=(const WindowManagerPaused&) = delete;
  bool paused() const { return m_pid > 0; }

 private:
  pid_t m_pid;
};

// Skips the test (fails it under QUILLMAR_REQUIRE_DB=1) without an X server
// and window manager.
#define QUILLMAR_REQUIRE_X_DISPLAY()                                           \
  do {                                                                         \
    if (!::quillmar::testing::XDisplayEnvironment::s_unavailable.empty()) {    \
      if (::quillmar::testing::databasesRequired())                            \
        FAIL() << ::quillmar::testing::XDisplayEnvironment::s_unavailable;     \
      GTEST_SKIP() << "no X server with a window manager: "                    \
                   << ::quillmar::testing::XDisplayEnvironment::s_unavailable; \
    }                                                                          \
  } while (false)

namespace x_display {

inline std::string describe(const QWidget* w) {
  const QRect f = w->frameGeometry();
  const QRect g = w->geometry();
  return " frame " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " + std::to_string(f.width()) +
         "x" + std::to_string(f.height()) + " client " + std::to_string(g.x()) + "," + std::to_string(g.y()) +
         " " + std::to_string(g.width()) + "x" + std::to_string(g.height());
}

inline std::string topMostTitle(WId window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->winId() == window) return widget->windowTitle().toStdString();
  }
  return "a window of another program";
}

inline std::string fileName(const std::string& label) {
  std::string name;
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The window's frame as the X server shows it: the client's place on the
// screen (xwininfo) widened by the frame the window manager put around it
// (_NET_FRAME_EXTENTS); a window that passes the window manager by has no
// frame, nor has a settled window without extents (the window manager left
// it bare); any other none before the window manager has framed it. Read
// from the server rather than from Qt, which learns of a frame only when an
// event about it has been handled.
inline std::optional<QRect> screenFrame(const QWidget* window, bool settled = false) {
  const QString id = QStringLiteral("0x") + QString::number(window->winId(), 16);
  const auto info = output(QStringLiteral("xwininfo"), {"-id", id});
  if (!info) return std::nullopt;
  const auto number = [&](const char* label) -> std::optional<int> {
    const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const auto match = pattern.match(*info);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
  };
  const auto x = number("Absolute upper-left X");
  const auto y = number("Absolute upper-left Y");
  const auto width = number("Width");
  const auto height = number("Height");
  if (!x || !y || !width || !height) return std::nullopt;
  static const QRegularExpression bypass(QStringLiteral("Override Redirect State:\\s*yes"));
  if (bypass.match(*info).hasMatch()) return QRect(*x, *y, *width, *height);
  const auto extents = output(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"});
  static const QRegularExpression four(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
  const auto margins = extents ? four.match(*extents) : QRegularExpressionMatch();
  if (!margins.hasMatch())
    return settled ? std::optional<QRect>(QRect(*x, *y, *width, *height)) : std::nullopt;
  const int left = margins.captured(1).toInt();
  const int right = margins.captured(2).toInt();
  const int top = margins.captured(3).toInt();
  const int bottom = margins.captured(4).toInt();
  return QRect(*x - left, *y - top, *width + left + right, *height + top + bottom);
}

inline std::string describe(const std::optional<QRect>& frame) {
  if (!frame) return "not framed";
  return std::to_string(frame->x()) + "," + std::to_string(frame->y()) + " " +
         std::to_string(frame->width()) + "x" + std::to_string(frame->height());
}

// Centred on the screen once the window manager has framed the window (a
// frame of an odd size makes half a pixel).
inline bool centred(const ExpectedWindow& expected, const QWidget* window) {
  if (!expected.centred) return true;
  const auto frame = screenFrame(window);
  const auto opener = screenFrame(expected.opener(), true);
  if (!frame || !opener) return false;
  const QPoint offset = frame->center() - opener->center();
  return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

// A window the window manager names active, for failure messages.
inline std::string activeTitle(const std::optional<WId>& window) {
  if (!window) return "unreadable";
  if (*window == 0) return "no window";
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() == *window)
      return "\"" + widget->windowTitle().toStdString() + "\"" + (widget->isVisible() ? "" : " (closed)");
  }
  return "a window no widget of the program has (a closed message box or another program's window)";
}

}  // namespace x_display

// Processes events until done() holds or the window manager's settling time
// has passed.
template <typename Done>
void settleUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  } while (!done() && waited.elapsed() < x_display::kSettleMilliseconds);
}

// Keeps a picture of the whole screen as picture (a PNG file in the
// environment's folder).
inline void keepScreenPicture(const std::string& picture) {
  const QString file = QString::fromStdString((XDisplayEnvironment::s_pictures / picture).string());
  EXPECT_TRUE(output(QStringLiteral("import"), {"-window", "root", file}).has_value()) << file.toStdString();
}

// An expected window of a DialogScript on the X server: owned by its opener
// and, once the window manager has settled it, the top-most window, centred
// over its opener; a picture of the screen is kept as picture (a PNG file
// in the environment's folder).
inline void expectOnTopOfItsOpener(const ExpectedWindow& expected, QWidget* window,
                                   const std::string& picture) {
  using namespace x_display;
  expectOwned(expected, window);
  const WId id = window->winId();
  std::vector<WId> order;
  settleUntil([&] {
    order = stackingOrder();
    return !order.empty() && order.back() == id && centred(expected, window);
  });
  EXPECT_FALSE(order.empty()) << expected.label;
  if (!order.empty()) {
    EXPECT_EQ(order.back(), id) << expected.label << " is not the top-most window; the top-most is "
                                << topMostTitle(order.back());
  }
  EXPECT_TRUE(centred(expected, window))
      << expected.label << " not centred over its opener: on the screen " << describe(screenFrame(window))
      << " opener " << describe(screenFrame(expected.opener(), true)) << "; as Qt has it" << describe(window)
      << " opener " << describe(expected.opener());
  // The picture shows the window drawn.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kSettleMilliseconds)) << expected.label;
  for (int turn = 0; turn < 10; ++turn) QTest::qWait(20);
  keepScreenPicture(picture);
}

// Once the window manager has settled, the window it names active is the
// given window: a closed window hands the activation back to its opener
// (the user types on into it). A picture of the screen is kept.
inline void expectActive(const QWidget* window, const std::string& label, const std::string& picture) {
  using namespace x_display;
  const WId id = window->winId();
  std::optional<WId> active;
  settleUntil([&] {
    active = activeWindow();
    return active == id && QApplication::activeWindow() == window;
  });
  EXPECT_EQ(active, std::optional<WId>(id)) << label << ": the active window is " << activeTitle(active)
                                            << ", not \"" << window->windowTitle().toStdString() << "\"";
  EXPECT_TRUE(QApplication::activeWindow() == window)
      << label << ": the program's active window is "
      << (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->windowTitle().toStdString()
                                                  : std::string("none"));
  keepScreenPicture(picture);
}

}  // namespace quillmar::testing
