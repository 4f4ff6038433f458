/*
 * Opens a file only once it has proved to be a regular one within a size limit, then reads it
 * through callbacks. The string reader is built on the block reader, that one on the reader into
 * the caller's memory, and that one on the opening function, so type and size checks sit in one
 * place. Failures leave as std::system_error, and an Fd holds the descriptor meanwhile, so a
 * throw, even from a callback, still closes it.
 */
#include "core/regular_file.hpp"

#include "core/file_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "quorbel.file"; }
    std::string message(int code) const override {
        switch (static_cast<FileError>(code)) {
            case FileError::not_regular:
                return "Not a regular file";
        }
        return "Unknown file error";
    }
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // With fd_ at -1 the destructor closes nothing, so the descriptor outlives this object and the
    // caller must close it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

[[noreturn]] void fail(std::error_code code) { throw std::system_error(code); }
[[noreturn]] void fail(int err) { fail(std::error_code(err, std::generic_category())); }

void check_regular(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) fail(FileError::not_regular);
}

}  // namespace

const std::error_category& file_error_category() {
    // Error categories compare by address, so every error code must refer to this one instance.
    static const FileErrorCategory category;
    return category;
}

int open_regular_file(const std::string& path, std::size_t limit) {
    // Looking first means a device is never opened (opening some has effects of its own);
    // the check after opening covers a file swapped in between.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) fail(errno);
    check_regular(st);
    // O_NONBLOCK keeps open() of a FIFO swapped in from waiting for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) fail(errno);
    if (::fstat(fd.get(), &st) != 0) fail(errno);
    check_regular(st);
    // A size equal to the limit passes: with a limit of 100, 100 bytes open and 101 throw EFBIG.
    if (static_cast<unsigned long long>(st.st_size) > limit) fail(EFBIG);
    return fd.release();
}

void read_regular_file_into(const std::string& path, std::size_t limit, const std::function<std::span<char>()>& room,
                            const std::function<void(std::size_t)>& took) {
    Fd fd(open_regular_file(path, limit));
    std::size_t total = 0;
    for (;;) {
        // Asked anew on each turn, also after EINTR. The span must not be empty, since a read of
        // zero bytes returns 0 and would pass for the end of the file.
        const std::span<char> into = room();
        const ssize_t n = ::read(fd.get(), into.data(), into.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        // The size can grow while the file is read; the limit holds all the same.
        total += static_cast<std::size_t>(n);
        // Tested before took(), so the bytes that cross the limit are never reported, though
        // earlier blocks already were.
        if (total > limit) fail(EFBIG);
        took(static_cast<std::size_t>(n));
    }
}

void read_regular_file_blocks(const std::string& path, std::size_t limit,
                              const std::function<void(std::string_view)>& take) {
    // Every block reuses this buffer, so a view given to take() holds only during that call.
    char buf[65536];
    read_regular_file_into(
        path, limit, [&] { return std::span<char>(buf); }, [&](std::size_t n) { take(std::string_view(buf, n)); });
}

std::string read_regular_file(const std::string& path, std::size_t limit) {
    std::string data;
    read_regular_file_blocks(path, limit, [&](std::string_view block) { data.append(block); });
    return data;
}

}  // namespace quorbel
