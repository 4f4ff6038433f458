/*
 * Checks how BlockPipe passes the bytes a writer function puts into an OutputBlock to a reader
 * that calls next(), block by block. The tests cover the three ways it can end: the writer
 * finishes, the reader leaves early, or the writer throws.
 */
#include "formats/block_pipe.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace quorbel {
namespace {

// `blocks` full blocks of counting bytes and a short one.
void write_counting(OutputBlock& out, int blocks, std::atomic<int>* written = nullptr) {
    for (std::size_t i = 0; i < OutputBlock::SIZE * static_cast<std::size_t>(blocks) + 1000; ++i) {
        out.put(static_cast<char>(i % 251));
        // Counts a block at its first byte, so the number includes blocks only begun.
        if (written && i % OutputBlock::SIZE == 0) ++*written;
    }
}

unsigned long crc_of(const std::string& bytes) {
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

TEST(BlockPipe, HandsOverEveryByteInOrderWithItsChecksum) {
    BlockPipe pipe([](OutputBlock& out) {
        write_counting(out, 10);
        out.put(std::string_view("end"));
    });
    std::string all;
    while (auto block = pipe.next()) {
        EXPECT_LE(block->bytes.size(), OutputBlock::SIZE);
        EXPECT_EQ(block->crc, crc_of(block->bytes));
        all += block->bytes;
        // The buffer is moved away here, so its size, checksum and content must be used before.
        pipe.give_back(std::move(block->bytes));
    }
    // Ten full blocks, the short one of 1000 bytes and the 3 of "end".
    ASSERT_EQ(all.size(), OutputBlock::SIZE * 10 + 1003);
    for (std::size_t i = 0; i < all.size() - 3; ++i) ASSERT_EQ(all[i], static_cast<char>(i % 251)) << i;
    EXPECT_EQ(all.substr(all.size() - 3), "end");
    EXPECT_FALSE(pipe.next());
}

TEST(BlockPipe, LeftEarlyItStopsTheWriter) {
    // Declared outside the inner scope because the writer still uses it until the pipe is
    // destroyed.
    std::atomic<int> written = 0;
    {
        BlockPipe pipe([&](OutputBlock& out) { write_counting(out, 1000, &written); });
        ASSERT_TRUE(pipe.next());
    }
    // The writer stopped a few blocks ahead instead of writing them all.
    EXPECT_LT(written, 100);
}

TEST(BlockPipe, WhatTheWriterThrowsComesAfterEveryByteBeforeIt) {
    BlockPipe pipe([](OutputBlock& out) {
        write_counting(out, 2);
        throw std::runtime_error("no room");
    });
    std::size_t bytes = 0;
    try {
        while (auto block = pipe.next()) bytes += block->bytes.size();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no room");
    }
    // The unfinished last block of 1000 bytes must arrive too, before next() throws.
    EXPECT_EQ(bytes, OutputBlock::SIZE * 2 + 1000);
}

}  // namespace
}  // namespace quorbel
