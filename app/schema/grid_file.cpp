/*
 * Keeps a sparse grid of texts and converts it to and from a line-based file format. Saving
 * formats the whole grid into one string before the file is opened; loading reads the whole file
 * and then parses it. The parser rejects a bad header but skips later lines it cannot use. Cell
 * positions are passed as column, row but stored as row, column, which gives the file its order.
 */
#include "schema/grid_file.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "files/text_lines.h"
#include "files/whole_file.h"

namespace quillmar::schema {
namespace {

constexpr std::int32_t kDefaultColumnWidth = 64;

// Accepts a number only when it fills the whole text apart from outer blanks: " 12 " gives 12,
// while "12a", an empty text or a value beyond 32 bits gives nothing.
std::optional<std::int32_t> toInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign, so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::string text;
  if (files::ReadWholeFile(path, text) != 0) throw GridFileError("Cannot open file " + path.string());
  return text;
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw GridFileError("Cannot Create " + path.string());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffered bytes, so the stream is tested once more afterwards to catch a
  // write that fails only then.
  out.close();
  if (!out) throw GridFileError("Cannot Create " + path.string());
}

// A cell as stored in the file: line breaks become TAB (CR) and BS (LF).
std::string encodeCell(const std::string& text) {
  // Each cell takes one line in the file, so its line breaks have to be replaced: "a", CR, LF, "b"
  // is stored as "a", TAB, BS, "b", and decodeCell gives back "a".
  std::string encoded = text;
  for (char& c : encoded) {
    if (c == '\r') c = '\t';
    else if (c == '\n') c = '\b';
  }
  return encoded;
}

// A cell as read: with a BS in it, TAB and BS turn back into CR and LF; the
// cell keeps the text before the first CR.
std::string decodeCell(std::string text) {
  // Without a BS, a TAB is taken as ordinary cell text and stays.
  if (text.find('\b') != std::string::npos) {
    for (char& c : text) {
      if (c == '\t') c = '\r';
      else if (c == '\b') c = '\n';
    }
  }
  const std::size_t cr = text.find('\r');
  if (cr != std::string::npos) text.erase(cr);
  return text;
}

}  // namespace

const std::string& Grid::Cell(std::int32_t column, std::int32_t row) const {
  // The static empty text gives the returned reference something lasting to refer to when the cell
  // is not stored.
  static const std::string kEmpty;
  const auto found = m_cells.find({row, column});
  return found == m_cells.end() ? kEmpty : found->second;
}

void Grid::SetCell(std::int32_t column, std::int32_t row, std::string text) {
  if (!Contains(column, row)) return;
  // Storing no empty texts keeps the map to the cells that FormatGridFile has to write.
  if (text.empty()) {
    m_cells.erase({row, column});
  } else {
    m_cells[{row, column}] = std::move(text);
  }
}

std::int32_t Grid::ColumnWidth(std::int32_t column) const {
  const auto found = m_widths.find(column);
  return found == m_widths.end() ? kDefaultColumnWidth : found->second;
}

// A width for a column outside the grid is dropped, so a stray "cw" line in a file adds nothing to
// the map.
void Grid::SetColumnWidth(std::int32_t column, std::int32_t width) {
  if (column < 0 || column >= m_columnCount) return;
  m_widths[column] = width;
}

Grid MakeStructureGrid(std::int32_t memberCount) {
  // Row 0 holds the titles, so three members give four rows, with the members in rows 1 to 3.
  // Column 0 has no title.
  Grid grid(5, 1 + memberCount);
  const std::int32_t widths[] = {20, 160, 72, 44, 160};
  for (std::int32_t c = 0; c < 5; ++c) grid.SetColumnWidth(c, widths[c]);
  grid.SetCell(1, 0, "Name");
  grid.SetCell(2, 0, "Type");
  grid.SetCell(3, 0, "Length");
  grid.SetCell(4, 0, "Comment");
  return grid;
}

// For MakeStructureGrid(2) the text starts with "5,3" and "cw 0,20", and its first cell line is
// "1,0,Name". Columns without a width of their own are written with the default.
std::string FormatGridFile(const Grid& grid) {
  std::string text = std::to_string(grid.ColumnCount()) + "," + std::to_string(grid.RowCount()) + "\r\n";
  for (std::int32_t c = 0; c < grid.ColumnCount(); ++c) {
    text += "cw " + std::to_string(c) + "," + std::to_string(grid.ColumnWidth(c)) + "\r\n";
  }
  for (const auto& [position, cell] : grid.CellsByRow()) {
    // The key is (row, column), so its second part is written first to give the file's column, row
    // order.
    text += std::to_string(position.second) + "," + std::to_string(position.first) + "," + encodeCell(cell) +
            "\r\n";
  }
  return text;
}

Grid ParseGridFile(const std::string& text, const std::string& path) {
  const std::vector<std::string> lines = files::SplitTextLines(text);
  const GridFileError corrupt("File contains no data or corrupt file " + path);
  if (lines.empty()) throw corrupt;
  const std::string& header = lines.front();
  const std::size_t comma = header.find(',');
  if (comma == std::string::npos) throw corrupt;
  const auto columns = toInt(std::string_view(header).substr(0, comma));
  const auto rows = toInt(std::string_view(header).substr(comma + 1));
  // Both sizes must be at least 1; a header such as "0,4" or "5" counts as corrupt.
  if (!columns || !rows || *columns <= 0 || *rows <= 0) throw corrupt;

  Grid grid(*columns, *rows);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("cw")) {
      const std::size_t widthComma = line.find(',');
      // The number starts at index 3, after "cw" and one separator. A comma before that would make
      // the length widthComma - 3 wrap around. In "cw 1,160" the comma is at 4, so one character
      // is read as the column.
      if (line.size() < 3 || widthComma == std::string_view::npos || widthComma < 3) continue;
      const auto column = toInt(line.substr(3, widthComma - 3));
      const auto width = toInt(line.substr(widthComma + 1));
      if (column && width) grid.SetColumnWidth(*column, *width);
      continue;
    }
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) continue;
    // Only the first two commas separate fields, so the cell text may hold commas itself:
    // "4,1,a,b" puts "a,b" into column 4 of row 1. If a position occurs twice, the later line
    // wins.
    const std::size_t second = line.find(',', first + 1);
    if (second == std::string_view::npos) continue;
    const auto column = toInt(line.substr(0, first));
    const auto row = toInt(line.substr(first + 1, second - first - 1));
    if (!column || !row || !grid.Contains(*column, *row)) continue;
    grid.SetCell(*column, *row, decodeCell(std::string(line.substr(second + 1))));
  }
  return grid;
}

void SaveGridFile(const std::filesystem::path& path, const Grid& grid) {
  writeWholeFile(path, FormatGridFile(grid));
}

Grid LoadGridFile(const std::filesystem::path& path) {
  return ParseGridFile(readWholeFile(path), path.string());
}

void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  writeWholeFile(path, text);
}

std::int32_t ParseDecimal(const std::string& text) {
  // The error text quotes the input as given, including blanks that toInt would have ignored.
  const auto value = toInt(text);
  if (!value) throw ConversionError("'" + text + "' is not a valid integer value");
  return *value;
}

}  // namespace quillmar::schema
