// libFuzzer target: the grid-file reader on arbitrary bytes. A grid that
// reads writes back to a text that reads to the same cells (for grids of
// up to 256 columns).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "schema/grid_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmar::schema;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Grid grid;
  try {
    grid = ParseGridFile(text, "fuzz.dat");
  } catch (const GridFileError&) {
    return 0;
  }
  if (grid.ColumnCount() <= 0 || grid.RowCount() <= 0) std::abort();
  for (const auto& [position, cell] : grid.CellsByRow()) {
    if (!grid.Contains(position.second, position.first) || cell.empty()) std::abort();
    if (cell.find('\r') != std::string::npos) std::abort();
  }
  // The written form holds one width line per column; the round trip is
  // checked on grids of a size a structure editor would write.
  if (grid.ColumnCount() > 256) return 0;
  const Grid again = ParseGridFile(FormatGridFile(grid), "fuzz.dat");
  if (again.CellsByRow() != grid.CellsByRow()) std::abort();
  return 0;
}
