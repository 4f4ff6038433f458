#include "core/atomic_write.hpp"

#include "core/file_error.hpp"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quorbel {
namespace {

// mkostemp replaces these with as many random letters and digits.
constexpr std::string_view RANDOM_PART = "XXXXXX";

// what() is the system's message alone; code() keeps the number for callers that want it.
[[noreturn]] void fail(int err) { throw std::system_error(err, std::generic_category()); }

std::string dir_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a write to `path` must replace: symbolic links are followed (relative targets
// against the link's own directory) so the link stays a link and its target is updated.
std::string resolve_links(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) fail(errno);
        std::string target(buf.data(), static_cast<size_t>(n));
        path = (!target.empty() && target[0] == '/') ? target : dir_of(path) + "/" + target;
    }
    fail(ELOOP);
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The regular file a write replaces, if there is one. Anything else at the destination is
// refused before a byte is written.
std::optional<struct stat> replaced_file(const std::string& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) throw std::system_error(FileError::not_regular);
    // The rename needs only the folder's permission: the file's own is asked here, so that a
    // file the user may not write stays as it is.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
    return st;
}

// The replaced file's owner and group go to the new one where the saver may set them: root
// saving another user's file leaves it theirs, and a user keeps a group they belong to. Where
// they cannot be set (no right to, a file system or user namespace without them), the save
// goes on with the writer's own. True when at least the group was kept.
bool keep_owner(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

bool is_random_part(std::string_view s) {
    if (s.size() != RANDOM_PART.size()) return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary files of earlier writes to the same destination. A write in
// progress holds a lock on its temporary file, so only those whose writer died are taken;
// nothing but a regular file of ours with exactly such a name is ever touched.
void remove_stale_temporaries(const std::string& dir, const std::string& prefix) {
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return;
    const int dfd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix || !is_random_part(name.substr(prefix.size()))) continue;
        const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(dfd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

}  // namespace

std::string temporary_name_prefix(std::string_view name) {
    // FNV-1a: the same name always gives the same eight hex digits.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string prefix = ".qb";
    for (int shift = 28; shift >= 0; shift -= 4) prefix += DIGITS[(hash >> shift) & 0xF];
    return prefix;
}

void write_file_atomic(const std::string& path, std::string_view data, std::optional<FileStamp>* written) {
    write_file_atomic(path, [&](const WriteBlock& write) { write(data); }, written);
}

void write_file_atomic(const std::string& path, const std::function<void(const WriteBlock&)>& fill,
                       std::optional<FileStamp>* written) {
    const std::string target = resolve_links(path);
    const std::string dir = dir_of(target);
    const std::string base = target.substr(target.rfind('/') + 1);  // npos + 1 is 0
    const std::optional<struct stat> old = replaced_file(target);
    const mode_t mode = old ? old->st_mode & 07777 : 0666 & ~current_umask();

    // Before writing: on a nearly full disk, what a killed write left may be the room this one needs.
    const std::string prefix = temporary_name_prefix(base);
    remove_stale_temporaries(dir, prefix);
    std::string tmp = dir + "/" + prefix + std::string(RANDOM_PART);
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) fail(errno);
    // Held until the rename is done, so that no other write's clean-up takes this file.
    ::flock(fd, LOCK_EX | LOCK_NB);

    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if (old) keep_owner(fd, *old);
    int err = 0;
    if (::fchmod(fd, mode) != 0) err = errno;
    try {
        if (err == 0)
            fill([fd](std::string_view data) {
                for (size_t done = 0; done < data.size();) {
                    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
                    if (n >= 0)
                        done += static_cast<size_t>(n);
                    else if (errno != EINTR)
                        fail(errno);
                }
            });
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    struct stat st;
    if (written) written->reset();
    if (err == 0 && written && ::fstat(fd, &st) == 0) *written = FileStamp::of(st);
    if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    // After a successful fsync the data is on disk, so closing can no longer lose it.
    ::close(fd);
    if (err != 0) {
        ::unlink(tmp.c_str());
        fail(err);
    }

    // Make the rename itself durable; a failure here no longer endangers either file.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace quorbel
