// The one place where an exception thrown under a plain C export becomes the
// export's failure answer, so that none crosses the C boundary. Header only:
// the native libraries and the utility library include it without linking
// anything.
#pragma once

#include <type_traits>
#include <utility>

namespace quillmar {

// Runs work and answers its answer, or `failure` when it throws anything.
template <class Work, class Answer = std::invoke_result_t<Work&>>
Answer guardedOr(Answer failure, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    return failure;
  }
}

// Runs work and answers its answer, or -1 when it throws anything.
template <class Work>
std::invoke_result_t<Work&> guarded(Work&& work) noexcept {
  return guardedOr(std::invoke_result_t<Work&>(-1), std::forward<Work>(work));
}

}  // namespace quillmar
