/*
 * Reads the listing line by line into a comma-separated text held for each thread, and hands out a
 * pointer into it. The entry point runs inside a wrapper that turns exceptions into the empty
 * answer.
 */
#include "lonsket/lonsket.h"

#include <fstream>
#include <string>

namespace {

// Runs body and turns every exception into the failure answer.
template <typename Body>
const char* guard(Body body, const char* failure) noexcept {
  // An exception leaving this noexcept function would terminate the process, so even a failed
  // allocation must end here.
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

std::string trimmed(const std::string& line) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && isBlank(line[begin])) ++begin;
  while (end > begin && isBlank(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

std::string listEntry(const std::string& name) {
  bool quote = false;
  for (char c : name) {
    // The unsigned comparison catches the blank and control characters below it, but not UTF-8
    // bytes.
    if (c == ',' || c == '"' || static_cast<unsigned char>(c) <= ' ') quote = true;
  }
  if (!quote) return name;
  std::string entry = "\"";
  for (char c : name) {
    // Inner quotes are doubled: my "db" becomes "my ""db""".
    if (c == '"') entry += '"';
    entry += c;
  }
  return entry + "\"";
}

}  // namespace

extern "C" LONSKET_API const char* pq7_get_db2_databases(const char* path) noexcept {
  static thread_local std::string answer;
  return guard(
      [&]() -> const char* {
        // Reusing the thread's text here is what ends the validity of the pointer from its
        // previous call.
        answer.clear();
        if (path == nullptr) return answer.c_str();
        std::ifstream listing(path, std::ios::binary);
        if (!listing) return answer.c_str();
        std::string line;
        while (std::getline(listing, line)) {
          const std::string name = trimmed(line);
          if (name.empty() || name.front() == '#') continue;
          if (!answer.empty()) answer += ',';
          answer += listEntry(name);
        }
        return answer.c_str();
      },
      "");
}
