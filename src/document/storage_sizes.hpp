// The sizes of the storage's pieces, in one place. A build that defines QUORBEL_SMALL_STORAGE
// (the sanitizer and fuzz builds) makes them small, so that inputs of a few hundred bytes cross
// every split and merge that a novel would.
#pragma once

#include <cstddef>

namespace quorbel::storage_sizes {

#if defined(QUORBEL_SMALL_STORAGE)
inline constexpr bool SMALL = true;
#else
inline constexpr bool SMALL = false;
#endif

// The longest line held as one block, and the most code points a chunk of a longer line holds.
inline constexpr std::size_t FLAT_LINE = SMALL ? 64 : 4096;
// The most lines a chunk of the line store holds.
inline constexpr std::size_t STORE_CHUNK = SMALL ? 32 : 4096;
// The bytes of a text segment, holder count included: a power of two, as a view finds its
// segment's start by rounding its own address down to it.
inline constexpr std::size_t SEGMENT = SMALL ? 1024 : std::size_t{1} << 16;
// The bytes of a slab that the blocks of short lines are cut from.
inline constexpr std::size_t SLAB = SMALL ? 1024 : std::size_t{1} << 16;
// The bytes the text reader takes from a file at a time.
inline constexpr std::size_t READ_BLOCK = SMALL ? 1024 : std::size_t{1} << 16;

static_assert((SEGMENT & (SEGMENT - 1)) == 0, "a segment's size is a power of two");
static_assert(SEGMENT > 2 * FLAT_LINE && READ_BLOCK > 2 * FLAT_LINE, "a segment and a read block hold a flat line's bytes");

}  // namespace quorbel::storage_sizes
