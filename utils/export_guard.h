#pragma once

// The one place where failures of the library's work become the answer -1:
// every export runs its work through guarded(), so no exception crosses the
// C boundary.

#include <utility>

namespace quillmar::utils {

template <typename Work>
int guarded(Work&& work) noexcept {
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        return -1;
    }
}

}  // namespace quillmar::utils
