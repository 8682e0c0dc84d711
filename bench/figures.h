#pragma once

// What both platforms' benchmark drivers make of their samples, so that their tables and JSON
// files mean the same.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace hayamiru::bench {

inline double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One stop: the driver's own interval between its two clicks, and how far the frozen display
// was from it.
struct StopSample {
  double intervalMs;
  double errorMs;
};

struct StopErrors {
  double medianMs = 0;  // of the errors' sizes
  double worstMs = 0;
};

inline StopErrors stopErrors(const std::vector<StopSample>& stops) {
  std::vector<double> sizes;
  StopErrors errors;
  for (const StopSample& s : stops) {
    sizes.push_back(std::abs(s.errorMs));
    errors.worstMs = std::max(errors.worstMs, std::abs(s.errorMs));
  }
  errors.medianMs = median(sizes);
  return errors;
}

}  // namespace hayamiru::bench
