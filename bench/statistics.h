#pragma once
// Summaries of a benchmark's samples: a median for the figure, quartiles and the
// extremes for how much the rounds disagree.

#include <vector>

namespace bench {

struct Spread {
    double median, lowQuartile, highQuartile, min, max;
};

// Quartiles interpolate linearly between the sorted values. `values` must not be empty.
Spread Summarize(std::vector<double> values);

// Round by round: a[i] / b[i], and a[i] - b[i].
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b);
std::vector<double> Differences(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace bench
