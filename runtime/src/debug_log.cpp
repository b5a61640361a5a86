// The debug log: one line per diagnostic, appended to the configured file.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime_internal.h"

namespace {

// Appends diagnostics to the log file named in the library block, when the block's mask lets their
// flags through. Both logError and the exported function end in writeDebugLine. It reads mask and
// file name anew and opens and closes the file for each line, so a changed block takes effect at
// the next call.
constexpr int32_t kErrorFlag = 4;
constexpr int32_t kWarningFlag = 2;

// The local time in the 24-character form of asctime, without its line feed.
void localTimeText(char (&text)[32]) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32] = {};
  if (!asctime_r(&local, buffer)) buffer[0] = '\0';
  buffer[strcspn(buffer, "\n")] = '\0';
  std::memcpy(text, buffer, sizeof text);
}

int32_t writeDebugLine(const char* place, const char* event, const char* detail, int32_t flags) {
  const pq7_lib_init_t& block = quillmar::runtime::libraryBlock();
  if (block.log_mask == 0) return 0;
  // With mask 2, flags 4 share no bit and give -2; flags 6 pass, and the line is tagged <E>
  // because the error flag is tested first.
  if ((flags & block.log_mask) == 0) return -2;
  const std::string_view fileName = quillmar::runtime::boundedText(block.log_file, sizeof block.log_file - 1);
  if (fileName.empty()) return -3;
  const std::string path(fileName);
  std::FILE* file = std::fopen(path.c_str(), "a+");
  if (!file) return -4;
  char time[32];
  localTimeText(time);
  // The widths pad but never cut: the 24-character time gets two spaces, and a place longer than
  // 22 shifts the rest.
  const char* format = (flags & kErrorFlag)     ? "[%-26s:%-22s]<E> %s %s\n"
                       : (flags & kWarningFlag) ? "[%-26s:%-22s]<W> %s %s\n"
                                                : "[%-26s:%-22s] %s %s\n";
  std::fprintf(file, format, time, place ? place : "", event ? event : "", detail ? detail : "");
  std::fclose(file);
  return 0;
}

}  // namespace

namespace quillmar::runtime {
void logError(const char* place, const char* event, const char* detail) {
  writeDebugLine(place, event, detail, kErrorFlag);
}
}  // namespace quillmar::runtime

extern "C" PQ7_API int32_t pq7_write_debug_string(const char* place, const char* event, const char* detail,
                                                  int32_t flags) noexcept {
  return writeDebugLine(place, event, detail, flags);
}
