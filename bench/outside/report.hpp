// The figures of a run, gathered run by run and printed as one table of medians: ours, the
// floor, the peers, and ours over each.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::outside {

enum class Column { ours, floor, nano, vim };
enum class Unit { ms, times };

class Report {
public:
    // Rows print in the order they are declared.
    void declare(const std::string& key, std::string label, Unit unit, std::string floor_name = "");
    void add(const std::string& key, Column column, double value);
    void add(const std::string& key, Column column, const std::vector<double>& values);
    // A figure that did not come within the limit: shown as such, and not measured again.
    void stall(const std::string& key, Column column);
    bool stalled(const std::string& key, Column column) const;
    // The median so far; 0 where there is none.
    double median(const std::string& key, Column column) const;

    void print(std::ostream& out) const;

private:
    struct Row {
        std::string key, label, floor_name;
        Unit unit;
    };
    std::vector<Row> rows_;
    std::map<std::pair<std::string, Column>, std::vector<double>> samples_;
    std::set<std::pair<std::string, Column>> stalled_;
};

}  // namespace quorbel::outside
