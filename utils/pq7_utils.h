/*
 * Pq7Utils: GUIDs, the system's encrypted strings and run-and-wait for
 * programs outside Quillmar. Built twice, as libPq7Utils.so and
 * libPq7Utils2.so, from the same sources; both behave identically.
 *
 * Texts are zero-terminated UTF-8. Encrypted strings are the stored form the
 * desktop program reads and writes: the text's Windows-1252 bytes enciphered
 * with AES-128 (CBC, zero initialisation vector, blank padding) under the
 * configured cipher key, written with the %XX escape.
 *
 * Cipher key: the environment variable QUILLMAR_CIPHER_KEY when set and not
 * empty, else the key CipherKey in section [Settings] of the file
 * "Quillmar.settings" in the folder of the library file. There is no
 * built-in key: without one, pq7_EncryptString and pq7_DecryptString
 * answer -1.
 *
 * Destination buffers belong to the caller and must hold max_length + 1
 * bytes. A result longer than max_length bytes is cut (never inside a UTF-8
 * character) and the call still succeeds; the zero byte always follows.
 * max_length 0 writes only the zero byte. A null destination or a negative
 * max_length is a failure (-1). After a failure the destination's content
 * is undefined.
 *
 * All functions may be called from any thread; none keeps state between
 * calls. No C++ exception leaves the library.
 */
#ifndef PQ7_UTILS_H
#define PQ7_UTILS_H

#if defined(PQ7_UTILS_BUILD)
#define PQ7_UTILS_API __attribute__((visibility("default")))
#else
#define PQ7_UTILS_API
#endif

#ifdef __cplusplus
#define PQ7_UTILS_NOEXCEPT noexcept
extern "C" {
#else
#define PQ7_UTILS_NOEXCEPT
#endif

/*
 * Runs command_line and waits until the started program ends. The command
 * line is split into words as Windows splits one (blanks and tabs separate
 * words; double quotes group a word with blanks; 2n backslashes before a
 * double quote give n backslashes, 2n+1 give n and a literal quote; "" inside
 * quotes gives a literal quote; other backslashes are literal). The first word
 * names the program, searched along PATH; no shell runs. The program gets the
 * caller's environment, current folder and standard input, output and error,
 * and no other open files. show_window has no meaning on Linux and is
 * ignored. Answers the program's exit code (0-255), or -1 when the command
 * line is null or names no program, the program cannot be started, the wait
 * fails, or the program ended by a signal. An exit code of 255 is not -1.
 */
PQ7_UTILS_API int pq7_WinExec32AndWait(const char* command_line, int show_window) PQ7_UTILS_NOEXCEPT;

/*
 * Decrypts the encrypted string source (null counts as empty) and writes the
 * text, without leading and trailing bytes 0x00-0x20, to destination as
 * UTF-8. Answers 0, or -1 when no cipher key is configured, when source is
 * empty or not a whole number of 16-byte blocks after unescaping, or on any
 * other failure. A wrong key is no failure: it gives other text.
 */
PQ7_UTILS_API int pq7_DecryptString(const char* source, char* destination, int max_length) PQ7_UTILS_NOEXCEPT;

/*
 * Encrypts the UTF-8 text source (null counts as empty) and writes the
 * encrypted string (printable ASCII) to destination. Answers 0, or -1 when no
 * cipher key is configured, when source is not valid UTF-8 or holds a
 * character Windows-1252 cannot hold, or on any other failure. The empty text
 * gives the empty string.
 */
PQ7_UTILS_API int pq7_EncryptString(const char* source, char* destination, int max_length) PQ7_UTILS_NOEXCEPT;

/*
 * Writes a new random GUID in registry form, 38 characters
 * ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits), to
 * destination. Answers 0, or -1 on failure.
 */
PQ7_UTILS_API int pq7_GetGUID(char* destination, int max_length) PQ7_UTILS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PQ7_UTILS_H */
