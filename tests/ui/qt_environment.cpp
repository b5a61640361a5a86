// The QApplication of the widget tests, created once before the first test.
//
// On the offscreen platform the tests get two screens of their own, a wide
// primary one and a smaller one to its right, so that window placement is
// tried against known screens: 1920x1080 at (0,0) and 1280x1024 at (1920,0).
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kScreens = R"({
  "screens": [
    {"name": "Primary", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
    {"name": "Right", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1}
  ]
})";

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::string(platform) == "offscreen") {
      std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-screens-XXXXXX").string();
      if (::mkdtemp(pattern.data()) != nullptr) {
        m_screensFolder = pattern;
        const auto config = m_screensFolder / "screens.json";
        std::ofstream(config) << kScreens;
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
      }
    }
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    m_application = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    delete m_application;
    m_application = nullptr;
    if (!m_screensFolder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_screensFolder, ignored);
    }
  }

 private:
  QApplication* m_application = nullptr;
  std::filesystem::path m_screensFolder;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
