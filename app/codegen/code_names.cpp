#include "codegen/code_names.h"

#include <cstdio>
#include <utility>

#include "text/ascii.h"

namespace quillmar::codegen {

namespace {

bool isLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

void appendOctal(std::string& out, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\%03o", value & 0xFFu);
  out.append(escape);
}

void appendUnicodeEscape(std::string& out, std::uint32_t unit) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit & 0xFFFFu));
  out.append(escape);
}

// The two-character escape Java has for the code point; empty for none.
std::string_view javaShortEscape(std::uint32_t value) noexcept {
  static constexpr std::pair<char, std::string_view> kEscapes[] = {
      {'\\', "\\\\"}, {'"', "\\\""}, {'\r', "\\r"}, {'\n', "\\n"},
      {'\t', "\\t"},  {'\b', "\\b"}, {'\f', "\\f"},
  };
  for (const auto& [character, escape] : kEscapes)
    if (value == static_cast<unsigned char>(character)) return escape;
  return {};
}

// The code point of the UTF-8 sequence at text[i] and its length; a byte
// that does not start a valid sequence is answered as itself with length 1.
std::pair<std::uint32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return {lead, 1};
  }
  if (i + length > text.size()) return {lead, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return {lead, 1};
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {lead, 1};
  return {value, length};
}

// Keywords and reserved words, separated by blanks. C holds those of C and
// C++ together (with the alternative operator names); the lists of Pascal,
// VB.NET and REALbasic are compared without regard to letter case.
constexpr std::string_view kCKeywords =
    "_Alignas _Alignof _Atomic _Bool _Complex _Generic _Imaginary _Noreturn _Static_assert "
    "_Thread_local alignas alignof and and_eq asm auto bitand bitor bool break case catch char "
    "char16_t char32_t char8_t class co_await co_return co_yield compl concept const const_cast "
    "consteval constexpr constinit continue decltype default delete do double dynamic_cast else enum "
    "explicit export extern false float for friend goto if inline int long mutable namespace new "
    "noexcept not not_eq nullptr operator or or_eq private protected public register "
    "reinterpret_cast requires restrict return short signed sizeof static static_assert static_cast "
    "struct switch template this thread_local throw true try typedef typeid typename union unsigned "
    "using virtual void volatile wchar_t while xor xor_eq";
constexpr std::string_view kPascalKeywords =
    "absolute and array as asm begin case class const constructor destructor dispinterface div do "
    "downto else end except exports file finalization finally for function goto if implementation in "
    "inherited initialization inline interface is label library mod nil not object of on operator or "
    "out packed procedure program property raise record reintroduce repeat resourcestring self set "
    "shl shr string then threadvar to try type unit until uses var while with xor";
constexpr std::string_view kCSharpKeywords =
    "__arglist __makeref __reftype __refvalue abstract as base bool break byte case catch char checked class "
    "const continue decimal default "
    "delegate do double else enum event explicit extern false finally fixed float for foreach goto "
    "if implicit in int interface internal is lock long namespace new null object operator out "
    "override params private protected public readonly ref return sbyte sealed short sizeof "
    "stackalloc static string struct switch this throw true try typeof uint ulong unchecked unsafe "
    "ushort using virtual void volatile while";
constexpr std::string_view kVisualBasicKeywords =
    "AddHandler AddressOf Alias And AndAlso As Boolean ByRef Byte ByVal Call Case Catch CBool CByte "
    "CChar CDate CDbl CDec Char CInt Class CLng CObj Const Continue CSByte CShort CSng CStr CType "
    "CUInt CULng CUShort Date Decimal Declare Default Delegate Dim DirectCast Do Double Each Else "
    "ElseIf End EndIf Enum Erase Error Event Exit False Finally For Friend Function Get GetType "
    "GetXMLNamespace Global GoSub GoTo Handles If Implements Imports In Inherits Integer Interface "
    "Is IsNot Let Lib Like Long Loop Me Mod Module MustInherit MustOverride MyBase MyClass NameOf "
    "Namespace Narrowing New Next Not Nothing NotInheritable NotOverridable Object Of On Operator "
    "Option Optional Or OrElse Overloads Overridable Overrides ParamArray Partial Private Property "
    "Protected Public RaiseEvent ReadOnly ReDim REM RemoveHandler Resume Return SByte Select Set "
    "Shadows Shared Short Single Static Step Stop String Structure Sub SyncLock Then Throw To True "
    "Try TryCast TypeOf UInteger ULong UShort Using Variant Wend When While Widening With WithEvents "
    "WriteOnly Xor";
