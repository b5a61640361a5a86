#include "codegen/template_text.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "text/ascii.h"

namespace quillmar::codegen {

namespace {

constexpr std::string_view kMarkerStart = "{{__";

std::size_t findText(std::string_view text, std::string_view find, std::size_t from, bool ignoreCase) {
  if (!ignoreCase) return text.find(find, from);
  if (find.size() > text.size()) return std::string_view::npos;
  const char first = ascii::upper(find.front());
  const char firstLower = ascii::lower(first);
  for (std::size_t i = from; i + find.size() <= text.size(); ++i) {
    const char c = text[i];
    if ((c == first || c == firstLower) && ascii::equalsIgnoringCase(text.substr(i, find.size()), find))
      return i;
  }
  return std::string_view::npos;
}

// Every CR LF, lone CR and lone LF of a piece written as CR LF; nothing added
// at the end. The piece holds no NUL.
void appendLineForm(std::string& out, std::string_view piece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c != '\r' && c != '\n') continue;
    out.append(piece.substr(start, i - start));
    out.append("\r\n");
    if (c == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n') ++i;
    start = i + 1;
  }
  out.append(piece.substr(start));
}

bool holdsLoneLineBreak(std::string_view piece) noexcept {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '\n') return true;
    if (piece[i] == '\r') {
      if (i + 1 >= piece.size() || piece[i + 1] != '\n') return true;
      ++i;
    }
  }
  return false;
}

// Appends the places of kMarkerStart that begin at from .. to - 1 (and may
// reach beyond to).
void collectStarts(std::string_view text, std::size_t from, std::size_t to,
                   std::vector<std::size_t>& starts) {
  // Only the window that such starts can reach is searched.
  const std::string_view window = text.substr(0, std::min(text.size(), to + kMarkerStart.size() - 1));
  std::size_t pos = window.find(kMarkerStart, from);
  while (pos != std::string_view::npos && pos < to) {
    starts.push_back(pos);
    pos = window.find(kMarkerStart, pos + 1);
  }
}

}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 2);
  appendLineForm(out, text);
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') out.append("\r\n");
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase) {
  if (find.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  std::size_t pos = findText(text, find, 0, ignoreCase);
  if (pos == std::string_view::npos) return std::string(text);
  out.reserve(text.size());
  while (pos != std::string_view::npos) {
    out.append(text.substr(start, pos - start));
    out.append(replacement);
    start = pos + find.size();
    pos = findText(text, find, start, ignoreCase);
  }
  out.append(text.substr(start));
  return out;
}

std::string ReplaceMarkers(std::string text, const std::vector<MarkerValue>& markers,
                           const std::function<void()>& beforeEachMarker) {
  std::vector<std::size_t> starts;
  collectStarts(text, 0, text.size(), starts);
  std::vector<std::size_t> matches;
  std::vector<std::size_t> newStarts;
  std::vector<std::size_t> carried;
  std::vector<std::size_t> created;
  std::vector<std::pair<std::size_t, std::size_t>> valueRanges;
  std::string next;

  for (const MarkerValue& entry : markers) {
    if (beforeEachMarker) beforeEachMarker();
    const std::string_view marker = entry.marker;
    matches.clear();
    std::size_t matchEnd = 0;
    for (const std::size_t pos : starts) {
      if (pos < matchEnd) continue;
      if (ascii::equalsIgnoringCase(std::string_view(text).substr(pos, marker.size()), marker)) {
        matches.push_back(pos);
        matchEnd = pos + marker.size();
      }
    }
    if (matches.empty()) continue;

    // The value in line form. A NUL inside it ends the whole text there.
    std::string_view value = entry.value;
    const std::size_t nul = value.find('\0');
    const bool cutsText = nul != std::string_view::npos;
    if (cutsText) value = value.substr(0, nul);
    // A value with a lone CR or LF can join with its neighbours into other
    // line breaks (a CR at its end and an LF at the start of the next copy
    // make one CR LF), so such a text is brought into line form as a whole.
    const bool lineFormAfter = holdsLoneLineBreak(value);

    if (cutsText) {
      std::string cut = text.substr(0, matches.front());
      cut.append(value);
      text = NormalizeLineBreaks(cut);
      starts.clear();
      collectStarts(text, 0, text.size(), starts);
      continue;
    }

    next.clear();
    next.reserve(text.size() + matches.size() * (value.size() + 2));
    carried.clear();
    valueRanges.clear();
    std::size_t copied = 0;      // end of the old text copied so far
    std::size_t startIndex = 0;  // next old start to carry over
    for (const std::size_t pos : matches) {
      // Old starts before this match keep their place, moved by the growth so far.
      const std::ptrdiff_t shift =
          static_cast<std::ptrdiff_t>(next.size()) - static_cast<std::ptrdiff_t>(copied);
      for (; startIndex < starts.size() && starts[startIndex] < pos; ++startIndex)
        carried.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts[startIndex]) + shift));
      while (startIndex < starts.size() && starts[startIndex] < pos + marker.size()) ++startIndex;
      next.append(text, copied, pos - copied);
      valueRanges.emplace_back(next.size(), next.size() + value.size());
      next.append(value);
      copied = pos + marker.size();
    }
    const std::ptrdiff_t shift =
        static_cast<std::ptrdiff_t>(next.size()) - static_cast<std::ptrdiff_t>(copied);
    for (; startIndex < starts.size(); ++startIndex)
      carried.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts[startIndex]) + shift));
    next.append(text, copied, std::string::npos);

    if (lineFormAfter) {
      text = NormalizeLineBreaks(next);
      starts.clear();
      collectStarts(text, 0, text.size(), starts);
      continue;
    }

    // Starts that the values create: inside them, or across their edges.
    // A start of the old text never reaches into a marker, so these and the
    // carried ones are different places.
    created.clear();
    std::size_t scannedTo = 0;
    for (const auto& [valueStart, valueEnd] : valueRanges) {
      const std::size_t from = std::max(scannedTo, valueStart >= 3 ? valueStart - 3 : std::size_t{0});
      if (from < valueEnd) collectStarts(next, from, valueEnd, created);
      scannedTo = std::max(scannedTo, valueEnd);
    }
    newStarts.clear();
    std::merge(carried.begin(), carried.end(), created.begin(), created.end(), std::back_inserter(newStarts));
    text.swap(next);
    starts.swap(newStarts);
  }
  return text;
}

