#include "formats/file_bytes.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/format_error.hpp"

namespace quorbel {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void fail(int err) { throw FormatError(std::strerror(err)); }

}  // namespace

std::string read_file_bytes(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) fail(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) fail(errno);
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) throw FormatError("Not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > limit) throw FormatError("File too large");

    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        if (data.size() + static_cast<std::size_t>(n) > limit) throw FormatError("File too large");
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

}  // namespace quorbel
