// The statistics every paired benchmark prints: quantiles of its per-round
// times and ratios.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillmar::bench {

// The q-quantile (0 = least, 0.5 = median, 1 = greatest) of the values,
// interpolated between the two nearest ranks; values need not be sorted.
inline double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const double position = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

}  // namespace quillmar::bench
