/*
 * Reads and writes a logon's password in encrypted form beside its plain values. Writing checks
 * first, encrypts second and touches the ini last, so a refused value or an unexpected exception
 * from encrypting leaves it unchanged.
 */
#include "cipher/stored_logon.h"

#include <optional>
#include <stdexcept>

#include "cipher/cipher_error.h"
#include "cipher/stored_form.h"

namespace quillmar::cipher {

std::string ReadStoredPassword(const std::string& stored, const CipherKeySource& key) noexcept {
  try {
    return DecryptStored(stored, key());
  } catch (...) {
    // No key configured, or not an encrypted string: the text as stored is
    // the password.
    return stored;
  }
}

void WriteStoredLogon(ini::IniFile& ini, std::string_view section,
                      std::initializer_list<StoredLogonValue> values, std::string_view passwordKey,
                      std::string_view password, const CipherKeySource& key) {
  for (const StoredLogonValue& value : values) {
    if (value.value.find_first_of("\r\n") != std::string_view::npos)
      throw std::invalid_argument("The " + std::string(value.what) + " holds a line break");
  }
  // A CipherError is held back until the other values are written; it is then thrown, so the
  // caller still learns of it.
  std::optional<CipherError> noKey;
  std::string stored;
  try {
    stored = EncryptToStored(password, key());
  } catch (const CipherError& e) {
    noKey.emplace(std::string(e.what()) + " The password was not stored; the one stored before was removed.");
  }
  for (const StoredLogonValue& value : values) ini.WriteString(section, value.key, value.value);
  if (noKey) {
    // Left in place, the old password would be paired with the new logon values.
    ini.DeleteKey(section, passwordKey);
    throw *noKey;
  }
  ini.WriteString(section, passwordKey, stored);
}

}  // namespace quillmar::cipher
