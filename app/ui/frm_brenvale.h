#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "app_context.h"

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace quillmar::silver {
class TLayoutDM;
}

namespace quillmar::ui {

class TLayoutFrame;

// The Silverlight page generator window ("Brenvale"). The user picks a
// project (a metadata document of "vntlProjects"), one of four layouts,
// configures each table of the layout in its frame, sets the relations
// between the tables, and reads the generated XAML and C# on two further
// tabs; the same texts are written to "Data/XamlCode.Xaml" and
// "Data/SilverCode.cs" beside the program. The page being designed lives in
// the layout module; the window keeps only its own view state. One
// long-lived instance, created at start-up after the layout module and shown
// modally from the main window.
//
// A failure inside an action (a template that cannot be read, an output
// file that cannot be written) ends the action with the default report; the
// output file and the code tab keep what they held.
class TfrmBrenvale : public QDialog {
 public:
  static constexpr int kClientWidth = 860;
  static constexpr int kClientHeight = 637;

  // The code options dialog comes from the context.
  TfrmBrenvale(const std::filesystem::path& programFolder, silver::TLayoutDM& layout,
               QWidget* parent = nullptr, AppContext& context = AppContext::detached());
  ~TfrmBrenvale() override;

  // Code tabs hidden, the Layout tab active, projects listed, the
  // three-table frame shown.
  void FormCreate();
  // Each time the window opens: the project list is read anew.
  void FormShow();
  // Adds the documents of folder (files named "*.xml", letter case of the
  // extension ignored, skipping folders and other non-files and every name
  // holding "{") to the combo, each by its file name without the extension,
  // in the order of their names.
  static void ListProjects(const std::filesystem::path& folder, QComboBox& combo);
  void LoadProjects();
  void cbProjectsChange();
  // The layout buttons: a new layout replaces the frame; the code is
  // refreshed in every case.
  void LayoutButtonClick(int tag);
  void btn3TClick() { LayoutButtonClick(0); }
  void btn2HClick() { LayoutButtonClick(1); }
  void btn2VClick() { LayoutButtonClick(2); }
  void btn1TClick() { LayoutButtonClick(3); }
  void ClearLayout();
  void ShowThreeTablesLayout();
  void ShowMasterDetailsLayout();
  void ShowMasterDetailsVLayout();
  void ShowMasterLayout();
  void RefreshCode();
  // Called by the frames with whether every table of the layout shown is
  // configured: the code tabs, the relations button and the generation.
  void SetLayoutComplete(bool complete);
  void btnRelClick();
  void Parameters1Click();
  void btnParamsClick() { Parameters1Click(); }
  void Exit1Click();
  // Generate the page's C# or XAML for the layout, write it to its file and
  // show it. Throw when a template cannot be read or the file written.
  void GenerateCSharp(int layout);
  void GenerateXaml(int layout);

  int Layout() const { return m_layoutNumber; }
  const std::string& ProjectName() const { return m_projectName; }
  bool RelationsSet() const { return m_relationsSet; }
  const std::filesystem::path& ProgramFolder() const { return m_programFolder; }
  // The chosen project's document; empty while no project is chosen.
  std::filesystem::path ProjectFile() const;
  TLayoutFrame* Frame() const { return m_frame; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  template <typename Frame>
  void showLayout();
  bool codeTabsVisible() const;
  void setCodeTabsVisible(bool visible);
  void generate(int layout, bool csharp);
  // Runs an action; a failure ends it with the default report.
  template <typename Action>
  void guarded(Action&& action);

  std::filesystem::path m_programFolder;
  silver::TLayoutDM& m_layoutDM;
  AppContext& m_context;
  int m_layoutNumber = 0;
  std::string m_projectName;
  std::string m_projectFileName;
  bool m_relationsSet = false;

  QTabWidget* m_pages = nullptr;
  QWidget* m_tabLayout = nullptr;
  QWidget* m_tabXaml = nullptr;
  QWidget* m_tabCSharp = nullptr;
  QComboBox* m_projects = nullptr;
  QButtonGroup* m_layoutButtons = nullptr;
  QToolButton* m_btnRel = nullptr;
  QWidget* m_pnlMain = nullptr;
  QPlainTextEdit* m_xamlMemo = nullptr;
  QPlainTextEdit* m_csharpMemo = nullptr;
  TLayoutFrame* m_frame = nullptr;
};

}  // namespace quillmar::ui
