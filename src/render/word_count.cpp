#include "render/word_count.hpp"

#include "layout/chapters.hpp"

#include <algorithm>
#include <string>

namespace quorbel {

int count_words(std::u32string_view line) {
    int words = 0;
    bool in_word = false;
    for (char32_t ch : line) {
        const bool space = is_white_space(ch);
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

long long WordCounts::total(const std::vector<Line>& lines) {
    // An edit replaces one stretch of handles; what precedes and follows it keeps its counts.
    const std::size_t old_n = counted_.size();
    const std::size_t new_n = lines.size();
    const std::size_t common = std::min(old_n, new_n);
    std::size_t head = 0;
    while (head < common && counted_[head].same(lines[head])) ++head;
    std::size_t tail = 0;
    while (tail < common - head && counted_[old_n - 1 - tail].same(lines[new_n - 1 - tail])) ++tail;
    if (head == old_n && old_n == new_n) return total_;

    const auto old_first = static_cast<std::ptrdiff_t>(head);
    const auto old_last = static_cast<std::ptrdiff_t>(old_n - tail);
    for (auto i = old_first; i < old_last; ++i) total_ -= counts_[static_cast<std::size_t>(i)];
    std::vector<int> fresh;
    fresh.reserve(new_n - tail - head);
    for (std::size_t i = head; i < new_n - tail; ++i) {
        fresh.push_back(count_words(lines[i].get()));
        total_ += fresh.back();
    }
    counts_.erase(counts_.begin() + old_first, counts_.begin() + old_last);
    counts_.insert(counts_.begin() + old_first, fresh.begin(), fresh.end());
    counted_.erase(counted_.begin() + old_first, counted_.begin() + old_last);
    counted_.insert(counted_.begin() + old_first, lines.begin() + old_first,
                    lines.begin() + static_cast<std::ptrdiff_t>(new_n - tail));
    return total_;
}

std::u32string group_thousands(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::u32string out = n < 0 ? U"-" : U"";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(U',');
        out.push_back(static_cast<char32_t>(digits[i]));
    }
    return out;
}

}  // namespace quorbel
