#include "core/atomic_write.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

using testing::TempDir;
using testing::read_file;
using testing::run_unprivileged;
using testing::write_file;
namespace fs = std::filesystem;

int entry_count(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

std::string error_of(const std::string& path, std::string_view data) {
    try {
        write_file_atomic(path, data);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(AtomicWrite, CreatesAndOverwritesKeepingModeAndLeavingNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "doc.txt";
    write_file_atomic(path, "first");
    EXPECT_EQ(read_file(path), "first");

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    write_file_atomic(path, "second, longer");
    EXPECT_EQ(read_file(path), "second, longer");
    EXPECT_EQ(mode_of(path), 0640u);

    write_file_atomic(path, "");
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(entry_count(dir.path()), 1);
}

TEST(AtomicWrite, FollowsSymbolicLinksToTheirTarget) {
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real/target.txt", "old");
    fs::create_symlink("real/target.txt", dir / "link.txt");  // relative to the link's folder
    fs::create_symlink(dir / "link.txt", dir / "link2.txt");   // a chain of two

    write_file_atomic(dir / "link2.txt", "new");

    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.txt"));
    EXPECT_EQ(read_file(dir / "real/target.txt"), "new");
    EXPECT_EQ(entry_count(dir / "real"), 1);
}

TEST(AtomicWrite, DanglingLinkCreatesItsTarget) {
    TempDir dir;
    fs::create_symlink("made.txt", dir / "link.txt");
    write_file_atomic(dir / "link.txt", "x");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file(dir / "made.txt"), "x");
}

TEST(AtomicWrite, FailuresLeaveTheOldStateAndNoTemporaryFile) {
    TempDir dir;
    EXPECT_EQ(error_of(dir / "missing/doc.txt", "x"), "No such file or directory");
    EXPECT_EQ(entry_count(dir.path()), 0);

    // A directory in the way fails only at the rename, after the data was written.
    fs::create_directory(dir / "taken");
    write_file(dir / "taken/inside", "kept");
    EXPECT_EQ(error_of(dir / "taken", "x"), "Is a directory");
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(read_file(dir / "taken/inside"), "kept");
    EXPECT_EQ(entry_count(dir.path()), 1);
}

TEST(AtomicWrite, UnwritableDirectoryThrowsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string locked = dir / "locked";
    fs::create_directory(locked);
    write_file(locked + "/doc.txt", "old");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((locked + "/doc.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    run_unprivileged([&] { return error_of(locked + "/doc.txt", "new") == "Permission denied"; });

    EXPECT_EQ(read_file(locked + "/doc.txt"), "old");
    EXPECT_EQ(entry_count(locked), 1);
}

}  // namespace
}  // namespace quorbel
