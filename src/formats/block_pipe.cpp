/*
 * Runs a writer function on its own thread and passes its output to a consumer through a bounded
 * queue. The writer fills an OutputBlock, whose blocks go through hand_on() into full_, and next()
 * takes them out in order. One mutex guards the queue, the spare strings and the end flags. One
 * condition variable signals changes in both directions, so each wait tests its own condition.
 */
#include "formats/block_pipe.hpp"

#include <zlib.h>

namespace quorbel {

void OutputBlock::flush() {
    if (used_ == 0) return;
    block_.resize(used_);
    take_(block_);
    // take_ may have swapped in a shorter or empty string, so the block gets its full size back
    // before room() points into it again.
    block_.resize(SIZE);
    used_ = 0;
}

BlockPipe::BlockPipe(std::function<void(OutputBlock&)> write, bool checksums)
    : checksums_(checksums), writer_([this, write = std::move(write)] { run(write); }) {}

BlockPipe::~BlockPipe() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

std::optional<BlockPipe::Block> BlockPipe::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !full_.empty() || done_; });
    if (full_.empty()) {
        if (error_) std::rethrow_exception(error_);
        return std::nullopt;
    }
    Block block = std::move(full_.front());
    full_.pop_front();
    changed_.notify_all();
    return block;
}

void BlockPipe::give_back(std::string bytes) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(bytes));
}

void BlockPipe::run(const std::function<void(OutputBlock&)>& write) {
    std::exception_ptr error;
    try {
        OutputBlock out([this](std::string& bytes) { hand_on(bytes); });
        try {
            write(out);
        } catch (const Stopped&) {
            // Stopped has to get past the catch-all below, or it would be kept as an error and the
            // flush would still run.
            throw;
        } catch (...) {
            error = std::current_exception();
        }
        // What was written before a failure still comes first, as it would without the pipe.
        out.flush();
    } catch (const Stopped&) {
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        error_ = error;
        done_ = true;
    }
    changed_.notify_all();
}

void BlockPipe::hand_on(std::string& bytes) {
    // The checksum is taken here, beside the deflating.
    const unsigned long crc =
        checksums_ ? crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                           static_cast<uInt>(bytes.size()))
                   : 0;
    std::unique_lock lock(mutex_);
    // With AHEAD at 4, a fifth block waits here until next() takes one or the destructor sets
    // stopped_.
    changed_.wait(lock, [&] { return full_.size() < AHEAD || stopped_; });
    if (stopped_) throw Stopped{};
    std::string spare;
    if (!spare_.empty()) {
        spare = std::move(spare_.back());
        spare_.pop_back();
    }
    full_.push_back({std::move(bytes), crc});
    bytes = std::move(spare);
    changed_.notify_all();
}

}  // namespace quorbel
