// A small mapping that remembers the order in which keys first arrived: both configuration
// files are written, and their bindings resolved, in that order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbel {

template <typename Value>
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    // Assigning to a present key replaces its value in place; a new key goes to the end.
    void set(std::string_view key, Value value) {
        if (Value* v = find(key)) {
            *v = std::move(value);
        } else {
            entries_.emplace_back(std::string(key), std::move(value));
        }
    }

    Value* find(std::string_view key) { return find_in(*this, key); }
    const Value* find(std::string_view key) const { return find_in(*this, key); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    template <typename Self>
    static auto find_in(Self& self, std::string_view key) -> decltype(&self.entries_.front().second) {
        for (auto& e : self.entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }

    std::vector<Entry> entries_;
};

}  // namespace quorbel
