/*
 * Allocates a segment aligned to its own size, with one holder, and frees it with the same
 * alignment.
 */
#include "document/text_segment.hpp"

#include <new>

namespace quorbel {

TextSegment::TextSegment()
    : head_(::new (::operator new(SIZE, std::align_val_t{SIZE})) Head{1}) {}

void TextSegment::release(Head* head) noexcept { ::operator delete(head, std::align_val_t{SIZE}); }

}  // namespace quorbel
