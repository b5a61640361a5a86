#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::utils {

// Splits a command line into words as Windows splits one for a new process.
// The first word (the program) ends at the first blank or tab outside double
// quotes, and its quotes are removed; backslashes in it are literal. In the
// following words: blanks and tabs outside quotes separate words; a double
// quote starts or ends a quoted part; "" inside a quoted part gives one
// literal quote; 2n backslashes before a quote give n backslashes and the
// quote acts as above, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal. An unterminated quoted part runs to the end.
// Answers no words for a line of blanks only.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts the program named by the first word of the command line (searched
// along PATH, no shell) with the other words as its arguments, the caller's
// environment and current folder, standard input, output and error, and no
// other open files; waits for it to end. Answers its exit code, or -1 when
// there is no word, it cannot be started, the wait fails or it ended by a
// signal.
int runAndWait(std::string_view commandLine);

}  // namespace quillmar::utils