namespace {

bool isIdentifierCharacter(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the run at text[from] of characters that pass the test.
template <class Test>
std::size_t runLength(std::string_view text, std::size_t from, Test test) {
  std::size_t end = from;
  while (end < text.size() && test(text[end])) ++end;
  return end - from;
}

// The formed marker that begins at text[at] ("{{__"), or none.
std::optional<FormedMarker> formedMarkerAt(std::string_view text, std::size_t at) {
  const std::size_t nameStart = at + kMarkerStart.size();
  const std::size_t nameLength =
      runLength(text, nameStart, [](char c) { return isIdentifierCharacter(c) || c == '#'; });
  const std::size_t colon = nameStart + nameLength;
  if (nameLength == 0 || colon >= text.size() || text[colon] != ':') return std::nullopt;
  const std::size_t formLength = runLength(text, colon + 1, isIdentifierCharacter);
  const std::size_t close = colon + 1 + formLength;
  if (formLength <= 2 || text.compare(close, 2, "}}") != 0 || text.compare(close - 2, 2, "__") != 0)
    return std::nullopt;
  FormedMarker marker{};
  marker.marker = text.substr(at, close + 2 - at);
  marker.name = text.substr(nameStart, nameLength);
  marker.form = text.substr(colon + 1, formLength - 2);
  return marker;
}

}  // namespace

std::optional<MarkerForm> ParseMarkerForm(std::string_view form) {
  static constexpr std::pair<std::string_view, MarkerForm::Kind> kKinds[] = {
      {"ID_", MarkerForm::Kind::Identifier},
      {"STR_", MarkerForm::Kind::String},
      {"SQL_", MarkerForm::Kind::Sql}};
  static constexpr std::pair<std::string_view, CodeLanguage> kLanguages[] = {
      {"C", CodeLanguage::C},       {"PAS", CodeLanguage::Pascal},
      {"CS", CodeLanguage::CSharp}, {"VB", CodeLanguage::VisualBasic},
      {"JAVA", CodeLanguage::Java}, {"RB", CodeLanguage::RealBasic}};
  for (const auto& [prefix, kind] : kKinds) {
    if (form.size() <= prefix.size() || !ascii::equalsIgnoringCase(form.substr(0, prefix.size()), prefix))
      continue;
    for (const auto& [name, language] : kLanguages)
      if (ascii::equalsIgnoringCase(form.substr(prefix.size()), name)) return MarkerForm{kind, language};
  }
  return std::nullopt;
}

std::string ReplaceFormedMarkers(
    std::string_view text,
    const std::function<std::optional<std::string>(const FormedMarker&)>& formedValue) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find(kMarkerStart); at != std::string_view::npos;
       at = text.find(kMarkerStart, at)) {
    std::optional<FormedMarker> marker = formedMarkerAt(text, at);
    if (!marker) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied));
    const std::size_t end = at + marker->marker.size();
    std::size_t beforeStart = out.size();
    while (beforeStart > 0 && isIdentifierCharacter(out[beforeStart - 1])) --beforeStart;
    marker->before = std::string_view(out).substr(beforeStart);
    marker->after = text.substr(end, runLength(text, end, isIdentifierCharacter));
    const std::optional<std::string> value = formedValue(*marker);
    out.append(value ? std::string_view(*value) : marker->marker);
    copied = end;
    at = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace quillmar::codegen
