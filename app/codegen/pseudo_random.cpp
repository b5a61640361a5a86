/*
 * Steps one shared 32-bit state per call and scales it to the range; a range of 0 steps it too.
 */
#include "codegen/pseudo_random.h"

namespace quillmar::codegen {

namespace {
std::uint32_t randSeed = 0;
}  // namespace

int Random(int range) noexcept {
  randSeed = randSeed * 134775813u + 1u;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(randSeed) * static_cast<std::uint32_t>(range)) >> 32);
}

std::uint32_t RandSeed() noexcept { return randSeed; }

}  // namespace quillmar::codegen
