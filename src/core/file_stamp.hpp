// What tells one state of a file from another without reading it: which file it is, its size
// and when its data last changed.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorbel {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtime_ns = 0;

    static FileStamp of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size,
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    }
    // The file that `path` names, a symbolic link followed; none when nothing is there or its
    // status cannot be read.
    static std::optional<FileStamp> at(const std::string& path) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return std::nullopt;
        return of(st);
    }
    // Whether both stamps are of one file, whatever became of its content.
    bool same_file(const FileStamp& other) const { return device == other.device && inode == other.inode; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace quorbel
