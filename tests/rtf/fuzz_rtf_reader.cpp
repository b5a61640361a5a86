// Reads any bytes as a help page: the reader must neither fail nor read out
// of bounds, every run must be valid UTF-8 in a font size within the bounds,
// and no run may be empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rtf/rtf_reader.h"

namespace {

bool validUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                         : lead >= 0xE0                ? 3
                         : lead >= 0xC2                ? 2
                                                       : 0;
    if (length == 0 || lead >= 0xF5 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = quillmar::rtf::ReadRtf(text);
  for (const auto& paragraph : document.paragraphs) {
    for (const auto& run : paragraph.runs) {
      if (run.text.empty() || !validUtf8(run.text)) std::abort();
      if (run.format.fontSize < quillmar::rtf::kMinFontSize ||
          run.format.fontSize > quillmar::rtf::kMaxFontSize)
        std::abort();
    }
  }
  return 0;
}
