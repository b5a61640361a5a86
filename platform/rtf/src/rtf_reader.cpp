/*
 * Turns RTF or plain text into paragraphs of formatted runs in a single forward pass. Reader
 * splits the input into braces, control words and text bytes and keeps a stack of group states;
 * each character that survives skipping and fallback handling goes to DocumentBuilder with the
 * format then in force. DocumentBuilder joins surrogate halves, drops control characters and
 * starts a new run when the format changes. Malformed input is never reported: it is ignored,
 * clamped or replaced by U+FFFD. Input without the RTF signature bypasses Reader and feeds the
 * builder directly.
 */
#include "rtf/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/ascii.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quillmar::rtf {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Groups nested deeper than this share the state of the deepest kept group;
// the input's length alone then bounds the work, not its nesting.
constexpr std::size_t kMaxGroupDepth = 256;
// Control words are at most 32 letters; longer ones are read whole and
// are unknown.
constexpr std::size_t kMaxWordLength = 32;
// Numeric parameters saturate here (RTF parameters are 16- or 32-bit).
constexpr std::int64_t kMaxParameter = 2'147'483'647;
// At most this many fallback characters follow a \u character.
constexpr int kMaxFallbackCount = 16;

// Control words that stand for one character.
struct SymbolWord {
  std::string_view word;
  char32_t character;
};
// The line break and the tab are the two control characters below 0x20 that
// DocumentBuilder::addCharacter lets through.
constexpr std::array<SymbolWord, 11> kSymbolWords = {{{"line", '\n'},
                                                      {"tab", '\t'},
                                                      {"emdash", 0x2014},
                                                      {"endash", 0x2013},
                                                      {"bullet", 0x2022},
                                                      {"lquote", 0x2018},
                                                      {"rquote", 0x2019},
                                                      {"ldblquote", 0x201C},
                                                      {"rdblquote", 0x201D},
                                                      {"emspace", 0x2003},
                                                      {"enspace", 0x2002}}};

// Destinations whose text is not part of the page.
constexpr std::array<std::string_view, 29> kSkippedDestinations = {"fonttbl",
                                                                   "colortbl",
                                                                   "stylesheet",
                                                                   "info",
                                                                   "pict",
                                                                   "object",
                                                                   "header",
                                                                   "headerl",
                                                                   "headerr",
                                                                   "headerf",
                                                                   "footer",
                                                                   "footerl",
                                                                   "footerr",
                                                                   "footerf",
                                                                   "footnote",
                                                                   "listtable",
                                                                   "listoverridetable",
                                                                   "rsidtbl",
                                                                   "generator",
                                                                   "filetbl",
                                                                   "revtbl",
                                                                   "xmlnstbl",
                                                                   "themedata",
                                                                   "colorschememapping",
                                                                   "latentstyles",
                                                                   "datastore",
                                                                   "fldinst",
                                                                   "private",
                                                                   "userprops"};

// What a group inherits and gives back: openGroup copies the whole state and closeGroup drops the
// copy, so formats, skipping and the fallback count set inside a group end with it.
struct GroupState {
  CharFormat format;
  bool skipped = false;   // inside a destination that is not shown
  int fallbackCount = 1;  // \ucN
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Collects paragraphs and runs as the characters arrive.
class DocumentBuilder {
 public:
  // Takes UTF-16 halves as well as whole characters. A high half is held until the next call:
  // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If anything else
  // follows, U+FFFD is written for the lost half and the new character is then handled normally.
  void addCharacter(char32_t c, const CharFormat& format) {
    if (m_highSurrogate != 0) {
      const char32_t high = m_highSurrogate;
      m_highSurrogate = 0;
      if (c >= 0xDC00 && c <= 0xDFFF) {
        append(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00), format);
        return;
      }
      append(kReplacementCharacter, format);
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      m_highSurrogate = c;
      return;
    }
    // A low half reaching this point has no high half before it.
    if (c >= 0xDC00 && c <= 0xDFFF) c = kReplacementCharacter;
    // Control characters other than tab and line break carry no text.
    if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0)) return;
    append(c, format);
  }

  // Stores the paragraph even when it has no runs, so blank lines survive; finish, by contrast,
  // drops an empty last one.
  void endParagraph(const CharFormat& format) {
    flushSurrogate(format);
    m_document.paragraphs.push_back(std::move(m_paragraph));
    m_paragraph = {};
  }

  Document finish(const CharFormat& format) {
    flushSurrogate(format);
    if (!m_paragraph.runs.empty()) m_document.paragraphs.push_back(std::move(m_paragraph));
    // The document is moved out, so the builder must not be used after this.
    return std::move(m_document);
  }

 private:
  void flushSurrogate(const CharFormat& format) {
    if (m_highSurrogate == 0) return;
    m_highSurrogate = 0;
    append(kReplacementCharacter, format);
  }

  void append(char32_t c, const CharFormat& format) {
    // Comparing with the last run's format, not tracking format changes, means that a format
    // switched on and off again without text between leaves no empty run and does not split the
    // text.
    if (m_paragraph.runs.empty() || !(m_paragraph.runs.back().format == format)) {
      m_paragraph.runs.push_back(Run{{}, format});
    }
    utf8::append(m_paragraph.runs.back().text, c);
  }

  Document m_document;
  Paragraph m_paragraph;
  // The high half waiting for its partner; 0 when none is pending.
  char32_t m_highSurrogate = 0;
};

