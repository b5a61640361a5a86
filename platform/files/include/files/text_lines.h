#pragma once

// The lines of a text file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::files {

// The lines of a text: CR LF, LF and CR each end a line; a last line without
// a line end counts, a line end at the very end adds no empty line.
std::vector<std::string> SplitTextLines(const std::string& text);

// The text with every line ended by CR LF: CR LF and LF both end a line, a
// CR before a LF is dropped, and a last line without a line end gets one.
std::string WithCrLfLineEnds(const std::string& text);

// The plain file's text with every line ended by CR LF (WithCrLfLineEnds),
// or nothing when it cannot be read (whole_file.h's ReadWholeFile).
std::optional<std::string> ReadCrLfText(const std::filesystem::path& file);

// Reads the plain file's lines (SplitTextLines) into lines. Returns 0, or the
// errno of ReadWholeFile; lines is then empty.
int ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines);

}  // namespace quillmar::files
