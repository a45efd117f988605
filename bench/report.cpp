#include "report.h"

#include <algorithm>
#include <cstdio>

namespace bench {

std::string SpreadText(const Spread& spread, int decimals) {
    char text[160];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f] %.*f-%.*f", decimals, spread.median, decimals,
                  spread.lowQuartile, decimals, spread.highQuartile, decimals, spread.min, decimals, spread.max);
    return text;
}

void Stability::Add(const std::string& comparison, double median) {
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) { return r.first == comparison; });
    if (row == rows_.end()) row = rows_.insert(rows_.end(), {comparison, {}});
    row->second.push_back(median);
}

void Stability::Print(const std::string& title) const {
    std::printf("\n%s\n", title.c_str());
    for (const auto& [comparison, medians] : rows_) {
        std::printf("  %-58s", comparison.c_str());
        for (double median : medians) std::printf(" %8.4g", median);
        const auto [low, high] = std::minmax_element(medians.begin(), medians.end());
        std::printf("   spread %4.1f%%\n", 100.0 * (*high - *low) / Summarize(medians).median);
    }
}

}  // namespace bench
