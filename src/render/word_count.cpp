#include "render/word_count.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace quorbel {

namespace {

// ICU's answer for each code point below U+0100, asked once.
const std::array<unsigned char, 256> WHITE_SPACE_BYTE = [] {
    std::array<unsigned char, 256> t{};
    for (char32_t c = 0; c < 256; ++c) t[c] = is_white_space(c) ? 1 : 0;
    return t;
}();

// The words that begin in `text`, given whether the text before it ended inside a word; leaves
// that told of `text` in `in_word`. Code points of two or four bytes each.
template <class C>
int word_starts(std::basic_string_view<C> text, bool& in_word) {
    int words = 0;
    for (const C c : text) {
        const bool space = c < 0x100 ? WHITE_SPACE_BYTE[c] != 0 : is_white_space(c);
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

// The same for bytes that are code points below U+0100, looked up in the table and counted
// without a branch: where words are short, a branch on each one would be mispredicted often.
inline int word_starts(std::string_view codes, bool& in_word) {
    const auto& space = WHITE_SPACE_BYTE;
    int words = 0;
    unsigned in = in_word ? 1 : 0;
    for (const char c : codes) {
        const unsigned word = space[static_cast<unsigned char>(c)] ^ 1u;
        words += static_cast<int>(word & (in ^ 1u));
        in = word;
    }
    in_word = in != 0;
    return words;
}

// The words of a whole stored line, read in its own width; kept beside the stretch counter so
// that counting every line of a long document costs no call per line beyond the walk.
inline int words_of(const Line& line) {
    bool in_word = false;
    int words = 0;
    line.for_each_stored_piece(0, line.size(), [&](auto piece) { words += word_starts(piece, in_word); });
    return words;
}

}  // namespace

// A word begins where a character that is not white space follows white space or the line's
// start, so the character before `from` is read as well.
int words_beginning(const Line& line, std::size_t from, std::size_t to) {
    if (from >= line.size() || to < from) return 0;
    bool in_word = from > 0 && !is_white_space(line[from - 1]);
    int words = 0;
    line.for_each_stored_piece(from, to - from + 1, [&](auto piece) { words += word_starts(piece, in_word); });
    return words;
}

int count_words(std::u32string_view line) {
    bool in_word = false;
    return word_starts(line, in_word);
}

long long WordCounts::total(const LineStore& lines) {
    const std::size_t new_n = lines.size();
    if (synced_ && !pending_ && counts_.size() == new_n) return total_;
    if (synced_ && pending_) {
        const LineChange p = *pending_;
        const int new_hi = p.lo + p.count;
        pending_.reset();
        const std::optional<LineEdit> edit = std::move(edit_);
        edit_.reset();
        if (p.lo >= 0 && p.lo <= p.hi && p.count >= 0 && static_cast<std::size_t>(p.hi) <= counts_.size() &&
            static_cast<std::size_t>(new_hi) <= new_n &&
            counts_.size() - static_cast<std::size_t>(p.hi - p.lo) + static_cast<std::size_t>(p.count) == new_n) {
            const auto i = static_cast<std::size_t>(p.lo);
            if (edit && p.hi == p.lo + 1 && p.count == 1 && lines[i].size() == edit->new_size) {
                // Words outside the changed stretch and its neighbours begin where they did.
                const EditedStretch& e = edit->stretch;
                const int c = counts_[i] + words_beginning(lines[i], e.from, e.new_end) - words_beginning(edit->was, e.from, e.old_end);
                total_ += c - counts_[i];
                counts_[i] = c;
                return total_;
            }
            splice(lines, static_cast<std::size_t>(p.lo), static_cast<std::size_t>(p.hi), static_cast<std::size_t>(new_hi));
            return total_;
        }
    }
    std::vector<int> counts;
    counts.reserve(new_n);
    total_ = 0;
    counts_ = GapVector<int>();
    lines.for_each([&](const Line& line) {
        counts.push_back(words_of(line));
        total_ += counts.back();
    });
    counts_ = GapVector<int>(std::move(counts));
    synced_ = true;
    pending_.reset();
    edit_.reset();
    return total_;
}

void WordCounts::splice(const LineStore& lines, std::size_t first, std::size_t old_last, std::size_t new_last) {
    // Where the stretch keeps its length, counts are replaced in place, so that nothing moves.
    const std::size_t common = first + std::min(old_last - first, new_last - first);
    for (std::size_t i = first; i < common; ++i) {
        const int c = words_of(lines[i]);
        total_ += c - counts_[i];
        counts_[i] = c;
    }
    if (old_last > common) {
        for (std::size_t i = common; i < old_last; ++i) total_ -= counts_[i];
        counts_.erase(common, old_last - common);
    } else if (new_last > common) {
        counts_.insert(common, new_last - common, 0);
        for (std::size_t i = common; i < new_last; ++i) {
            counts_[i] = words_of(lines[i]);
            total_ += counts_[i];
        }
    }
}

void WordCounts::replaced(int lo, int hi, int new_count, const LineEdit* edit) {
    if (!synced_) return;
    if (lo < 0 || hi < lo || new_count < 0) {
        synced_ = false;
        return;
    }
    note_change(pending_, edit_, LineChange{lo, hi, new_count}, edit);
}

}  // namespace quorbel
