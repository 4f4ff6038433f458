#include "render/word_count.hpp"

#include "core/text.hpp"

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
    const std::size_t new_n = lines.size();
    if (changes_ == Changes::reported && synced_) {
        if (!pending_ && counted_.size() == new_n) return total_;
        if (pending_) {
            const LineChange p = *pending_;
            const int new_hi = p.lo + p.count;
            pending_.reset();
            if (p.lo >= 0 && p.lo <= p.hi && p.count >= 0 && static_cast<std::size_t>(p.hi) <= counted_.size() &&
                static_cast<std::size_t>(new_hi) <= new_n &&
                counted_.size() - static_cast<std::size_t>(p.hi - p.lo) + static_cast<std::size_t>(p.count) == new_n) {
                splice(lines, static_cast<std::size_t>(p.lo), static_cast<std::size_t>(p.hi), static_cast<std::size_t>(new_hi));
                return total_;
            }
        }
    }

    // An edit replaces one stretch of handles; what precedes and follows it keeps its counts.
    const std::size_t old_n = counted_.size();
    const std::size_t common = std::min(old_n, new_n);
    std::size_t head = 0;
    while (head < common && counted_[head].same(lines[head])) ++head;
    std::size_t tail = 0;
    while (tail < common - head && counted_[old_n - 1 - tail].same(lines[new_n - 1 - tail])) ++tail;
    splice(lines, head, old_n - tail, new_n - tail);
    synced_ = true;
    pending_.reset();
    return total_;
}

void WordCounts::splice(const std::vector<Line>& lines, std::size_t first, std::size_t old_last, std::size_t new_last) {
    // Where the stretch keeps its length, counts are replaced in place, so that nothing moves.
    const std::size_t common = first + std::min(old_last - first, new_last - first);
    for (std::size_t i = first; i < common; ++i) {
        if (counted_[i].same(lines[i])) continue;
        const int c = count_words(lines[i].get());
        total_ += c - counts_[i];
        counts_[i] = c;
        counted_[i] = lines[i];
    }
    const auto at = static_cast<std::ptrdiff_t>(common);
    if (old_last > common) {
        const auto end = static_cast<std::ptrdiff_t>(old_last);
        for (auto i = at; i < end; ++i) total_ -= counts_[static_cast<std::size_t>(i)];
        counts_.erase(counts_.begin() + at, counts_.begin() + end);
        counted_.erase(counted_.begin() + at, counted_.begin() + end);
    } else if (new_last > common) {
        std::vector<int> fresh;
        fresh.reserve(new_last - common);
        for (std::size_t i = common; i < new_last; ++i) {
            fresh.push_back(count_words(lines[i].get()));
            total_ += fresh.back();
        }
        counts_.insert(counts_.begin() + at, fresh.begin(), fresh.end());
        counted_.insert(counted_.begin() + at, lines.begin() + at, lines.begin() + static_cast<std::ptrdiff_t>(new_last));
    }
}

void WordCounts::replaced(int lo, int hi, int new_count) {
    if (changes_ != Changes::reported || !synced_) return;
    if (lo < 0 || hi < lo || new_count < 0) {
        synced_ = false;
        return;
    }
    const LineChange change{lo, hi, new_count};
    pending_ = pending_ ? merged(*pending_, change) : change;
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
