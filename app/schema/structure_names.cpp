/*
 * Cleans and compares the names of structures and members, and words the reasons for refusing one.
 * SanitizeName repairs what it can; the refusal functions then answer a sentence fragment, or
 * empty text for a name they accept. Whether a name can be a file is decided by
 * IsUsableStructureName of the structure folder, whose code in turn relies on the cleaning,
 * comparing and refusal text here, so a changed rule affects both sides.
 */
#include "schema/structure_names.h"

#include <algorithm>

#include "schema/metadata_document.h"
#include "schema/structure_folder.h"
#include "text/ascii.h"

namespace quillmar::schema {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// The characters that become "_" (the blank among them).
constexpr std::string_view kReplaced = " []{}\\|')(*&^%$#@!.,/";

constexpr std::size_t kShownNameLength = 200;

// The characters of the wizard's illegal set that the name holds, each once
// and in quotes, in the order they first occur (":" and ";").
std::string illegalCharactersOf(std::string_view name) {
  std::string found;
  for (const char c : name) {
    if (kIllegalNameCharacters.find(c) != std::string_view::npos && found.find(c) == std::string::npos)
      found += c;
  }
  std::string text;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Commas separate the entries and "and" stands before the last: found characters x, y and z
    // read "x", "y" and "z".
    if (i > 0) text += i + 1 == found.size() ? " and " : ", ";
    text += found[i] == ' ' ? std::string("a blank") : "\"" + std::string(1, found[i]) + "\"";
  }
  return text;
}

std::string illegalCharacterReason(std::string_view name) {
  const std::string found = illegalCharactersOf(name);
  if (found.empty()) return {};
  return "it holds " + found +
         ", which no name of the service may hold (the illegal characters are: space . \" : ; } { [ ] ! @ $ "
         "% ^ & * ( ) ` #)";
}

}  // namespace

std::string ShownName(std::string_view name) {
  // The limit counts bytes. With a two-byte character at bytes 199 and 200, name[200] is a
  // continuation byte, so the cut moves back to 199 and drops the whole character.
  std::size_t length = std::min(name.size(), kShownNameLength);
  // A cut never splits a UTF-8 sequence.
  if (length < name.size()) {
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  std::string text(name.substr(0, length));
  for (char& c : text) {
    if (isControl(static_cast<unsigned char>(c))) c = '?';
  }
  if (name.size() > kShownNameLength) text += "...";
  return text;
}

std::string StructureNameRefusal(std::string_view name) {
  // The wording fits names that went through SanitizeName, where "12" and "__" both become empty.
  if (name.empty()) {
    return "nothing is left of it once leading digits and underscores are removed (blanks and "
           "[ ] { } \\ | ' ( ) * & ^ % $ # @ ! . , / become \"_\")";
  }
  if (!IsUsableStructureName(name)) {
    if (EqualIgnoringCase(std::string(name) + std::string(kGridFileExtension), kStructureListFileName)) {
      return "its file would be " + std::string(kStructureListFileName) + ", the list of the structures";
    }
    return "it cannot name a file of the structure folder";
  }
  // A name such as "a:b" passes SanitizeName unchanged and can name a file, so only this last test
  // refuses it.
  return illegalCharacterReason(name);
}

std::string MemberNameRefusal(std::string_view name) { return illegalCharacterReason(name); }

// The order of the steps matters: " 12 my table " is trimmed, loses "12", becomes "_my_table" and
// ends as "my_table". Stripping underscores before the replacement would leave the one made from
// the blank.
std::string SanitizeName(std::string_view text) {
  while (!text.empty() && isBlankOrControl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isBlankOrControl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
  std::string name(text);
  for (char& c : name) {
    if (kReplaced.find(c) != std::string_view::npos || isControl(static_cast<unsigned char>(c))) c = '_';
  }
  const std::size_t first = name.find_first_not_of('_');
  name.erase(0, first == std::string::npos ? name.size() : first);
  return name;
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  return ascii::equalsIgnoringCase(left, right);
}

std::int32_t CountNameIgnoringCase(const std::vector<std::string>& names, std::string_view text) {
  return static_cast<std::int32_t>(std::count_if(
      names.begin(), names.end(), [text](const std::string& name) { return EqualIgnoringCase(name, text); }));
}

// Takes the lowest free number: prefix "Field" with "Field1" and "Field3" taken gives "Field2".
// The loop ends because names is finite.
std::string NextFreeName(std::string_view prefix, const std::vector<std::string>& names, bool ignoreCase) {
  for (std::int64_t n = 1;; ++n) {
    std::string candidate = std::string(prefix) + std::to_string(n);
    const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return ignoreCase ? EqualIgnoringCase(name, candidate) : name == candidate;
    });
    if (!taken) return candidate;
  }
}

}  // namespace quillmar::schema