int clampFontSize(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, kMinFontSize, kMaxFontSize));
}

class Reader {
 public:
  // The bottom state belongs to no brace and is never popped, so state() always has an element to
  // return.
  explicit Reader(std::string_view text) : m_text(text) { m_groups.push_back(GroupState{}); }

  Document read() {
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == '{') {
        ++m_pos;
        openGroup();
      } else if (c == '}') {
        ++m_pos;
        closeGroup();
      } else if (c == '\\') {
        ++m_pos;
        readControl();
      } else {
        ++m_pos;
        // Raw line breaks in the source are layout only. They are skipped before textCharacter, so
        // they do not use up a pending fallback character either.
        if (c == '\r' || c == '\n') continue;
        textCharacter(windows1252::characterOf(static_cast<unsigned char>(c)));
      }
    }
    return m_builder.finish(state().format);
  }

 private:
  GroupState& state() { return m_groups.back(); }

  void openGroup() {
    m_fallbackLeft = 0;
    // Once 256 states are on the stack, further opening braces are only counted. closeGroup takes
    // that count down first, so each closing brace still matches its own opening one and the kept
    // states are popped at the right place.
    if (m_groups.size() >= kMaxGroupDepth) {
      ++m_overflowDepth;
      return;
    }
    m_groups.push_back(m_groups.back());
  }

  void closeGroup() {
    m_fallbackLeft = 0;
    if (m_overflowDepth > 0) {
      --m_overflowDepth;
      return;
    }
    // A closing brace without its opening one is ignored.
    if (m_groups.size() > 1) m_groups.pop_back();
  }

  // A character of the text: dropped while fallback characters of a \u are
  // pending or inside a skipped destination.
  void textCharacter(char32_t c) {
    // Counted before the skip test, so that fallback characters inside a skipped destination are
    // used up too. An escape such as \'e9 arrives here as one character and therefore counts as
    // one fallback.
    if (m_fallbackLeft > 0) {
      --m_fallbackLeft;
      return;
    }
    if (state().skipped) return;
    m_builder.addCharacter(c, state().format);
  }

  // A character given by a control word; it does not count as a fallback.
  void symbol(char32_t c) {
    if (!state().skipped) m_builder.addCharacter(c, state().format);
  }

  // Entered with m_pos just after the backslash; a backslash that ends the input is dropped.
  void readControl() {
    if (m_pos >= m_text.size()) return;
    const char first = m_text[m_pos];
    if (!isLetter(first)) {
      ++m_pos;
      controlSymbol(first);
      return;
    }
    const std::size_t wordStart = m_pos;
    while (m_pos < m_text.size() && isLetter(m_text[m_pos])) ++m_pos;
    std::string_view word = m_text.substr(wordStart, m_pos - wordStart);
    if (word.size() > kMaxWordLength) word = {};

    bool hasParameter = false;
    std::int64_t parameter = 0;
    bool negative = false;
    // The minus sign belongs to the word only when a digit follows. In "\b-x" the hyphen stays in
    // the input and is read as text.
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == '-' && isDigit(m_text[m_pos + 1])) {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_text.size() && isDigit(m_text[m_pos])) {
      hasParameter = true;
      // Capping at every digit keeps the product far inside 64 bits, so a number of any length
      // cannot overflow.
      parameter = std::min(kMaxParameter, parameter * 10 + (m_text[m_pos] - '0'));
      ++m_pos;
    }
    if (negative) parameter = -parameter;
    // One blank ends the word and belongs to it.
    if (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
    controlWord(word, hasParameter, parameter);
  }

  void controlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        textCharacter(static_cast<unsigned char>(c));
        break;
      case '~':
        textCharacter(0x00A0);
        break;
      case '_':
        textCharacter(0x2011);
        break;
      case '*':
        // Skipping is never switched off explicitly; it ends when closeGroup returns to the
        // enclosing group's state.
        state().skipped = true;
        break;
      case '\'':
        hexEscape();
        break;
      case '\r':
      case '\n':
        paragraph();
        break;
      default:
        break;  // optional hyphen and other symbols show nothing
    }
  }

  void hexEscape() {
    // Fewer than two characters are left, so the incomplete escape and the rest of the input are
    // dropped.
    if (m_pos + 1 >= m_text.size()) {
      m_pos = m_text.size();
      return;
    }
    const int high = ascii::hexValue(m_text[m_pos]);
    const int low = ascii::hexValue(m_text[m_pos + 1]);
    // m_pos still stands after the apostrophe, so characters that are not hex digits are read as
    // ordinary input.
    if (high < 0 || low < 0) return;
    m_pos += 2;
    // For \'e9 this is 14 * 16 + 9 = 233, which Windows-1252 maps to U+00E9.
    textCharacter(windows1252::characterOf(static_cast<unsigned char>(high * 16 + low)));
  }

  void paragraph() {
    if (state().skipped) return;
    m_builder.endParagraph(state().format);
  }

  void controlWord(std::string_view word, bool hasParameter, std::int64_t parameter) {
    // The reference points into m_groups, so no branch that uses it may push or pop a group.
    CharFormat& format = state().format;
    // A bare switch word turns its format on and only an explicit 0 turns it off: \b and \b1 set
    // bold, \b0 clears it.
    const bool on = !hasParameter || parameter != 0;
    if (word == "par" || word == "sect" || word == "page") {
      paragraph();
    } else if (word == "b") {
      format.bold = on;
    } else if (word == "i") {
      format.italic = on;
    } else if (word == "ul") {
      format.underline = on;
    } else if (word == "ulnone") {
      format.underline = false;
    } else if (word == "plain") {
      // Resets the character format alone; skipping and the fallback count of the group stay as
      // they are.
      format = CharFormat{};
    } else if (word == "fs") {
      format.fontSize = hasParameter ? clampFontSize(parameter) : kDefaultFontSize;
    } else if (word == "u") {
      unicodeCharacter(hasParameter ? parameter : 0);
    } else if (word == "uc") {
      state().fallbackCount = static_cast<int>(std::clamp<std::int64_t>(parameter, 0, kMaxFallbackCount));
    } else if (word == "bin") {
      // Binary data of the given length (inside pictures and objects).
      if (parameter > 0) {
        // The bytes are jumped over unread, since braces or backslashes among them would upset the
        // group stack. The length is cut to what remains of the input, which keeps m_pos within
        // the text.
        m_pos += static_cast<std::size_t>(std::min<std::int64_t>(parameter, m_text.size() - m_pos));
      }
    } else if (const auto named = std::find_if(kSymbolWords.begin(), kSymbolWords.end(),
                                               [&](const SymbolWord& s) { return s.word == word; });
               named != kSymbolWords.end()) {
      symbol(named->character);
    } else if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
               kSkippedDestinations.end()) {
      state().skipped = true;
    }
  }

  // \uN: a signed 16-bit value; negative values stand for N + 65536.
  void unicodeCharacter(std::int64_t value) {
    if (value < 0) value += 65536;
    const char32_t c = value >= 0 && value <= 0xFFFF ? static_cast<char32_t>(value) : kReplacementCharacter;
    symbol(c);
    m_fallbackLeft = state().fallbackCount;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::vector<GroupState> m_groups;
  // Number of open groups beyond kMaxGroupDepth, which have no state of their own.
  std::size_t m_overflowDepth = 0;
  int m_fallbackLeft = 0;
  DocumentBuilder m_builder;
};

// Dropping every carriage return makes a CR LF pair end one paragraph, not two. Text after the
// last line feed becomes the last paragraph through finish, so a final line feed adds no empty
// one.
Document readPlainText(std::string_view text) {
  DocumentBuilder builder;
  const CharFormat format;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      builder.endParagraph(format);
    } else if (c != '\r') {
      builder.addCharacter(windows1252::characterOf(static_cast<unsigned char>(c)), format);
    }
  }
  return builder.finish(format);
}

}  // namespace

std::string Document::plainText() const {
  std::string text;
  for (const Paragraph& paragraph : paragraphs) {
    for (const Run& run : paragraph.runs) text += run.text;
    text += '\n';
  }
  return text;
}

Document ReadRtf(std::string_view text) {
  // The test is exact and at the very start: even a blank before the brace makes the whole input
  // plain text, with its control words shown as they stand.
  if (!text.starts_with("{\\rtf")) return readPlainText(text);
  return Reader(text).read();
}

}  // namespace quillmar::rtf
