// Files of every kind that is not a regular file, made inside a test's own folder (device
// nodes need root, which the tests have; no system device is ever touched).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorbel::testing {

// A new kind needs a case in both switches below, one for its name and one for making it.
enum class Special { null_device, zero_device, block_device, fifo, socket, directory };

inline const char* special_name(Special kind) {
    switch (kind) {
        case Special::null_device: return "null device";
        case Special::zero_device: return "endless device";
        case Special::block_device: return "block device";
        case Special::fifo: return "FIFO";
        case Special::socket: return "socket";
        case Special::directory: return "directory";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a kind is left out.
    return "?";
}

// Returns void because the ASSERT macros leave by a plain return; after such a failure the caller
// runs on unless it checks. The umask trims the modes given here: 0666 becomes 0644 under 022.
inline void make_special_file(const std::string& path, Special kind) {
    switch (kind) {
        case Special::null_device:
            ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
            break;
        case Special::zero_device:
            ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
            break;
        case Special::block_device:
            ASSERT_EQ(::mknod(path.c_str(), S_IFBLK | 0600, ::makedev(7, 0)), 0);
            break;
        case Special::fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
            break;
        case Special::socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // The strict bound leaves room for the zero that ends the path: copy() adds none, and
            // addr{} supplies it.
            ASSERT_LT(path.size(), sizeof addr.sun_path);
            path.copy(addr.sun_path, path.size());
            // Binding is what creates the file, and it outlives the descriptor.
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
            ::close(fd);
            break;
        }
        case Special::directory:
            std::filesystem::create_directory(path);
            break;
    }
}

}  // namespace quorbel::testing
