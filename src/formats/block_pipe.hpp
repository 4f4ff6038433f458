// Bytes written on a thread of their own and handed over block by block, in order, each with
// its checksum: whoever deflates them waits for no one while the writer keeps ahead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorbel {

// Bytes gathered in a block of their own, each full block handed on whole, so that the text
// is written once and never copied on its way.
class OutputBlock {
public:
    static constexpr std::size_t SIZE = 1 << 18;

    // `take` gets each full block (and the last one from flush) and may swap it for another string.
    explicit OutputBlock(std::function<void(std::string&)> take) : take_(std::move(take)), block_(SIZE, '\0') {}

    // Where at least `n` more bytes fit (n is at most SIZE).
    char* room(std::size_t n) {
        if (SIZE - used_ < n) flush();
        return block_.data() + used_;
    }
    // What was written into the room ends before `end`.
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - block_.data()); }

    void put(char c) { *room(1) = c, ++used_; }
    void put(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }

    // Hands on what the block holds, if anything.
    void flush();

private:
    std::function<void(std::string&)> take_;
    std::string block_;
    std::size_t used_ = 0;
};

class BlockPipe {
public:
    struct Block {
        std::string bytes;
        unsigned long crc;  // zlib's CRC-32 of the bytes, when asked for
    };

    // Starts `write` on a thread of its own; what it puts into the OutputBlock comes out of
    // next(). What it throws comes out of next() after every byte it wrote before.
    explicit BlockPipe(std::function<void(OutputBlock&)> write, bool checksums = true);
    // Stops the writer at its next full block and waits for it.
    ~BlockPipe();
    BlockPipe(const BlockPipe&) = delete;
    BlockPipe& operator=(const BlockPipe&) = delete;

    // The next block; none once the writer has returned and every block was taken.
    std::optional<Block> next();
    // A taken block's string, to be filled again instead of a new one.
    void give_back(std::string bytes);

private:
    struct Stopped {};

    void run(const std::function<void(OutputBlock&)>& write);
    void hand_on(std::string& bytes);

    // How many blocks the writer may be ahead: enough to keep it busy, little memory.
    static constexpr std::size_t AHEAD = 4;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;
    std::vector<std::string> spare_;
    std::exception_ptr error_;
    const bool checksums_;
    bool done_ = false;
    bool stopped_ = false;
    std::thread writer_;  // last: it starts once everything it uses exists
};

}  // namespace quorbel
