// libFuzzer target of template filling: the input is split into a template
// and four marker values; the tracked replacement must give the same text as
// joining, replacing and splitting once per marker. The markers with a form
// are replaced: answering none leaves the text as it is, and an answer is
// never searched again. The same input is also read as an SQL type map.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/sql_type_map.h"
#include "codegen/template_text.h"
#include "schema/grid_file.h"

using namespace quillmar::codegen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Pieces separated by the byte 0x01: template, then the values.
  std::vector<std::string> pieces(1);
  for (const char c : input) {
    if (c == '\x01' && pieces.size() < 5) pieces.emplace_back();
    else pieces.back() += c;
  }
  pieces.resize(5);
  const std::vector<std::string> markers = {"{{__A__}}", "{{__B_}}", "{{__TABLE_NAME__}}", "{{__A_B__}}"};
  std::vector<MarkerValue> list;
  for (std::size_t i = 0; i < markers.size(); ++i) list.push_back({markers[i], pieces[i + 1]});

  std::string plain = NormalizeLineBreaks(pieces[0]);
  for (const MarkerValue& m : list) plain = NormalizeLineBreaks(ReplaceAll(plain, m.marker, m.value, true));
  const std::string tracked = ReplaceMarkers(NormalizeLineBreaks(pieces[0]), list, {});
  if (tracked != plain) std::abort();

  if (ReplaceFormedMarkers(pieces[0], [](const FormedMarker&) { return std::nullopt; }) != pieces[0])
    std::abort();
  // Every formed marker answered by a value that looks like one: the value
  // comes out once per marker, as it is.
  const std::string formed = ReplaceFormedMarkers(pieces[0], [&](const FormedMarker& marker) {
    ParseMarkerForm(marker.form);
    if (marker.marker.size() < 11 || marker.form.empty() || marker.name.empty()) std::abort();
    return std::optional<std::string>(pieces[1]);
  });
  if (formed.size() > pieces[0].size() + pieces[0].size() / 8 * pieces[1].size() + pieces[1].size())
    std::abort();

  SqlTypeMap map;
  map.LoadFromText(input);
  try {
    map.Code(pieces[0].substr(0, pieces[0].find('=')));
  } catch (const quillmar::schema::ConversionError&) {}
  return 0;
}
