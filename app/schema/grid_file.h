// The structure files of the user-defined data structures: the member grid of
// one structure in the grid component's text format, and the list file
// "UDS.dat" with one structure name per line.
//
// Grid file, every line ended by CR LF:
//   <columns>,<rows>
//   cw <column>,<width>            one line per column
//   <column>,<row>,<text>          one line per non-empty cell, row by row
// A cell text that holds a line break is written with every CR as TAB and
// every LF as BS; a reader turns them back and keeps the first line only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::schema {

// A structure file that cannot be created, opened or read. The texts are the
// grid component's: "Cannot Create <path>", "Cannot open file <path>",
// "File contains no data or corrupt file <path>".
class GridFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cell text that should hold a decimal integer and does not:
// "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cells of a grid. Cells are kept sparsely, so a file that claims a huge
// grid costs only what it holds.
class Grid {
 public:
  Grid() = default;
  Grid(std::int32_t columnCount, std::int32_t rowCount) : m_columnCount(columnCount), m_rowCount(rowCount) {}

  std::int32_t ColumnCount() const noexcept { return m_columnCount; }
  std::int32_t RowCount() const noexcept { return m_rowCount; }

  // Empty text for a cell that was never set or lies outside the grid.
  const std::string& Cell(std::int32_t column, std::int32_t row) const;
  // Ignored outside the grid.
  void SetCell(std::int32_t column, std::int32_t row, std::string text);

  // 64 (the grid's default width) for a column without its own width.
  std::int32_t ColumnWidth(std::int32_t column) const;
  void SetColumnWidth(std::int32_t column, std::int32_t width);

  bool Contains(std::int32_t column, std::int32_t row) const noexcept {
    return column >= 0 && row >= 0 && column < m_columnCount && row < m_rowCount;
  }

  // The cells in file order: row by row, within a row column by column.
  const std::map<std::pair<std::int32_t, std::int32_t>, std::string>& CellsByRow() const noexcept {
    return m_cells;
  }

 private:
  std::int32_t m_columnCount = 0;
  std::int32_t m_rowCount = 0;
  std::map<std::pair<std::int32_t, std::int32_t>, std::string> m_cells;  // key (row, column)
  std::map<std::int32_t, std::int32_t> m_widths;
};

// The grid of a structure as the structure editor starts it: 5 columns,
// the titles "Name", "Type", "Length", "Comment" in row 0, widths 20, 160,
// 72, 44, 160, and one row per member.
Grid MakeStructureGrid(std::int32_t memberCount);

// The grid file's text.
std::string FormatGridFile(const Grid& grid);
// Parses a grid file's text; path is only used in the error text.
Grid ParseGridFile(const std::string& text, const std::string& path);

// Writes / reads a grid file. Throw GridFileError.
void SaveGridFile(const std::filesystem::path& path, const Grid& grid);
Grid LoadGridFile(const std::filesystem::path& path);

// Writes the lines, each ended by CR LF. Throws GridFileError("Cannot Create <path>").
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// A decimal integer (optional sign, digits, 32-bit range, blanks around it
// allowed); throws ConversionError otherwise.
std::int32_t ParseDecimal(const std::string& text);

}  // namespace quillmar::schema