constexpr std::string_view kJavaKeywords =
    "_ abstract assert boolean break byte case catch char class const continue default do double "
    "else enum extends false final finally float for goto if implements import instanceof int "
    "interface long native new null package permits private protected public record return sealed "
    "short static strictfp super switch synchronized this throw throws transient true try var void "
    "volatile while yield";
constexpr std::string_view kRealBasicKeywords =
    "AddHandler AddressOf Array And As Assigns Boolean Break ByRef ByVal Call Case Catch Class Color "
    "Const Continue CType Declare Delegate Dim Do Double DownTo Each Else ElseIf End Enum Event "
    "Exception Exit Extends False Finally For Function GetTypeInfo Global GoTo Handles If Implements "
    "In Inherits Integer Interface Is IsA Lib Loop Me Mod Module Namespace New Next Nil Not Object "
    "Of Optional Or ParamArray Private Property Protected Public Raise RaiseEvent Redim Rem "
    "RemoveHandler Return Select Self Shared Single Soft Static Step String Structure Sub Super Then "
    "To True Try Until Using Var WeakAddressOf Wend While With Xor";

// The keywords of each language (compared without regard to letter case or
// not) and the function that gives the text of its string literals.
struct LanguageRules {
  CodeLanguage language;
  std::string_view keywords;
  bool keywordsIgnoreCase;
  std::string (*literalText)(std::string_view);
};

constexpr LanguageRules kLanguages[] = {
    {CodeLanguage::C, kCKeywords, false, CStringLiteralText},
    {CodeLanguage::Pascal, kPascalKeywords, true, PascalStringLiteralText},
    {CodeLanguage::CSharp, kCSharpKeywords, false, CSharpStringLiteralText},
    {CodeLanguage::VisualBasic, kVisualBasicKeywords, true, VisualBasicStringLiteralText},
    {CodeLanguage::Java, kJavaKeywords, false, JavaStringLiteralText},
    {CodeLanguage::RealBasic, kRealBasicKeywords, true, RealBasicStringLiteralText},
};

const LanguageRules* rulesOf(CodeLanguage language) noexcept {
  for (const LanguageRules& rules : kLanguages)
    if (rules.language == language) return &rules;
  return nullptr;
}

// Whether the word is one of the blank-separated words.
bool listed(std::string_view words, std::string_view word, bool ignoreCase) {
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view candidate = words.substr(start, end - start);
    if (ignoreCase ? ascii::equalsIgnoringCase(candidate, word) : candidate == word) return true;
    start = end + 1;
  }
  return false;
}

bool isAsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a token of the language may begin so (the token is not empty).
bool beginsValidly(CodeLanguage language, std::string_view token) {
  const char first = token.front();
  switch (language) {
    case CodeLanguage::RealBasic:
      return isAsciiLetter(first);
    case CodeLanguage::VisualBasic:
      return !isDigit(first) && token.find_first_not_of('_') != std::string_view::npos;
    default:
      return !isDigit(first);
  }
}

// The code points of UTF-8 text, a byte outside a valid sequence taken as
// the Latin-1 character of its value.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    const auto [value, length] = decodeUtf8(text, i);
    i += length;
    visit(value);
  }
}

// A VB.NET or REALbasic literal: quoted runs of printable ASCII (the double
// quote doubled), every other character joined in by the language's
// character function outside the quotes; a run of such characters shares
// one closing and one opening quote, and a text that ends outside the quotes
// opens an empty run for the template's closing quote.
template <class Plain>
std::string basicStringLiteralText(std::string_view text, std::string_view join, std::string_view function,
                                   bool splitAboveBmp, Plain plain) {
  std::string out;
  bool quoted = true;
  const auto joinIn = [&](std::uint32_t unit) {
    if (quoted) out.append("\"");
    quoted = false;
    out.append(join).append(function).append("(").append(std::to_string(unit)).append(")");
  };
  forEachCodePoint(text, [&](std::uint32_t value) {
    const bool kept = value == '"' || (value < 0x7F && plain(static_cast<char>(value)));
    if (kept && !quoted) {
      out.append(join).append("\"");
      quoted = true;
    }
    if (value == '"') {
      out.append("\"\"");
    } else if (kept) {
      out.push_back(static_cast<char>(value));
    } else if (splitAboveBmp && value > 0xFFFF) {
      const std::uint32_t offset = value - 0x10000;
      joinIn(0xD800 + (offset >> 10));
      joinIn(0xDC00 + (offset & 0x3FF));
    } else {
      joinIn(value);
    }
  });
  if (!quoted) out.append(join).append("\"");
  return out;
}

}  // namespace

