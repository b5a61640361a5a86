#pragma once

// A logon kept in a section of the program ini file: plain values (a login
// name, a server) and one password in the stored form (stored_form.h). The
// database login and the service logon both keep theirs this way.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ini/ini_file.h"

namespace quillmar::cipher {

// The configured cipher key; throws CipherError when none is set.
using CipherKeySource = std::function<std::string()>;

// One plain value of a stored logon: its ini key, its text and what it is
// ("logon id"), for the message that refuses it.
struct StoredLogonValue {
  std::string_view key;
  std::string_view value;
  std::string_view what;
};

// The password of a stored text: DecryptStored(stored, key) when a key is
// configured and the text decrypts; the text as it stands otherwise (no key,
// or a plain text typed into the file by hand). Never fails.
std::string ReadStoredPassword(const std::string& stored, const CipherKeySource& key) noexcept;

// Writes the plain values in their order, then passwordKey := the password
// in the stored form, into section. Refuses, before writing anything:
// - a value that holds a line break (it would end the value and let the rest
//   stand in the file as lines of their own): std::invalid_argument "The
//   <what> holds a line break";
// - a password that cannot be encrypted (windows1252::TextConversionError).
// Without a cipher key the password is never stored in plain text: the plain
// values are written, a password stored before is removed (it belongs to an
// earlier login, and the next start would offer it with the new name), and a
// CipherError whose message adds that the password was not stored and the
// earlier one removed goes to the caller. Throws ini::IniFileError when the
// file cannot be written.
void WriteStoredLogon(ini::IniFile& ini, std::string_view section,
                      std::initializer_list<StoredLogonValue> values, std::string_view passwordKey,
                      std::string_view password, const CipherKeySource& key);

}  // namespace quillmar::cipher
