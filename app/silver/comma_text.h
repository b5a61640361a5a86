#pragma once

// Lists kept as comma texts: the column lists of a page's tables are stored
// this way and read back by the tool window, the dialogs and the generator.

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::silver {

// The entries separated by commas. An entry holding a blank, a comma, a
// double quote or a control character is enclosed in double quotes with its
// inner double quotes doubled; a list of a single empty entry is written as
// two double quotes, an empty list as empty text.
std::string CommaText(const std::vector<std::string>& entries);

// The entries of a comma text, exactly as CommaText wrote them: quoted
// entries lose their quotes (two double quotes inside stand for one),
// nothing else is trimmed. Empty text is an empty list; a comma at the end
// is followed by one empty entry.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace quillmar::silver
