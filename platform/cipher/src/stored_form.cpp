/*
 * Turns plain text into an escaped stored string and back; escaping comes last on writing, so it
 * is undone first on reading.
 */
#include "cipher/stored_form.h"

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"

namespace quillmar::cipher {

std::string EncryptToStored(std::string_view plainText, std::string_view keyText) {
  return Escape(EncryptString(plainText, keyText));
}

std::string DecryptStored(std::string_view stored, std::string_view keyText) {
  return DecryptString(Unescape(stored), keyText);
}

}  // namespace quillmar::cipher
