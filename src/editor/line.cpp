#include "editor/line.hpp"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace quorbel {

Line::Line(std::u32string_view text) {
    if (text.empty()) return;
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line too long");
    void* block = ::operator new(sizeof(Rep) + text.size() * sizeof(char32_t));
    rep_ = ::new (block) Rep{1, static_cast<std::uint32_t>(text.size())};
    std::memcpy(rep_ + 1, text.data(), text.size() * sizeof(char32_t));
}

void Line::release(Rep* rep) noexcept { ::operator delete(rep); }

}  // namespace quorbel
