// A small mapping that remembers the order in which keys first arrived: both configuration
// files are written, and their bindings resolved, in that order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
            index_.emplace(std::string(key), entries_.size());
            entries_.emplace_back(std::string(key), std::move(value));
        }
    }

    // A pointer into the map; looking into a temporary map would dangle, so it does not compile.
    Value* find(std::string_view key) & { return find_in(*this, key); }
    const Value* find(std::string_view key) const& { return find_in(*this, key); }
    const Value* find(std::string_view key) const&& = delete;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    // Looked up by std::string_view without building a std::string for each look-up.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    template <typename Self>
    static auto find_in(Self& self, std::string_view key) -> decltype(&self.entries_.front().second) {
        const auto it = self.index_.find(key);
        return it == self.index_.end() ? nullptr : &self.entries_[it->second].second;
    }

    std::vector<Entry> entries_;
    // Position in entries_ of each key, so that reading a file of many keys stays linear.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace quorbel
