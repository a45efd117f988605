#pragma once
// How the benchmarks print their figures.

#include <string>
#include <utility>
#include <vector>

#include "statistics.h"

namespace bench {

// "1.007 [0.995-1.013] 0.970-1.040": the median, the interquartile range in
// brackets, then the smallest and largest value.
std::string SpreadText(const Spread& spread, int decimals);

// Each comparison's median ratio from pass after pass of the same benchmark, to show
// how far a median moves from one pass to the next.
class Stability {
public:
    void Add(const std::string& comparison, double median);
    // One line a comparison: its medians, then (largest - smallest) / their median.
    void Print(const std::string& title) const;

private:
    std::vector<std::pair<std::string, std::vector<double>>> rows_;
};

}  // namespace bench
