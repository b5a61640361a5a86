#pragma once

// The generator of the Silverlight page: turns the page record of the
// layout module for one layout into the page's C# code behind (template
// "VeskPage.cs") and its XAML (one of the four layout templates, with one
// filled "VeskTable.Xaml" part per table). The templates live in
// "Data/Silver/" beside the program; the generator knows only their markers.
//
// Values from the page record are written for the place they land: names in
// C# identifiers in their identifier form (silver_text.h), table and field
// names in the SQL text of a query delimited for their table's server when
// they are not plain identifiers, texts inside C# string literals and XAML
// attribute values escaped for those, widths only as whole numbers. What
// has no such form is refused with PageValueError.
//
// The fragments of the C# text separate their lines with a single CR; the
// caller splits the result into lines (CR LF, lone CR, lone LF) before
// writing it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "silver/layout_dm.h"

namespace quillmar::silver {

// A template that cannot be read: "Cannot open file <path>".
class TemplateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A page value that has no form in the generated code: a namespace or
// service name that the code options dialog refuses (silver_text.h,
// CodeOptionsProblem, whose reason is the message), a column width that is
// not a whole number, or two tables whose names take the same form in the
// code.
class PageValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSilverCodeGen {
 public:
  // Reads the page of layoutDM; the templates are looked for in
  // programFolder/Data/Silver/.
  TSilverCodeGen(TLayoutDM& layoutDM, std::filesystem::path programFolder);

  // PageData := the page record for layout 0; TemplateFolder := the program
  // folder + "Data/Silver/".
  void Init();

  // Each build first refuses, with PageValueError, a page whose namespace
  // or service name the code options dialog refuses.
  // The filled "VeskPage.cs".
  std::string BuildPageCode(std::uint8_t layout);
  // The filled layout template with the parts of the layout's tables, every
  // line ending with CR LF.
  std::string BuildXaml(std::uint8_t layout);
  // The filled "VeskTable.Xaml" of table number 1 to 3.
  std::string BuildTableXaml(std::uint8_t layout, int tableNumber);

  // 3, 2, 2, 1 for layouts 0 to 3.
  static int TableCount(int layout) noexcept { return LayoutTableCount(layout); }

  const XamlPageData& PageData() const { return m_pageData; }
  const std::filesystem::path& TemplateFolder() const { return m_templateFolder; }

  // The C# fragments of the page record of a layout, each as inserted for
  // its marker (a fresh page record is requested for each).
  std::string ConstructTableParams(std::uint8_t layout);
  std::string SetupAsyncHandlers(std::uint8_t layout);
  std::string RecordCountFirstTable(std::uint8_t layout);
  std::string RecordCountAsyncCompleted(std::uint8_t layout);
  std::string GetRecordSetAsyncCompleted(std::uint8_t layout);
  std::string GetRecordSetAsync(std::uint8_t layout);
  std::string RecordCountAsync(std::uint8_t layout);
  std::string FillTable2(std::uint8_t layout);
  std::string FillTable3(std::uint8_t layout);

 private:
  // Appends the lines of one table: its name as written in code, its 0-based
  // index in decimal.
  using TableLines = std::function<void(std::string& out, const std::string& name, const std::string& index)>;

  void refresh(std::uint8_t layout);
  // A CR, then the lines of every table of the layout, table 1 first.
  std::string perTable(std::uint8_t layout, const TableLines& lines);
  std::string requestCases(std::uint8_t layout, std::string_view request, std::string_view arguments);
  std::string readTemplate(const std::string& fileName) const;
  std::string detailFill(int master, int relation) const;
  // The table part text filled for table number 1 to 3 of the page record.
  std::string fillTableXaml(std::string_view text, int tableNumber) const;

  TLayoutDM& m_layoutDM;
  std::filesystem::path m_programFolder;
  XamlPageData m_pageData;
  std::filesystem::path m_templateFolder;
};

// The tool window's two outputs without the window: a generator for the
// layout is created and initialised, builds the text, and the text is
// written line by line, each line ending with CR LF, to
// programFolder/Data/SilverCode.cs (the C# code) or
// programFolder/Data/XamlCode.Xaml (the XAML). The file is replaced only
// when both building and writing succeeded; otherwise the previous file
// stays and the error propagates. Answers the text as written.
std::string GenerateCSharp(TLayoutDM& layoutDM, const std::filesystem::path& programFolder,
                           std::uint8_t layout);
std::string GenerateXaml(TLayoutDM& layoutDM, const std::filesystem::path& programFolder,
                         std::uint8_t layout);

}  // namespace quillmar::silver
