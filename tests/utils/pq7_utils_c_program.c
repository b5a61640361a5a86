/* A plain C program calling the four exports through the public header. The
 * test runs it with QUILLMAR_CIPHER_KEY set. Exits 0 when every check holds. */

#include <stdio.h>
#include <string.h>

#include "pq7_utils.h"

/* Failures are counted instead of ending the run, so one run names every check that fails; main
   turns the count into the exit code. */
static int failures = 0;

static void check(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  /* 38 characters of GUID and the terminator. The lengths passed below leave out the terminator,
     hence the "sizeof - 1" in the calls. */
  char guid[39];
  char stored[256];
  char plain[256];
  char small[6];

  check(pq7_GetGUID(guid, 38) == 0, "pq7_GetGUID answers 0");
  check(strlen(guid) == 38 && guid[0] == '{' && guid[37] == '}' && guid[9] == '-', "GUID in registry form");

  check(pq7_EncryptString("secret value", stored, (int)sizeof stored - 1) == 0,
        "pq7_EncryptString answers 0");
  /* The 12 characters fill one 16-byte block. Escaping writes a byte as one character or as three,
     which gives 16 to 48. */
  check(strlen(stored) >= 16 && strlen(stored) <= 48, "one escaped 16-byte block is written");
  check(strspn(stored, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-.@_%") ==
            strlen(stored),
        "encrypted string is printable");

  check(pq7_DecryptString(stored, plain, (int)sizeof plain - 1) == 0, "pq7_DecryptString answers 0");
  check(strcmp(plain, "secret value") == 0, "decrypted text equals the original");

  /* Room for five characters and the terminator: "secret value" becomes "secre", and cutting does
     not count as a failure. */
  check(pq7_DecryptString(stored, small, (int)sizeof small - 1) == 0, "a cut result still answers 0");
  check(strcmp(small, "secre") == 0, "the result is cut to the maximum length");

  check(pq7_DecryptString("", plain, 10) == -1, "empty encrypted string answers -1");
  check(pq7_EncryptString("x", NULL, 10) == -1, "null destination answers -1");

  /* The program's own exit code comes back as it is; -1 is kept for a program that could not be
     run. */
  check(pq7_WinExec32AndWait("sh -c \"exit 3\"", 1) == 3, "pq7_WinExec32AndWait answers the exit code");
  check(pq7_WinExec32AndWait("quillmar-no-such-program-3f9c", 1) == -1, "missing program answers -1");

  if (failures == 0) {
    printf("all checks passed\n");
  }
  return failures == 0 ? 0 : 1;
}
