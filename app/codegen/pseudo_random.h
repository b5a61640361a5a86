#pragma once

// The program's one pseudo-random generator: a 32-bit linear congruential
// generator that is never seeded, so every program start repeats the same
// sequence. Main thread only; nothing is locked.

#include <cstdint>

namespace quillmar::codegen {

// A whole number from 0 to range - 1 (0 when range is 0 or less): the state
// becomes state * 134775813 + 1 (modulo 2^32) and the answer is the high 32
// bits of state * range.
int Random(int range) noexcept;

// The generator's state; 0 at program start.
std::uint32_t RandSeed() noexcept;

}  // namespace quillmar::codegen
