/*
 * Collects samples under a row key and a column and prints them as a Markdown table of medians.
 * Samples and stalls are kept apart from the declared rows, so they can be added in any order, but
 * only declared keys are printed. The median is worked out afresh at each request, from all
 * samples so far.
 */
#include "outside/report.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace quorbel::outside {

namespace {

std::string number(double v) {
    char text[32];
    // Keeps about three digits: 3.14159 gives "3.14", 42.37 gives "42.4" and 250.4 gives "250".
    std::snprintf(text, sizeof text, v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
    return text;
}

std::string figure(double v, Unit unit) { return unit == Unit::ms ? number(v) + " ms" : number(v) + "x"; }

}  // namespace

void Report::declare(const std::string& key, std::string label, Unit unit, std::string floor_name) {
    rows_.push_back({key, std::move(label), std::move(floor_name), unit});
}

void Report::add(const std::string& key, Column column, double value) { samples_[{key, column}].push_back(value); }

void Report::add(const std::string& key, Column column, const std::vector<double>& values) {
    auto& to = samples_[{key, column}];
    to.insert(to.end(), values.begin(), values.end());
}

void Report::stall(const std::string& key, Column column) { stalled_.insert({key, column}); }

bool Report::stalled(const std::string& key, Column column) const { return stalled_.count({key, column}) > 0; }

double Report::median(const std::string& key, Column column) const {
    const auto it = samples_.find({key, column});
    if (it == samples_.end() || it->second.empty()) return 0;
    // Sorted as a copy, which leaves the samples in the order they came.
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Report::print(std::ostream& out) const {
    out << "| measured from outside | ours | floor | nano | vim | ours/floor | ours/nano | ours/vim |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows_) {
        const auto cell = [&](Column c) -> std::string {
            if (stalled(row.key, c)) return "stalled";
            const double m = median(row.key, c);
            // Zero stands for no samples, so a median of zero or less shows as a dash.
            if (m <= 0) return "—";
            std::string text = figure(m, row.unit);
            if (c == Column::ours) {
                // A positive median means the entry exists, so at() does not throw. The range is
                // added only from two samples on.
                const auto& v = samples_.at({row.key, c});
                const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
                if (v.size() > 1) text += " (" + number(*lo) + "–" + number(*hi) + ")";
            }
            if (c == Column::floor && !row.floor_name.empty()) text += " (" + row.floor_name + ")";
            return text;
        };
        const auto ratio = [&](Column c) -> std::string {
            const double ours = median(row.key, Column::ours), other = median(row.key, c);
            // Rows in Unit::times get no ratio. The test for zero also keeps the division from
            // having an empty column below the line.
            if (row.unit != Unit::ms || ours <= 0 || other <= 0 || stalled(row.key, c)) return "—";
            return number(ours / other) + "x";
        };
        out << "| " << row.label << " | " << cell(Column::ours) << " | " << cell(Column::floor) << " | " << cell(Column::nano)
            << " | " << cell(Column::vim) << " | " << ratio(Column::floor) << " | " << ratio(Column::nano) << " | "
            << ratio(Column::vim) << " |\n";
    }
}

}  // namespace quorbel::outside
