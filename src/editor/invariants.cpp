// The invariants checked after every key in the checking build, so that a breach stops the
// program at the key that caused it rather than corrupting what later keys read.
#include "editor/editor.hpp"
#include "layout/chapters.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorbel {

namespace {

// Documents up to this many characters are checked whole after every key; past it, a check
// costs the lines that changed, so that keys on a novel stay quick.
constexpr std::size_t WHOLE_CHECK_CHARS = std::size_t{1} << 16;

[[noreturn]] void breach(const char* what) {
    std::fprintf(stderr, "quorbel: broken invariant of the %s\n", what);
    std::abort();
}

}  // namespace

void Editor::_check_invariants() {
    const bool whole = unchecked_.all() || doc_.length() <= WHOLE_CHECK_CHARS;
    const int lo = whole ? 0 : unchecked_.lo();
    const int hi = whole ? doc_.size() : unchecked_.hi();
    if (whole && !lines().check_invariant()) breach("line store");
    if (whole ? !doc_.check_invariant() : !doc_.check_lines(lo, hi)) breach("document");
    // Folds stand on chapter headers within the document.
    if (!folded_chapters_.empty() && (folded_chapters_.front() < 0 || folded_chapters_.back() >= doc_.size()))
        breach("folds");
    for (auto f = folded_chapters_.lower_bound(lo); f != folded_chapters_.end() && *f < hi; ++f)
        if (!is_chapter_header(lines()[static_cast<std::size_t>(*f)])) breach("folds");
    if (cy_ < 0 || cy_ >= doc_.size() || cx_ < 0 || static_cast<std::size_t>(cx_) > lines()[static_cast<std::size_t>(cy_)].size()) breach("cursor");
    if (!map_.check_laid_out(lines(), whole)) breach("screen map");
    unchecked_.clear();
}

}  // namespace quorbel