bool IsPlainIdentifier(std::string_view name) noexcept {
  if (name.empty() || !isLetter(name.front())) return false;
  for (const char c : name)
    if (!isLetter(c) && !isDigit(c)) return false;
  return true;
}

std::string IdentifierForm(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (!isLetter(c) && !isDigit(c)) c = '_';
  return out;
}

std::string CStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"' || c == '?') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte >= 0x7F || c == '{' || c == '}') {
      appendOctal(out, byte);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string JavaStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [value, length] = decodeUtf8(text, i);
    i += length;
    if (const std::string_view escape = javaShortEscape(value); !escape.empty()) {
      out.append(escape);
    } else if (value < 0x20 || value == 0x7F) {
      appendOctal(out, value);
    } else if (value == '{' || value == '}') {
      appendUnicodeEscape(out, value);
    } else if (value < 0x7F) {
      out.push_back(static_cast<char>(value));
    } else if (value <= 0xFFFF) {
      appendUnicodeEscape(out, value);
    } else {
      const std::uint32_t offset = value - 0x10000;
      appendUnicodeEscape(out, 0xD800 + (offset >> 10));
      appendUnicodeEscape(out, 0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

bool IsKeyword(CodeLanguage language, std::string_view word) {
  const LanguageRules* rules = rulesOf(language);
  return rules != nullptr && listed(rules->keywords, word, rules->keywordsIgnoreCase);
}

std::string TokenIdentifier(CodeLanguage language, std::string_view before, std::string_view identifier,
                            std::string_view after) {
  std::string out = IdentifierForm(identifier);
  if (out.empty()) return out;
  if (before.empty() && !beginsValidly(language, out + std::string(after))) out.insert(0, "N");
  if (IsKeyword(language, std::string(before) + out + std::string(after))) out.push_back('_');
  return out;
}

std::string CSharpStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  forEachCodePoint(text, [&](std::uint32_t value) {
    if (value == '\\' || value == '"') {
      out.push_back('\\');
      out.push_back(static_cast<char>(value));
    } else if (value >= 0x20 && value < 0x7F) {
      out.push_back(static_cast<char>(value));
    } else if (value <= 0xFFFF) {
      appendUnicodeEscape(out, value);
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(value));
      out.append(escape);
    }
  });
  return out;
}

std::string PascalStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7F;
    if (control == quoted) out.push_back('\'');
    quoted = !control;
    if (control) out.append("#").append(std::to_string(byte));
    else if (c == '\'') out.append("''");
    else out.push_back(c);
  }
  if (!quoted) out.push_back('\'');
  return out;
}

std::string VisualBasicStringLiteralText(std::string_view text) {
  return basicStringLiteralText(text, " & ", "ChrW", true, [](char c) { return c >= 0x20; });
}

std::string RealBasicStringLiteralText(std::string_view text) {
  return basicStringLiteralText(text, " + ", "Chr", false,
                                [](char c) { return c >= 0x20 && c != '&' && c != '<' && c != '>'; });
}

std::string StringLiteralText(CodeLanguage language, std::string_view text) {
  const LanguageRules* rules = rulesOf(language);
  return rules != nullptr ? rules->literalText(text) : std::string();
}

std::string InertText(std::string_view text) {
  constexpr std::string_view kKept = " _.,:;/-+=!@#$^~|()[]";
  std::string out(text);
  for (char& c : out)
    if (!isAsciiLetter(c) && !isDigit(c) && kKept.find(c) == std::string_view::npos) c = '_';
  return out;
}

std::string SqlDelimitedName(std::string_view name, std::int32_t serverType) {
  char open = '"';
  char close = '"';
  switch (serverType) {
    case 0:
    case 1:
    case 5:
      open = '[';
      close = ']';
      break;
    case 2:
      open = close = '`';
      break;
    default:
      break;
  }
  std::string out(1, open);
  for (const char c : name) {
    out.push_back(c);
    if (c == close) out.push_back(c);
  }
  out.push_back(close);
  return out;
}

std::string SqlColumnName(std::string_view name, std::int32_t serverType) {
  return IsPlainIdentifier(name) ? std::string(name) : SqlDelimitedName(name, serverType);
}

}  // namespace quillmar::codegen
